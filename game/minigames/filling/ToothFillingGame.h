#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/TriggerHandler2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace tt {

class HoldItemOverItem;

// The tooth filling: the nozzle follows the finger while it is held, and the finger must trace the
// stars "Star1" to "Star6" over the hole in order without lifting. Lifting, or touching a star ahead
// of the order, starts the path again; the sixth star fills the tooth, and a moment later the
// panel's item game reports the win to the level.
class ToothFillingGame : public Behaviour<ToothFillingGame>, public TriggerHandler2D {
  public:
    static constexpr const char* StarTag = "Star";
    static constexpr const char* FirstStar = "Star1";
    static constexpr const char* LastStar = "Star6";
    static constexpr int StarCount = 6;
    static constexpr float ReachedAlpha = 0.5f;
    static constexpr float MarkDoneSeconds = 1;  // after the win: the tool's spot is done
    static constexpr float ReportSeconds = 2;    // then: the close button and the report
    static constexpr const char* FillingAnimation = "Filling Animation";
    static constexpr const char* StarSound = "FruitInBlenderSound";
    // The wrong star's sound, as the sound table names it.
    static constexpr const char* WrongStarSound = "WrongFruitBlenderedSound";

    std::string lastColliderName;
    std::vector<Ref<GameObject>> stars;
    int starsCollected = 0;
    Ref<Animator> fillingAnimationHolder;
    Ref<GameObject> closeButtonFinishedAnimationHolder;
    Ref<Image> holeInToothImageHolder;
    Ref<Button> closeFillingWindowButton;
    Ref<HoldItemOverItem> itemForThisGame;
    Ref<GameObject> hand;  // may be unset

    // The number after the "r" of a star's name ("Star4" gives 4); none when it cannot be read.
    static std::optional<int> StarNumber(std::string_view name);

    void CloseToothFillingPopup();

    // On creation too: every opening starts a fresh game.
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;

  private:
    Routine Closing();
    void ResetPath();
    void SetStarsAlpha(float alpha);
    void StartFresh();

    bool gameWon = false;
    bool isHoldingFingerDown = false;
};

}  // namespace tt
