#pragma once
#include <glm/glm.hpp>
#include <vector>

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

// A component that draws pictures, asked when a scene loads what it would draw now, at the size it would
// draw it, whether or not its object is active or on screen (a hidden panel, a cover waiting above the
// screen): the backend makes those pictures ready before the scene's first frame.
class PictureSource {
  public:
    virtual ~PictureSource() = default;
    // `worldToScreen`: world to screen pixels through the main camera.
    virtual void ListPictures(const glm::mat4& worldToScreen, std::vector<PictureSize>& out) const = 0;
};

// Opacity of a whole subtree (the interface's fade group).
class AlphaGroupTarget {
  public:
    virtual ~AlphaGroupTarget() = default;
    virtual float GetGroupAlpha() const = 0;
    virtual void SetGroupAlpha(float alpha) = 0;
};

}  // namespace tt
