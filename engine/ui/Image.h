#pragma once
#include "engine/render/Graphic.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiGraphic.h"

namespace tt {

// A sprite stretched over the object's rectangle, tinted by its colour; without a sprite, a solid
// rectangle of its colour.
class Image : public Behaviour<Image, UiGraphic>, public SpriteTarget, public PictureSource {
  public:
    Image() = default;
    explicit Image(SpritePtr sprite) : sprite(std::move(sprite)) {}

    SpritePtr sprite;
    // Keep the sprite's proportions: shrink the drawn rectangle to fit, placed by the pivot.
    bool preserveAspect = false;

    SpritePtr GetSprite() const override { return sprite; }
    void SetSprite(SpritePtr s) override { sprite = std::move(s); }

    // The rectangle actually drawn, in local space (within the object's rectangle `rect`).
    Rect DrawnRect() const;
    Rect DrawnRect(Rect rect) const;
    void Build(UiDrawContext& ctx) const override;
    void ListPictures(const glm::mat4& worldToScreen, std::vector<PictureSize>& out) const override;
};

}  // namespace tt
