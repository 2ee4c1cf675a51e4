#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Rect.h"

namespace tt {

class Canvas;

// What an interface element needs to put itself on screen: where its local rectangle space lands in
// the root canvas, the fade-group alpha and the clip rectangle it inherits, and the queue's sort key.
class UiDrawContext {
  public:
    UiDrawContext(RenderQueue& queue, const Canvas& canvas);

    RenderSortKey key;
    Rect rect;              // the element's rectangle in its local space
    glm::mat4 toCanvas{1};  // element local space to the root canvas's local space
    float alpha = 1;
    ClipRect clip;
    std::uint32_t objectId = 0;

    const Canvas& canvas() const { return canvas_; }
    glm::vec2 ToScreen(glm::vec2 local) const;
    // Screen pixels per local unit along the element's vertical axis.
    float VerticalPixelScale() const;

    // A rectangle of the element's local space showing `sprite` (a solid rectangle when null).
    void AddQuad(const Rect& local, const Sprite* sprite, glm::vec4 color);
    // A text run in the box `local`; `fontSize` in local units.
    void AddText(const Rect& local, const std::string& text, float fontSize, glm::vec4 color, TextAlign align,
                 bool bold);

  private:
    RenderQueue& queue_;
    const Canvas& canvas_;
    float scale_;       // the canvas's pixels per canvas unit
    glm::vec2 offset_;  // the canvas's lower-left corner from its origin
};

}  // namespace tt
