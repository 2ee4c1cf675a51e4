#include "game/menus/ClickedDetactorAds.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/menus/ParentalGate.h"

namespace tt {

void ClickedDetactorAds::OnEnable() {
    if (GetComponent<BoxCollider2D>()) return;
    // The collider covers what the object shows: its rectangle, or else its picture.
    auto& box = gameObject().AddComponent<BoxCollider2D>();
    if (const RectTransform* rect = RectTransform::Of(&transform())) {
        box.size = rect->rect().size();
        box.offset = rect->rect().center();
    } else if (const SpriteRenderer* renderer = GetComponent<SpriteRenderer>();
               renderer && renderer->sprite) {
        const Sprite& sprite = *renderer->sprite;
        box.size = sprite.WorldSize();
        box.offset = (glm::vec2(0.5f) - sprite.pivot) * box.size;
    }
}

void ClickedDetactorAds::Update() {
    const Input& input = Input::Of(runtime());
    if (input.touchCount() != 1 || !TragetObject) return;
    const Touch& touch = input.GetTouch(0);
    if (touch.phase != TouchPhase::Began) return;
    // The grown-up check sits over everything; a tap on it is not a tap on the scene below.
    if (ParentalGate::IsShowing(runtime())) return;
    auto* physics = runtime().GetSystem<PhysicsSystem>();
    if (!physics) return;
    Collider2D* hit = physics->OverlapPoint(physics->ScreenToWorld(touch.position));
    if (!hit || &hit->gameObject() != &gameObject()) return;
    TragetObject->SendMessage(SendMessageToTraget);
}

void ClickedDetactorAds::DeclareNames(NameCheck& names) const {
    // The sound switch gets its operation when its menu starts.
    if (!SendMessageToTraget.empty())
        names.Operation(TragetObject.get(), SendMessageToTraget, "tap operation");
}

}  // namespace tt
