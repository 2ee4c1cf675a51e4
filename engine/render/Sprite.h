#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Picture.h"

namespace tt {

// A drawable part of a picture: a rectangle in the picture's pixels (origin top left), a pivot
// (0..1 of the rectangle, from its lower left) and how many pixels make one world unit.
struct Sprite {
    std::string name;
    PicturePtr picture;
    glm::vec4 rect{0, 0, 0, 0};  // x, y, width, height in picture pixels
    glm::vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;

    // The whole picture.
    static std::shared_ptr<const Sprite> Whole(PicturePtr picture, float pixelsPerUnit = 100,
                                               glm::vec2 pivot = {0.5f, 0.5f});
    // Size in world units.
    glm::vec2 WorldSize() const { return {rect.z / pixelsPerUnit, rect.w / pixelsPerUnit}; }
    // The whole picture's size on screen when the sprite's rectangle is drawn with these corners (screen
    // pixels); nothing when the sprite has no picture or is drawn without area.
    void ListShown(glm::vec2 lowerLeft, glm::vec2 lowerRight, glm::vec2 upperLeft,
                   std::vector<PictureSize>& out) const;
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace tt
