#include "engine/physics/Collider3D.h"

namespace tt {

Collider3D::~Collider3D() = default;

}  // namespace tt
