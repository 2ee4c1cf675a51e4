#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Graphic.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Sprite.h"

namespace tt {

// Draws a sprite in the world at its world size (rect / pixelsPerUnit) around its pivot, under the
// object's full world transform seen orthographically: rotations, negative scales and a half turn
// about y all show as they would on a flat card. Nothing is drawn without a sprite.
class SpriteRenderer : public Behaviour<SpriteRenderer>,
                       public RenderContributor,
                       public ColorTarget,
                       public SpriteTarget,
                       public PictureSource {
  public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(SpritePtr sprite) : sprite(std::move(sprite)) {}

    SpritePtr sprite;
    glm::vec4 color{1, 1, 1, 1};
    // Mirror the picture about the pivot, as a negative scale on that axis would.
    bool flipX = false;
    bool flipY = false;
    int sortingLayer = 0;
    int sortingOrder = 0;

    glm::vec4 GetColor() const override { return color; }
    void SetColor(const glm::vec4& c) override { color = c; }
    SpritePtr GetSprite() const override { return sprite; }
    void SetSprite(SpritePtr s) override { sprite = std::move(s); }

    // The drawn rectangle's corners in world space: lower left, lower right, upper right, upper left
    // of the picture. False without a sprite.
    bool WorldCorners(glm::vec3 (&corners)[4]) const;

    // Sets the quad's picture and the part of it the sprite's rectangle shows.
    static void ApplySprite(const Sprite& sprite, DrawQuad& quad);

    void Submit(RenderQueue& queue, const Camera& camera, const Screen& screen) override;
    void ListPictures(const glm::mat4& worldToScreen, std::vector<PictureSize>& out) const override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tt
