/*
 * Keeps one frame-rate panel per runtime and shows or hides it on a key press. Install and
 * SetShown only change the wanted state; RouteInput brings the canvas in line with it and calls
 * Build when the canvas is first needed. An FPS_Counter on the built label then does the
 * measuring.
 */
#include "game/menus/FrameRateOverlay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/kit/SceneKit.h"
#include "game/menus/FPS_Counter.h"

namespace tt {

namespace {

// Above every scene's canvases and popups.
constexpr int OverlaySortingOrder = 1000;

}  // namespace

FrameRateOverlay& FrameRateOverlay::Install(Runtime& runtime, bool shown) {
    if (auto* overlay = runtime.GetSystem<FrameRateOverlay>()) {
        overlay->SetShown(shown);
        return *overlay;
    }
    return runtime.AddSystem<FrameRateOverlay>(shown);
}

void FrameRateOverlay::RouteInput(Runtime& runtime) {
    if (Input::Of(runtime).GetKeyDown(Key::FrameRate)) shown_ = !shown_;
    // While the overlay has not been shown there is nothing to hide, so no canvas is built. Once
    // it exists, the code below also runs for hiding.
    if (!root_ && !shown_) return;
    GameObject& root = root_ ? *root_ : Build(runtime);
    if (root.activeSelf() != shown_) root.SetActive(shown_);
}

GameObject& FrameRateOverlay::Build(Runtime& runtime) {
    GameObject& root = kit::Canvas(runtime, RootName, OverlaySortingOrder);
    runtime.DontDestroyOnLoad(root);
    // At the top centre, clear of the corner buttons every scene has.
    GameObject& panel = kit::Node(root.transform(), "Panel", {0, -6}, {240, 84}, kit::anchor::Top);
    // The panel must not catch presses meant for the scene under it.
    kit::AddImage(panel, "", kit::colors::Dim).raycastTarget = false;
    GameObject& fps = kit::Label(panel.transform(), "FPS", "", 28, {0, -4}, {220, 40}, FPS_Counter::Smooth,
                                 kit::anchor::Top);
    GameObject& size = kit::Label(panel.transform(), "Resolution", "", 22, {0, 4}, {220, 30},
                                  kit::colors::White, kit::anchor::Bottom);
    // The counter sits on the label itself because it looks for its text on its own object.
    auto& counter = fps.AddComponent<FPS_Counter>();
    counter.screenresolution = size.GetComponent<Text>();
    root_ = root;
    return root;
}

}  // namespace tt
