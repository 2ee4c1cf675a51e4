/*
 * Changes the picture or colour of images the tool touches while it is held. Each trigger contact
 * is handled on its own, with nothing counted or remembered, so touching a place again simply
 * overwrites it.
 */
#include "game/tools/StickerTool.h"

#include "engine/core/GameObject.h"
#include "engine/core/NameCheck.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"

namespace tt {

void StickerTool::Start() {
    // A colouring tool begins with white whatever was set before, so only a colour assigned after
    // this point tints differently.
    if (!isStickerTool) toothColor = {1, 1, 1, 1};
    if (auto* hold = GetComponent<HoldItemOverItem>()) runtime().Destroy(*hold);
}

void StickerTool::OnTriggerEnter2D(Collider2D& other) {
    const auto* drag = GetComponent<ItemDragScript>();
    // Contacts during the glide home are ignored, since release has cleared isHoldingItem.
    if (!drag || !drag->isHoldingItem) return;
    GameObject& touched = other.gameObject();
    auto* image = touched.GetComponent<Image>();
    if (!image) return;
    if (isStickerTool) {
        if (touched.CompareTag(StickerTag)) image->sprite = stickerImageHolder.Require().sprite;
    } else if (touched.CompareTag(ToothTag)) {
        image->color = toothColor;
    }
}

void StickerTool::DeclareNames(NameCheck& names) const {
    if (!stickerImageHolder)
        names.Problem("StickerTool of '" + gameObject().name() + "' has no sample image");
}

}  // namespace tt
