#include "game/menus/HidePanel.h"

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "game/menus/Paused_Menu.h"

namespace tt {

void HidePanel::PanelOff() {
    StartCoroutine(HideLater(), "HideLater");
}

Routine HidePanel::HideLater() {
    co_await WaitForSeconds(HideDelay);
    Camera* camera = Camera::Main(runtime());
    if (!camera) throw MissingReference("MissingReference: there is no main camera");
    camera->transform().SetPosition(Paused_Menu::initialCamerPosition);
    if (Paused_Menu::nameOfCanvas != "none")
        if (GameObject* canvas = runtime().Find(Paused_Menu::nameOfCanvas)) {
            Transform& t = canvas->transform();
            for (int i = 0; i < t.childCount(); ++i) t.GetChild(i)->gameObject().SetActive(true);
        }
    gameObject().SetActive(false);
}

void HidePanel::DeclareCalls(CallTable& t) {
    t.Add("PanelOff", &HidePanel::PanelOff);
}

}  // namespace tt
