#pragma once
#include "engine/core/Component.h"

namespace tt {

class PhysicsSystem;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

// Marks an object as a 2D body. Nothing is simulated (the game needs triggers only): a body is what
// lets its colliders report contacts. A collider belongs to the nearest enabled body on its own object
// or an ancestor; while that body is not `simulated`, its colliders take no part in contacts.
class Rigidbody2D : public Behaviour<Rigidbody2D> {
  public:
    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D&) = default;
    explicit Rigidbody2D(RigidbodyType2D type) : bodyType(type) {}
    ~Rigidbody2D() override;

    // Stored for the game's scene data; it changes nothing here.
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    bool simulated = true;

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

  private:
    friend class PhysicsSystem;
    // Belongs to the instance: a copy starts unregistered.
    struct Registration {
        PhysicsSystem* system = nullptr;
        Registration() = default;
        Registration(const Registration&) {}
        Registration& operator=(const Registration&) { return *this; }
    };
    Registration registration_;
};

}  // namespace tt
