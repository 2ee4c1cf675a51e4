#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/input/PointerHandlers.h"

namespace tt {

class HoldItemOverItem;

// The stitching panel the needle tool opens on a wound: while the child holds the panel the needle
// follows the finger, and passing it over a thread's first end and then its second stitches that
// thread. With every thread stitched the wound spot of the tool is done and shows stitched.
//
// It takes the panel's presses itself (MouseDown / MouseUp). Every opening starts the game afresh;
// the wound's turn is drawn once per panel.
class NeedleControls : public Behaviour<NeedleControls>, public PointerDownHandler, public PointerUpHandler {
  public:
    static constexpr float StartSeconds = 0.2f;
    static constexpr float FinishSeconds = 0.2f;
    static constexpr float SettleSeconds = 0.7f;  // a finished tool before the tools are released
    static constexpr float CompletionSeconds = 1.5f;
    static constexpr float FingerDepth = 100;
    static constexpr float StitchReach = 2;  // world units between needle and finger that still stitch
    static constexpr int LowestAngle = -30;
    static constexpr int AngleBound = 30;  // excluded
    static constexpr const char* EmptyState = "Empty";
    static constexpr const char* StitchedState = "Stiched";
    static constexpr const char* WoundStates[3] = {"FirstStich", "SecondStich", "ThirdStich"};

    float needleMovementSpeed = 10;
    bool holdingMouseDown = false;
    // Each with the states "Empty" and "Stiched"; its second child is the stitched thread's picture.
    std::vector<Ref<GameObject>> threads;
    int threadsPatched = 0;
    Ref<GameObject> needle;
    glm::vec3 needleStartPosition{0, 0, 0};  // world
    // Its parent is turned by the wound angle.
    Ref<GameObject> woundAnimationHolder;
    TT_RUN_STATIC(Ref<NeedleControls>, needleControls);
    Ref<GameObject> closeButtonFinishedAnimationHolder;
    Ref<HoldItemOverItem> needleItem;

    bool started() const { return gameStarted; }
    int woundAngle(int spot) const { return spot == 0 ? woundAngle1 : woundAngle2; }

    void StartGame();
    void MouseDown();
    void MouseUp();
    void GameCompleted();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;

  private:
    Routine StartRoutine();
    Routine Completion();
    void ShowSpotStitched(GameObject& spot, const HoldItemOverItem& tool);

    bool gameStarted = false;
    int woundAngle1 = 0;
    int woundAngle2 = 0;
    int spotIndex = -1;  // of the tool's active spot among its spots
};

}  // namespace tt
