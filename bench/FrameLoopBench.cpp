// Cost of the frame loop: per-frame callbacks (guard included) and waiting routines, and the heap
// allocations of a steady-state frame.
#include <benchmark/benchmark.h>

// The counting operator new below pairs with free() on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Runtime.h"

namespace {
// Counts calls to operator new and is never lowered by a delete, so a difference between two
// readings is allocations made, not blocks still held. Atomic because operator new may run on any
// thread.
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t n) {
    ++gAllocations;
    // malloc(0) may return null, which would look like a failed allocation here, so a zero-byte
    // request asks for one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
// The sized form is replaced as well, so a block from malloc reaches free whichever delete is
// called.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace tt {
namespace {

class Spinner : public Behaviour<Spinner> {
  public:
    float angle = 0;
    void Update() override { angle += runtime().time().deltaTime; }
};

class Waiter : public Behaviour<Waiter> {
  public:
    long wakes = 0;
    // Never finishes: each wake goes straight back to waiting. Routines started on the same Waiter
    // share its one wakes total.
    Routine Loop(float seconds) {
        for (;;) {
            co_await WaitForSeconds(seconds);
            ++wakes;
        }
    }
};

void BuildSpinners(Runtime& rt, int n) {
    rt.RegisterScene("Bench", [n](Runtime& r) {
        for (int i = 0; i < n; ++i) r.CreateObject("O").AddComponent<Spinner>();
    });
    rt.LoadSceneNow("Bench");
    rt.Frame(Runtime::kHeadlessFrame);
}

void PerFrameCallbacks(benchmark::State& state) {
    Log::SetOutputEnabled(false);
    Runtime rt;
    int n = int(state.range(0));
    BuildSpinners(rt, n);
    // Run before the baseline is read, so allocations from building the scene and its first frames
    // stay out of the count.
    for (int i = 0; i < 10; ++i) rt.Frame(Runtime::kHeadlessFrame);
    long before = gAllocations;
    long frames = 0;
    for (auto _ : state) {
        rt.Frame(Runtime::kHeadlessFrame);
        ++frames;
    }
    // Rate with invert gives time divided by callbacks: 1000 objects over 2000 frames in 1 s is
    // 0.5 microseconds each. The frame's fixed cost is spread over them too.
    state.counters["s_per_callback"] = benchmark::Counter(
        double(n) * double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = double(gAllocations - before) / double(frames);
}
BENCHMARK(PerFrameCallbacks)->Arg(1000)->Arg(10000);

void WaitingRoutines(benchmark::State& state) {
    Log::SetOutputEnabled(false);
    Runtime rt;
    int n = int(state.range(0));
    rt.RegisterScene("Bench", [](Runtime& r) { r.CreateObject("Holder").AddComponent<Waiter>(); });
    rt.LoadSceneNow("Bench");
    auto* w = rt.FindObjectOfType<Waiter>();
    // Waits long enough that most routines are asleep on any frame, a few wake.
    for (int i = 0; i < n; ++i) w->StartCoroutine(w->Loop(0.5f + 0.001f * float(i % 500)));
    for (int i = 0; i < 120; ++i) rt.Frame(Runtime::kHeadlessFrame);
    long before = gAllocations;
    long frames = 0;
    for (auto _ : state) {
        rt.Frame(Runtime::kHeadlessFrame);
        ++frames;
    }
    // Divides the whole frame among all n routines, asleep or waking: a 60 microsecond frame with
    // 1000 routines reports 60 ns.
    state.counters["s_per_waiting_routine"] = benchmark::Counter(
        double(n) * double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = double(gAllocations - before) / double(frames);
    // A running total that includes wakes from the 120 frames before timing.
    state.counters["wakes"] = double(w->wakes);
}
BENCHMARK(WaitingRoutines)->Arg(1000);

}  // namespace
}  // namespace tt

BENCHMARK_MAIN();
