/*
 * Converts points between world, screen and viewport for an orthographic view, and ties the
 * camera's registration with the RenderSystem to its enabled state. World to screen is one matrix:
 * the inverse of the camera frame, then scaling and centring. The way back undoes those steps in
 * reverse order, and the viewport versions only divide or multiply by the screen size.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"

namespace tt {

// RemoveCamera clears the stored system, so this does nothing after OnDisable, nor once the system
// itself has gone.
Camera::~Camera() {
    if (registration_.system) registration_.system->RemoveCamera(*this);
}

void Camera::OnEnable() {
    if (auto* rs = runtime().GetSystem<RenderSystem>()) rs->AddCamera(*this);
}

void Camera::OnDisable() {
    if (registration_.system) registration_.system->RemoveCamera(*this);
}

const Screen& Camera::screen() const {
    static const Screen reference;
    if (!attached()) return reference;
    auto* rs = runtime().GetSystem<RenderSystem>();
    return rs ? rs->screen() : reference;
}

glm::mat4 Camera::CameraToWorldMatrix() const {
    if (!attached()) return glm::translate(glm::mat4(1), glm::vec3(0, 0, -10));
    return glm::translate(glm::mat4(1), transform().position()) * glm::mat4_cast(transform().rotation());
}

glm::mat4 Camera::WorldToScreenMatrix(const Screen& screen) const {
    float ppu = PixelsPerUnit(screen);
    glm::mat4 toPixels(1);
    // With a height of 1280 and orthographicSize 5 this is 1280 / 10 = 128 pixels per unit. Only x
    // and y are scaled, so z stays a distance in world units.
    toPixels[0][0] = ppu;
    toPixels[1][1] = ppu;
    toPixels[3] = glm::vec4(float(screen.width) / 2, float(screen.height) / 2, 0, 1);
    // The camera frame is a rigid motion, so its inverse is cheap and exact enough.
    return toPixels * glm::inverse(CameraToWorldMatrix());
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, const Screen& screen) const {
    return glm::vec3(WorldToScreenMatrix(screen) * glm::vec4(world, 1));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& p, const Screen& screen) const {
    float ppu = PixelsPerUnit(screen);
    // Centre first, then divide: the exact reverse of the matrix above. z was never scaled, so it
    // passes through.
    glm::vec3 local((p.x - float(screen.width) / 2) / ppu, (p.y - float(screen.height) / 2) / ppu, p.z);
    return glm::vec3(CameraToWorldMatrix() * glm::vec4(local, 1));
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const Screen& s = screen();
    glm::vec3 p = WorldToScreenPoint(world, s);
    return {p.x / float(s.width), p.y / float(s.height), p.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const Screen& s = screen();
    return ScreenToWorldPoint({viewport.x * float(s.width), viewport.y * float(s.height), viewport.z}, s);
}

Camera* Camera::Main(Runtime& runtime) {
    auto* rs = runtime.GetSystem<RenderSystem>();
    return rs ? rs->mainCamera() : nullptr;
}

}  // namespace tt
