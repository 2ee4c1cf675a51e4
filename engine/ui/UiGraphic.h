#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Graphic.h"
#include "engine/ui/Rect.h"

namespace tt {

class RectTransform;
class UiDrawContext;

// An interface element that draws in its object's rectangle: a colour (with alpha), whether it takes
// pointer presses, and the tint a button's transition lays over it. Needs a RectTransform object.
class UiGraphic : public Component, public ColorTarget {
  public:
    glm::vec4 color{1, 1, 1, 1};
    // Takes pointer presses (whatever its alpha: a clear image still catches them).
    bool raycastTarget = true;

    glm::vec4 GetColor() const override { return color; }
    void SetColor(const glm::vec4& c) override { color = c; }

    // Multiplied into the colour when drawn; set by a button's state, not part of `color`.
    glm::vec4 tint() const { return tint_; }
    void SetTint(glm::vec4 t) { tint_ = t; }

    // Null when the object has a plain transform.
    RectTransform* rectTransform() const;
    // Puts the element on screen; `ctx` carries its rectangle, place, alpha and clipping.
    virtual void Build(UiDrawContext& ctx) const = 0;
    // Whether a point of its local space lies on it, given its rectangle.
    virtual bool Contains(glm::vec2 local, const Rect& rect) const { return rect.Contains(local); }

  private:
    glm::vec4 tint_{1, 1, 1, 1};
};

}  // namespace tt
