#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiKinds.h"

namespace tt {

namespace {

// What the walk down one canvas tree carries to each element.
struct WalkState {
    RenderSortKey key;
    float alpha = 1;
    bool groupsBlock = true;    // every fade group above blocks raycasts
    bool canvasPointer = true;  // every canvas above takes presses
    ClipRect clip;
};

ClipRect ScreenBounds(const glm::mat4& toCanvas, const Canvas& root, const Rect& r) {
    glm::vec2 lo(INFINITY), hi(-INFINITY);
    for (glm::vec2 c : {r.min(), glm::vec2(r.x + r.width, r.y), r.max(), glm::vec2(r.x, r.y + r.height)}) {
        glm::vec2 p = root.CanvasToScreen(glm::vec2(toCanvas * glm::vec4(c, 0, 1)));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {true, lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

ClipRect Intersect(const ClipRect& outer, const ClipRect& inner) {
    if (!outer.enabled) return inner;
    Rect r = Rect::Intersect({outer.x, outer.y, outer.width, outer.height},
                             {inner.x, inner.y, inner.width, inner.height});
    return {true, r.x, r.y, r.width, r.height};
}

// What a component is to the interface, found once per component class: a dynamic cast per component
// per walk would cost more than the walk itself.

}  // namespace

namespace {

// The kinds of one object's components, looked up once per visit.
template <class Kinds>
struct ComponentKinds {
    static constexpr size_t kKept = 16;
    Kinds& kinds;
    const std::vector<std::unique_ptr<Component>>& components;
    std::uint8_t kept[kKept] = {};
    std::uint8_t all = 0;
    ComponentKinds(Kinds& k, const std::vector<std::unique_ptr<Component>>& c) : kinds(k), components(c) {
        for (size_t i = 1; i < c.size(); ++i) {
            std::uint8_t kind = kinds(*c[i]);
            if (i < kKept) kept[i] = kind;
            all |= kind;
        }
    }
    std::uint8_t operator[](size_t i) const { return i < kKept ? kept[i] : kinds(*components[i]); }
};

// Visits the enabled graphics below `root` in drawing order with the state that applies to each.
// `parentRect` is the rectangle the object is laid out in, carried down so that no element climbs
// the tree for it.
template <class Kinds, class Visit>
void Walk(Kinds& kinds, GameObject& object, const Canvas& root, const glm::mat4& rootFromWorld,
          const Rect& parentRect, WalkState state, Visit& visit) {
    if (!object.activeInHierarchy()) return;
    const auto& components = object.components();
    ComponentKinds<Kinds> kindOf(kinds, components);
    const std::uint8_t seen = kindOf.all;
    bool isRoot = &object == &root.gameObject();
    const Canvas* ownCanvas = nullptr;

    if (seen & UiKindCanvas)
        for (size_t i = 1; i < components.size(); ++i) {
            if (!(kindOf[i] & UiKindCanvas)) continue;
            auto* canvas = static_cast<const Canvas*>(components[i].get());
            if (!ownCanvas) ownCanvas = canvas;
            if (isRoot) continue;
            if (!canvas->enabled()) return;  // a switched-off canvas shows nothing below it
            if (canvas->overrideSorting)
                state.key = {canvas->sortingLayer, canvas->sortingOrder, state.key.depth};
            state.canvasPointer = state.canvasPointer && canvas->pointerEnabled;
        }
    if (seen & UiKindGroup) {
        bool reset = false;
        for (size_t i = 1; i < components.size(); ++i)
            if (kindOf[i] & UiKindGroup)
                if (auto* g = static_cast<const CanvasGroup*>(components[i].get()); g->enabled())
                    reset = reset || g->ignoreParentGroups;
        if (reset) {
            state.alpha = 1;
            state.groupsBlock = true;
        }
        for (size_t i = 1; i < components.size(); ++i)
            if (kindOf[i] & UiKindGroup)
                if (auto* g = static_cast<const CanvasGroup*>(components[i].get()); g->enabled()) {
                    state.alpha *= g->alpha;
                    state.groupsBlock = state.groupsBlock && g->blocksRaycasts;
                }
    }

    RectTransform* rt = RectTransform::Of(&object.transform());
    const Rect rect = rt ? rt->RectIn(parentRect) : Rect{};
    const glm::mat4 toCanvas = rootFromWorld * object.transform().localToWorldMatrix();
    if (rt && (seen & UiKindGraphic))
        for (size_t i = 1; i < components.size(); ++i)
            if (kindOf[i] & UiKindGraphic)
                if (auto* g = static_cast<UiGraphic*>(components[i].get()); g->enabled())
                    visit(*g, state, toCanvas, rect);

    if (rt && (seen & UiKindMask))
        for (size_t i = 1; i < components.size(); ++i)
            if ((kindOf[i] & UiKindMask) && components[i]->enabled()) {
                state.clip = Intersect(state.clip, ScreenBounds(toCanvas, root, rect));
                break;
            }

    // Children of a plain transform are laid out in its canvas, if it has one (see RectTransform).
    const Rect childRect = rt ? rect : ownCanvas ? ownCanvas->rect() : Rect{};
    Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i)
        Walk(kinds, t.GetChild(i)->gameObject(), root, rootFromWorld, childRect, state, visit);
}

// Fade groups above a root canvas (on plain objects holding it) still apply below it.
WalkState RootState(const Canvas& root) {
    WalkState s;
    s.key = {root.sortingLayer, root.sortingOrder, root.planeDistance};
    s.canvasPointer = root.pointerEnabled;
    if (const Transform* above = root.transform().parent()) {
        s.alpha = CanvasGroup::EffectiveAlpha(above->gameObject());
        s.groupsBlock = CanvasGroup::AllowsRaycasts(above->gameObject());
    }
    return s;
}

// Fits and lays out the grids top-down, and shows every button's state, which depends on the fade
// groups above it.
template <class Kinds>
void LayoutTree(Kinds& kinds, GameObject& object, bool groupsInteractable) {
    if (!object.activeInHierarchy()) return;
    const auto& components = object.components();
    ComponentKinds<Kinds> kindOf(kinds, components);
    if (kindOf.all & UiKindGroup) {
        bool reset = false, allow = true;
        for (size_t i = 1; i < components.size(); ++i)
            if (kindOf[i] & UiKindGroup)
                if (auto* g = static_cast<const CanvasGroup*>(components[i].get()); g->enabled()) {
                    reset = reset || g->ignoreParentGroups;
                    allow = allow && g->interactable;
                }
        groupsInteractable = (reset || groupsInteractable) && allow;
    }
    for (size_t i = 1; i < components.size(); ++i)
        if ((kindOf[i] & UiKindFitter) && components[i]->enabled())
            static_cast<ContentSizeFitter*>(components[i].get())->FitNow();
    for (size_t i = 1; i < components.size(); ++i)
        if ((kindOf[i] & UiKindGrid) && components[i]->enabled())
            static_cast<GridLayoutGroup*>(components[i].get())->LayoutNow();
    for (size_t i = 1; i < components.size(); ++i)
        if ((kindOf[i] & UiKindButton) && components[i]->enabled())
            static_cast<Button*>(components[i].get())->ShowState(groupsInteractable);
    Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i)
        LayoutTree(kinds, t.GetChild(i)->gameObject(), groupsInteractable);
}

}  // namespace

// Both systems belong to the runtime and go with it, in either order, and the input system does not
// call its providers while it goes: leaving the registration behind is safe, reaching into an input
// system that may already be gone is not.
UiSystem::~UiSystem() = default;

void UiSystem::AddCanvas(Canvas& canvas) {
    runtime_ = &canvas.runtime();
    Connect(*runtime_);
    if (std::none_of(canvases_.begin(), canvases_.end(), [&](auto& r) { return r.get() == &canvas; }))
        canvases_.emplace_back(canvas);
    canvasAdded_ = true;
    // Placed at once, so that positions read before the first frame are already on the screen.
    auto* rs = runtime_->GetSystem<RenderSystem>();
    canvas.Refresh(rs ? rs->screen() : Screen{}, Camera::Main(*runtime_));
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

std::vector<Canvas*> UiSystem::RootCanvases() const {
    std::vector<Canvas*> out;
    CollectRootCanvases(out);
    return out;
}

void UiSystem::CollectRootCanvases(std::vector<Canvas*>& out) const {
    out.clear();
    for (auto& ref : canvases_)
        if (Canvas* c = ref.get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
}

void UiSystem::Connect(Runtime& runtime) {
    runtime_ = &runtime;
    if (!adopted_) {
        // Canvases enabled before this system was added never met it; take them in once.
        adopted_ = true;
        runtime.ForEachObject(
            [&](GameObject& o) {
                for (auto& c : o.components())
                    if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->isActiveAndEnabled())
                        if (std::none_of(canvases_.begin(), canvases_.end(),
                                         [&](auto& r) { return r.get() == canvas; }))
                            canvases_.emplace_back(*canvas);
            },
            false);
    }
    if (!registered())
        if (auto* rs = runtime.GetSystem<RenderSystem>()) rs->Add(*this);
    if (auto* input = runtime.GetSystem<InputSystem>(); input && input != input_) {
        input->AddProvider(this);
        input_ = input;
    }
}

void UiSystem::RefreshCanvases(const Screen& screen, const Camera* camera) {
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    for (auto& ref : canvases_)
        if (Canvas* c = ref.get(); c && c->isActiveAndEnabled()) c->Refresh(screen, camera);
}

void UiSystem::Layout() {
    auto kinds = [](const Component& c) { return UiKindOf(c); };
    CollectRootCanvases(roots_);
    for (Canvas* c : roots_) {
        Transform* above = c->transform().parent();
        LayoutTree(kinds, c->gameObject(), !above || CanvasGroup::AllowsInteraction(above->gameObject()));
    }
}

void UiSystem::Refresh(Runtime& runtime) {
    Connect(runtime);
    auto* rs = runtime.GetSystem<RenderSystem>();
    RefreshCanvases(rs ? rs->screen() : Screen{}, Camera::Main(runtime));
    Layout();
}

void UiSystem::BeginFrame(Runtime& runtime) {
    // The layout drawn last frame stands for this frame's input and callbacks; only canvases that came since
    // (a scene just loaded, a panel just made) are laid out before anything reads them.
    if (canvasAdded_) {
        Refresh(runtime);
        return;
    }
    Connect(runtime);
    auto* rs = runtime.GetSystem<RenderSystem>();
    RefreshCanvases(rs ? rs->screen() : Screen{}, Camera::Main(runtime));
}

void UiSystem::Submit(RenderQueue& queue, const Camera& camera, const Screen& screen) {
    RefreshCanvases(screen, &camera);
    Layout();
    canvasAdded_ = false;
    auto kinds = [](const Component& c) { return UiKindOf(c); };
    // The roots the layout has just gone through.
    for (Canvas* root : roots_) {
        const glm::mat4 rootFromWorld = root->transform().worldToLocalMatrix();
        UiDrawContext ctx(queue, *root);
        auto draw = [&](const UiGraphic& g, const WalkState& s, const glm::mat4& toCanvas, const Rect& rect) {
            ctx.key = s.key;
            ctx.rect = rect;
            ctx.toCanvas = toCanvas;
            ctx.alpha = s.alpha;
            ctx.clip = s.clip;
            ctx.objectId = g.gameObject().id().index;
            if (s.alpha > 0) g.Build(ctx);
        };
        Walk(kinds, root->gameObject(), *root, rootFromWorld,
             RectTransform::ParentRectOf(root->transform().parent()), RootState(*root), draw);
    }
}

std::vector<UiGraphic*> UiSystem::GraphicsAt(const glm::vec2& screenPoint) {
    struct Candidate {
        RenderSortKey key;
        int sequence;
        UiGraphic* graphic;
    };
    std::vector<Candidate> found;
    int sequence = 0;
    auto kinds = [](const Component& c) { return UiKindOf(c); };
    for (Canvas* root : RootCanvases()) {
        const glm::mat4 rootFromWorld = root->transform().worldToLocalMatrix();
        const glm::vec2 canvasPoint = root->ScreenToCanvas(screenPoint);
        auto hit = [&](UiGraphic& g, const WalkState& s, const glm::mat4& m, const Rect& rect) {
            ++sequence;
            if (!g.raycastTarget || !s.groupsBlock || !s.canvasPointer) return;
            if (s.clip.enabled &&
                !Rect{s.clip.x, s.clip.y, s.clip.width, s.clip.height}.Contains(screenPoint))
                return;
            // The element's plane seen flat on the canvas: invert the affine map of its (x, y).
            float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
            float det = a * d - b * c;
            if (std::abs(det) < 1e-12f) return;
            glm::vec2 p = canvasPoint - glm::vec2(m[3][0], m[3][1]);
            glm::vec2 local((d * p.x - b * p.y) / det, (a * p.y - c * p.x) / det);
            if (g.Contains(local, rect)) found.push_back({s.key, sequence, &g});
        };
        Walk(kinds, root->gameObject(), *root, rootFromWorld,
             RectTransform::ParentRectOf(root->transform().parent()), RootState(*root), hit);
    }
    // The drawing order of the render queue, reversed: the last drawn is the topmost.
    std::sort(found.begin(), found.end(), [](const Candidate& x, const Candidate& y) {
        if (x.key.sortingLayer != y.key.sortingLayer) return x.key.sortingLayer > y.key.sortingLayer;
        if (x.key.sortingOrder != y.key.sortingOrder) return x.key.sortingOrder > y.key.sortingOrder;
        if (x.key.depth != y.key.depth) return x.key.depth < y.key.depth;
        return x.sequence > y.sequence;
    });
    std::vector<UiGraphic*> out;
    out.reserve(found.size());
    for (auto& c : found) out.push_back(c.graphic);
    return out;
}

void UiSystem::HitTest(const glm::vec2& screenPoint, std::vector<PointerHit>& out) {
    GameObject* last = nullptr;
    for (UiGraphic* g : GraphicsAt(screenPoint)) {
        GameObject* o = &g->gameObject();
        if (o == last) continue;
        out.push_back({o, false});
        last = o;
    }
}

}  // namespace tt
