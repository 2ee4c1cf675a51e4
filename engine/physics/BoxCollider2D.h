#pragma once
#include <glm/vec2.hpp>

#include "engine/physics/Collider2D.h"

namespace tt {

// A box of `size` centred on `offset` in the object's local space. Under rotation, non-uniform scale
// and mirroring it stays an exact parallelogram.
class BoxCollider2D : public Behaviour<BoxCollider2D, Collider2D> {
  public:
    BoxCollider2D() = default;
    explicit BoxCollider2D(glm::vec2 size) : size(size) {}

    glm::vec2 size{1, 1};

    Shape2D WorldShape() const override;
};

}  // namespace tt
