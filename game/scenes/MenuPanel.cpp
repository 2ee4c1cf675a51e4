/*
 * Assembles the empty shell of a menu and returns its root for the caller to fill.
 */
#include "game/scenes/MenuPanel.h"

#include "engine/anim/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/kit/SceneKit.h"
#include "game/menus/Menu.h"

namespace tt {

GameObject& MenuPanel(Transform& parent, const std::string& name) {
    GameObject& panel = kit::Stretch(parent, name);
    GameObject& dim = kit::Stretch(panel.transform(), "Dim");
    kit::AddImage(dim, "", {1, 1, 1, 0}).raycastTarget = false;
    dim.AddComponent<CanvasGroup>();
    kit::Stretch(panel.transform(), "AnimationHolder");
    // Unscaled time lets the menu open and close even while the game's time scale is zero.
    panel.AddComponent<Animator>(kit::PopupController(name)).updateMode = AnimatorUpdateMode::UnscaledTime;
    panel.AddComponent<Menu>();
    return panel;
}

}  // namespace tt
