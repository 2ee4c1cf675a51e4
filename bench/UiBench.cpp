// Cost of the interface per frame: a screen of panels, each a grid of card buttons with labels, under
// fade groups and a mask, drawn through the render queue; and answering a pointer hit over it.
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace tt {
namespace {

// The cast relies on CreateObjectWith giving the object a RectTransform as its transform. Only the
// size is set; position, anchors and pivot stay at their defaults.
RectTransform& Rect(Runtime& rt, const char* name, Transform* parent, glm::vec2 size) {
    auto& t = static_cast<RectTransform&>(rt.CreateObjectWith<RectTransform>(name, parent).transform());
    t.SetSizeDelta(size);
    return t;
}

// `panels` panels of 12 cards: about 50 objects and 37 drawn items per panel.
void BuildScreen(Runtime& rt, int panels) {
    // panels is captured by value, so the stored builder does not refer to this call's argument.
    rt.RegisterScene("Bench", [panels](Runtime& r) {
        GameObject& canvas = r.CreateObjectWith<RectTransform>("Canvas");
        canvas.AddComponent<Canvas>();
        // The panels get the same parent and size and no position of their own, so they lie over
        // one another and a point inside one is inside them all.
        for (int p = 0; p < panels; ++p) {
            RectTransform& panel = Rect(r, "Panel", &canvas.transform(), {700, 600});
            panel.gameObject().AddComponent<Image>();
            panel.gameObject().AddComponent<CanvasGroup>().alpha = 0.9f;
            panel.gameObject().AddComponent<RectMask2D>();
            RectTransform& grid = Rect(r, "Grid", &panel, {660, 560});
            auto& g = grid.gameObject().AddComponent<GridLayoutGroup>();
            g.cellSize = {150, 130};
            g.spacing = {10, 10};
            g.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
            // Four columns take 4 x 150 + 3 x 10 = 630 of the grid's 660, and 12 cards make three
            // rows, 3 x 130 + 2 x 10 = 410 of its 560.
            g.constraintCount = 4;
            for (int c = 0; c < 12; ++c) {
                RectTransform& card = Rect(r, "Card", &grid, {150, 130});
                card.gameObject().AddComponent<Image>();
                card.gameObject().AddComponent<Button>();
                RectTransform& icon = Rect(r, "Icon", &card, {80, 80});
                // Icon and label are not pointer targets, so a hit over them is left to the card's
                // own image, which is on the same object as the Button.
                icon.gameObject().AddComponent<Image>().raycastTarget = false;
                Rect(r, "Label", &card, {140, 30}).gameObject().AddComponent<Text>("Patient").raycastTarget =
                    false;
            }
        }
    });
    rt.LoadSceneNow("Bench");
    // One frame before timing gets the first layout out of the way, and HitUnderPointer depends on
    // it because it runs no frame of its own.
    rt.Frame(Runtime::kHeadlessFrame);
}

void InterfaceFrame(benchmark::State& state) {
    Log::SetOutputEnabled(false);
    Runtime rt;
    rt.AddSystem<RenderSystem>();
    rt.AddSystem<UiSystem>();
    BuildScreen(rt, int(state.range(0)));
    for (auto _ : state) rt.Frame(Runtime::kHeadlessFrame);
    state.counters["items"] = double(rt.GetSystem<RenderSystem>()->lastDrawList().items.size());
}
BENCHMARK(InterfaceFrame)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

void HitUnderPointer(benchmark::State& state) {
    Log::SetOutputEnabled(false);
    Runtime rt;
    rt.AddSystem<RenderSystem>();
    UiSystem& ui = rt.AddSystem<UiSystem>();
    BuildScreen(rt, int(state.range(0)));
    std::vector<PointerHit> hits;
    for (auto _ : state) {
        // clear() keeps the vector's capacity, so later iterations can reuse the storage.
        hits.clear();
        ui.HitTest({300, 700}, hits);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(HitUnderPointer)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tt

BENCHMARK_MAIN();
