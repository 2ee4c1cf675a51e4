/*
 * Turns the first child's box trigger on and off as the light enters and leaves this object's own
 * trigger.
 */
#include "game/tools/ThroatObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"

namespace tt {

void ThroatObject::SwitchInnerTrigger(const Collider2D& other, bool on) {
    if (other.gameObject().name() != LightName) return;
    // Without a child, or without a box on it, the contact passes with no effect.
    if (transform().childCount() == 0) return;
    if (auto* box = transform().GetChild(0)->gameObject().GetComponent<BoxCollider2D>()) box->SetEnabled(on);
}

void ThroatObject::OnTriggerEnter2D(Collider2D& other) {
    SwitchInnerTrigger(other, true);
}

void ThroatObject::OnTriggerExit2D(Collider2D& other) {
    SwitchInnerTrigger(other, false);
}

}  // namespace tt
