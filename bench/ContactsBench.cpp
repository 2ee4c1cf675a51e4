// Trigger contacts through the whole runtime: N objects drift on Lissajous paths, each moved by its
// own per-step callback, with a trigger box or circle, every other one on a kinematic body, and a
// handler counting the reports it is given. One iteration is one frame of exactly one physics step:
// transforms, shapes, broad and narrow phase, begin/continue/end bookkeeping and every report
// delivered through the guard. The zones fill a column one screen wide (the game's layout, a level
// that scrolls upward) at the density of a busy screen, so cost should grow linearly with N.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>

#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TriggerHandler2D.h"
#include "engine/platform/Log.h"

namespace {
std::atomic<long> allocations{0};
}

// Counted so the bench can show that a steady step allocates nothing. Kept out of line, or GCC sees
// malloc() meet operator delete (and the other way round) and warns of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace tt;

long reports = 0;

class Drifter : public Behaviour<Drifter>, public TriggerHandler2D {
  public:
    glm::vec2 home{0}, amplitude{0}, frequency{0};
    float phase = 0, spin = 0;

    void FixedUpdate() override {
        float t = float(runtime().time().physicsStepCount) * 0.02f;
        glm::vec2 p =
            home + amplitude * glm::vec2(std::sin(frequency.x * t + phase), std::sin(frequency.y * t));
        transform().SetLocalPosition({p, 0});
        if (spin != 0) transform().SetLocalEulerAngles({0, 0, spin * t});
    }
    void OnTriggerEnter2D(Collider2D&) override { ++reports; }
    void OnTriggerStay2D(Collider2D&) override { ++reports; }
    void OnTriggerExit2D(Collider2D&) override { ++reports; }
};

void BuildZones(Runtime& rt, int count) {
    // A 720 x 1280 screen is 5.625 x 10 world units; 200 zones fill one.
    const float width = 5.625f;
    const float height = 10.0f * float(count) / 200.0f;
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> u(0, 1);
    for (int i = 0; i < count; ++i) {
        GameObject& o = rt.CreateObject("Zone");
        auto& d = o.AddComponent<Drifter>();
        d.home = {u(rng) * width, u(rng) * height};
        d.amplitude = {0.3f + u(rng), 0.3f + u(rng)};
        d.frequency = {0.5f + 2 * u(rng), 0.5f + 2 * u(rng)};
        d.phase = 6.28f * u(rng);
        d.spin = u(rng) < 0.5f ? 0.0f : 100 * (2 * u(rng) - 1);
        o.transform().SetLocalScale({u(rng) < 0.3f ? -1.0f : 1.0f, 0.5f + u(rng), 1});
        float size = 0.2f + 0.4f * u(rng);
        if (i % 2 == 0) {
            auto& box = o.AddComponent<BoxCollider2D>(glm::vec2(size));
            box.offset = {0.05f, 0};
            box.isTrigger = true;
        } else {
            o.AddComponent<CircleCollider2D>(size * 0.5f).isTrigger = true;
            o.AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
        }
    }
}

void ContactFrame(benchmark::State& state) {
    Log::SetOutputEnabled(false);
    const int count = int(state.range(0));
    Runtime rt;
    auto& physics = rt.AddSystem<PhysicsSystem>(rt);
    rt.RegisterScene("Zones", [count](Runtime& r) { BuildZones(r, count); });
    rt.LoadSceneNow("Zones");
    // Buffers grow only when the pair counts reach a new peak; warm up until that has become rare.
    for (long i = 0; i < std::max(200L, 1'000'000L / count); ++i) rt.Frame(0.02f);

    const long stepsBefore = rt.time().physicsStepCount;
    const long allocationsBefore = allocations.load();
    const long reportsBefore = reports;
    double contacts = 0;
    for (auto _ : state) {
        rt.Frame(0.02f);
        contacts += double(physics.contactCount());
    }
    const double steps = double(rt.time().physicsStepCount - stepsBefore);
    state.counters["steps/frame"] = steps / double(state.iterations());
    state.counters["allocs/step"] = double(allocations.load() - allocationsBefore) / steps;
    state.counters["contacts/step"] = contacts / steps;
    state.counters["reports/step"] = double(reports - reportsBefore) / steps;
    state.counters["time/collider"] =
        benchmark::Counter(double(count) * steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetComplexityN(count);
}

}  // namespace

BENCHMARK(ContactFrame)
    ->Arg(200)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
