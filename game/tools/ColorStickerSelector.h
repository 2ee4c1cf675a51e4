#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace tt {

// A button beside a decorating tool that gives it what the button shows: a sticker selector gives a
// sticker tool its sticker, a colour selector gives a colouring tool its colour (the tint it puts on
// and the sample it shows), as the tools' popups do.
class ColorStickerSelector : public Behaviour<ColorStickerSelector> {
  public:
    bool isSticker = true;
    glm::vec4 toothColor{1, 1, 1, 1};
    SpritePtr stickerSprite;
    Ref<GameObject> tool;  // carries the StickerTool

    // Bound to the button's click.
    void SetStickerOrColor();

    // A selector whose tool has gone (a treatment without it) goes too.
    void Update() override;

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;
};

}  // namespace tt
