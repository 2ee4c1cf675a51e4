#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"

namespace tt {

class HoldItemOverItem;
class Image;

// The magic potion panel: three mission slots show which potions are wanted, and the child pours
// bottles into the blender. A wanted bottle fills its slot; any other one makes the mission
// reshuffle. With every slot filled the tool the panel belongs to is won for the level. A button
// makes the missing potions by itself. Closing and reopening the panel keeps where the game stands.
class MagicPotionManager : public Behaviour<MagicPotionManager> {
  public:
    static constexpr int KindCount = 8;
    static constexpr int SlotCount = 3;
    // Played by the slots' common parent when the mission changes.
    static constexpr const char* SwapMissionPotions = "SwapMissionPotions";

    // The three mission slots; their common parent plays "SwapMissionPotions".
    std::vector<Ref<GameObject>> missionItems;
    // By potion kind: the picture a slot shows.
    std::vector<SpritePtr> allPotions;
    // By potion kind: the bottle whose potionIndex is that kind.
    std::vector<Ref<GameObject>> potionObjects;
    std::vector<int> indices;      // kinds free for the next draw
    std::vector<int> usedIndices;  // kinds of the mission shown
    float potionsDraggingSpeed = 20;
    bool firstTimeStarted = false;
    bool pouringSequenceStarted = false;
    Ref<Image> liquidImage1;
    Ref<Image> liquidImage2;
    Ref<Image> liquidImage3;
    Ref<GameObject> liquidParticle;
    Ref<GameObject> puffParticleHolder;
    Ref<GameObject> potionPouringPosition;
    Ref<GameObject> closeButton;
    Ref<HoldItemOverItem> item;
    Ref<GameObject> clickBlocker;
    Ref<GameObject> blender;
    Ref<GameObject> closeButtonFinishedAnimationHolder;
    bool makingPotionAutomatically = false;
    bool gameFinished = false;
    Ref<GameObject> makePotionAutomaticallyButton;
    Ref<Image> potionLockImage;
    SpritePtr potionAutoUnlockedSprite;

    TT_RUN_STATIC(Ref<MagicPotionManager>, magicPotionManager);

    bool gameStarted() const { return gameStarted_; }

    void StartGame();
    void CheckIfPotionIsMission(int index);
    void CheckIfGameIsFinished();
    void ChangeLiquidColor(glm::vec4 color);
    void RestartMissionPotions();
    void GameCompleted();
    void OnMiniGameClosed();
    void BlockClicks();
    void UnblockClicks();
    void MakePotionAutomatically();
    // Switches the close button's clicks on or off.
    void SetCloseButtonInteractable(bool interactable);

    void OnEnable() override;

    static void DeclareCalls(CallTable& t);
    void DeclareNames(NameCheck& names) const override;

  private:
    Routine StartRoutine();
    Routine MissionReshuffle();
    void DrawMission();
    Routine LiquidBlend(glm::vec4 color);
    Routine AutomaticMaking();
    Routine Completion();

    bool gameStarted_ = false;
};

}  // namespace tt
