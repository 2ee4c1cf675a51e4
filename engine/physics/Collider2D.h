#pragma once
#include <cstdint>
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Shape2D.h"

namespace tt {

class PhysicsSystem;
class Rigidbody2D;

// Base of the 2D colliders: a shape in its object's local space, put through the object's full world
// transform (rotation, negative scale and a half turn about y included). A collider takes part in
// contacts and point queries while it is enabled on an active object; the component's own on/off
// switch is `SetEnabled`.
class Collider2D : public Component {
  public:
    Collider2D() = default;
    Collider2D(const Collider2D&) = default;
    ~Collider2D() override;

    // A trigger reports contacts; two colliders of which neither is a trigger never touch here, as
    // nothing is simulated.
    bool isTrigger = false;
    // Centre of the shape in the object's local space.
    glm::vec2 offset{0, 0};

    // The shape under the object's current world transform.
    virtual Shape2D WorldShape() const = 0;
    // The world point lies on the shape, its outline included.
    bool OverlapPoint(glm::vec2 worldPoint) const { return WorldShape().Contains(worldPoint); }
    // The nearest enabled Rigidbody2D on this object or one of its ancestors; null when there is none.
    Rigidbody2D* attachedRigidbody() const;

    // Registration with the runtime's PhysicsSystem. Final: a subclass cannot forget it.
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

  private:
    friend class PhysicsSystem;
    // Belongs to the instance: a copy starts unregistered.
    struct Registration {
        PhysicsSystem* system = nullptr;
        std::uint32_t slot = 0;
        Registration() = default;
        Registration(const Registration&) {}
        Registration& operator=(const Registration&) { return *this; }
    };
    Registration registration_;
};

}  // namespace tt
