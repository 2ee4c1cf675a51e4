#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TriggerHandler2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace tt {

namespace {

bool BodyBefore(const GameObject* lo, std::uint64_t ls, const GameObject* ro, std::uint64_t rs) {
    if (lo != ro) return std::less<const GameObject*>()(lo, ro);
    return ls < rs;
}

}  // namespace

PhysicsSystem::PhysicsSystem(Runtime& runtime) : runtime_(runtime) {
    if (auto* input = runtime.GetSystem<InputSystem>()) {
        input->AddProvider(this);
        joinedInput_ = true;
    }
}

PhysicsSystem::~PhysicsSystem() {
    // Colliders and bodies outliving the system must not call back into it. The input system is not
    // told: systems go with their runtime, and it may already be gone.
    for (Slot& s : slots_)
        if (s.collider) s.collider->registration_.system = nullptr;
    for (BodyEntry& b : bodies_) b.body->registration_.system = nullptr;
}

PhysicsSystem& PhysicsSystem::Ensure(Runtime& runtime) {
    if (auto* s = runtime.GetSystem<PhysicsSystem>()) return *s;
    return runtime.AddSystem<PhysicsSystem>(runtime);
}

// ---------------------------------------------------------------- registration

void PhysicsSystem::Register(Collider2D& collider) {
    if (collider.registration_.system == this) return;
    std::uint32_t id;
    if (!freeSlots_.empty()) {
        id = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        id = std::uint32_t(slots_.size());
        slots_.emplace_back();
    }
    ResetSlot(id);
    slots_[id].collider = &collider;
    slots_[id].object = &collider.gameObject();
    slots_[id].colliderId = collider.id();
    slots_[id].serial = nextSerial_++;
    // Learnt now, so that the first report to a collider does not allocate in the middle of a step.
    Handlers(id, collider.gameObject());
    collider.registration_.system = this;
    collider.registration_.slot = id;
    ++colliderCount_;
}

void PhysicsSystem::Unregister(Collider2D& collider, bool report) {
    if (collider.registration_.system != this) return;
    const std::uint32_t id = collider.registration_.slot;
    collider.registration_.system = nullptr;
    broad_.Remove(id);
    for (const IdPair& p : pairs_.RemoveId(id)) {
        endedSinceStep_ = true;
        const std::uint32_t other = p.a == id ? p.b : p.a;
        if (report && slots_[other].collider)
            (delivering_ ? raised_ : reports_).push_back(MakeReport(other, id, p, Kind::Exit));
    }
    ResetSlot(id);
    freeSlots_.push_back(id);
    --colliderCount_;
    // Switched off outside a step: the other sides hear now, while the collider they are told about
    // still exists. Switched off by a handler: right after that handler's report.
    if (report) Deliver();
}

void PhysicsSystem::ResetSlot(std::uint32_t id) {
    Slot& s = slots_[id];
    s.collider = nullptr;
    s.object = nullptr;
    s.colliderId = {};
    s.body = nullptr;
    s.bodyForBodies = 0;
    s.serial = 0;
    s.shape = Shape2D();
    s.trigger = false;
    s.handlersVersion = 0;
    s.handlers.clear();
}

void PhysicsSystem::AddBody(Rigidbody2D& body) {
    if (body.registration_.system == this) return;
    body.registration_.system = this;
    BodyEntry e{&body.gameObject(), &body, nextSerial_++};
    auto at = std::upper_bound(bodies_.begin(), bodies_.end(), e, [](const BodyEntry& l, const BodyEntry& r) {
        return BodyBefore(l.object, l.serial, r.object, r.serial);
    });
    bodies_.insert(at, e);
    ++bodiesVersion_;
}

void PhysicsSystem::RemoveBody(Rigidbody2D& body) {
    if (body.registration_.system != this) return;
    body.registration_.system = nullptr;
    std::erase_if(bodies_, [&](const BodyEntry& e) { return e.body == &body; });
    ++bodiesVersion_;
}

const Rigidbody2D* PhysicsSystem::FindBody(const Collider2D& collider) const {
    if (bodies_.empty()) return nullptr;
    for (const Transform* t = &collider.transform(); t; t = t->parent()) {
        const GameObject* object = &t->gameObject();
        auto it = std::lower_bound(bodies_.begin(), bodies_.end(), object,
                                   [](const BodyEntry& e, const GameObject* o) {
                                       return std::less<const GameObject*>()(e.object, o);
                                   });
        if (it != bodies_.end() && it->object == object) return it->body;
    }
    return nullptr;
}

const Rigidbody2D* PhysicsSystem::BodyOf(Slot& slot) const {
    const std::uint64_t moved = slot.collider->transform().version();
    if (slot.bodyForBodies != bodiesVersion_ || slot.bodyForTransform != moved) {
        slot.body = FindBody(*slot.collider);
        slot.bodyForTransform = moved;
        slot.bodyForBodies = bodiesVersion_;
    }
    return slot.body;
}

void PhysicsSystem::Adopt() {
    if (adopted_) return;
    adopted_ = true;
    runtime_.ForEachObject(
        [&](GameObject& o) {
            for (auto& c : o.components()) {
                if (!c->isActiveAndEnabled()) continue;
                if (auto* collider = dynamic_cast<Collider2D*>(c.get()))
                    Register(*collider);
                else if (auto* body = dynamic_cast<Rigidbody2D*>(c.get()))
                    AddBody(*body);
            }
        },
        false);
}

// ---------------------------------------------------------------- the step

void PhysicsSystem::BeginFrame(Runtime& runtime) {
    Adopt();
    if (!joinedInput_) {
        if (auto* input = runtime.GetSystem<InputSystem>()) {
            input->AddProvider(this);
            joinedInput_ = true;
        }
    }
}

void PhysicsSystem::PhysicsStep(Runtime&) {
    Adopt();
    for (std::uint32_t id = 0; id < slots_.size(); ++id) {
        Slot& s = slots_[id];
        if (!s.collider) continue;
        s.body = BodyOf(s);
        // A collider of a body that is not simulated, or one switched off while the runtime held back
        // its callbacks (scene building), stays out; its contacts end this step.
        if ((s.body && !s.body->simulated) || !s.collider->isActiveAndEnabled()) {
            broad_.Remove(id);
            continue;
        }
        s.trigger = s.collider->isTrigger;
        s.shape = s.collider->WorldShape();
        // Two colliders without a body never touch.
        broad_.Set(id, s.shape.Bounds(), !s.body);
    }

    touching_.clear();
    for (const IdPair& p : broad_.FindPairs()) {
        const Slot& a = slots_[p.a];
        const Slot& b = slots_[p.b];
        if (!a.trigger && !b.trigger) continue;
        if (!a.body && !b.body) continue;
        if (a.body == b.body) continue;  // one body's colliders move as one
        if (!a.shape.Overlaps(b.shape)) continue;
        touching_.push_back(p);
    }
    pairs_.Update(touching_);
    endedSinceStep_ = false;

    // Ends first: a tool that slides from one spot onto the next hears it left the first before it
    // meets the second.
    for (const IdPair& p : pairs_.Ended()) Queue(Kind::Exit, p);
    for (const IdPair& p : pairs_.Began()) Queue(Kind::Enter, p);
    for (const IdPair& p : pairs_.Continued()) Queue(Kind::Stay, p);
    Deliver();
}

void PhysicsSystem::Queue(Kind kind, IdPair pair) {
    reports_.push_back(MakeReport(pair.a, pair.b, pair, kind));
    reports_.push_back(MakeReport(pair.b, pair.a, pair, kind));
}

PhysicsSystem::Report PhysicsSystem::MakeReport(std::uint32_t receiver, std::uint32_t other, IdPair pair,
                                                Kind kind) const {
    Report r{{}, {}, receiver, other, pair, kind};
    r.receiver.Retarget(slots_[receiver].colliderId);
    r.other.Retarget(slots_[other].colliderId);
    return r;
}

Collider2D* PhysicsSystem::Named(const Ref<Collider2D>& collider, std::uint32_t slot) const {
    const Slot& s = slots_[slot];
    if (s.collider && s.colliderId == collider.id()) return s.collider;
    return collider.get();
}

void PhysicsSystem::Deliver() {
    if (delivering_) return;  // the pass under way delivers what was added
    delivering_ = true;
    for (std::size_t i = 0; i < reports_.size(); ++i) {
        Prefetch(i);
        const Report report = reports_[i];  // a copy: the list may grow under the handlers
        DeliverOne(report);
        // Ends raised by the handlers (colliders they switched off) come next, before the rest of
        // the step's reports, as they would have come at once outside a step.
        if (!raised_.empty()) {
            reports_.insert(reports_.begin() + std::ptrdiff_t(i + 1), raised_.begin(), raised_.end());
            raised_.clear();
        }
    }
    reports_.clear();
    delivering_ = false;
}

void PhysicsSystem::Prefetch(std::size_t i) const {
    // A busy step's reports reach colliders all over memory, each through a chain of reads (slot;
    // collider, object and handler list; handlers). Starting the chains of the reports a few places
    // ahead lets those reads overlap instead of waiting one after the other.
    constexpr std::size_t Ahead = 4;
    const std::size_t n = reports_.size();
    if (i + 4 * Ahead < n) __builtin_prefetch(&slots_[reports_[i + 4 * Ahead].receiverSlot]);
    if (i + 2 * Ahead < n) {
        const Slot& s = slots_[reports_[i + 2 * Ahead].receiverSlot];
        const char* object = reinterpret_cast<const char*>(s.object);
        __builtin_prefetch(s.collider);
        for (std::size_t at = 0; object && at < sizeof(GameObject); at += 64) __builtin_prefetch(object + at);
        __builtin_prefetch(s.handlers.data());
    }
    if (i + Ahead < n)
        for (const TriggerHandler2D* handler : slots_[reports_[i + Ahead].receiverSlot].handlers)
            if (handler) __builtin_prefetch(handler);
}

void PhysicsSystem::DeliverOne(const Report& report) {
    Collider2D* self = Named(report.receiver, report.receiverSlot);
    Collider2D* other = Named(report.other, report.otherSlot);
    if (!self || !other || self->registration_.system != this || !self->isActiveAndEnabled()) return;
    // An earlier handler may have ended the contact (switched a collider off): begins and continues
    // of a pair that is over are not told.
    if (report.kind != Kind::Exit && endedSinceStep_ && !pairs_.InContact(report.pair)) return;

    const char* name = report.kind == Kind::Enter  ? "OnTriggerEnter2D"
                       : report.kind == Kind::Stay ? "OnTriggerStay2D"
                                                   : "OnTriggerExit2D";
    const std::uint32_t slot = self->registration_.slot;
    const GameObject& object = self->gameObject();
    // A handler may add components to the object: index, and look again each time.
    for (std::size_t k = 0; k < object.components().size(); ++k) {
        Component& c = *object.components()[k];
        // A handler that switched this collider off gave its slot away: ask the rest directly.
        TriggerHandler2D* handler =
            slots_[slot].collider == self ? Handlers(slot, object)[k] : dynamic_cast<TriggerHandler2D*>(&c);
        if (!handler || !c.isActiveAndEnabled()) continue;
        runtime_.Guard(&c, name, [&] {
            switch (report.kind) {
                case Kind::Enter:
                    handler->OnTriggerEnter2D(*other);
                    break;
                case Kind::Stay:
                    handler->OnTriggerStay2D(*other);
                    break;
                case Kind::Exit:
                    handler->OnTriggerExit2D(*other);
                    break;
            }
        });
        other = Named(report.other, report.otherSlot);
        if (!other) return;
    }
}

const std::vector<TriggerHandler2D*>& PhysicsSystem::Handlers(std::uint32_t slot, const GameObject& object) {
    // Asking each component by a cast on every report was most of a busy step, and so was reading
    // each component to tell whether the list had changed.
    Slot& s = slots_[slot];
    if (s.handlersVersion != object.componentsVersion()) {
        const auto& components = object.components();
        s.handlers.resize(components.size());
        for (std::size_t k = 0; k < components.size(); ++k)
            s.handlers[k] = dynamic_cast<TriggerHandler2D*>(components[k].get());
        s.handlersVersion = object.componentsVersion();
    }
    return s.handlers;
}

// ---------------------------------------------------------------- point queries

const Camera& PhysicsSystem::View() const {
    Camera* main = Camera::Main(runtime_);
    return main ? *main : defaultCamera_;
}

const Screen& PhysicsSystem::ViewScreen() const {
    auto* render = runtime_.GetSystem<RenderSystem>();
    return render ? render->screen() : defaultScreen_;
}

glm::vec2 PhysicsSystem::ScreenToWorld(glm::vec2 screenPoint) const {
    return glm::vec2(View().ScreenToWorldPoint(glm::vec3(screenPoint, 0), ViewScreen()));
}

void PhysicsSystem::Query(glm::vec2 worldPoint, std::vector<Hit>& hits) {
    Adopt();
    const glm::vec3 forward(View().CameraToWorldMatrix()[2]);
    for (const Slot& s : slots_) {
        Collider2D* c = s.collider;
        // Shapes are taken afresh: things may have moved, or been switched on, since the last step.
        if (!c || !c->isActiveAndEnabled() || !c->OverlapPoint(worldPoint)) continue;
        Hit hit{c, 0, 0, 0, s.serial};
        if (auto* sprite = c->GetComponent<SpriteRenderer>(); sprite && sprite->enabled()) {
            hit.sortingLayer = sprite->sortingLayer;
            hit.sortingOrder = sprite->sortingOrder;
        }
        hit.depth = glm::dot(c->transform().TransformPoint(glm::vec3(c->offset, 0)), forward);
        hits.push_back(hit);
    }
    // The drawing order read backwards: what is drawn last is on top.
    std::sort(hits.begin(), hits.end(), [](const Hit& l, const Hit& r) {
        if (l.sortingLayer != r.sortingLayer) return l.sortingLayer > r.sortingLayer;
        if (l.sortingOrder != r.sortingOrder) return l.sortingOrder > r.sortingOrder;
        if (l.depth != r.depth) return l.depth < r.depth;
        return l.serial > r.serial;
    });
}

Collider2D* PhysicsSystem::OverlapPoint(glm::vec2 worldPoint) {
    hits_.clear();
    Query(worldPoint, hits_);
    return hits_.empty() ? nullptr : hits_.front().collider;
}

void PhysicsSystem::OverlapPointAll(glm::vec2 worldPoint, std::vector<Collider2D*>& out) {
    hits_.clear();
    Query(worldPoint, hits_);
    for (const Hit& h : hits_) out.push_back(h.collider);
}

std::vector<Collider2D*> PhysicsSystem::OverlapPointAll(glm::vec2 worldPoint) {
    std::vector<Collider2D*> out;
    OverlapPointAll(worldPoint, out);
    return out;
}

void PhysicsSystem::HitTest(const glm::vec2& screenPoint, std::vector<PointerHit>& out) {
    hits_.clear();
    Query(ScreenToWorld(screenPoint), hits_);
    for (const Hit& h : hits_) out.push_back({&h.collider->gameObject(), true});
}

}  // namespace tt
