#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace tt {

// Places the main menu's sound button and starts the dentist's idle animation.
class MainMenuSetup : public Behaviour<MainMenuSetup> {
  public:
    static constexpr float SoundButtonY = -100;
    static constexpr const char* DentistName = "CharacterDentist2";
    static constexpr const char* DentistIdleState = "CharacterDNormalIdle";

    Ref<GameObject> soundButton;

    void Awake() override;
    void DeclareNames(NameCheck& names) const override;

  private:
    Routine StartDentist();
};

}  // namespace tt
