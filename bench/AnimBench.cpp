// Cost of the animation phase: a frame of n animators (each moving, scaling and fading a child),
// and a frame of n objects each running a move and a scale tween.
#include <benchmark/benchmark.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteRenderer.h"

namespace tt {
namespace {

// One looping 0.6 s state. Each curve ends on the value it starts with, so the loop closes without
// a jump, and the event falls at the midpoint of each pass. The curves address their target by the
// name "Picture", which must match the child created in Animators.
ControllerPtr BlinkController() {
    auto c = std::make_shared<AnimatorController>("Blink");
    c->AddState("ItemBlinking", ClipBuilder("Blink", 0.6f)
                                    .Loop()
                                    .PositionY("Picture", {{0, 0}, {0.3f, 0.2f}, {0.6f, 0}}, KeyMode::Smooth)
                                    .Scale("Picture", {{0, 1}, {0.3f, 1.1f}, {0.6f, 1}})
                                    .Alpha("Picture", {{0, 1}, {0.3f, 0.5f}, {0.6f, 1}})
                                    .Event(0.3f, "Tick"));
    return c;
}

void Animators(benchmark::State& state) {
    LogCapture quiet;
    Runtime runtime;
    AnimationSystem::Ensure(runtime);
    ControllerPtr controller = BlinkController();
    // The lambda holds references to locals, which is fine because the scene is loaded while they
    // are still alive.
    runtime.RegisterScene("Bench", [&](Runtime& rt) {
        for (int i = 0; i < state.range(0); ++i) {
            GameObject& item = rt.CreateObject("Item");
            rt.CreateObject("Picture", &item.transform()).AddComponent<SpriteRenderer>();
            item.AddComponent<Animator>(controller);
        }
    });
    runtime.LoadSceneNow("Bench");
    // Building the scene stays outside the timed loop, so only frames are measured.
    for (auto _ : state) runtime.Frame(Runtime::kHeadlessFrame);
    // Items are animators times frames, so a cost that grows linearly shows the same rate at 100
    // and at 1000.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Animators)->Arg(100)->Arg(1000);

void Tweens(benchmark::State& state) {
    LogCapture quiet;
    Runtime runtime;
    AnimationSystem::Ensure(runtime);
    runtime.RegisterScene("Bench", [&](Runtime& rt) {
        for (int i = 0; i < state.range(0); ++i) rt.CreateObject("Star");
    });
    runtime.LoadSceneNow("Bench");
    runtime.ForEachObject([](GameObject& o) {
        // Ping-pong tweens keep running, so the load does not fade as iterations go by. The
        // differing durations, 0.5 and 0.7, keep the two from always turning on the same frame.
        Tween::MoveTo(o, {{"y", 1}, {"time", 0.5f}, {"looptype", "pingPong"}, {"easetype", "easeInOutSine"}});
        Tween::ScaleTo(o, {{"scale", glm::vec3(1.2f)}, {"time", 0.7f}, {"looptype", "pingPong"}});
    });
    for (auto _ : state) runtime.Frame(Runtime::kHeadlessFrame);
    // An item here is an object with both its tweens: 100 objects mean 200 running tweens but 100
    // items a frame.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Tweens)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace tt

BENCHMARK_MAIN();
