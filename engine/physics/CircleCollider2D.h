#pragma once
#include "engine/physics/Collider2D.h"

namespace tt {

// A circle of `radius` centred on `offset` in the object's local space. It stays a circle under any
// transform: its world radius is the radius times the larger of the absolute x and y scales.
class CircleCollider2D : public Behaviour<CircleCollider2D, Collider2D> {
  public:
    CircleCollider2D() = default;
    explicit CircleCollider2D(float radius) : radius(radius) {}

    float radius = 0.5f;

    Shape2D WorldShape() const override;
};

}  // namespace tt
