#pragma once
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tt {

// A menu or popup panel. Its animation controller opens and closes it on the bool parameter
// "IsOpen"; the menu manager only ever flips that parameter.
class Menu : public Behaviour<Menu> {
  public:
    Ref<Animator> _animtor;

    bool IsOpen() const;
    void SetIsOpen(bool open);

    // Deactivates the panel's own object (bound to animation events and buttons).
    void ResetObject();
    // Deactivates the active scene object of that name, if there is one.
    void DisableObject(const std::string& gameObjectName);

    void Awake() override;

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;

  private:
    Animator& PanelAnimator() const;
};

}  // namespace tt
