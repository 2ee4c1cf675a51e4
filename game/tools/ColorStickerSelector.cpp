#include "game/tools/ColorStickerSelector.h"

#include "engine/core/GameObject.h"
#include "engine/core/NameCheck.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "game/kit/Lookups.h"
#include "game/tools/StickerTool.h"

namespace tt {

using namespace lookup;

void ColorStickerSelector::SetStickerOrColor() {
    auto& target = ComponentOf<StickerTool>(tool.Require());
    if (isSticker) {
        if (stickerSprite) target.stickerImageHolder.Require().sprite = stickerSprite;
        return;
    }
    // A colour the button shows is the colour a child expects the teeth to get.
    target.stickerImageHolder.Require().color = toothColor;
    target.toothColor = toothColor;
}

void ColorStickerSelector::Update() {
    if (!tool) runtime().Destroy(gameObject());
}

void ColorStickerSelector::DeclareCalls(CallTable& t) {
    t.Add("SetStickerOrColor", &ColorStickerSelector::SetStickerOrColor);
}

void ColorStickerSelector::DeclareNames(NameCheck& names) const {
    // Without its tool it is on its way out (see Update).
    const GameObject* target = tool.get();
    if (!target) return;
    const auto* sticker = target->GetComponent<StickerTool>();
    if (!sticker || !sticker->stickerImageHolder)
        names.Problem("ColorStickerSelector '" + gameObject().name() + "' has no sticker tool to give to");
}

}  // namespace tt
