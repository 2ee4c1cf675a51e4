/*
 * Computes the box anew per call, so transform or size changes show immediately.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/core/Transform.h"

namespace tt {

Shape2D BoxCollider2D::WorldShape() const {
    return Shape2D::Box(transform().localToWorldMatrix(), size, offset);
}

}  // namespace tt
