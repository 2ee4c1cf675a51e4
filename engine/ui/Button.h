#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Calls.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/PointerHandlers.h"
#include "engine/ui/UiGraphic.h"

namespace tt {

// One action of a button: the named operation called on every component of `target` that lists it,
// with the optional argument (as GameObject::SendMessage).
struct ButtonAction {
    Ref<GameObject> target;
    std::string operation;
    CallArg argument;
};

// Colours laid over the target graphic in each state.
struct ButtonColors {
    glm::vec4 normal{1, 1, 1, 1};
    glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1};
    glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

// A pressable element. A click (release over the pressed button) runs `onClick` and then the C++
// listeners, but only while the button is active, enabled and interactable and every fade group above
// it allows interaction. Its target graphic (the image on its own object unless set) shows the state
// as a colour tint.
class Button : public Behaviour<Button>,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler {
  public:
    Button() = default;
    // C++ listeners belong to the instance that the game wired; a copy starts without them.
    Button(const Button& other);

    bool interactable = true;
    Ref<UiGraphic> targetGraphic;
    ButtonColors colors;
    std::vector<ButtonAction> onClick;

    void AddAction(Ref<GameObject> target, std::string operation, CallArg argument = {});
    void AddListener(std::function<void()> listener);
    void RemoveAllListeners();
    int listenerCount() const { return int(listeners_.size()); }

    // Takes clicks now: active, enabled, interactable, and allowed by every fade group above.
    bool IsInteractable() const;
    bool pressed() const { return pressed_; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;

    // Lays the state's colour over the target graphic; the interface calls it every frame with
    // whether the fade groups above allow interaction.
    void ShowState(bool groupsAllowInteraction);

    void Awake() override;
    void OnDisable() override;
    // Every action's operation on its target.
    void DeclareNames(NameCheck& names) const override;

  private:
    void Click();
    std::vector<std::function<void()>> listeners_;
    bool pressed_ = false;
};

}  // namespace tt
