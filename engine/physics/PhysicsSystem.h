#pragma once
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/input/PointerHandlers.h"
#include "engine/physics/BroadPhase.h"
#include "engine/physics/PairSet.h"
#include "engine/physics/Shape2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace tt {

class Collider2D;
class GameObject;
class Rigidbody2D;
class TriggerHandler2D;

// 2D trigger contacts and point queries.
//
// Colliders and bodies register themselves while they are enabled on active objects (ones enabled
// before the system was added are taken in at its first hook). On each physics step every collider's
// shape is taken from its world transform, pairs are found by the broad phase and checked exactly.
// A pair is in contact when the shapes overlap, at least one is a trigger and at least one belongs to
// a simulated body (two colliders of one body never touch). Reports are collected during the step and
// delivered after it: ends, then begins, then continues, each list by collider slot, both sides of a
// pair in turn. A contact that goes away because a collider is switched off, or its object is
// deactivated or destroyed, is ended at once, to the side that is still there (when a handler does it,
// right after that handler's report).
//
// Reports go to the enabled TriggerHandler2D components of the collider's own object (not to a body's
// object higher up), each inside the runtime's guard. A report that a handler has made stale (the
// pair ended meanwhile, or the receiver's collider went off) is dropped.
//
// It is also the pointer target provider for colliders (priority 100), asked by the InputSystem,
// which it finds and joins by itself at the start of a frame.
class PhysicsSystem : public RuntimeSystem, public PointerTargetProvider {
  public:
    static constexpr int kPointerPriority = 100;

    explicit PhysicsSystem(Runtime& runtime);
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The runtime's physics system, added when it has none.
    static PhysicsSystem& Ensure(Runtime& runtime);

    // The topmost collider whose shape holds the world point, or null. Any collider counts, trigger or
    // not, with or without a body, while it is enabled on an active object. Topmost: drawn on top by
    // the sorting layer and order of a sprite renderer on the collider's object (none counts as 0, 0),
    // then nearest the main camera, then the collider enabled most recently.
    Collider2D* OverlapPoint(glm::vec2 worldPoint);
    // Every such collider, topmost first.
    std::vector<Collider2D*> OverlapPointAll(glm::vec2 worldPoint);
    // The same, appended to `out` (which is not cleared).
    void OverlapPointAll(glm::vec2 worldPoint, std::vector<Collider2D*>& out);
    // The world point under a screen point (pixels from the lower left), seen through the main camera.
    glm::vec2 ScreenToWorld(glm::vec2 screenPoint) const;

    std::size_t colliderCount() const { return colliderCount_; }
    // Pairs in contact as of the last step.
    std::size_t contactCount() const { return pairs_.Continued().size(); }

    void BeginFrame(Runtime& runtime) override;
    void PhysicsStep(Runtime& runtime) override;

    int pointerPriority() const override { return kPointerPriority; }
    // Colliders under the screen point, topmost first.
    void HitTest(const glm::vec2& screenPoint, std::vector<PointerHit>& out) override;

  private:
    friend class Collider2D;
    friend class Rigidbody2D;

    // What delivering a report reads comes first, in one cache line.
    struct alignas(64) Slot {
        Collider2D* collider = nullptr;
        const GameObject* object = nullptr;  // the collider's
        ObjectId colliderId;                 // so reports need not read the collider to name it
        // Per index of the object's component list, the trigger handler there or null; learnt for
        // one version of the list (0: not yet). Kept with its buffer when the slot is reused.
        std::uint32_t handlersVersion = 0;
        std::vector<TriggerHandler2D*> handlers;
        const Rigidbody2D* body = nullptr;  // as of the last step
        // What `body` was found for: the collider's transform version and the bodies' version.
        std::uint64_t bodyForTransform = 0;
        std::uint64_t bodyForBodies = 0;
        std::uint64_t serial = 0;  // order of registration
        bool trigger = false;
        Shape2D shape;
    };
    struct BodyEntry {
        const GameObject* object;
        Rigidbody2D* body;
        std::uint64_t serial;
    };
    enum class Kind : std::uint8_t { Enter, Stay, Exit };
    struct Report {
        Ref<Collider2D> receiver;
        Ref<Collider2D> other;
        std::uint32_t receiverSlot;  // where each side was registered when the report was made
        std::uint32_t otherSlot;
        IdPair pair;
        Kind kind;
    };
    struct Hit {
        Collider2D* collider;
        int sortingLayer;
        int sortingOrder;
        float depth;
        std::uint64_t serial;
    };

    void Register(Collider2D& collider);
    // Ends the collider's contacts, reported to the other sides unless `report` is false (the
    // runtime is going away and no callbacks may run).
    void Unregister(Collider2D& collider, bool report);
    void AddBody(Rigidbody2D& body);
    void RemoveBody(Rigidbody2D& body);
    const Rigidbody2D* FindBody(const Collider2D& collider) const;
    // FindBody, asked again only when the collider moved (its transform or an ancestor's, a change
    // of parent included) or a body came or went.
    const Rigidbody2D* BodyOf(Slot& slot) const;
    // Takes in the colliders and bodies that were enabled before this system existed.
    void Adopt();
    void Queue(Kind kind, IdPair pair);
    void Deliver();
    void Prefetch(std::size_t report) const;
    void DeliverOne(const Report& report);
    // The collider a report names: through its slot while it is still registered there, which
    // reads neither the object table nor the collider, else through its handle.
    Collider2D* Named(const Ref<Collider2D>& collider, std::uint32_t slot) const;
    Report MakeReport(std::uint32_t receiver, std::uint32_t other, IdPair pair, Kind kind) const;
    // The trigger handlers of the slot's collider's object, by index in its component list.
    const std::vector<TriggerHandler2D*>& Handlers(std::uint32_t slot, const GameObject& object);
    void ResetSlot(std::uint32_t id);
    const Camera& View() const;
    const Screen& ViewScreen() const;
    void Query(glm::vec2 worldPoint, std::vector<Hit>& hits);

    Runtime& runtime_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t colliderCount_ = 0;
    std::uint64_t nextSerial_ = 1;
    std::vector<BodyEntry> bodies_;    // sorted by (object, serial)
    std::uint64_t bodiesVersion_ = 1;  // changes with bodies_
    BroadPhase broad_;
    PairSet pairs_;
    std::vector<IdPair> touching_;
    std::vector<Report> reports_;
    std::vector<Report> raised_;  // ends raised while a report is being delivered
    std::vector<Hit> hits_;
    Camera defaultCamera_;  // stands where the render system's default camera stands
    Screen defaultScreen_;
    bool adopted_ = false;
    bool delivering_ = false;
    bool endedSinceStep_ = false;  // some contact was ended by a collider going away
    bool joinedInput_ = false;
};

}  // namespace tt
