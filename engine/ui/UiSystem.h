#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/input/PointerHandlers.h"
#include "engine/render/RenderQueue.h"

namespace tt {

class Canvas;
class Component;
class GameObject;
class InputSystem;
class Runtime;
class UiGraphic;

// The interface's part in the frame: keeps the enabled canvases, stands them in front of the camera,
// lays out grids, submits every canvas's images and texts to the render queue, and answers which
// interface elements lie under a screen point. It joins the runtime's render and input systems on its
// first frame (or when a canvas is enabled), whichever order they were added in.
//
// Each root canvas is walked in hierarchy order (a parent before its children, siblings in order), so
// later elements draw over earlier ones; a nested canvas that overrides the sorting draws by its own
// layer and order. Fade-group alpha multiplies down the walk, masks clip it, and groups that do not
// block raycasts hide their subtree from pointer hits.
class UiSystem : public RuntimeSystem, public RenderContributor, public PointerTargetProvider {
  public:
    UiSystem() = default;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;
    ~UiSystem() override;

    // Canvases register while enabled.
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    // Enabled root canvases in registration order.
    std::vector<Canvas*> RootCanvases() const;

    // Sizes and places every canvas for the screen and the main camera, then fits and lays out the
    // grids below them. Runs before drawing, and at the start of a frame after a canvas was added; other
    // frames start with the canvases placed and the layout that was drawn.
    void Refresh(Runtime& runtime);

    void BeginFrame(Runtime& runtime) override;
    void Submit(RenderQueue& queue, const Camera& camera, const Screen& screen) override;

    int pointerPriority() const override { return 0; }
    // Raycast targets under the point, topmost first: active, enabled, not hidden by a fade group,
    // inside every mask above them.
    void HitTest(const glm::vec2& screenPoint, std::vector<PointerHit>& out) override;
    // The same, as the graphics hit.
    std::vector<UiGraphic*> GraphicsAt(const glm::vec2& screenPoint);

  private:
    void CollectRootCanvases(std::vector<Canvas*>& out) const;
    void Connect(Runtime& runtime);
    void RefreshCanvases(const Screen& screen, const Camera* camera);
    void Layout();

    Runtime* runtime_ = nullptr;
    InputSystem* input_ = nullptr;
    bool adopted_ = false;
    std::vector<Ref<Canvas>> canvases_;
    bool canvasAdded_ = true;     // since the last layout before drawing
    std::vector<Canvas*> roots_;  // the root canvases of this frame's layout and drawing, storage reused
};

}  // namespace tt
