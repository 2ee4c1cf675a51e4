#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/TriggerHandler2D.h"
#include "engine/ui/Image.h"
#include "game/level/ToolBehaviour.h"

namespace tt {

// A tool that decorates as it is carried over the teeth: a sticker tool puts its sticker on every
// sticker place it touches, a colouring tool tints every tooth it touches. It works only while held,
// and it has no spots of its own to finish: the level setup lays it out like a held tool, and at start
// it takes the place of the item's hold-over-target behaviour.
class StickerTool : public Behaviour<StickerTool>, public TriggerHandler2D, public ToolBehaviour {
  public:
    static constexpr const char* StickerTag = "Sticker";
    static constexpr const char* ToothTag = "Tooth";

    bool isStickerTool = true;
    glm::vec4 toothColor{1, 1, 1, 1};
    // The sticker or colour sample shown on the tool; its sprite is the sticker put on.
    Ref<Image> stickerImageHolder;

    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    RowPlaces Places() const override { return RowPlaces::Held; }

    void DeclareNames(NameCheck& names) const override;
};

}  // namespace tt
