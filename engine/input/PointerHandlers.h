#pragma once
#include <glm/glm.hpp>
#include <vector>

namespace tt {

class GameObject;

// What a pointer handler learns about the press, drag or release it receives.
struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0, 0};  // screen pixels, origin lower left
    glm::vec2 pressPosition{0, 0};
    glm::vec2 delta{0, 0};  // movement since the previous event
    bool dragging = false;
    GameObject* pressTarget = nullptr;  // valid only during the call
};

// Interfaces a component implements (besides deriving from Behaviour) to receive pointer events.
// A press goes to the topmost element under the pointer and bubbles to the nearest ancestor that
// implements the handler; release goes to the pressed element; a click is a release over it.
class PointerDownHandler {
  public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class PointerUpHandler {
  public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class PointerClickHandler {
  public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class BeginDragHandler {
  public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class DragHandler {
  public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
class EndDragHandler {
  public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

// Press and release on a 2D collider's own area, for components on the collider's object.
class ColliderMouseHandler {
  public:
    virtual ~ColliderMouseHandler() = default;
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}
    virtual void OnMouseUpAsButton() {}  // released over the same collider
};

// One element under a screen point.
struct PointerHit {
    GameObject* object = nullptr;
    bool collider = false;  // a 2D collider rather than an interface element
};

// Answers which elements lie under a screen point, topmost first. The interface and the 2D contacts
// modules each provide one; interface elements are asked first.
class PointerTargetProvider {
  public:
    virtual ~PointerTargetProvider() = default;
    // Lower priorities are asked first (interface 0, colliders 100).
    virtual int pointerPriority() const = 0;
    virtual void HitTest(const glm::vec2& screenPoint, std::vector<PointerHit>& out) = 0;
};

}  // namespace tt
