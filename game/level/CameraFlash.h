#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"

namespace tt {

// Beside the camera button that ends a treatment: the photo of the finished patient. The screen
// flashes white, the camera clicks, the confetti fly and the patient smiles ("CharacterHappy"). Once only;
// later presses still reach the button's other actions.
class CameraFlash : public Behaviour<CameraFlash> {
  public:
    static constexpr float FlashSeconds = 0.45f;
    static constexpr const char* HappyState = "CharacterHappy";
    // Played on the button's own animator, if it has one, once the photo is taken.
    static constexpr const char* StillState = "CameraButtonStill";

    // A full-screen white picture, hidden while no photo is taken.
    Ref<Image> flash;
    bool photoTaken = false;

    void Flash();

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;

  private:
    Routine FadeFlash();
};

}  // namespace tt
