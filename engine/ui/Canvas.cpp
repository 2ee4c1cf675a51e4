/*
 * Sizes and places interface trees on the screen. Refresh stores the screen size and, for a root
 * canvas, sizes its rectangle, stands it in front of the camera and scales it so that its height
 * fills the view. Size, scale factor and point conversions are worked out on demand from the
 * root's stored screen size, so a nested canvas answers as its root does, and a new screen size
 * counts only after the root's Refresh. Sorting instead climbs canvas by canvas until one
 * overrides it.
 */
#include "engine/ui/Canvas.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace tt {

namespace {
// Gives the nearest enabled canvas above, not the topmost; disabled ones are passed over as if
// absent.
const Canvas* EnabledCanvasAbove(const Transform& t) {
    for (const Transform* p = t.parent(); p; p = p->parent())
        if (auto* c = p->gameObject().GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}
}  // namespace

bool Canvas::isRootCanvas() const {
    return !attached() || EnabledCanvasAbove(transform()) == nullptr;
}

const Canvas& Canvas::rootCanvas() const {
    const Canvas* root = this;
    if (!attached()) return *root;
    // Keeps climbing after a match, so the outermost enabled canvas wins.
    for (const Transform* p = transform().parent(); p; p = p->parent())
        if (auto* c = p->gameObject().GetComponent<Canvas>(); c && c->enabled()) root = c;
    return *root;
}

Canvas& Canvas::rootCanvas() {
    return const_cast<Canvas&>(static_cast<const Canvas*>(this)->rootCanvas());
}

int Canvas::renderSortingLayer() const {
    if (overrideSorting || !attached()) return sortingLayer;
    const Canvas* above = EnabledCanvasAbove(transform());
    // The recursion stops at the first canvas that overrides sorting, or else at the root.
    return above ? above->renderSortingLayer() : sortingLayer;
}

int Canvas::renderSortingOrder() const {
    if (overrideSorting || !attached()) return sortingOrder;
    const Canvas* above = EnabledCanvasAbove(transform());
    return above ? above->renderSortingOrder() : sortingOrder;
}

glm::vec2 Canvas::screenSize() const {
    return rootCanvas().screen_;
}

float Canvas::scaleFactor() const {
    const Canvas& root = rootCanvas();
    // Held at 1 or more so that the divisions below stay finite.
    glm::vec2 ref = glm::max(root.referenceResolution, glm::vec2(1));
    float logW = std::log2(root.screen_.x / ref.x);
    float logH = std::log2(root.screen_.y / ref.y);
    float match = glm::clamp(root.matchWidthOrHeight, 0.0f, 1.0f);
    // Blends in logarithms, so that twice as wide and half as high cancel out at match 0.5. A 1440
    // x 1280 screen against 720 x 1280 gives logs 1 and 0: factor 2 at match 0, about 1.41 at 0.5
    // and 1 at match 1.
    return std::exp2(logW + (logH - logW) * match);
}

glm::vec2 Canvas::size() const {
    return rootCanvas().screen_ / scaleFactor();
}

Rect Canvas::rect() const {
    glm::vec2 s = size();
    return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 p) const {
    // Canvas points count from the centre and pixels from the lower left, hence the half size. At
    // factor 2 and size 720 x 1280, (0, 0) becomes (720, 1280).
    return (p + size() * 0.5f) * scaleFactor();
}

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 p) const {
    return p / scaleFactor() - size() * 0.5f;
}

glm::vec2 Canvas::WorldToScreen(const glm::vec3& world) const {
    const Canvas& root = rootCanvas();
    glm::vec3 local = root.transform().InverseTransformPoint(world);
    return CanvasToScreen(glm::vec2(local));
}

bool Canvas::ScreenToLocal(const Transform& target, glm::vec2 screenPoint, glm::vec2& local) const {
    const Canvas& root = rootCanvas();
    glm::mat4 m = root.transform().worldToLocalMatrix() * target.localToWorldMatrix();
    // The target's plane as seen flat on the canvas: an affine map of its (x, y).
    float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    // The determinant is the area scale of that map: 1 for an unscaled target facing the canvas,
    // 0.5 when it is turned 60 degrees about y.
    float det = a * d - b * c;
    // Edge-on, or scaled to nothing, the map has no inverse; `local` is left as it was.
    if (std::abs(det) < 1e-12f) return false;
    glm::vec2 p = ScreenToCanvas(screenPoint) - glm::vec2(m[3][0], m[3][1]);
    // The inverse of the 2 x 2 map. With a = d = 2 and b = c = 0, det is 4 and p (6, 4) gives (3,
    // 2).
    local = {(d * p.x - b * p.y) / det, (a * p.y - c * p.x) / det};
    return true;
}

void Canvas::Refresh(const Screen& screen, const Camera* camera) {
    // Stored before the root test, so a nested canvas already has the size if the canvas above it
    // is disabled and it becomes a root.
    screen_ = {float(screen.width), float(screen.height)};
    if (!isRootCanvas()) return;
    glm::vec2 s = size();
    Transform& t = transform();
    if (auto* rt = RectTransform::Of(&t)) {
        // rect() and the conversions put the origin at the centre, which holds only with a centred
        // pivot.
        if (rt->pivot() != glm::vec2(0.5f)) rt->SetPivot(glm::vec2(0.5f));
        rt->SetSizeDelta(s);
    }

    glm::mat4 frame =
        camera ? camera->CameraToWorldMatrix() : glm::translate(glm::mat4(1), glm::vec3(0, 0, -10));
    float orthographicSize = camera ? camera->orthographicSize : 5.0f;
    // Without a camera the frame stands at z -10, so a planeDistance of 100 puts the canvas at z
    // 90.
    glm::vec3 position = glm::vec3(frame * glm::vec4(0, 0, planeDistance, 1));
    glm::quat rotation = glm::normalize(glm::quat_cast(glm::mat3(frame)));
    // The view is 2 * orthographicSize world units high: size 5 and a canvas height of 1280 give
    // 10 / 1280, or 1/128.
    float scale = 2 * orthographicSize / s.y;

    // Position, rotation and scale are written only when they differ by more than a small
    // tolerance, so a still camera leaves the transform untouched.
    if (glm::any(glm::greaterThan(glm::abs(t.position() - position), glm::vec3(1e-5f))))
        t.SetPosition(position);
    // A quaternion and its negative are the same rotation, so the absolute dot product is near 1
    // when nothing has turned.
    if (std::abs(glm::dot(t.rotation(), rotation)) < 1 - 1e-7f) t.SetRotation(rotation);
    // A root canvas may still have a parent; dividing by its scale keeps the world scale as
    // computed.
    glm::vec3 parentScale = t.parent() ? t.parent()->lossyScale() : glm::vec3(1);
    glm::vec3 local = glm::vec3(scale) / parentScale;
    if (glm::any(glm::greaterThan(glm::abs(t.localScale() - local), glm::vec3(1e-9f))))
        t.SetLocalScale(local);

    // A canvas on a plain transform: its children are laid out against the canvas size directly.
    if (!RectTransform::Of(&t) && s != appliedSize_) RectTransform::RelayoutChildren(t);
    // Starts at 0 x 0, so the first Refresh with a real size lays the children out.
    appliedSize_ = s;
}

void Canvas::OnEnable() {
    if (auto* ui = runtime().GetSystem<UiSystem>()) ui->AddCanvas(*this);
}

void Canvas::OnDisable() {
    if (auto* ui = runtime().GetSystem<UiSystem>()) ui->RemoveCanvas(*this);
}

}  // namespace tt
