/*
 * Keeps two descriptions of a rectangle's place in step: the anchored values and the plain local
 * position. Setters that alter the rectangle go through RectChanged, which writes the local
 * position and then lays out the children again. Changes from the other side arrive in
 * OnTransformChanged, which compares the position with lastLocal_ to tell an outside move from one
 * written here. Nothing is cached: rect() works its way up through the parents each time.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace tt {

// A copy lands under a parent it has not seen yet and keeps its anchored values there (see SyncParent).
RectTransform::RectTransform(const RectTransform& other)
    : Behaviour<RectTransform, Transform>(other),
      anchorMin_(other.anchorMin_),
      anchorMax_(other.anchorMax_),
      pivot_(other.pivot_),
      anchoredPosition_(other.anchoredPosition_),
      sizeDelta_(other.sizeDelta_),
      lastLocal_(other.lastLocal_) {}

// A canvas's rectangle is centred on the origin: 800 by 600 runs from (-400, -300) to (400, 300).
Rect RectTransform::ParentRectOf(const Transform* parent) {
    if (!parent) return {};
    if (auto* rt = RectTransform::Of(parent)) return rt->rect();
    if (auto* canvas = parent->gameObject().GetComponent<Canvas>()) {
        glm::vec2 s = canvas->size();
        return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
    }
    return {};
}

void RectTransform::RelayoutChildren(Transform& t) {
    for (int i = 0; i < t.childCount(); ++i)
        if (auto* child = RectTransform::Of(t.GetChild(i))) {
            child->parentKnown_ = true;
            child->knownParent_ = &t;
            child->ApplyLocalPosition();
            // Only a child whose anchors span part of this rectangle changes size with it.
            if (child->anchorMin_ != child->anchorMax_) RelayoutChildren(*child);
        }
}

Rect RectTransform::rect() const {
    return RectIn(ParentRectOf(parent()));
}

// Along one axis, a parent 400 wide with anchors 0.25 and 0.75 and a sizeDelta of 20 gives 200 +
// 20 = 220; a pivot of 0.5 then puts the left edge at -110.
Rect RectTransform::RectIn(const Rect& parentRect) const {
    glm::vec2 s = parentRect.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

// The point in the parent's local space that anchoredPosition is measured from: the pivot's
// fraction of the way between the two anchors.
glm::vec2 RectTransform::AnchorReference() const {
    Rect p = ParentRectOf(parent());
    glm::vec2 lo = p.min() + p.size() * anchorMin_;
    glm::vec2 hi = p.min() + p.size() * anchorMax_;
    return lo + (hi - lo) * pivot_;
}

glm::vec2 RectTransform::anchoredPosition() const {
    return anchoredPosition_;
}
glm::vec2 RectTransform::offsetMin() const {
    return anchoredPosition_ - sizeDelta_ * pivot_;
}
glm::vec2 RectTransform::offsetMax() const {
    return anchoredPosition_ + sizeDelta_ * (glm::vec2(1) - pivot_);
}

void RectTransform::ApplyLocalPosition() {
    glm::vec2 p = AnchorReference() + anchoredPosition_;
    glm::vec3 local = localPosition();
    // Recorded even when nothing moves, since OnTransformChanged takes a position that differs
    // from it for an outside move.
    lastLocal_ = p;
    if (local.x == p.x && local.y == p.y) return;
    // Keeps OnTransformChanged from reading this write back as a move.
    applying_ = true;
    Transform::SetLocalPosition({p.x, p.y, local.z});
    applying_ = false;
}

void RectTransform::TakeLocalPosition() {
    glm::vec2 p(localPosition());
    anchoredPosition_ = p - AnchorReference();
    lastLocal_ = p;
}

void RectTransform::RectChanged() {
    SyncParent();
    ApplyLocalPosition();
    RelayoutChildren(*this);
}

// A root's null parent is a valid known parent, hence the separate parentKnown_ flag.
void RectTransform::SyncParent() const {
    if (parentKnown_ && knownParent_ == parent()) return;
    // Created or copied under this parent without passing through SetParent: keep the anchored values.
    auto* self = const_cast<RectTransform*>(this);
    self->parentKnown_ = true;
    self->knownParent_ = parent();
    self->ApplyLocalPosition();
}

void RectTransform::SetLocalPosition(const glm::vec3& p) {
    SyncParent();  // so that the change below is read as a move, not as a new parent
    Transform::SetLocalPosition(p);
}

void RectTransform::Awake() {
    SyncParent();
}

void RectTransform::OnTransformChanged() {
    if (applying_) return;
    glm::vec2 local(localPosition());
    if (!parentKnown_ || knownParent_ != parent()) {
        parentKnown_ = true;
        knownParent_ = parent();
        // SetParent keeping the world position moves the local position: keep that and derive the
        // anchored position from it. Otherwise the element keeps its anchored values in its new parent.
        if (local != lastLocal_)
            TakeLocalPosition();
        else
            ApplyLocalPosition();
        RelayoutChildren(*this);  // the new parent may stretch this rectangle differently
        return;
    }
    // Same parent, so a differing position was set through the plain transform: anchors and size
    // stay, only the anchored position follows.
    if (local != lastLocal_) TakeLocalPosition();
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    anchorMin_ = v;
    RectChanged();
}
void RectTransform::SetAnchorMax(glm::vec2 v) {
    anchorMax_ = v;
    RectChanged();
}
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    RectChanged();
}
void RectTransform::SetPivot(glm::vec2 v) {
    pivot_ = v;
    RectChanged();
}
void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    SyncParent();
    anchoredPosition_ = v;
    ApplyLocalPosition();
}
void RectTransform::SetSizeDelta(glm::vec2 v) {
    if (v == sizeDelta_) return;
    sizeDelta_ = v;
    RectChanged();
}
// Moves the lower-left corner and leaves the upper-right one in place. With pivot 0.5, size 100
// and position 0, going from -50 to -30 is a shift of 20: size 80, position 10, and offsetMax is
// still 10 + 40 = 50.
void RectTransform::SetOffsetMin(glm::vec2 v) {
    glm::vec2 shift = v - offsetMin();
    sizeDelta_ -= shift;
    anchoredPosition_ += shift * (glm::vec2(1) - pivot_);
    RectChanged();
}
void RectTransform::SetOffsetMax(glm::vec2 v) {
    glm::vec2 shift = v - offsetMax();
    sizeDelta_ += shift;
    anchoredPosition_ += shift * pivot_;
    RectChanged();
}

// A width of 300 under a parent 400 wide with anchors 0 and 1 needs a sizeDelta of 300 - 400 =
// -100.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int a = int(axis);
    Rect p = ParentRectOf(parent());
    glm::vec2 s = sizeDelta_;
    s[a] = size - p.size()[a] * (anchorMax_[a] - anchorMin_[a]);
    SetSizeDelta(s);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int a = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool far = edge == Edge::Top || edge == Edge::Right;
    float anchor = far ? 1.0f : 0.0f;
    // Measured to the pivot, and negative from a far edge: Right with inset 10, size 100 and pivot
    // 0.5 gives -10 - 50 = -60.
    float position = far ? -inset - size * (1 - pivot_[a]) : inset + size * pivot_[a];
    // Layouts call this every frame: leave a settled element alone.
    if (anchorMin_[a] == anchor && anchorMax_[a] == anchor && sizeDelta_[a] == size &&
        anchoredPosition_[a] == position && parentKnown_ && knownParent_ == parent())
        return;
    anchorMin_[a] = anchorMax_[a] = anchor;
    sizeDelta_[a] = size;
    anchoredPosition_[a] = position;
    RectChanged();
}

// The parent is synced first, because the local position may still be the one derived under an
// earlier parent.
std::array<glm::vec3, 4> RectTransform::WorldCorners() const {
    SyncParent();
    Rect r = rect();
    return {TransformPoint({r.x, r.y, 0}), TransformPoint({r.x + r.width, r.y, 0}),
            TransformPoint({r.x + r.width, r.y + r.height, 0}), TransformPoint({r.x, r.y + r.height, 0})};
}

}  // namespace tt
