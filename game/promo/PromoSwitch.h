#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace tt {

// The parents' switch of the promotion panels, behind the grown-up check: off hides every promotion
// panel of the scene and the more-apps button and keeps them hidden in every later scene and run
// (stored in the preference store); on brings them back.
class PromoSwitch : public Behaviour<PromoSwitch> {
  public:
    // The promotion panels of this scene that the switch hides and shows.
    std::vector<Ref<GameObject>> panels;
    // The switch's own picture and its two faces.
    Ref<GameObject> picture;
    SpritePtr onSprite, offSprite;

    void Start() override;
    // Asks the grown-up check; a passed check flips the switch.
    void AskToSwitch();
    void Flip();
    void Apply();

    static void DeclareCalls(CallTable& t);
};

}  // namespace tt
