// One physics step of trigger contacts: shapes from transforms, broad phase, narrow phase and
// begin/continue/end bookkeeping, for trigger zones drifting on Lissajous paths. Density stays that
// of a busy screen as the count grows: in a column one screen wide (a level that scrolls upward, the
// game's layout) cost should grow linearly; in a field that also grows sideways the sweep pays for
// the width too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <new>
#include <random>
#include <vector>

#include "engine/physics/BroadPhase.h"
#include "engine/physics/PairSet.h"
#include "engine/physics/Shape2D.h"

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

struct Zone {
    bool box;
    glm::vec2 home, amplitude, frequency;
    float phase, spin, size;
    glm::vec2 scale;
};

class Scene {
  public:
    enum class Layout { Column, Field };

    Scene(int count, Layout layout) {
        // A 720 x 1280 screen is 5.625 x 10 world units; 200 zones fill one.
        float screens = float(count) / 200.0f;
        float width = layout == Layout::Column ? 5.625f : 5.625f * std::sqrt(screens);
        float height = 10.0f * screens * 5.625f / width;
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> u(0, 1);
        for (int i = 0; i < count; ++i) {
            Zone z;
            z.box = i % 2 == 0;
            z.home = {u(rng) * width, u(rng) * height};
            z.amplitude = {0.3f + u(rng), 0.3f + u(rng)};
            z.frequency = {0.5f + 2 * u(rng), 0.5f + 2 * u(rng)};
            z.phase = 6.28f * u(rng);
            z.spin = u(rng) < 0.5f ? 0.0f : 2 * u(rng) - 1;
            z.size = 0.2f + 0.4f * u(rng);
            z.scale = {u(rng) < 0.3f ? -1.0f : 1.0f, 0.5f + u(rng)};
            zones.push_back(z);
        }
        shapes.reserve(zones.size());
    }

    void Step() {
        time += 0.02f;
        shapes.clear();
        for (std::uint32_t id = 0; id < zones.size(); ++id) {
            const Zone& z = zones[id];
            glm::vec2 p = z.home + z.amplitude * glm::vec2(std::sin(z.frequency.x * time + z.phase),
                                                           std::sin(z.frequency.y * time));
            glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(p, 0));
            m = glm::rotate(m, z.spin * time, glm::vec3(0, 0, 1));
            m = glm::scale(m, glm::vec3(z.scale, 1));
            shapes.push_back(z.box ? Shape2D::Box(m, glm::vec2(z.size), {0.05f, 0})
                                   : Shape2D::Circle(m, z.size * 0.5f));
            broad.Set(id, shapes.back().Bounds());
        }
        touching.clear();
        std::span<const IdPair> pairs = broad.FindPairs();
        candidates = pairs.size();
        for (const IdPair& pair : pairs) {
            if (shapes[pair.a].Overlaps(shapes[pair.b])) touching.push_back(pair);
        }
        contacts.Update(touching);
    }

    BroadPhase broad;
    PairSet contacts;
    std::size_t candidates = 0;

  private:
    std::vector<Zone> zones;
    std::vector<Shape2D> shapes;
    std::vector<IdPair> touching;
    float time = 0;
};

void ContactStep(benchmark::State& state, Scene::Layout layout) {
    Scene scene(int(state.range(0)), layout);
    // Buffers grow only when the pair counts reach a new peak; warm up until that has become rare.
    for (long i = 0; i < std::max(200L, 1'000'000L / long(state.range(0))); ++i) scene.Step();

    long allocationsBefore = allocations.load();
    double candidates = 0, contacts = 0;
    for (auto _ : state) {
        scene.Step();
        candidates += double(scene.candidates);
        contacts += double(scene.contacts.Continued().size());
    }
    double steps = double(state.iterations());
    state.counters["allocs/step"] = double(allocations.load() - allocationsBefore) / steps;
    state.counters["candidates"] = candidates / steps;
    state.counters["contacts"] = contacts / steps;
    state.counters["time/shape"] = benchmark::Counter(
        double(state.range(0)) * steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK_CAPTURE(ContactStep, Column, Scene::Layout::Column)
    ->Arg(200)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
// Each entry meets the zones across the field's width, which grows as the square root of the count.
BENCHMARK_CAPTURE(ContactStep, Field, Scene::Layout::Field)
    ->Arg(200)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity([](benchmark::IterationCount n) { return double(n) * std::sqrt(double(n)); });

BENCHMARK_MAIN();
