#include "engine/backends/sdl/FrameLoop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <chrono>
#endif

namespace tt {

#ifdef __EMSCRIPTEN__

namespace {

struct Loop {
    std::function<bool()> frame;
    std::function<int()> finish;
    std::function<bool()> batch;
};

// A batch gives the page back after this long, so it stays responsive and draws.
constexpr std::chrono::milliseconds kBatchBudget{12};

void Step(void* state) {
    Loop& loop = *static_cast<Loop*>(state);
    const auto start = std::chrono::steady_clock::now();
    do {
        if (!loop.frame()) {
            emscripten_cancel_main_loop();
            loop.finish();
            return;
        }
    } while (loop.batch && loop.batch() && std::chrono::steady_clock::now() - start < kBatchBudget);
}

}  // namespace

int RunFrames(std::function<bool()> frame, std::function<int()> finish, std::function<bool()> batch) {
    auto* loop = new Loop{std::move(frame), std::move(finish), std::move(batch)};
    // 0: at the page's animation frames; true: does not return, the page's loop takes over.
    emscripten_set_main_loop_arg(&Step, loop, 0, true);
    return 0;
}

#else

int RunFrames(std::function<bool()> frame, std::function<int()> finish, std::function<bool()>) {
    while (frame()) {
    }
    return finish();
}

#endif

}  // namespace tt
