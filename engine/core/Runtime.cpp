/*
 * Owns the scenes, objects, systems, routines and delayed calls of a running game and drives them
 * one frame at a time. Objects belong to their parent's child list or to a scene's roots, while
 * the callback lists hold plain pointers into them. Frame advances the clock, then runs starts,
 * physics, updates, routines and drawing, and leaves destruction and scene loads to the end so
 * that pointers stay good during callbacks. Building code raises deferDepth_ to hold back waking;
 * ActivateTree then wakes the finished tree, parents before children.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/platform/PreferenceStore.h"

namespace tt {

// Head of a list of live runtimes linked through previous_; null when there are none.
Runtime* Runtime::current_ = nullptr;

// Scenes made here have index -1, as they come from no entry of the scene table. The new runtime
// becomes the current one and remembers the one before it.
Runtime::Runtime(std::uint64_t seed)
    : random_(seed),
      active_(new Scene("", -1, false)),
      persistent_(new Scene("DontDestroyOnLoad", -1, false)),
      templates_(new Scene("Templates", -1, true)) {
    updateList_.reserve(1024);
    previous_ = current_;
    current_ = this;
}

// Does not call Shutdown, so the quit callbacks are up to the caller. If A, B and C began in that
// order and B ends first, C's link is set to A and C stays current.
Runtime::~Runtime() {
    // Out of the chain of live runtimes wherever it stands, so that no runtime's link (nor Current)
    // is left at this one when runtimes end in another order than they began.
    for (Runtime** link = &current_; *link; link = &(*link)->previous_)
        if (*link == this) {
            *link = previous_;
            break;
        }
    routines_.EndAll();  // routine frames may hold handles and capture components
    delayedCalls_.clear();
    active_.reset();
    persistent_.reset();
    templates_.reset();
    // Systems go in the reverse order of their arrival, so none outlives one it was given.
    while (!systems_.empty()) systems_.pop_back();
}

void Runtime::SetTimeScale(float scale) {
    // A negative scale becomes 0, which halts scaled time while unscaled time goes on.
    time_.timeScale = std::max(0.0f, scale);
}

PreferenceStore& Runtime::prefs() {
    // Throws in place of returning null; code that can do without the store tests prefs_ itself,
    // as Shutdown does.
    if (!prefs_) throw MissingReference("MissingReference: the runtime has no preference store");
    return *prefs_;
}

Resources& Runtime::resources() {
    if (!resources_) throw MissingReference("MissingReference: the runtime has no resources");
    return *resources_;
}

// Accepts a null component, which is reported as "runtime". Building the message can itself throw,
// and an exception leaving a noexcept function would end the program, so it is swallowed.
void Runtime::ReportException(const Component* component, std::string_view callback,
                              std::string_view what) noexcept {
    try {
        std::string who = component ? component->TypeName() : std::string("runtime");
        if (component && component->attached()) who += " on '" + component->gameObject().name() + "'";
        Log::Error("Exception in " + who + " (" + std::string(callback) + "): " + std::string(what));
    } catch (...) {
    }
}

// ---------------------------------------------------------------- objects

std::vector<Scene*> Runtime::LoadedScenes() const {
    // The active scene comes first, so its objects win in searches. templates_ is left out, which
    // keeps templates from being found by Find or ForEachObject.
    return {active_.get(), persistent_.get()};
}

// Creates the object and hands its ownership to the parent's child list or the scene's roots. It
// wakes nothing: that is left to OnComponentAdded and ActivateTree.
GameObject& Runtime::NewObject(std::string name, std::unique_ptr<Transform> transform, Transform* parent,
                               Scene& scene) {
    std::unique_ptr<GameObject> obj(new GameObject(*this, std::move(name), std::move(transform)));
    GameObject& ref = *obj;
    // The parent's scene overrides the argument, so a child is always in the same scene as its
    // parent.
    Scene* target = parent ? parent->gameObject().scene_ : &scene;
    ref.scene_ = target;
    ref.transform_->parent_ = parent;
    ref.activeInHierarchy_ = parent ? parent->gameObject().activeInHierarchy_ : true;
    (parent ? parent->children_ : target->roots_).push_back(std::move(obj));
    return ref;
}

GameObject& Runtime::CreateObject(std::string name, Transform* parent) {
    return CreateObjectWithTransform(std::move(name), std::make_unique<Transform>(), parent);
}

GameObject& Runtime::CreateObjectWithTransform(std::string name, std::unique_ptr<Transform> transform,
                                               Transform* parent) {
    return NewObject(std::move(name), std::move(transform), parent, *active_);
}

GameObject& Runtime::CreateTemplate(std::string name) {
    return CreateTemplateWithTransform(std::move(name), std::make_unique<Transform>());
}

// The result is a source for Instantiate, which puts its copies in the active scene or under the
// given parent.
GameObject& Runtime::CreateTemplateWithTransform(std::string name, std::unique_ptr<Transform> transform) {
    return NewObject(std::move(name), std::move(transform), nullptr, *templates_);
}

namespace {
// Remembers every handle copied while a subtree is copied, and which original became which copy.
struct SubtreeCopy final : RefCopyTracker {
    // Handles that go away during the copy are taken out by Untrack, so Remap does not follow a
    // dead pointer.
    std::unordered_set<RefBase*> refs;
    std::unordered_map<std::uint32_t, ObjectId> copies;  // by original's slot index
    std::unordered_map<std::uint32_t, std::uint32_t> originalGeneration;
    void Track(RefBase* r) override { refs.insert(r); }
    void Untrack(RefBase* r) override { refs.erase(r); }
    void Map(const Object& original, const Object& copy) {
        copies[original.id().index] = copy.id();
        originalGeneration[original.id().index] = original.id().generation;
    }
    // Points handles inside the copy at the copied objects; those to objects outside the subtree
    // keep their target. The generation must match too: if the original was slot 12 generation 3,
    // an old handle to slot 12 generation 2 is left as it is.
    void Remap() {
        for (RefBase* r : refs) {
            ObjectId id = r->id();
            auto it = copies.find(id.index);
            if (it != copies.end() && originalGeneration[id.index] == id.generation) r->Retarget(it->second);
        }
    }
};
}  // namespace

// Copies the subtree with waking held back, then redirects its inner handles, places it and wakes
// it. Remapping waits for the whole tree because a handle may point to an object that is copied
// later than its holder.
GameObject& Runtime::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    SubtreeCopy copy;
    // Saved so that a copy made in the course of another one gives the tracker back to the outer
    // copy.
    RefCopyTracker* previous = RefCopyTracker::active;
    RefCopyTracker::active = &copy;
    ++deferDepth_;

    Scene& scene = parent ? *parent->gameObject().scene_ : *active_;
    std::function<GameObject&(const GameObject&, Transform*)> clone = [&](const GameObject& src,
                                                                          Transform* under) -> GameObject& {
        auto t = std::unique_ptr<Transform>(static_cast<Transform*>(src.transform_->Clone().release()));
        GameObject& dst = NewObject(src.name(), std::move(t), under, scene);
        dst.tag_ = src.tag_;
        dst.layer_ = src.layer_;
        dst.activeSelf_ = src.activeSelf_;
        // NewObject looked at the parent alone; the source's own switch counts as well. It must be
        // set before the children are cloned, since they read it: an inactive source gives an
        // inactive copy all the way down.
        dst.activeInHierarchy_ = src.activeSelf_ && (under ? under->gameObject().activeInHierarchy_ : true);
        copy.Map(src, dst);
        copy.Map(*src.transform_, *dst.transform_);
        // Starts at 1 because the transform holds place 0 and was copied above. Keeping the order
        // is what lets Counterpart match components by index.
        for (size_t i = 1; i < src.components_.size(); ++i) {
            std::unique_ptr<Component> c = src.components_[i]->Clone();
            c->owner_ = &dst;
            copy.Map(*src.components_[i], *c);
            dst.components_.push_back(std::move(c));
            ++dst.componentsVersion_;
        }
        for (auto& child : src.transform_->children_) clone(*child, dst.transform_);
        return dst;
    };
    GameObject* result = nullptr;
    try {
        result = &clone(original, parent);
    } catch (...) {
        // The tracker is a local of this call, so active must not be left pointing at it when the
        // exception goes on.
        RefCopyTracker::active = previous;
        --deferDepth_;
        throw;
    }
    RefCopyTracker::active = previous;
    copy.Remap();
    result->SetName(original.name() + "(Clone)");
    if (worldPositionStays && parent) {
        // With no parent, local and world placement are the same, so the original's world values
        // can be set directly. Attaching again with true then keeps them. Under a plain parent at
        // x 2, an original at x 5 yields a local x of 3.
        result->transform_->SetParent(nullptr, false);
        result->transform_->SetLocalPosition(original.transform_->position());
        result->transform_->SetLocalRotation(original.transform_->rotation());
        result->transform_->SetParent(parent, true);
    }
    --deferDepth_;
    // If an outer build is still going on, waking is left to it.
    if (!buildingDeferred() && !scene.inert_ && result->activeInHierarchy_) ActivateTree(*result);
    return *result;
}

// Holds back the inner call's waking, so that Awake and OnEnable find the copy already at its
// final position and rotation.
GameObject& Runtime::Instantiate(const GameObject& original, const glm::vec3& position,
                                 const glm::quat& rotation, Transform* parent) {
    ++deferDepth_;
    GameObject* copy;
    try {
        copy = &Instantiate(original, parent, false);
    } catch (...) {
        --deferDepth_;
        throw;
    }
    copy->transform_->SetPosition(position);
    copy->transform_->SetRotation(rotation);
    --deferDepth_;
    if (!buildingDeferred() && !copy->scene_->inert_ && copy->activeInHierarchy_) ActivateTree(*copy);
    return *copy;
}

// Finds the component at the same index in the copy. This holds as long as neither list has had a
// component removed since Instantiate; an index past the copy's end gives null.
Component* Runtime::Counterpart(const Component& original, GameObject& copy) const {
    auto& list = original.gameObject().components_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &original && i < copy.components_.size()) return copy.components_[i].get();
    return nullptr;
}

void Runtime::Destroy(GameObject& object, float delay) {
    if (delay > 0) {
        // Measured in scaled time: at time 10 a delay of 2.5 is due at 12.5, when RunDelayedCalls
        // queues the object. The handle lets the object go earlier by another route.
        delayedDestroys_.push_back({Ref<GameObject>(object), time_.time + delay});
        return;
    }
    if (object.destroyPending_) return;
    // Marks the object but not its components, whose flags stay clear until TearDown. They still
    // get callbacks for the rest of the frame, and TearDown relies on those flags to call
    // OnDestroy once.
    object.destroyPending_ = true;
    pendingDestroy_.push_back(Ref<GameObject>(object));
}

void Runtime::Destroy(Component& component) {
    if (&component == component.owner_->transform_) {
        Log::Error("A transform can't be destroyed on its own; destroy '" + component.owner_->name() +
                   "' instead");
        return;
    }
    if (component.destroyPending_) return;
    // The component's own flag is not set yet, so it may be queued twice; DestroyPending sets the
    // flag on the first entry and skips the second.
    pendingComponentDestroy_.push_back(Ref<Component>(component));
}

// Updates the scene links of the subtree alone. Moving the root between the scenes' lists is the
// caller's job.
void Runtime::MoveToScene(GameObject& object, Scene& scene) {
    object.scene_ = &scene;
    for (auto& child : object.transform_->children_) MoveToScene(*child, scene);
}

void Runtime::DontDestroyOnLoad(GameObject& object) {
    // Works on the root even when called for a child, because scenes own whole trees.
    GameObject& root = object.transform_->root().gameObject();
    if (root.scene_ == persistent_.get() || root.scene_->inert_) return;
    auto& roots = root.scene_->roots_;
    for (auto it = roots.begin(); it != roots.end(); ++it)
        if (it->get() == &root) {
            // Taken out before the erase, which would delete the object together with its list
            // entry.
            auto owned = std::move(*it);
            roots.erase(it);
            persistent_->roots_.push_back(std::move(owned));
            break;
        }
    MoveToScene(root, *persistent_);
}

// A name without a slash is searched depth first through the active objects. With a slash the
// first part must name a root: "/UI/Menu" looks for "Menu" below the root "UI", and "/UI" matches
// roots alone.
GameObject* Runtime::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    if (path.find('/') != std::string_view::npos) {
        while (!path.empty() && path.front() == '/') path.remove_prefix(1);
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        for (Scene* s : LoadedScenes())
            for (auto& root : s->roots_) {
                // Several roots may share a name; when one lacks the rest of the path, the next is
                // tried.
                if (root->name() != first) continue;
                Transform* t = rest.empty() ? root->transform_ : root->transform_->Find(rest);
                if (t && t->gameObject().activeInHierarchy_) return &t->gameObject();
            }
        return nullptr;
    }
    GameObject* found = nullptr;
    std::function<bool(GameObject&)> walk = [&](GameObject& o) {
        // Nothing below an inactive object can be active, so its whole subtree is passed over.
        if (!o.activeInHierarchy_) return false;
        if (o.name() == path) return found = &o, true;
        for (auto& c : o.transform_->children_)
            if (walk(*c)) return true;
        return false;
    };
    for (Scene* s : LoadedScenes())
        for (auto& root : s->roots_)
            if (walk(*root)) return found;
    return nullptr;
}

void Runtime::ForEachObject(const std::function<void(GameObject&)>& visit, bool includeInactive) const {
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (!includeInactive && !o.activeInHierarchy_) return;
        visit(o);
        // Indexed with the size read afresh, since visit may add children and move the list.
        for (size_t i = 0; i < o.transform_->children_.size(); ++i) walk(*o.transform_->children_[i]);
    };
    for (Scene* s : LoadedScenes())
        for (size_t i = 0; i < s->roots_.size(); ++i) walk(*s->roots_[i]);
}

GameObject* Runtime::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    ForEachObject(
        [&](GameObject& o) {
            // The walk can't be stopped early, so the test of found is what keeps the first match.
            if (!found && o.CompareTag(tag)) found = &o;
        },
        false);
    return found;
}

std::vector<GameObject*> Runtime::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    ForEachObject(
        [&](GameObject& o) {
            if (o.CompareTag(tag)) out.push_back(&o);
        },
        false);
    return out;
}

// ---------------------------------------------------------------- lifecycle

void Runtime::OnComponentAdded(Component& c) {
    GameObject& o = *c.owner_;
    // Components left out here are woken by ActivateTree once their object becomes active or its
    // build is finished.
    if (buildingDeferred() || o.scene_->inert_ || !o.activeInHierarchy_) return;
    // Set before Awake, so that an Awake that switches its object off and on does not get woken a
    // second time by ActivateTree.
    c.awoken_ = true;
    std::uint32_t hooks = c.Hooks();
    if (hooks & HookUpdate) updateList_.push_back(&c);
    if (hooks & HookFixedUpdate) fixedList_.push_back(&c);
    if (hooks & HookLateUpdate) lateList_.push_back(&c);
    Guard(&c, "Awake", [&] { c.Awake(); });
    // Tested after Awake, which may have disabled the component, or enabled it and had OnEnable
    // called already.
    if (c.enabled_ && !c.onEnableCalled_ && o.activeInHierarchy_ && !c.destroyPending_) ApplyEnable(c);
}

void Runtime::ApplyEnable(Component& c) {
    c.onEnableCalled_ = true;
    Guard(&c, "OnEnable", [&] { c.OnEnable(); });
    // Start waits for the next RunPendingStarts. Enabling, disabling and enabling again before
    // then queues the component twice, and started_ lets the first entry alone run it.
    if (!c.started_) pendingStart_.push_back(&c);
}

void Runtime::ApplyDisable(Component& c) {
    c.onEnableCalled_ = false;
    Guard(&c, "OnDisable", [&] { c.OnDisable(); });
}

void Runtime::OnComponentEnabledChanged(Component& c) {
    GameObject& o = *c.owner_;
    // A component not woken yet is woken (and enabled) with its scene or copy, not here.
    if (o.scene_->inert_ || !o.activeInHierarchy_ || !c.awoken_ || c.destroyPending_) return;
    // onEnableCalled_ tells which callback came last, so setting enabled to the value it already
    // has calls nothing.
    if (c.enabled_ && !c.onEnableCalled_)
        ApplyEnable(c);
    else if (!c.enabled_ && c.onEnableCalled_)
        ApplyDisable(c);
}

// Callers must first check that no build is in progress and that the scene is not inert.
// Components already woken and enabled are passed over, so calling it again on a live tree is
// harmless.
void Runtime::ActivateTree(GameObject& object) {
    if (!object.activeInHierarchy_ || object.destroyPending_) return;
    // Callbacks may add components or children: index, and re-check as we go.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.destroyPending_ || !object.activeInHierarchy_) continue;
        if (!c.awoken_) {
            c.awoken_ = true;
            std::uint32_t hooks = c.Hooks();
            if (hooks & HookUpdate) updateList_.push_back(&c);
            if (hooks & HookFixedUpdate) fixedList_.push_back(&c);
            if (hooks & HookLateUpdate) lateList_.push_back(&c);
            Guard(&c, "Awake", [&] { c.Awake(); });
        }
        if (c.enabled_ && !c.onEnableCalled_ && object.activeInHierarchy_ && !c.destroyPending_)
            ApplyEnable(c);
    }
    // Taken as handles after the components have run, because waking one child may destroy a
    // sibling or move it elsewhere. The parent test below skips those that have left.
    std::vector<Ref<GameObject>> children;
    children.reserve(object.transform_->children_.size());
    for (auto& ch : object.transform_->children_) children.emplace_back(ch.get());
    for (auto& ch : children)
        if (GameObject* g = ch.get(); g && g->transform_->parent_ == object.transform_) ActivateTree(*g);
}

// Brings activeInHierarchy_ in line with the parent and the object's own switch. Turning off runs
// OnDisable here; turning on just sets flags and leaves the callbacks to ActivateTree.
void Runtime::RefreshActive(GameObject& object, bool parentActive) {
    bool now = parentActive && object.activeSelf_;
    // An unchanged state ends the descent: when a parent is turned on, a child switched off by
    // itself stays off, and its subtree is not visited.
    if (now == object.activeInHierarchy_) {
        return;
    }
    if (!now) {
        // Components that are running hear of it even while a scene is being built; new ones never ran.
        for (size_t i = 0; i < object.components_.size(); ++i) {
            Component& c = *object.components_[i];
            if (c.onEnableCalled_) ApplyDisable(c);
            // The empty name stops all routines of the component, also when it was disabled and
            // got no OnDisable.
            StopRoutines(c, {});
        }
        // Changed after the loop, so OnDisable still sees the object as active.
        object.activeInHierarchy_ = false;
        for (size_t i = 0; i < object.transform_->children_.size(); ++i)
            RefreshActive(*object.transform_->children_[i], false);
    } else {
        object.activeInHierarchy_ = true;
        for (size_t i = 0; i < object.transform_->children_.size(); ++i)
            RefreshActive(*object.transform_->children_[i], true);
    }
}

void Runtime::OnActiveChanged(GameObject& object) {
    Transform* parent = object.transform_->parent_;
    bool parentActive = parent ? parent->gameObject().activeInHierarchy_ : true;
    bool was = object.activeInHierarchy_;
    RefreshActive(object, parentActive);
    // ActivateTree is needed just when the object went from inactive to active, since
    // RefreshActive has handled the other direction in full.
    if (!was && object.activeInHierarchy_ && !buildingDeferred() && !object.scene_->inert_)
        ActivateTree(object);
}

void Runtime::RunPendingStarts() {
    if (pendingStart_.empty()) return;
    // Components enabled by a Start land in the emptied list and have their own Start at the next
    // call.
    std::swap(pendingStart_, pendingStartSpare_);
    for (Component* c : pendingStartSpare_) {
        // A component disabled in the meantime is dropped, not kept: ApplyEnable queues it again
        // when it is next enabled.
        if (c->destroyPending_ || c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy_) continue;
        c->started_ = true;
        Guard(c, "Start", [&] { c->Start(); });
    }
    pendingStartSpare_.clear();
}

void Runtime::RunUpdateList(std::vector<Component*>& list, void (Component::*hook)(), const char* name) {
    const size_t n = list.size();  // components added during the pass wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // Demanding started_ makes sure that Start comes before the first update of any kind.
        if (!c || c->destroyPending_ || !c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy_)
            continue;
        Guard(c, name, [&] { (c->*hook)(); });
    }
}

// ---------------------------------------------------------------- frame loop

void Runtime::Frame(float realDelta) {
    // A long stall counts as kMaxFrame at most and a negative delta as 0, so the clocks do not
    // jump or run backwards.
    realDelta = std::clamp(realDelta, 0.0f, kMaxFrame);
    ++time_.frameCount;
    time_.unscaledDeltaTime = realDelta;
    time_.deltaTime = realDelta * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += realDelta;
    time_.timeSinceLevelLoad += time_.deltaTime;

    // 1. input state
    for (auto& s : systems_) s->BeginFrame(*this);
    RunPendingStarts();

    // 2. physics steps
    physicsAccumulator_ += time_.deltaTime;
    int steps = 0;
    const double step = time_.fixedDeltaTime;
    // Runs as many whole steps as have built up. With a step of 0.02 and 0.05 gathered, two steps
    // run and 0.01 is kept for later frames. The small margin lets a step run when rounding leaves
    // the sum just short of it.
    while (physicsAccumulator_ + 1e-9 >= step && steps < 8) {
        physicsAccumulator_ -= step;
        ++steps;
        RunPhysicsStep();
    }
    // At the limit of 8 steps the backlog is cut to one step: with a step of 0.02, a remainder of
    // 0.3 becomes 0.02, so slow frames don't pile up ever more physics work.
    if (steps == 8) physicsAccumulator_ = std::min(physicsAccumulator_, step);

    // 3. events, per-frame callbacks, routines, delayed calls
    for (auto& s : systems_) s->RouteInput(*this);
    // A second pass, so components enabled by physics or input have their Start before this
    // frame's Update.
    RunPendingStarts();
    RunUpdateList(updateList_, &Component::Update, "Update");
    routines_.ResumeFrameWaits();
    RunDelayedCalls();

    // 4. animation, late callbacks
    for (auto& s : systems_) s->Animate(*this);
    RunUpdateList(lateList_, &Component::LateUpdate, "LateUpdate");

    // 5. drawing, end of frame
    for (auto& s : systems_) s->Draw(*this);
    // Comes before destruction, so objects destroyed during this frame still exist for these
    // routines.
    routines_.ResumeEndOfFrameWaits();

    // 6. destruction and scene changes
    DestroyPending();
    // There is room for one request, so the last LoadScene of a frame wins. It is taken out before
    // the load runs, and a request made by the load's own callbacks therefore waits for the next
    // frame.
    int load = pendingLoad_;
    pendingLoad_ = -1;
    if (load < 0) {
        for (auto& op : asyncLoads_) {
            // An operation is passed over in the frame that asked for it. A direct load skips this
            // loop altogether, leaving the operations for a later frame.
            if (op->done_ || time_.frameCount <= op->startFrame_) continue;
            op->progress_ = 0.9f;
            // One operation at most is activated in a frame; the others remain in the list. One
            // whose allowSceneActivation is false rests at 0.9.
            if (op->allowSceneActivation && load < 0) {
                load = op->buildIndex_;
                op->done_ = true;
            }
        }
        std::erase_if(asyncLoads_, [](auto& op) { return op->done_; });
    }
    if (load >= 0) ExecuteSceneLoad(load);
}

void Runtime::RunPhysicsStep() {
    time_.inPhysicsStep = true;
    // deltaTime holds the fixed step while the step runs, so code that reads it gets the right
    // value in either kind of update. The frame's own value is put back afterwards.
    float frameDelta = time_.deltaTime;
    time_.deltaTime = time_.fixedDeltaTime;
    ++time_.physicsStepCount;
    RunUpdateList(fixedList_, &Component::FixedUpdate, "FixedUpdate");
    for (auto& s : systems_) s->PhysicsStep(*this);
    routines_.ResumePhysicsStepWaits();
    time_.deltaTime = frameDelta;
    time_.inPhysicsStep = false;
}

// ---------------------------------------------------------------- routines

Coroutine Runtime::StartRoutine(Component& owner, Routine routine, std::string name) {
    if (!routine.valid()) return {};
    // RefreshActive stops routines at the moment an object is turned off, so one started later on
    // an inactive object would escape it. The caller gets an empty handle.
    if (!owner.owner_ || !owner.owner_->activeInHierarchy_ || owner.destroyPending_) {
        Log::Warning("Coroutine '" + name + "' couldn't be started because the game object '" +
                     (owner.owner_ ? owner.owner_->name() : std::string("?")) + "' is inactive");
        return {};
    }
    return routines_.Start(owner, std::move(routine), std::move(name));
}

void Runtime::StopRoutines(Component& owner, std::string_view name) {
    routines_.Stop(owner, name);
}

void Runtime::StopRoutine(const Coroutine& routine) {
    routines_.Stop(routine);
}

bool Runtime::IsRunning(const Coroutine& routine) const {
    return routine.IsRunning();
}

int Runtime::waitingRoutineCount() const {
    return routines_.waitingCount();
}

// ---------------------------------------------------------------- delayed calls

void Runtime::AddInvoke(Component& target, std::string name, float delay, float interval) {
    // The name is looked up now, so a wrong one is reported at the call and not when it falls due.
    if (!target.Calls().Find(name)) {
        Log::Warning("Trying to invoke '" + name + "' on " + target.TypeName() + " of '" +
                     (target.attached() ? target.gameObject().name() : std::string("?")) +
                     "', which has no operation of that name");
        return;
    }
    // At time 4 a delay of 1.5 is due at 5.5. A negative interval means a single call.
    delayedCalls_.push_back({Ref<Component>(target), std::move(name), time_.time + std::max(0.0f, delay),
                             interval, time_.frameCount, false});
}

void Runtime::CancelInvokes(const Component& target, std::string_view name) {
    // Entries are marked, not erased, because a call made from RunDelayedCalls may cancel others
    // while that loop is going through the list by index.
    for (auto& d : delayedCalls_)
        if (d.target.get() == &target && (name.empty() || d.name == name)) d.cancelled = true;
}

bool Runtime::IsInvoking(const Component& target, std::string_view name) const {
    for (auto& d : delayedCalls_)
        if (!d.cancelled && d.target.get() == &target && (name.empty() || d.name == name)) return true;
    return false;
}

void Runtime::RunDelayedCalls() {
    // Calls added during the pass lie past this count and wait for the next frame.
    const size_t n = delayedCalls_.size();
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        DelayedCall& d = delayedCalls_[i];
        if (d.cancelled) continue;
        Component* target = d.target.get();
        if (!target || target->destroyPending_) {
            d.cancelled = true;
            continue;
        }
        // The frame test keeps a zero delay from running in the frame that asked for it.
        if (d.due > time_.time || (d.queuedFrame == time_.frameCount)) continue;
        std::string name = d.name;  // the call may add invokes and move the list
        // Settled before the call, as the list may move during it. Counting from the due time
        // keeps the rate: due at 2.0 with an interval of 0.5 and run at 2.1, the next is due at
        // 2.5, not 2.6. An entry runs once a pass at most, even when it is behind.
        if (d.interval >= 0)
            d.due += std::max(d.interval, 1e-6f);
        else
            d.cancelled = true;
        target->CallByName(name);
        any = true;
    }
    // Cancelled entries are skipped above, so they may stay until a call has run or the list is
    // longer than 64.
    if (any || delayedCalls_.size() > 64) std::erase_if(delayedCalls_, [](auto& d) { return d.cancelled; });
    if (!delayedDestroys_.empty()) {
        for (auto& d : delayedDestroys_)
            if (d.due <= time_.time) {
                if (GameObject* g = d.object.get()) Destroy(*g);
                d.object = nullptr;
            }
        // Also drops entries whose object went away before its time.
        std::erase_if(delayedDestroys_, [](auto& d) { return d.object.IsUnset() || !d.object; });
    }
}

// ---------------------------------------------------------------- destruction

void Runtime::TearDown(GameObject& object) {
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.onEnableCalled_) ApplyDisable(c);
        StopRoutines(c, {});
    }
    // Between the two loops, so that OnDestroy can't start a routine or enable a component on this
    // object.
    object.activeInHierarchy_ = false;
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.destroyPending_) continue;
        // Set before the callback. If a child was queued for destruction along with its parent,
        // the second visit finds the flag and does not call OnDestroy again.
        c.destroyPending_ = true;
        if (c.awoken_) Guard(&c, "OnDestroy", [&] { c.OnDestroy(); });
        // Stopped once more, since a sibling's OnDisable may have started a routine here after the
        // first loop had passed.
        StopRoutines(c, {});
    }
    object.destroyPending_ = true;
    listsNeedCompaction_ = true;
    for (size_t i = 0; i < object.transform_->children_.size(); ++i)
        TearDown(*object.transform_->children_[i]);
}

// Must run after components are marked and before they are freed, because these lists hold plain
// pointers that nothing else clears.
void Runtime::CompactLists() {
    if (!listsNeedCompaction_) return;
    listsNeedCompaction_ = false;
    auto dead = [](Component* c) { return c == nullptr || c->destroyPending_; };
    std::erase_if(updateList_, dead);
    std::erase_if(fixedList_, dead);
    std::erase_if(lateList_, dead);
    std::erase_if(pendingStart_, dead);
}

void Runtime::DestroyNow(GameObject& object) {
    Transform* parent = object.transform_->parent_;
    auto& list = parent ? parent->children_ : object.scene_->roots_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &object) {
            // Out of the list before it is deleted, so destructors that look at the parent or
            // scene no longer find it there.
            std::unique_ptr<GameObject> doomed = std::move(*it);
            list.erase(it);
            return;  // `doomed` goes here, with its subtree
        }
}

void Runtime::DestroyPending() {
    // Callbacks may destroy further objects, which the next round handles. After 16 rounds the
    // rest stays queued for the next frame, so a chain without end can't hang this one.
    for (int round = 0; round < 16 && (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty());
         ++round) {
        std::swap(pendingDestroy_, destroyBatch_);
        auto components = std::move(pendingComponentDestroy_);
        // A moved-from vector has no promised content, and the callbacks below add to it.
        pendingComponentDestroy_.clear();
        for (auto& r : destroyBatch_)
            if (GameObject* g = r.get()) TearDown(*g);
        for (auto& r : components) {
            Component* c = r.get();
            // The flag is already set when the component's object was torn down just above, or
            // when this is a repeated entry.
            if (!c || c->destroyPending_) continue;
            if (c->onEnableCalled_) ApplyDisable(*c);
            c->destroyPending_ = true;
            if (c->awoken_) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
            StopRoutines(*c, {});
            listsNeedCompaction_ = true;
        }
        CompactLists();
        for (auto& r : destroyBatch_)
            if (GameObject* g = r.get()) DestroyNow(*g);
        // Components that went with their object, or were removed by an earlier entry, resolve to
        // null here.
        for (auto& r : components)
            if (Component* c = r.get()) {
                GameObject& owner = *c->owner_;
                std::erase_if(owner.components_, [c](auto& p) { return p.get() == c; });
                ++owner.componentsVersion_;
            }
        destroyBatch_.clear();
    }
}

// ---------------------------------------------------------------- scenes

void Runtime::RegisterScene(std::string name, SceneBuilder builder) {
    for (auto& e : sceneTable_)
        if (e.name == name) {
            // Replaces the builder in place, so the scene keeps its build index and names stay
            // unique in the table.
            e.builder = std::move(builder);
            return;
        }
    sceneTable_.push_back({std::move(name), std::move(builder)});
}

int Runtime::SceneIndexOf(std::string_view name) const {
    for (size_t i = 0; i < sceneTable_.size(); ++i)
        if (sceneTable_[i].name == name) return int(i);
    return -1;
}

std::string Runtime::SceneNameAt(int buildIndex) const {
    return buildIndex >= 0 && buildIndex < int(sceneTable_.size()) ? sceneTable_[buildIndex].name
                                                                   : std::string();
}

// Rejects a bad index at the call that asked for the load, not later inside Frame. The -1 that
// SceneIndexOf gives for an unknown name is caught by the same test.
void Runtime::ResolveLoad(int index, const char* how) const {
    if (index < 0 || index >= int(sceneTable_.size())) throw SceneLoadError(std::string(how));
}

namespace {
std::string UnknownScene(std::string_view name) {
    return "Scene '" + std::string(name) + "' couldn't be loaded because it is not in the build's scene list";
}
std::string UnknownIndex(int index, int count) {
    // With three scenes the message names 0 to 2.
    return "Scene with build index " + std::to_string(index) +
           " couldn't be loaded: the build has scenes 0 to " + std::to_string(count - 1);
}
}  // namespace

void Runtime::LoadScene(std::string_view name) {
    int index = SceneIndexOf(name);
    ResolveLoad(index, UnknownScene(name).c_str());
    // A note for Frame, which loads at its end, so the calling component lives on until then.
    pendingLoad_ = index;
}

void Runtime::LoadScene(int buildIndex) {
    ResolveLoad(buildIndex, UnknownIndex(buildIndex, sceneCountInBuild()).c_str());
    pendingLoad_ = buildIndex;
}

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(std::string_view name) {
    int index = SceneIndexOf(name);
    ResolveLoad(index, UnknownScene(name).c_str());
    return LoadSceneAsync(index);
}

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(int buildIndex) {
    ResolveLoad(buildIndex, UnknownIndex(buildIndex, sceneCountInBuild()).c_str());
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex_ = buildIndex;
    op->startFrame_ = time_.frameCount;
    // The operation is shared with the caller, who can hold back activation through it while it
    // waits in this list.
    asyncLoads_.push_back(op);
    return op;
}

// The switch is done before this returns, so pointers the caller has into the old active scene are
// no longer good afterwards.
void Runtime::LoadSceneNow(std::string_view name) {
    int index = SceneIndexOf(name);
    ResolveLoad(index, UnknownScene(name).c_str());
    ExecuteSceneLoad(index);
}

void Runtime::AddSceneLoadedListener(Component& owner, std::function<void(Scene&)> listener) {
    sceneListeners_.push_back({Ref<Component>(owner), std::move(listener)});
}

// Persistent objects stay through the change; everything in the active scene gets its closing
// callbacks and is freed.
void Runtime::ExecuteSceneLoad(int index) {
    // The old scene goes first, with its callbacks, then the new one is built and woken.
    for (size_t i = 0; i < active_->roots_.size(); ++i) TearDown(*active_->roots_[i]);
    // Needed before the old scene is freed, as the callback lists still point to its components.
    CompactLists();
    // The new, empty scene is in place before the old one is deleted, so destructors that reach
    // for the active scene don't find one that is half gone.
    std::unique_ptr<Scene> old = std::move(active_);
    active_.reset(new Scene(sceneTable_[index].name, index, false));
    old.reset();
    time_.timeSinceLevelLoad = 0;

    // Keeps objects asleep while the builder runs, so the first Awake can already find the
    // complete scene.
    ++deferDepth_;
    Scene& scene = *active_;
    try {
        // A builder that throws does not stop the load: what it made up to that point is woken
        // below.
        sceneTable_[index].builder(*this);
    } catch (const std::exception& e) {
        Log::Error("Building scene '" + scene.name() + "' failed: " + e.what());
    } catch (...) {
        Log::Error("Building scene '" + scene.name() + "' failed");
    }
    --deferDepth_;
    // Objects the builder moved to the persistent scene are woken too.
    std::vector<Ref<GameObject>> roots;
    // Handles, because waking one root may destroy or move another. Persistent roots from earlier
    // scenes are in the list too, but their woken components are passed over.
    for (auto& r : scene.roots_) roots.emplace_back(r.get());
    for (auto& r : persistent_->roots_) roots.emplace_back(r.get());
    for (auto& r : roots)
        if (GameObject* g = r.get()) {
            RefreshActive(*g, true);
            ActivateTree(*g);
        }
    Log::Info("Scene loaded: " + scene.name() + " (index " + std::to_string(index) + ")");
    for (auto& s : systems_) s->SceneLoaded(*this, scene);
    std::erase_if(sceneListeners_, [](auto& l) { return !l.owner; });
    // A copy, so that a listener may register another during the loop. The new one is first told
    // of the next load.
    auto listeners = sceneListeners_;
    for (auto& l : listeners)
        if (Component* c = l.owner.get()) Guard(c, "scene loaded", [&] { l.listener(scene); });
}

// ---------------------------------------------------------------- application

void Runtime::SetApplicationPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    // Gathered first and called afterwards, because the callbacks may change the tree being
    // walked. A component gone by its turn resolves to null.
    std::vector<Ref<Component>> all;
    ForEachObject([&](GameObject& o) {
        for (auto& c : o.components_)
            if (c->awoken_ && !c->destroyPending_) all.emplace_back(c.get());
    });
    for (auto& r : all)
        if (Component* c = r.get()) Guard(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    // Comes after the callbacks, so preferences they set are saved too. Resuming saves nothing.
    if (paused && prefs_) prefs_->Save();
}

// Takes effect once; later calls return at once. It tells components and saves, while the objects
// themselves live until the destructor.
void Runtime::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    std::vector<Ref<Component>> all;
    ForEachObject([&](GameObject& o) {
        for (auto& c : o.components_)
            if (c->awoken_ && !c->destroyPending_) all.emplace_back(c.get());
    });
    for (auto& r : all)
        if (Component* c = r.get()) Guard(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    if (prefs_) prefs_->Save();
}

}  // namespace tt
