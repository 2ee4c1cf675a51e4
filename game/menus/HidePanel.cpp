/*
 * Closes a panel after a short wait by running the delayed part as a named coroutine on the panel.
 */
#include "game/menus/HidePanel.h"

#include "engine/core/Runtime.h"
#include "game/menus/Paused_Menu.h"

namespace tt {

void HidePanel::PanelOff() {
    StartCoroutine(HideLater(), "HideLater");
}

Routine HidePanel::HideLater() {
    co_await WaitForSeconds(HideDelay);
    // The scene is restored before the panel disappears.
    Paused_Menu::RestoreScene(runtime());
    gameObject().SetActive(false);
}

void HidePanel::DeclareCalls(CallTable& t) {
    t.Add("PanelOff", &HidePanel::PanelOff);
}

}  // namespace tt
