#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/platform/Picture.h"

namespace tt {

// Everything a backend needs to draw one frame, in drawing order, in screen pixels with the origin at
// the lower left (backends flip to their own convention).
struct ClipRect {
    bool enabled = false;
    float x = 0, y = 0, width = 0, height = 0;  // lower-left corner and size
};

struct DrawQuad {
    // Null picture: a solid quad of `color`.
    const Picture* picture = nullptr;
    // Corners of the drawn rectangle: [0] lower left, [1] lower right, [2] upper right, [3] upper left,
    // in screen pixels. Any affine transform (rotation, mirroring, shear) is already applied.
    glm::vec2 corners[4];
    // Part of the picture shown, in picture-normalised coordinates (0..1, v downwards from the top).
    glm::vec2 uvMin{0, 0}, uvMax{1, 1};
    glm::vec4 color{1, 1, 1, 1};
    ClipRect clip;
    // Slot of the game object that produced it (ObjectId::index), 0 for none: lets tests and tools ask
    // what an object put on screen.
    std::uint32_t objectId = 0;
};

enum class TextAlign { Left, Center, Right };

struct DrawText {
    std::string text;
    float fontSize = 32;  // pixels on screen
    glm::vec4 color{0, 0, 0, 1};
    // The text box: origin is its lower-left corner, axes are its full width and height as screen vectors.
    glm::vec2 origin{0, 0};
    glm::vec2 xAxis{100, 0};
    glm::vec2 yAxis{0, 40};
    TextAlign align = TextAlign::Center;
    bool bold = false;
    ClipRect clip;
    std::uint32_t objectId = 0;  // as DrawQuad::objectId
};

struct DrawItem {
    enum class Kind { Quad, Text } kind = Kind::Quad;
    int textIndex = -1;  // into DrawList::texts when kind == Text
    DrawQuad quad;
};

class DrawList {
  public:
    int screenWidth = 720;
    int screenHeight = 1280;
    glm::vec4 clearColor{0.55f, 0.82f, 0.95f, 1};
    std::vector<DrawItem> items;
    std::vector<DrawText> texts;

    void Clear() {
        items.clear();
        texts.clear();
    }
    void AddQuad(const DrawQuad& q) { items.push_back({DrawItem::Kind::Quad, -1, q}); }
    void AddText(DrawText t) {
        texts.push_back(std::move(t));
        items.push_back({DrawItem::Kind::Text, int(texts.size()) - 1, {}});
    }
};

}  // namespace tt
