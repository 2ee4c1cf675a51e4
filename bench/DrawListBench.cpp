// The frame's draw list for a scene of 800 sprite objects: collecting, culling and sorting them into
// the list a backend draws. Counts heap allocations per frame to show that a steady frame makes none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/BuiltinPictures.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace {
std::atomic<long> allocations{0};
}

// Kept out of line, or GCC sees malloc() meet operator delete (and the other way round) and warns.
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

// 800 sprites spread over a screen and a half (so some are culled), in a few sorting orders and
// depths, half of them children of rotated, scaled parents; optionally a few particle effects.
struct SpriteScene {
    explicit SpriteScene(int count, int effects = 0) {
        render = &runtime.AddSystem<RenderSystem>();
        render->SetBackend(&backend);
        runtime.RegisterScene("Bench", [&](Runtime& rt) {
            auto& cam = rt.CreateObject("Main Camera");
            cam.SetTag("MainCamera");
            cam.transform().SetLocalPosition({0, 0, -10});
            cam.AddComponent<Camera>();
            std::mt19937 rng(7);
            std::uniform_real_distribution<float> x(-4.2f, 4.2f), y(-7.5f, 7.5f), u(0, 1);
            auto sprite = BuiltinPictures::WhiteSquareSprite();
            Transform* parent = nullptr;
            for (int i = 0; i < count; ++i) {
                if (i % 20 == 0) {
                    auto& group = rt.CreateObject("Group");
                    group.transform().SetLocalEulerAngles({0, 0, 360 * u(rng)});
                    group.transform().SetLocalScale({0.5f + u(rng), 0.5f + u(rng), 1});
                    parent = &group.transform();
                }
                auto& o = rt.CreateObject("Sprite", i % 2 ? parent : nullptr);
                o.transform().SetLocalPosition({x(rng), y(rng), float(i % 7)});
                o.transform().SetLocalScale({0.2f + 0.5f * u(rng), 0.2f + 0.5f * u(rng), 1});
                auto& r = o.AddComponent<SpriteRenderer>(sprite);
                r.sortingOrder = i % 5;
                r.color = {u(rng), u(rng), u(rng), 1};
                objects.push_back(&o.transform());
            }
            for (int i = 0; i < effects; ++i) {
                auto& o = rt.CreateObject("Effect");
                o.transform().SetLocalPosition({x(rng) * 0.5f, y(rng) * 0.5f, 0});
                auto& fx = o.AddComponent<ParticleSystem>();
                fx.rateOverTime = 40;
                fx.burstCount = 10;
                fx.spreadAngle = 360;
                fx.gravity = {0, -2};
            }
        });
        runtime.LoadSceneNow("Bench");
        for (int i = 0; i < 120; ++i) runtime.Frame(Runtime::kHeadlessFrame);  // effects reach steady state
    }
    Runtime runtime{1};
    HeadlessBackend backend;
    RenderSystem* render = nullptr;
    std::vector<Transform*> objects;
};

void Report(benchmark::State& state, long allocs, const SpriteScene& scene) {
    state.counters["allocs/frame"] = double(allocs) / double(state.iterations());
    state.counters["quads"] = double(scene.render->lastDrawList().items.size());
}

// The Draw phase alone: sprites standing still.
void BM_DrawListStill(benchmark::State& state) {
    SpriteScene scene(int(state.range(0)));
    long before = allocations.load();
    for (auto _ : state) {
        scene.render->Draw(scene.runtime);
        benchmark::DoNotOptimize(scene.render->lastDrawList().items.data());
    }
    Report(state, allocations.load() - before, scene);
}
BENCHMARK(BM_DrawListStill)->Arg(800);

// The Draw phase with every sprite moved since the last frame (world matrices recomputed).
void BM_DrawListMoving(benchmark::State& state) {
    SpriteScene scene(int(state.range(0)));
    long before = allocations.load();
    float t = 0;
    for (auto _ : state) {
        t += 0.01f;
        for (Transform* tr : scene.objects) {
            glm::vec3 p = tr->localPosition();
            tr->SetLocalPosition({p.x, p.y + (t - std::floor(t) < 0.5f ? 0.001f : -0.001f), p.z});
        }
        scene.render->Draw(scene.runtime);
        benchmark::DoNotOptimize(scene.render->lastDrawList().items.data());
    }
    Report(state, allocations.load() - before, scene);
}
BENCHMARK(BM_DrawListMoving)->Arg(800);

// Whole headless frames: 800 sprites and 8 running particle effects, presented to the recorder.
void BM_FrameWithEffects(benchmark::State& state) {
    SpriteScene scene(int(state.range(0)), 8);
    long before = allocations.load();
    for (auto _ : state) scene.runtime.Frame(Runtime::kHeadlessFrame);
    Report(state, allocations.load() - before, scene);
}
BENCHMARK(BM_FrameWithEffects)->Arg(800);

}  // namespace

BENCHMARK_MAIN();
