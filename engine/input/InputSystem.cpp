/*
 * Collects each frame's input events and delivers the pointer events to handler components in the
 * scene. BeginFrame gathers and records the events, applies them to input_ and keeps the accepted
 * ones in actions_; RouteInput turns those into handler calls, so it must run after BeginFrame in
 * the same frame. An entry in presses_ follows each held pointer from OnPress through OnMove to
 * OnRelease, with its targets fixed at the press. Handlers can change the scene during a call, so
 * targets are held as Ref and Deliver checks them again.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/core/Backend.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"

namespace tt {

namespace {

InputSystem* gCurrent = nullptr;

// H need not derive from Component, as the cast works from the component's real type. Disabled
// handlers don't count, so FindHandler looks past them to the parents.
template <class H>
bool HasHandler(const GameObject& obj) {
    for (auto& c : obj.components())
        if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}

// The nearest object from `start` up its parents (itself first) with an active handler of each kind
// listed; null when there is none.
template <class... H>
GameObject* FindHandler(GameObject* start) {
    if (!start || !start->activeInHierarchy()) return nullptr;
    // With several kinds listed, the nearest object having any one of them wins: a child with only
    // an EndDragHandler is chosen over a parent with a DragHandler.
    for (Transform* t = &start->transform(); t; t = t->parent())
        if ((HasHandler<H>(t->gameObject()) || ...)) return &t->gameObject();
    return nullptr;
}

// Calls `call` on every active handler of kind H on the object, each inside the guard. Handlers are
// collected first: a handler may add or remove components on its object.
template <class H, class F>
void Deliver(Runtime& rt, GameObject* obj, const char* callback, F&& call) {
    if (!obj || !obj->activeInHierarchy()) return;
    std::vector<Ref<Component>> targets;
    for (auto& c : obj->components())
        if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) targets.emplace_back(c.get());
    for (auto& r : targets) {
        Component* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        H* h = dynamic_cast<H*>(c);
        rt.Guard(c, callback, [&] { call(*h); });
    }
}

bool InSubtree(const GameObject* obj, const GameObject* root) {
    if (!obj || !root) return false;
    return obj == root || obj->transform().IsChildOf(root->transform());
}

}  // namespace

// ---------------------------------------------------------------- sources

InputSource::~InputSource() {
    // Leaves no pointer to a destroyed source in sources_. The system's destructor clears system_,
    // so a source that outlives the system skips this.
    if (system_) system_->RemoveSource(this);
}

// ---------------------------------------------------------------- the system

InputSystem::InputSystem() {
    gCurrent = this;
}

InputSystem::~InputSystem() {
    for (InputSource* s : sources_) s->system_ = nullptr;
    if (gCurrent == this) gCurrent = nullptr;
}

InputSystem& InputSystem::Ensure(Runtime& runtime) {
    if (auto* s = runtime.GetSystem<InputSystem>()) return *s;
    return runtime.AddSystem<InputSystem>();
}

InputSystem* InputSystem::current() {
    return gCurrent;
}

// A source belongs to one system at a time: adding it here takes it from its former one, and
// adding it twice changes nothing.
void InputSystem::AddSource(InputSource* source) {
    if (!source || source->system_ == this) return;
    if (source->system_) source->system_->RemoveSource(source);
    source->system_ = this;
    sources_.push_back(source);
}

void InputSystem::RemoveSource(InputSource* source) {
    if (!source) return;
    std::erase(sources_, source);
    if (source->system_ == this) source->system_ = nullptr;
}

// A provider is placed by its priority at the time it is added; to move it after a change, remove
// it and add it again.
void InputSystem::AddProvider(PointerTargetProvider* provider) {
    if (!provider || std::find(providers_.begin(), providers_.end(), provider) != providers_.end()) return;
    // Providers of equal priority keep the order they were added in.
    auto at =
        std::upper_bound(providers_.begin(), providers_.end(), provider->pointerPriority(),
                         [](int prio, PointerTargetProvider* p) { return prio < p->pointerPriority(); });
    providers_.insert(at, provider);
}

void InputSystem::RemoveProvider(PointerTargetProvider* provider) {
    std::erase(providers_, provider);
}

PointerHit InputSystem::HitTest(const glm::vec2& screenPoint) {
    // A provider may register or remove providers while it answers.
    const std::vector<PointerTargetProvider*> providers = providers_;
    for (PointerTargetProvider* p : providers) {
        // The live list is searched before `p` is used, so a provider removed during an earlier
        // answer is not called. One added meanwhile waits for the next hit test.
        if (std::find(providers_.begin(), providers_.end(), p) == providers_.end()) continue;
        hits_.clear();
        p->HitTest(screenPoint, hits_);
        for (const PointerHit& h : hits_)
            if (h.object && h.object->activeInHierarchy()) return h;
    }
    return {};
}

void InputSystem::StartReplay(InputJournal journal) {
    replay_ = std::move(journal);
    replayCursor_ = 0;
    replayEndReported_ = false;
}

// The order is backend, replay, pushed events, sources. Only backend events are held back during a
// replay; pushed events and sources still add theirs.
void InputSystem::Gather(std::vector<InputEvent>& out) {
    if (backend_) {
        polled_.clear();
        backend_->PollEvents(polled_);
        for (const InputEvent& e : polled_)
            if (!replay_ || e.type == InputEvent::Type::Quit) out.push_back(e);
    }
    if (replay_) {
        auto& entries = replay_->entries;
        // Frames are compared with the runtime's own count, not counted from StartReplay. With
        // `<=`, entries for frames already gone by don't block the cursor: at frame 10, waiting
        // entries for 8, 9 and 10 all go out together.
        while (replayCursor_ < entries.size() && entries[replayCursor_].frame <= frame_)
            out.push_back(entries[replayCursor_++].event);
        if (replayCursor_ >= entries.size() && !replayEndReported_) {
            replayEndReported_ = true;
            Log::Info("Input replay: every recorded event delivered by frame " + std::to_string(frame_));
        }
    }
    out.insert(out.end(), pushed_.begin(), pushed_.end());
    // Emptied before the sources are asked, so an event that a source pushes from Poll waits for
    // the next frame.
    pushed_.clear();
    // A source may remove itself while it is asked. The copy reuses its storage frame after frame.
    askedSources_ = sources_;
    for (InputSource* s : askedSources_)
        if (std::find(sources_.begin(), sources_.end(), s) != sources_.end()) s->Poll(frame_, out);
}

void InputSystem::BeginFrame(Runtime& runtime) {
    gCurrent = this;
    frame_ = runtime.time().frameCount;
    frameEvents_.clear();
    Gather(frameEvents_);
    // Recorded before anything acts on the events, so input that leads to a crash is already
    // written. The journal also gets events that input_ does not accept.
    if (recorder_ && !frameEvents_.empty()) {
        for (const InputEvent& e : frameEvents_) recorder_->Record(frame_, e);
        recorder_->Flush();
    }

    input_.BeginFrame();
    actions_.clear();
    for (const InputEvent& e : frameEvents_) {
        Input::Applied a = input_.Apply(e);
        if (a.accepted) actions_.push_back({e, a.primary});
        switch (e.type) {
            case InputEvent::Type::AppPause:
                runtime.SetApplicationPaused(true);
                break;
            case InputEvent::Type::AppResume:
                runtime.SetApplicationPaused(false);
                break;
            case InputEvent::Type::Quit:
                runtime.Quit();
                break;
            default:
                break;
        }
    }
    input_.EndEvents();
}

// ---------------------------------------------------------------- routing

InputSystem::Press* InputSystem::FindPress(int pointerId) {
    for (auto& p : presses_)
        if (p.pointerId == pointerId) return &p;
    return nullptr;
}

PointerEventData InputSystem::EventData(const Press& p, const glm::vec2& delta) const {
    PointerEventData d;
    d.pointerId = p.pointerId;
    d.position = p.position;
    d.pressPosition = p.pressPosition;
    d.delta = delta;
    d.dragging = p.dragging;
    d.pressTarget = p.hit.get();
    return d;
}

void InputSystem::RouteInput(Runtime& runtime) {
    // Events go out in the order they arrived, so a press and a release in one frame are both honoured.
    for (const PointerAction& a : actions_) {
        switch (a.event.type) {
            case InputEvent::Type::PointerDown:
                OnPress(runtime, a);
                break;
            case InputEvent::Type::PointerMove:
                OnMove(runtime, a);
                break;
            case InputEvent::Type::PointerUp:
                OnRelease(runtime, a);
                break;
            default:
                break;
        }
    }
    actions_.clear();

    // One drag event per frame with the frame's movement, however many moves arrived.
    for (Press& p : presses_) {
        if (p.dragging && p.pendingDelta != glm::vec2(0, 0)) SendDrag(runtime, p);
        // Movement of a press that is not dragging is dropped too, so the first drag event covers
        // only the movement of the frame in which the threshold was reached.
        p.pendingDelta = {0, 0};
    }
    for (Press& p : presses_) {
        if (p.frame == frame_) continue;  // holding starts the frame after the press
        Deliver<ColliderMouseHandler>(runtime, p.collider.get(), "OnMouseDrag",
                                      [](ColliderMouseHandler& h) { h.OnMouseDrag(); });
    }
}

void InputSystem::OnPress(Runtime& runtime, const PointerAction& a) {
    // Keeps one press per pointer id, which FindPress relies on. A second press without a release
    // in between replaces the first, which then gets no release calls.
    std::erase_if(presses_, [&](const Press& p) { return p.pointerId == a.event.pointerId; });
    Press p;
    p.pointerId = a.event.pointerId;
    p.primary = a.primary;
    p.frame = frame_;
    p.pressPosition = p.position = a.event.position;

    PointerHit hit = HitTest(a.event.position);
    GameObject* obj = hit.object;
    // Every target is chosen at the press, before any handler runs and changes the scene.
    GameObject* down = FindHandler<PointerDownHandler>(obj);
    p.hit = obj;
    p.upTarget = FindHandler<PointerUpHandler>(obj);
    p.clickTarget = FindHandler<PointerClickHandler>(obj);
    p.dragTarget = FindHandler<BeginDragHandler, DragHandler, EndDragHandler>(obj);
    // The OnMouse calls go only to the primary pointer's press and to the hit object itself;
    // unlike the other targets, this one is not looked up among the parents.
    if (obj && hit.collider && a.primary) p.collider = obj;
    Ref<GameObject> downRef(down);
    presses_.push_back(p);

    // A handler may deactivate or destroy what the next call targets; Deliver checks each target.
    PointerEventData data = EventData(p, {0, 0});
    Deliver<PointerDownHandler>(runtime, downRef.get(), "OnPointerDown",
                                [&](PointerDownHandler& h) { h.OnPointerDown(data); });
    Deliver<ColliderMouseHandler>(runtime, p.collider.get(), "OnMouseDown",
                                  [](ColliderMouseHandler& h) { h.OnMouseDown(); });
}

void InputSystem::OnMove(Runtime& runtime, const PointerAction& a) {
    Press* p = FindPress(a.event.pointerId);
    if (!p) return;
    p->pendingDelta += a.event.position - p->position;
    p->position = a.event.position;
    if (p->dragging || !p->dragTarget) return;
    // This is the straight-line distance from the press point, and reaching the threshold is
    // enough: at the default 10, a move by (6, 8) has length 10 and starts the drag.
    if (glm::length(p->position - p->pressPosition) < dragThreshold_) return;

    p->dragging = true;
    GameObject* drag = p->dragTarget.get();
    // The dragged element takes over the pointer: a different pressed element is released now and
    // will not be clicked (dragging a list must not press the card it started on).
    if (p->clickTarget.get() != drag) p->clickEligible = false;
    if (p->upTarget && p->upTarget.get() != drag) {
        Ref<GameObject> up = p->upTarget;
        // Cleared so that OnRelease does not send this element a second OnPointerUp.
        p->upTarget = nullptr;
        PointerEventData data = EventData(*p, {0, 0});
        Deliver<PointerUpHandler>(runtime, up.get(), "OnPointerUp",
                                  [&](PointerUpHandler& h) { h.OnPointerUp(data); });
    }
    PointerEventData data = EventData(*p, {0, 0});
    Ref<GameObject> dragRef = p->dragTarget;
    Deliver<BeginDragHandler>(runtime, dragRef.get(), "OnBeginDrag",
                              [&](BeginDragHandler& h) { h.OnBeginDrag(data); });
}

void InputSystem::SendDrag(Runtime& runtime, Press& p) {
    PointerEventData data = EventData(p, p.pendingDelta);
    // Cleared once `data` holds the delta, so that RouteInput does not send the same movement
    // again.
    p.pendingDelta = {0, 0};
    Ref<GameObject> target = p.dragTarget;
    Deliver<DragHandler>(runtime, target.get(), "OnDrag", [&](DragHandler& h) { h.OnDrag(data); });
}

void InputSystem::OnRelease(Runtime& runtime, const PointerAction& a) {
    Press* found = FindPress(a.event.pointerId);
    if (!found) return;
    found->pendingDelta += a.event.position - found->position;
    found->position = a.event.position;
    // The last stretch up to the release goes out as a drag first, or it would be lost with the
    // press. A release does not start a drag: without an earlier move past the threshold, the
    // press ends undragged however far away.
    if (found->dragging && found->pendingDelta != glm::vec2(0, 0)) SendDrag(runtime, *found);
    // The press ends here whatever the handlers do.
    Press p = *found;
    // `found` points into presses_ and is invalid after this, hence the copy above.
    std::erase_if(presses_, [&](const Press& q) { return q.pointerId == p.pointerId; });

    PointerHit over = HitTest(a.event.position);
    Ref<GameObject> overRef(over.object);
    PointerEventData data = EventData(p, {0, 0});

    Deliver<PointerUpHandler>(runtime, p.upTarget.get(), "OnPointerUp",
                              [&](PointerUpHandler& h) { h.OnPointerUp(data); });
    // The release counts as a click when it lands on the click target or anything below it, so
    // pressing one button and releasing over its neighbour clicks neither. An object that is both
    // drag and click target can still be clicked after a drag.
    if (p.clickEligible && InSubtree(overRef.get(), p.clickTarget.get()))
        Deliver<PointerClickHandler>(runtime, p.clickTarget.get(), "OnPointerClick",
                                     [&](PointerClickHandler& h) { h.OnPointerClick(data); });
    // OnEndDrag comes after the up and click calls, and `data` says dragging in all three.
    if (p.dragging)
        Deliver<EndDragHandler>(runtime, p.dragTarget.get(), "OnEndDrag",
                                [&](EndDragHandler& h) { h.OnEndDrag(data); });
    if (p.collider) {
        Deliver<ColliderMouseHandler>(runtime, p.collider.get(), "OnMouseUp",
                                      [](ColliderMouseHandler& h) { h.OnMouseUp(); });
        // Needs the release over the very object that was pressed; unlike for a click, a child of
        // it does not count.
        if (over.collider && overRef && overRef.get() == p.collider.get())
            Deliver<ColliderMouseHandler>(runtime, p.collider.get(), "OnMouseUpAsButton",
                                          [](ColliderMouseHandler& h) { h.OnMouseUpAsButton(); });
    }
}

}  // namespace tt
