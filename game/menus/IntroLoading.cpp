/*
 * Lowers the drawing resolution on wide screens, choosing it by width and shape, and then loads
 * the splash scene in every case.
 */
#include "game/menus/IntroLoading.h"

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace tt {

namespace {
constexpr const char* SplashScene = "Splash";
}  // namespace

void IntroLoading::LoadSpashScreen() {
    // Large screens draw the game at a smaller resolution of the same shape; the bounds are strict.
    if (auto* render = runtime().GetSystem<RenderSystem>()) {
        Screen& screen = render->screen();
        const Camera* camera = Camera::Main(runtime());
        const int w = screen.width;
        const float a = camera ? camera->aspect() : screen.aspect();
        // A 1080 x 1920 screen has the shape 0.5625 and gets 720 x 1280; 1200 x 1920 has 0.625 and
        // gets 800 x 1280. A shape that falls on a bound matches no case and keeps its resolution.
        if (w > 900 && a < 0.6f)
            screen.SetResolution(720, 1280);
        else if (w > 850 && a > 0.6f && a < 0.7f)
            screen.SetResolution(800, 1280);
        else if (w > 1000 && a > 0.7f && a < 0.8f)
            screen.SetResolution(960, 1280);
    }
    runtime().LoadScene(SplashScene);
}

void IntroLoading::DeclareCalls(CallTable& t) {
    t.Add("LoadSpashScreen", &IntroLoading::LoadSpashScreen);
}

void IntroLoading::DeclareNames(NameCheck& names) const {
    names.SceneName(SplashScene);
}

}  // namespace tt
