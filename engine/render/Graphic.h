#pragma once
#include <glm/glm.hpp>

#include "engine/render/Sprite.h"

namespace tt {

// What animation clips and tweens change on anything drawn, without knowing whether it is a world
// sprite, an interface image or a text label.
class ColorTarget {
  public:
    virtual ~ColorTarget() = default;
    virtual glm::vec4 GetColor() const = 0;
    virtual void SetColor(const glm::vec4& color) = 0;
};

class SpriteTarget {
  public:
    virtual ~SpriteTarget() = default;
    virtual SpritePtr GetSprite() const = 0;
    virtual void SetSprite(SpritePtr sprite) = 0;
};

// Opacity of a whole subtree (the interface's fade group).
class AlphaGroupTarget {
  public:
    virtual ~AlphaGroupTarget() = default;
    virtual float GetGroupAlpha() const = 0;
    virtual void SetGroupAlpha(float alpha) = 0;
};

}  // namespace tt
