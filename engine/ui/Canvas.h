#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace tt {

class Camera;
class RectTransform;
class Screen;

// The root of an interface tree, drawn in screen space through the main camera: the canvas stands
// `planeDistance` in front of the camera, facing it, and scales with the screen so that its height
// matches the reference resolution's (1 world unit is 128 canvas units at 720 x 1280). A canvas
// inside another one draws within its parent's order unless it overrides the sorting.
//
// Canvas units are the units of every rectangle below it; screen pixels have the origin at the
// lower left.
class Canvas : public Behaviour<Canvas> {
  public:
    static constexpr float kReferenceWidth = 720;
    static constexpr float kReferenceHeight = 1280;

    float planeDistance = 100;
    glm::vec2 referenceResolution{kReferenceWidth, kReferenceHeight};
    // 0 matches the width, 1 the height, between them a blend of both.
    float matchWidthOrHeight = 1;
    int sortingLayer = 0;
    int sortingOrder = 0;
    // For a nested canvas: draw by its own sorting layer and order instead of within its parent's.
    bool overrideSorting = false;
    // Off: nothing below this canvas takes pointer presses.
    bool pointerEnabled = true;

    // No enabled canvas above it.
    bool isRootCanvas() const;
    Canvas& rootCanvas();
    const Canvas& rootCanvas() const;
    // The sorting this canvas's elements draw with (a nested canvas without override: its parent's).
    int renderSortingLayer() const;
    int renderSortingOrder() const;

    // Size in canvas units and the rectangle around the canvas's own origin (its centre).
    glm::vec2 size() const;
    Rect rect() const;
    // Screen pixels per canvas unit.
    float scaleFactor() const;
    glm::vec2 screenSize() const;

    // Between a point in the root canvas's local space and screen pixels.
    glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const;
    glm::vec2 ScreenToCanvas(glm::vec2 screenPoint) const;
    float CanvasToPixels(float canvasUnits) const { return canvasUnits * scaleFactor(); }
    float PixelsToCanvas(float pixels) const { return pixels / scaleFactor(); }
    // A world point (of anything below this canvas) seen on the screen.
    glm::vec2 WorldToScreen(const glm::vec3& world) const;
    // The screen point in the local rectangle space of `target` (a transform below this canvas's root),
    // measured in its plane. False when the target is seen edge-on.
    bool ScreenToLocal(const Transform& target, glm::vec2 screenPoint, glm::vec2& local) const;

    // Follows the screen and the camera: sizes the root canvas and stands it in front of the camera.
    // The interface system calls this every frame; a null camera means the default camera.
    void Refresh(const Screen& screen, const Camera* camera);

    void OnEnable() override;
    void OnDisable() override;

  private:
    glm::vec2 screen_{kReferenceWidth, kReferenceHeight};
    glm::vec2 appliedSize_{0, 0};
};

}  // namespace tt
