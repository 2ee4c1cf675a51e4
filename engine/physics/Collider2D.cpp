/*
 * Ties a collider's lifetime to its PhysicsSystem registration and looks up its body. Enabling
 * registers; disabling or destroying unregisters. A non-null registration_.system marks a
 * registered collider, and Unregister clears it, so a later callback does nothing.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"

namespace tt {

Collider2D::~Collider2D() {
    // Only the runtime's own teardown destroys a collider without disabling it first; no reports then.
    if (registration_.system) registration_.system->Unregister(*this, false);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (auto* body = dynamic_cast<Rigidbody2D*>(c.get()); body && body->enabled()) return body;
    return nullptr;
}

void Collider2D::OnEnable() {
    // Without a PhysicsSystem the collider stays unregistered; a system created later picks up
    // active, enabled colliders in Adopt.
    if (auto* system = runtime().GetSystem<PhysicsSystem>()) system->Register(*this);
}

void Collider2D::OnDisable() {
    if (registration_.system) registration_.system->Unregister(*this, true);
}

void Collider2D::OnDestroy() {
    if (registration_.system) registration_.system->Unregister(*this, true);
}

}  // namespace tt
