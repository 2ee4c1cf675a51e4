#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace tt {

// An entry of a selection popup: a button that gives a tool the variant it shows and closes the
// popup. What it gives depends on the entry's object name: "Color" (the colouring tool's colour),
// "Sticker" (the sticker tool's sticker), "Thermomether" (nothing: it only closes), "Braces" or any
// other name (the pictures the tool puts on its spot).
class PopupItem : public Behaviour<PopupItem> {
  public:
    static constexpr const char* ColorEntry = "Color";
    static constexpr const char* StickerEntry = "Sticker";
    static constexpr const char* ThermometerEntry = "Thermomether";
    static constexpr const char* BracesEntry = "Braces";

    Ref<GameObject> itemForThisPopup;
    SpritePtr popupItemSprite;
    SpritePtr popupItemSprite2;
    glm::vec4 popupItemColor{1, 1, 1, 1};
    bool needsWaitTime = false;
    float timeWait = 0;
    Ref<GameObject> popup;

    // Bound to the entry's button.
    void PopupItemClicked();

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;

  private:
    void GiveVariant();
};

}  // namespace tt
