#include "game/menus/Menu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"

namespace tt {

namespace {
constexpr const char* IsOpenParameter = "IsOpen";
}

void Menu::Awake() {
    _animtor = GetComponent<Animator>();
    // The panel always fills its parent, whatever the scene left in its corners.
    if (RectTransform* rect = RectTransform::Of(&transform())) {
        rect->SetOffsetMin({0, 0});
        rect->SetOffsetMax({0, 0});
    }
}

Animator& Menu::PanelAnimator() const {
    // A panel that has never been active has not run its creation yet; its own animator is the one.
    if (Animator* a = _animtor.get()) return *a;
    if (Animator* a = GetComponent<Animator>()) return *a;
    return _animtor.Require();
}

bool Menu::IsOpen() const {
    return PanelAnimator().GetBool(IsOpenParameter);
}

void Menu::SetIsOpen(bool open) {
    PanelAnimator().SetBool(IsOpenParameter, open);
}

void Menu::ResetObject() {
    gameObject().SetActive(false);
}

void Menu::DisableObject(const std::string& gameObjectName) {
    if (GameObject* found = runtime().Find(gameObjectName); found && found->activeSelf())
        found->SetActive(false);
}

void Menu::DeclareCalls(CallTable& t) {
    t.Add("ResetObject", &Menu::ResetObject);
    t.Add("DisableObject", &Menu::DisableObject);
}

void Menu::DeclareNames(NameCheck& names) const {
    PanelAnimator().DeclareParameter(names, IsOpenParameter);
}

}  // namespace tt
