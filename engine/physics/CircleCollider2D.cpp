/*
 * Derives the circle from the current matrix, radius and offset, caching nothing.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/core/Transform.h"

namespace tt {

Shape2D CircleCollider2D::WorldShape() const {
    return Shape2D::Circle(transform().localToWorldMatrix(), radius, offset);
}

}  // namespace tt
