/*
 * Turns pointer events into clicks and shows the button's state as a tint. Down and up only change
 * pressed_, which ShowState reads; a click is judged afresh by IsInteractable and does not look at
 * pressed_. Click then runs the onClick actions as messages to their targets, and after them the
 * C++ listeners.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/ui/CanvasGroup.h"

namespace tt {

// Besides listeners_, pressed_ is left at its default, so a copy of a held button starts released.
// A new field that copies should share must be added to this list by hand.
Button::Button(const Button& other)
    : Behaviour<Button>(other),
      PointerDownHandler(other),
      PointerUpHandler(other),
      PointerClickHandler(other),
      interactable(other.interactable),
      targetGraphic(other.targetGraphic),
      colors(other.colors),
      onClick(other.onClick) {}

void Button::AddAction(Ref<GameObject> target, std::string operation, CallArg argument) {
    onClick.push_back({std::move(target), std::move(operation), std::move(argument)});
}

void Button::AddListener(std::function<void()> listener) {
    // An empty function is dropped here, because calling one would throw std::bad_function_call.
    if (listener) listeners_.push_back(std::move(listener));
}

void Button::RemoveAllListeners() {
    listeners_.clear();
}

bool Button::IsInteractable() const {
    return attached() && isActiveAndEnabled() && interactable && CanvasGroup::AllowsInteraction(gameObject());
}

void Button::Awake() {
    // Only a reference that was never set is filled in; one whose graphic has since gone is left
    // alone.
    if (targetGraphic.IsUnset())
        if (auto* g = GetComponent<UiGraphic>()) targetGraphic = g;
}

void Button::OnPointerDown(const PointerEventData&) {
    if (IsInteractable()) pressed_ = true;
}

void Button::OnPointerUp(const PointerEventData&) {
    // Cleared without asking IsInteractable, so a button switched off while held does not stay
    // pressed.
    pressed_ = false;
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    Click();
}

void Button::Click() {
    // Actions may deactivate or destroy this button or change its lists: work from copies.
    std::vector<ButtonAction> actions = onClick;
    // Listeners added or removed by an action take effect from the next click.
    std::vector<std::function<void()>> listeners = listeners_;
    Runtime& rt = runtime();
    for (const ButtonAction& a : actions) {
        GameObject* target = a.target.get();
        // A missing target skips its own action only; the later ones still run.
        if (!target) {
            Log::Warning("Button '" + gameObject().name() + "': the target of '" + a.operation +
                         "' is missing");
            continue;
        }
        target->SendMessage(a.operation, a.argument);
    }
    // Listeners run in the order they were added, each in a Guard call of its own.
    for (auto& l : listeners) rt.Guard(this, "onClick", [&] { l(); });
}

void Button::ShowState(bool groupsAllowInteraction) {
    UiGraphic* g = targetGraphic.get();
    if (!g) return;
    // Disabled wins over pressed: a button switched off while held shows the disabled colour.
    bool on = interactable && groupsAllowInteraction && isActiveAndEnabled();
    g->SetTint(!on ? colors.disabled : pressed_ ? colors.pressed : colors.normal);
}

void Button::OnDisable() {
    // Otherwise a button hidden while held would come back showing as pressed.
    pressed_ = false;
    if (UiGraphic* g = targetGraphic.get()) g->SetTint(colors.normal);
}

void Button::DeclareNames(NameCheck& names) const {
    for (const ButtonAction& a : onClick) {
        // A target the scene has removed (a tool the patient doesn't use) takes its popup out of play.
        if (!a.target && !a.target.IsUnset()) continue;
        // A target that was never set gets past the test above and reaches the check as null.
        names.Operation(a.target.get(), a.operation, "button operation");
    }
}

}  // namespace tt
