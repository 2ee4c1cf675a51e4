#pragma once
#include <array>
#include <glm/glm.hpp>
#include <typeinfo>

#include "engine/core/Transform.h"
#include "engine/ui/Rect.h"

namespace tt {

// A transform that lays its object out as a rectangle inside the parent's rectangle: anchors (fractions
// of the parent rectangle), a pivot (fraction of its own rectangle), the pivot's offset from the anchor
// point (anchoredPosition) and the size beyond the anchors' span (sizeDelta). The local position is
// kept in step: setting it moves the anchored position and the other way round, and a parent that is
// resized moves and stretches its children by their anchors. All values are in the parent's units
// (canvas units under a canvas). Create objects with `runtime.CreateObjectWith<RectTransform>(...)`.
class RectTransform final : public Behaviour<RectTransform, Transform> {
  public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Bottom, Top };

    RectTransform() = default;
    RectTransform(const RectTransform& other);

    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 anchoredPosition() const;
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    // Lower-left and upper-right corners relative to the lower-left and upper-right anchors.
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;

    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);
    // Size along one axis, whatever the anchors' span.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one edge of the parent, `inset` from it, `size` wide along that edge's axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The rectangle in this object's local space (the pivot is at the origin).
    Rect rect() const;
    // The same for a parent rectangle already known.
    Rect RectIn(const Rect& parentRect) const;
    glm::vec2 size() const { return rect().size(); }
    // Corners in world space: lower left, lower right, upper right, upper left.
    std::array<glm::vec3, 4> WorldCorners() const;

    // The transform as a rectangle transform, or null (cheaper than a dynamic cast).
    static RectTransform* Of(Transform* t) {
        return t && typeid(*t) == typeid(RectTransform) ? static_cast<RectTransform*>(t) : nullptr;
    }
    static const RectTransform* Of(const Transform* t) {
        return t && typeid(*t) == typeid(RectTransform) ? static_cast<const RectTransform*>(t) : nullptr;
    }
    // The rectangle a child of `parent` is laid out in: a rectangle transform's own, a canvas's, or
    // an empty one at the origin.
    static Rect ParentRectOf(const Transform* parent);
    // Re-lays out the rectangle children of `t` after its rectangle changed.
    static void RelayoutChildren(Transform& t);

    // Moves the anchored position along with it.
    void SetLocalPosition(const glm::vec3& p) override;

    void Awake() override;

  protected:
    void OnTransformChanged() override;

  private:
    glm::vec2 AnchorReference() const;
    void SyncParent() const;
    void ApplyLocalPosition();
    void TakeLocalPosition();
    void RectChanged();

    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 anchoredPosition_{0, 0};
    glm::vec2 sizeDelta_{100, 100};
    // The parent the local position was last derived against, and that local position, so that a
    // change made through the plain transform (or a new parent) can be told apart from our own.
    const Transform* knownParent_ = nullptr;
    bool parentKnown_ = false;
    glm::vec2 lastLocal_{0, 0};
    bool applying_ = false;
};

}  // namespace tt
