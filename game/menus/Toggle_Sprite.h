#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"

namespace tt {

// Swaps its object's picture between two sprites for as long as it is enabled (eyes that blink).
// The picture is the sprite renderer's, or else the interface image's. On every return to sprite 0
// the object's audio source, when it has one, plays.
class Toggle_Sprite : public Behaviour<Toggle_Sprite> {
  public:
    std::array<SpritePtr, 2> spritesToToggle;
    float onOffAfterTime = 1;
    // A fresh interval between minRange and maxRange each time it is enabled (not on every blink),
    // so that a row of faces does not blink as one.
    bool onOffRandomly = false;
    float minRange = 1;
    float maxRange = 3;

    void OnEnable() override;

  private:
    Routine Blink();
    void Show(int index);
};

}  // namespace tt
