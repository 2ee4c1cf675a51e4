/*
 * Scrolls content inside a view by moving its anchored position along one axis. UpdateBounds
 * measures both rectangles in the view's local space and Offset reads those stored bounds, so they
 * have to be fresh before it is asked. While a drag lasts, OnDrag places the content and
 * LateUpdate only measures its speed; once it ends, LateUpdate moves the content by spring or
 * inertia. Both move it through SetContentPosition, which measures the bounds again.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace tt {

namespace {
// A critically damped spring toward `target`, stable for any step.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x): with a smoothTime of 0.1 and a dt of 0.02, x is 0.4 and the factor
    // about 0.67. Starting at rest from 10 toward 0, that step gives (10 + 4) * 0.67, about 9.4.
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    if ((target - current > 0) == (out > target)) {  // overshot: stop on the target
        out = target;
        speed = 0;
    }
    return out;
}

// Resistance growing with the distance pulled past an end.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    // Approaches viewSize without reaching it: 100 past the end of a 400 view gives about 48.
    return (1 - 1 / (std::abs(overStretch) * 0.55f / viewSize + 1)) * viewSize *
           (overStretch < 0 ? -1.0f : 1.0f);
}
}  // namespace

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return RectTransform::Of(&transform());
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = View();
    RectTransform* c = content.get();
    if (!view || !c) return;
    viewBounds_ = view->rect();
    glm::mat4 toView = view->worldToLocalMatrix() * c->localToWorldMatrix();
    Rect r = c->rect();
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    // All four corners are taken, since the extremes of rotated content may lie at any of them.
    for (glm::vec2 corner :
         {r.min(), glm::vec2(r.x + r.width, r.y), r.max(), glm::vec2(r.x, r.y + r.height)}) {
        glm::vec2 p(toView * glm::vec4(corner, 0, 1));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Content smaller than the view is held as if it filled the view, placed by its pivot.
    glm::vec2 size = hi - lo, pivot = c->pivot();
    for (int a = 0; a < 2; ++a) {
        float excess = viewBounds_.size()[a] - size[a];
        if (excess > 0) {
            // With a view of 400, content of 300 and pivot 1, lo drops by 100 and hi stays.
            lo[a] -= excess * pivot[a];
            hi[a] += excess * (1 - pivot[a]);
        }
    }
    contentBounds_ = Rect::FromMinMax(lo, hi);
}

// The sign is that of the move back: with a view from 0 to 100 and content from -50 to 150, a
// delta of 60 puts the low end at 10 and gives -10.
float ScrollRect::Offset(float delta) const {
    if (movementType == MovementType::Unrestricted) return 0;
    int a = int(axis);
    float lo = contentBounds_.min()[a] + delta, hi = contentBounds_.max()[a] + delta;
    if (lo > viewBounds_.min()[a]) return viewBounds_.min()[a] - lo;
    if (hi < viewBounds_.max()[a]) return viewBounds_.max()[a] - hi;
    return 0;
}

void ScrollRect::SetContentPosition(float value) {
    RectTransform* c = content.get();
    if (!c) return;
    glm::vec2 p = c->anchoredPosition();
    if (p[int(axis)] == value) return;
    p[int(axis)] = value;
    c->SetAnchoredPosition(p);
    UpdateBounds();
}

bool ScrollRect::ScreenToView(glm::vec2 screen, glm::vec2& local) const {
    RectTransform* view = View();
    if (!view) return false;
    const Canvas* canvas = view->gameObject().GetComponentInParent<Canvas>();
    return canvas && canvas->ScreenToLocal(*view, screen, local);
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    if (!ScreenToView(e.position, pointerStart_)) return;
    UpdateBounds();
    contentStart_ = content->anchoredPosition();
    velocity = {0, 0};
    dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    if (!dragging_ || !isActiveAndEnabled() || !content) return;
    glm::vec2 local;
    if (!ScreenToView(e.position, local)) return;
    UpdateBounds();
    int a = int(axis);
    // Worked out from where the drag began, not from the last event, so the resistance past an end
    // does not add up from one event to the next.
    float position = contentStart_[a] + (local - pointerStart_)[a];
    float offset = Offset(position - content->anchoredPosition()[a]);
    position += offset;
    // The position now sits exactly on the end; the damped pull is put back on the side it came
    // from.
    if (movementType == MovementType::Elastic && offset != 0)
        position -= RubberDelta(offset, viewBounds_.size()[a]);
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity = {0, 0};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    float dt = runtime().time().unscaledDeltaTime;
    if (dt <= 0) return;
    int a = int(axis);
    velocity[1 - a] = 0;
    if (!std::isfinite(velocity[a])) velocity[a] = 0;
    UpdateBounds();
    float offset = Offset(0);
    if (!dragging_ && (offset != 0 || velocity[a] != 0)) {
        float position = c->anchoredPosition()[a];
        if (movementType == MovementType::Elastic && offset != 0) {
            float speed = velocity[a];
            position = SmoothDamp(position, position + offset, speed, elasticity, dt);
            if (std::abs(speed) < 1) speed = 0;
            velocity[a] = speed;
        } else if (inertia) {
            // Independent of the frame rate: at 0.135, two steps of half a second each keep about
            // 0.37 of the speed, 0.135 together.
            velocity[a] *= std::pow(decelerationRate, dt);
            if (std::abs(velocity[a]) < 1) velocity[a] = 0;
            position += velocity[a] * dt;
        } else {
            velocity[a] = 0;
        }
        if (movementType == MovementType::Clamped) {
            // The bounds are still those of the unmoved content, so the planned move is passed as
            // the delta.
            float back = Offset(position - c->anchoredPosition()[a]);
            if (back != 0) {
                position += back;
                velocity[a] = 0;
            }
        }
        SetContentPosition(position);
    }
    if (dragging_ && inertia) {
        float moved = (c->anchoredPosition()[a] - previousPosition_[a]) / dt;
        // Blends toward the measured speed, by a fifth of the difference at a dt of 0.02, so one
        // jerky frame does not decide the coasting speed.
        velocity[a] += (moved - velocity[a]) * std::min(1.0f, dt * 10);
    }
    previousPosition_ = c->anchoredPosition();
}

float ScrollRect::normalizedPosition() {
    UpdateBounds();
    int a = int(axis);
    float hidden = contentBounds_.size()[a] - viewBounds_.size()[a];
    if (hidden <= 0.0001f) return viewBounds_.min()[a] > contentBounds_.min()[a] ? 1.0f : 0.0f;
    return (viewBounds_.min()[a] - contentBounds_.min()[a]) / hidden;
}

void ScrollRect::SetNormalizedPosition(float value) {
    RectTransform* c = content.get();
    if (!c) return;
    UpdateBounds();
    int a = int(axis);
    float hidden = contentBounds_.size()[a] - viewBounds_.size()[a];
    // Solves normalizedPosition's fraction for the move: with 200 hidden, the content starting 50
    // below the view and a value of 0.5, delta is -100 + 50 = -50.
    float delta = viewBounds_.min()[a] - value * hidden - contentBounds_.min()[a];
    if (std::abs(delta) <= 0.01f) return;
    SetContentPosition(c->anchoredPosition()[a] + delta);
    velocity[a] = 0;
}

}  // namespace tt
