/*
 * Keeps the bones picture opposed to the viewer: Awake records both start positions, the reset
 * restores them, and each LateUpdate recomputes the picture's offset from where the viewer is now.
 */
#include "game/minigames/devices/Rendgen.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"

namespace tt {

void Rendgen::Awake() {
    rendgenStartPosition = transform().localPosition();
    bonesStartPosition = -rendgenStartPosition;
    SetStartPosition();
}

void Rendgen::SetStartPosition() {
    transform().SetLocalPosition(rendgenStartPosition);
    bonesImage.Require().transform().SetLocalPosition(bonesStartPosition);
    Collider2D* collider = GetComponent<Collider2D>();
    if (!collider)
        throw MissingReference("MissingReference: the X-ray viewer '" + gameObject().name() +
                               "' has no 2D collider");
    collider->SetEnabled(true);
}

void Rendgen::MoveRendgen() {
    const Transform* parent = transform().parent();
    const glm::vec3 parentPosition = parent ? parent->localPosition() : glm::vec3(0);
    // With the viewer at (40, 10) and its parent at (5, 0), the bones go to (-45, -10), so the
    // three offsets add up to zero. This holds as long as neither viewer nor parent is scaled or
    // rotated.
    bonesImage.Require().transform().SetLocalPosition(-transform().localPosition() - parentPosition);
}

void Rendgen::LateUpdate() {
    MoveRendgen();
}

void Rendgen::DeclareCalls(CallTable& t) {
    t.Add("SetStartPosition", &Rendgen::SetStartPosition);
    t.Add("MoveRendgen", &Rendgen::MoveRendgen);
}

}  // namespace tt
