#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/PointerHandlers.h"
#include "engine/ui/Rect.h"

namespace tt {

class RectTransform;

// A scroll view along one axis: dragging moves `content` inside `viewport` (its own rectangle when
// unset); let go, it coasts on with `velocity`, which falls by `decelerationRate` per second, and an
// elastic view springs back when pulled past the content's ends. Velocity is in the content's units
// per second and may be read and set (a snapping list sets it). Runs on unscaled time, so it moves
// while the game is paused.
class ScrollRect : public Behaviour<ScrollRect>,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler {
  public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    // Elastic: may be pulled past the ends and springs back; clamped: stops at the ends.
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    Axis axis = Axis::Vertical;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds the spring takes, roughly
    bool inertia = true;
    float decelerationRate = 0.135f;  // fraction of the speed left after one second
    glm::vec2 velocity{0, 0};

    // 0 at the left (bottom) end, 1 at the right (top) end.
    float normalizedPosition();
    void SetNormalizedPosition(float value);
    void StopMovement() { velocity = {0, 0}; }
    bool dragging() const { return dragging_; }

    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;

  private:
    RectTransform* View() const;
    void UpdateBounds();
    // How far the content, moved by `delta`, would have to move back to sit within the view.
    float Offset(float delta) const;
    void SetContentPosition(float value);
    bool ScreenToView(glm::vec2 screen, glm::vec2& local) const;

    bool dragging_ = false;
    glm::vec2 pointerStart_{0, 0};
    glm::vec2 contentStart_{0, 0};
    glm::vec2 previousPosition_{0, 0};
    Rect viewBounds_;
    Rect contentBounds_;
};

}  // namespace tt
