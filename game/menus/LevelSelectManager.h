#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RunStatics.h"

namespace tt {

class GameObject;

// One per patient-selection scene: hides the lock images of the available patients and, when a card
// is pressed, stores the chosen patient in the game state and leaves for the treatment scene behind
// the loading cover (1.2 s of the card's own animation, then the cover's 2 s).
class LevelSelectManager : public Behaviour<LevelSelectManager> {
  public:
    static constexpr int CardCount = 8;             // cards 0 to 7 start the treatment
    static constexpr int OpenLockCount = 7;         // cards 0 to 6 show no lock
    static constexpr float SelectedSeconds = 1.2f;  // the card's animation before the cover comes
    static constexpr float ButtonRowY = -100;       // anchored height of the home and sound buttons

    // The card buttons by patient; each card's parent holds "LockImage", "LockImage/Klapa" and an
    // animator with the state "CharacterSelected".
    std::vector<Ref<GameObject>> listOfLevels;
    Ref<GameObject> homeButton;
    Ref<GameObject> soundButton;
    // Switched off once a card has been chosen.
    std::vector<Ref<GameObject>> particles;

    TT_RUN_STATIC(Ref<LevelSelectManager>, lsm);

    void SelectCharacter(int index);
    void CheckLevels();

    void Awake() override;

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;

  private:
    Routine SelectedRoutine();
};

}  // namespace tt
