/*
 * Ties a body's registration to its enabled state: enabling adds it to the runtime's physics
 * system if there is one, and disabling, destroying or destruction removes it.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsSystem.h"

namespace tt {

Rigidbody2D::~Rigidbody2D() {
    if (registration_.system) registration_.system->RemoveBody(*this);
}

void Rigidbody2D::OnEnable() {
    if (auto* system = runtime().GetSystem<PhysicsSystem>()) system->AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (registration_.system) registration_.system->RemoveBody(*this);
}

void Rigidbody2D::OnDestroy() {
    if (registration_.system) registration_.system->RemoveBody(*this);
}

}  // namespace tt
