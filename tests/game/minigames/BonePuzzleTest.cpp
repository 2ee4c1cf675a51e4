#include <gtest/gtest.h>

#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "game/minigames/ToolWorld.h"
#include "game/minigames/bonepuzzle/BonePartScript.h"
#include "game/minigames/bonepuzzle/BonePuzzleManager.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemGame.h"

namespace tt {
namespace {

// A small bone puzzle over the treatment: two pieces in a tray, their two slots above, the X-ray tool
// that opened it standing on its spot, and the panel's close button.
class BonePuzzleTest : public test::ToolWorld {
  protected:
    static constexpr float Speed = 12;

    void SetUp() override {
        Build([this] {
            GameObject& spot = Spot("BrokenBone", {0, 0});
            GameObject& tool = Item("XRay", {-200, 0});
            xray = &tool.AddComponent<HoldItemOverItem>();
            xray->allTargetItems = {spot};
            xray->targetItemsCountMin = xray->targetItemsCountMax = 1;
            xray->finishedUsingItemMarkHolder = kit::Node(tool.transform(), "DoneMark");
            xray->finishedUsingItemMarkHolder->AddComponent<Animator>(
                test::States("DoneMark", {"DoneMarkHidden", "ItemDoneAnimation"}));

            panel = &kit::Stretch(canvas->transform(), "BonePanel");
            panel->SetActive(false);
            panel->AddComponent<ItemGame>().partOfPhase = true;
            auto& puzzle = panel->AddComponent<BonePuzzleManager>();
            GameObject& board = kit::Stretch(panel->transform(), "Board");
            puzzle.brokenToothAnimator =
                board.AddComponent<Animator>(test::States("Board", {"ToothBroken", "ToothFixed"}));
            for (int i = 1; i <= 2; ++i) {
                GameObject& slot = kit::Node(board.transform(), "Slot" + std::to_string(i),
                                             {i == 1 ? -150.0f : 150.0f, 300}, {120, 120});
                slot.AddComponent<BoxCollider2D>(glm::vec2(100, 100));
                slot.AddComponent<Animator>(test::States("Slot", {"SlotEmpty", "BonesSuccess"}));
                slot.AddComponent<BonePartScript>().boneIndex = i;
                slots.push_back(&slot);
            }
            for (int i = 1; i <= 2; ++i) {
                GameObject& shadow = kit::Node(board.transform(), "Shadow" + std::to_string(i),
                                               {i == 1 ? -150.0f : 150.0f, -200}, {120, 120});
                GameObject& piece = kit::Node(board.transform(), "Piece" + std::to_string(i),
                                              {i == 1 ? -150.0f : 150.0f, -200}, {120, 120});
                kit::AddImage(piece, "");
                auto& box = piece.AddComponent<BoxCollider2D>(glm::vec2(60, 60));
                box.isTrigger = true;
                box.SetEnabled(false);
                piece.AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
                piece.AddComponent<ItemDragScript>().returnToStartPosition = false;
                auto& bone = piece.AddComponent<BonePartScript>();
                bone.part = true;
                bone.boneIndex = i;
                bone.smallImageObject = shadow;
                puzzle.boneParts.push_back(piece);
                pieces.push_back(&piece);
            }
            GameObject& close = kit::Node(panel->transform(), "CloseButton", {250, 500}, {100, 100});
            kit::AddImage(close, "");
            puzzle.closeButton = close.AddComponent<Button>();
            puzzle.closeButtonFinishedAnimationHolder = kit::Node(close.transform(), "Finished");
            puzzle.closeButtonFinishedAnimationHolder->SetActive(false);
            puzzle.rendgenItem = *xray;
            puzzle.maxPoints = 2;
            puzzle.bonePartsReturningSpeed = Speed;
            puzzle.bonePartsDraggingSpeed = 60;  // the piece sits on the finger
            manager = &puzzle;
        });
        xray->SetItemAwake();
        // As the tool leaves it when its spot opened the panel: on the spot, let go and locked.
        xray->activeGameobject = xray->targetItems.at(0);
        xray->GetComponent<ItemDragScript>()->SetEnabled(false);
        panel->SetActive(true);
        Frames(3);
    }

    BonePartScript& Bone(int i) { return *pieces.at(std::size_t(i - 1))->GetComponent<BonePartScript>(); }
    glm::vec3 At(int i) { return pieces.at(std::size_t(i - 1))->transform().localPosition(); }
    void Place(int piece, int slot) {
        PressAndMove(*pieces.at(std::size_t(piece - 1)), ScreenOf(*slots.at(std::size_t(slot - 1))));
        Frames(2);
    }
    Button& Close() { return *manager->closeButton; }

    HoldItemOverItem* xray = nullptr;
    GameObject* panel = nullptr;
    BonePuzzleManager* manager = nullptr;
    std::vector<GameObject*> slots;
    std::vector<GameObject*> pieces;
};

// Let go away from its slot, a piece glides home in steps that grow with the screen's density, and
// stops exactly where it lay.
TEST_F(BonePuzzleTest, ALoosePieceGlidesHomeAtASpeedThatFollowsTheScreenDensity) {
    for (float dpi : {96.0f, 192.0f}) {
        SCOPED_TRACE("dpi " + std::to_string(dpi));
        rt().GetSystem<RenderSystem>()->screen().dpi = dpi;
        const glm::vec3 home = Bone(1).startPosition;
        PressAndMove(*pieces[0], ScreenOf(*pieces[0]) + glm::vec2(300, 150));
        ASSERT_GT(glm::distance(At(1), home), 100);
        Release();
        const glm::vec3 released = At(1);
        Frames(1);
        EXPECT_NEAR(glm::distance(released, home) - glm::distance(At(1), home), Speed * dpi / 96, 0.01);
        Seconds(2);
        EXPECT_EQ(At(1), home);
        EXPECT_FALSE(Bone(1).boneMatched);
    }
}

TEST_F(BonePuzzleTest, APieceOverAnotherPiecesSlotStaysOnTheFingerAndGlidesBackOnRelease) {
    Place(1, 2);
    EXPECT_FALSE(Bone(1).boneMatched);
    EXPECT_EQ(BonePuzzleManager::points, 0);
    EXPECT_NEAR(glm::distance(glm::vec2(ScreenOf(*pieces[0])), ScreenOf(*slots[1])), 0, 2)
        << "the piece stays under the finger";
    EXPECT_EQ(StateOf(*slots[1]->GetComponent<Animator>()), "SlotEmpty");
    Release();
    Seconds(2);
    EXPECT_EQ(At(1), Bone(1).startPosition);
    // Only a held piece reaches a slot: one lying still over it does nothing.
    EXPECT_FALSE(pieces[0]->GetComponent<BoxCollider2D>()->enabled());
}

// The last piece in: the puzzle is tested once the frame is over, the tooth heals 0.2 s later and
// the win is reported, the close button comes back 1.2 s after the start and the tool is let go.
TEST_F(BonePuzzleTest, TheLastPieceCompletesThePuzzleAndReleasesTheXRayTool) {
    Place(1, 1);
    EXPECT_TRUE(Bone(1).boneMatched);
    EXPECT_EQ(pieces[0]->transform().localScale(), glm::vec3(0));
    EXPECT_EQ(StateOf(*slots[0]->GetComponent<Animator>()), "BonesSuccess");
    EXPECT_FALSE(pieces[0]->GetComponent<BonePartScript>()->smallImageObject->activeSelf());
    EXPECT_EQ(Played("BoneMatchedSound"), 1);
    Release();
    EXPECT_EQ(pieces[0]->transform().localScale(), glm::vec3(0)) << "a placed piece stays gone";
    EXPECT_TRUE(Close().interactable) << "one piece of two is not the end";

    pointer->Press(ScreenOf(*pieces[1]));
    // The frame in which the piece reaches its slot ends with the puzzle complete.
    for (int frame = 0; frame < 30 && !Bone(2).boneMatched; ++frame) {
        pointer->MoveTo(glm::mix(ScreenOf(*pieces[1]), ScreenOf(*slots[1]), 0.5f));
        Frames(1);
    }
    ASSERT_TRUE(Bone(2).boneMatched);
    EXPECT_EQ(BonePuzzleManager::points, 2);
    EXPECT_FALSE(Close().interactable);
    EXPECT_EQ(level->phaseQuestsCompleted[0], 0);
    const double start = rt().time().time;
    while (rt().time().time < start + 0.25) Frames(1);
    EXPECT_EQ(StateOf(*manager->brokenToothAnimator), "ToothFixed");
    EXPECT_EQ(level->phaseQuestsCompleted[0], 1);
    EXPECT_TRUE(xray->itemsDone.at(0));
    EXPECT_EQ(StateOf(*xray->finishedUsingItemMarkHolder->GetComponent<Animator>()), "ItemDoneAnimation");
    EXPECT_TRUE(manager->closeButtonFinishedAnimationHolder->activeSelf());
    while (rt().time().time < start + 1.1) Frames(1);
    EXPECT_FALSE(Close().interactable);
    EXPECT_FALSE(xray->GetComponent<ItemDragScript>()->enabled());
    while (rt().time().time < start + 1.3) Frames(1);
    EXPECT_TRUE(Close().interactable);
    const ItemDragScript& drag = *xray->GetComponent<ItemDragScript>();
    EXPECT_TRUE(drag.enabled());
    EXPECT_FALSE(drag.isHoldingItem);
    EXPECT_TRUE(drag.returningToStartPosition);
    Release();

    // Closed and opened again: the puzzle stays solved and reports nothing more.
    panel->SetActive(false);
    Frames(2);
    panel->SetActive(true);
    Seconds(2);
    EXPECT_EQ(BonePuzzleManager::points, 2);
    EXPECT_TRUE(Bone(1).boneMatched);
    EXPECT_EQ(pieces[1]->transform().localScale(), glm::vec3(0));
    EXPECT_EQ(level->phaseQuestsCompleted[0], 1);
    EXPECT_TRUE(Close().interactable);
}

// Closed before it is solved, the panel opens again with the placed pieces where they are.
TEST_F(BonePuzzleTest, AReopenedUnfinishedPuzzleKeepsItsPlacedPieces) {
    Place(2, 2);
    Release();
    panel->SetActive(false);
    Frames(2);
    panel->SetActive(true);
    Seconds(1);
    EXPECT_TRUE(Bone(2).boneMatched);
    EXPECT_EQ(BonePuzzleManager::points, 1);
    Place(1, 1);
    Release();
    Seconds(1.5);
    EXPECT_EQ(level->phaseQuestsCompleted[0], 1);
}

}  // namespace
}  // namespace tt
