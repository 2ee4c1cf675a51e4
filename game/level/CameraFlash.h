#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace tt {

// Beside the camera button that ends a treatment: the photo of the finished patient. The screen
// flashes white, the camera clicks, the confetti fly and the patient smiles ("CharacterHappy"). The
// picture taken (what `photoSubjects` draw within `photoArea`, without the buttons over them) then
// drops in framed, and the patient keeps a small copy of it for the selection's card. Once only;
// later presses still reach the button's other actions.
class CameraFlash : public Behaviour<CameraFlash> {
  public:
    static constexpr float FlashSeconds = 0.45f;
    static constexpr const char* HappyState = "CharacterHappy";
    // Played on the button's own animator, if it has one, once the photo is taken.
    static constexpr const char* StillState = "CameraButtonStill";
    // Played on the frame's animator as it comes in.
    static constexpr const char* FrameShowState = "PhotoFrameShow";
    static constexpr const char* PhotoName = "PatientPhoto";
    // Side in pixels of the picture taken, about the size it is shown.
    static constexpr int PhotoPixels = 320;

    // A full-screen white picture, hidden while no photo is taken.
    Ref<Image> flash;
    // Hidden until the photo is taken; `photoImage` inside it shows the picture.
    Ref<GameObject> photoFrame;
    Ref<Image> photoImage;
    Ref<RectTransform> photoArea;
    std::vector<Ref<GameObject>> photoSubjects;
    bool photoTaken = false;

    void Flash();

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;

  private:
    Routine FadeFlash();
    Routine TakePhoto();
};

}  // namespace tt
