/*
 * Measures the frame rate over short intervals and writes it to a text. Update sums a rate for
 * each counted frame until the interval has run out, then shows the mean through Format and
 * ColorFor and starts the sums afresh.
 */
#include "game/menus/FPS_Counter.h"

#include <cstdio>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"

namespace tt {

std::string FPS_Counter::Format(float fps) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f FPS", double(fps));
    return text;
}

glm::vec4 FPS_Counter::ColorFor(float fps) {
    // The bounds are strict: exactly 15 is already Middling and exactly 25 is Smooth.
    if (fps < 15) return Slow;
    if (fps < 25) return Middling;
    return Smooth;
}

void FPS_Counter::Start() {
    timeleft = updateInterval;
    FPS_Text = GetComponent<Text>();
    if (screenresolution) {
        const RenderSystem* render = runtime().GetSystem<RenderSystem>();
        const Screen screen = render ? render->screen() : Screen{};
        screenresolution->text = std::to_string(screen.width) + "      " + std::to_string(screen.height);
    }
}

void FPS_Counter::Update() {
    const Time& time = runtime().time();
    // A frozen game (time scale 0) has no frame time to divide by; its frames are not counted.
    if (!(time.deltaTime > 0)) return;
    timeleft -= time.deltaTime;
    // At time scale 1 a frame of 0.02 s adds 50. The sum is later divided by the number of frames,
    // so the result is the mean of the frame rates.
    accum += time.timeScale / time.deltaTime;
    ++frames;
    if (timeleft <= 0) {
        const float fps = accum / float(frames);
        if (FPS_Text) {
            FPS_Text->text = Format(fps);
            FPS_Text->color = ColorFor(fps);
        }
        accum = 0;
        frames = 0;
        timeleft = updateInterval;
    }
}

}  // namespace tt
