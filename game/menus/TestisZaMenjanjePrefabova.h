#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace tt {

// Gives its object and everything under it another look: every interface image that shows the k-th
// sprite of one sprite sheet shows the k-th sprite of another instead, when the component is created.
class TestisZaMenjanjePrefabova : public Behaviour<TestisZaMenjanjePrefabova> {
  public:
    // The two sheets, by their path under the assets folder without extension ("art/patient_dressed").
    std::string testisOriginal;
    std::string testisNova;
    // Their sprites, loaded when the component is created.
    std::vector<SpritePtr> sprajtoviOriginal;
    std::vector<SpritePtr> sprajtoviNova;

    void Awake() override;
    // The swap itself with the sprite lists as they are, from this object down, depth first.
    void SwapSprites();
};

}  // namespace tt
