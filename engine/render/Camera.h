#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Screen.h"

namespace tt {

class RenderSystem;
class Runtime;

// An orthographic camera looking down its object's +z axis. `orthographicSize` is half the height of
// the view in world units; the width follows the screen's aspect. Screen points are pixels from the
// lower left with z the distance in front of the camera.
//
// Operations without a Screen argument use the screen of the runtime's RenderSystem (the reference
// screen when there is none).
class Camera : public Behaviour<Camera> {
  public:
    Camera() = default;
    Camera(const Camera&) = default;
    ~Camera() override;

    float orthographicSize = 5;
    glm::vec4 backgroundColor{0.55f, 0.82f, 0.95f, 1};
    // World sprites and particles nearer than `nearClipPlane` or beyond `farClipPlane` are not drawn.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;

    float aspect() const { return screen().aspect(); }
    // Screen pixels per world unit.
    float PixelsPerUnit(const Screen& screen) const { return float(screen.height) / (2 * orthographicSize); }

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const { return WorldToScreenPoint(world, screen()); }
    glm::vec3 WorldToScreenPoint(const glm::vec3& world, const Screen& screen) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screenPoint) const {
        return ScreenToWorldPoint(screenPoint, screen());
    }
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screenPoint, const Screen& screen) const;
    // Viewport points run 0..1 across the screen, z as for screen points.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;

    // World to screen pixels (x, y) and distance in front of the camera (z), as one affine matrix.
    glm::mat4 WorldToScreenMatrix(const Screen& screen) const;
    // The camera's frame: its object's position and rotation (scale ignored). A camera outside any
    // object stands at (0, 0, -10) looking down +z, where the default scene camera stands.
    glm::mat4 CameraToWorldMatrix() const;

    // The main camera of the runtime's RenderSystem, or null.
    static Camera* Main(Runtime& runtime);

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class RenderSystem;
    const Screen& screen() const;
    // The RenderSystem it is registered with. Per instance: a copy starts unregistered.
    struct Registration {
        RenderSystem* system = nullptr;
        Registration() = default;
        Registration(const Registration&) {}
        Registration& operator=(const Registration&) { return *this; }
    };
    Registration registration_;
};

}  // namespace tt
