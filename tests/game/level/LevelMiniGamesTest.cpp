/*
 * Drives the bone puzzle and the tooth filling with scripted pointer input and checks what they
 * report back to the level. The first two tests share one path: carry the tool onto its spot, play
 * the panel that opens, close it, try the tool on the finished spot again, then let the autoplay
 * finger finish the page. The page's quest count and the lock on the other tools show whether a
 * win was counted once and the treatment was released. The last test sends random strokes at
 * either panel instead. The helpers share one pointer and one running scene, so each releases the
 * pointer and lets frames pass before the next begins.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/input/ScriptedPointer.h"
#include "engine/ui/Button.h"
#include "game/autoplay/Finger.h"
#include "game/autoplay/PhasePlayer.h"
#include "game/level/LevelManager.h"
#include "game/level/ShippedLevelWorld.h"
#include "game/minigames/bonepuzzle/BonePartScript.h"
#include "game/minigames/bonepuzzle/BonePuzzleManager.h"
#include "game/minigames/filling/ToothFillingGame.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"

namespace tt {
namespace {

// Positions in level.allItems, so they must follow any change in the order of that list.
constexpr int XRayItem = 11;
constexpr int FillingItem = 21;
constexpr int BonePatient = 2;     // patient 3
constexpr int FillingPatient = 1;  // patient 2

// The bone puzzle and the tooth filling in the shipped treatment scene, opened by their tools.
class LevelMiniGamesTest : public test::ShippedLevelWorld {
  protected:
    // With true the tests use the tools right away, without tapping OpenMouthButton first.
    LevelManager& Open(int patient) { return OpenLevel(patient, true); }
    // The component is dereferenced unchecked, so the item must be one the open patient keeps.
    HoldItemOverItem& Tool(LevelManager& level, int item) {
        return *level.allItems.at(std::size_t(item))->GetComponent<HoldItemOverItem>();
    }
    // Carries the tool onto its spot and lets go there; the panel has time to open.
    void UseTool(HoldItemOverItem& tool) {
        // Both points are read before the press, because the tool moves with the pointer
        // afterwards.
        const glm::vec2 from = ScreenPointOf(tool.gameObject());
        const glm::vec2 to = ScreenPointOf(tool.targetItems.at(0).Require());
        pointer->Press(from);
        Frames(1);
        // One step a frame: step 3 is 3/15, a fifth of the way, and step 15 lands exactly on the
        // spot.
        for (int step = 1; step <= 15; ++step) {
            pointer->MoveTo(glm::mix(from, to, float(step) / 15));
            Frames(1);
        }
        // The tool rests on the spot for three frames while still held, so the release does not
        // coincide with the arrival.
        Frames(3);
        pointer->Release();
        Seconds(1.5);
    }
    void Drag(glm::vec2 from, glm::vec2 to) {
        pointer->Press(from);
        Frames(1);
        for (int step = 1; step <= 10; ++step) {
            pointer->MoveTo(glm::mix(from, to, float(step) / 10));
            Frames(1);
        }
        Frames(4);
        pointer->Release();
        Frames(2);
    }
    GameObject& Popup(const char* name) { return Get(std::string("Canvas/PopUps/") + name); }
    // Item 3 is the sample for all tools, as it is neither of the two that open a panel here.
    bool ToolsLocked(LevelManager& level) {
        return !Tool(level, 3).GetComponent<ItemDragScript>()->enabled();
    }

    // Pieces and slots carry the same script and lie under one board; the part flag tells them
    // apart and boneIndex pairs them. A piece placed earlier is not skipped, its drag just starts
    // where it lies now.
    void SolvePuzzle(BonePuzzleManager& puzzle) {
        for (const Ref<GameObject>& piece : puzzle.boneParts) {
            const auto& bone = *piece->GetComponent<BonePartScript>();
            const Transform& board = *piece->transform().parent();
            for (int i = 0; i < board.childCount(); ++i) {
                GameObject& slot = board.GetChild(i)->gameObject();
                const auto* s = slot.GetComponent<BonePartScript>();
                if (s && !s->part && s->boneIndex == bone.boneIndex)
                    Drag(ScreenPointOf(*piece), ScreenPointOf(slot));
            }
        }
    }
    // One unbroken stroke through the stars in list order, eight frames between neighbours; the
    // pointer is lifted only after the last star.
    void TraceStars(ToothFillingGame& game) {
        pointer->Press(ScreenPointOf(game.stars.at(0).Require()));
        Frames(2);
        for (std::size_t k = 1; k < game.stars.size(); ++k) {
            const glm::vec2 from = ScreenPointOf(game.stars[k - 1].Require());
            const glm::vec2 to = ScreenPointOf(game.stars[k].Require());
            for (int step = 1; step <= 8; ++step) {
                pointer->MoveTo(glm::mix(from, to, float(step) / 8));
                Frames(1);
            }
        }
        Frames(2);
        pointer->Release();
        Frames(2);
    }
    // The rest of the first page, played by the autoplay finger.
    bool PlayRestOfPage(LevelManager& level) {
        auto& play = rt().CreateObject("PagePlay").AddComponent<test::PagePlay>();
        for (const autoplay::Item& item : autoplay::FindItems(level))
            if (item.phase == 0) play.items.push_back(item);
        // The finger gets a pointer of its own, so the fixture's pointer has to be released by
        // now.
        play.finger =
            std::make_shared<autoplay::Finger>(rt(), std::make_shared<ScriptedPointer>(*systems.input));
        // At most 9000 frames, 150 seconds at 60 a second. The loop tests whether played holds a
        // value, so a failed run ends it as well.
        for (int frame = 0; frame < 60 * 150 && !play.played; ++frame) Frames(1);
        // Both an empty result (out of time) and a false one compare unequal here.
        return play.played == std::optional<bool>(true);
    }
};

TEST_F(LevelMiniGamesTest, TheXRayOpensTheBonePuzzleWhoseWinCountsAndTheTreatmentGoesOn) {
    LevelManager& level = Open(BonePatient);
    HoldItemOverItem& xray = Tool(level, XRayItem);
    GameObject& popup = Popup("BonePuzzlePopup");
    auto& puzzle = *popup.GetComponent<BonePuzzleManager>();
    ASSERT_EQ(xray.targetItems.size(), 1u);

    // Opened and closed early: nothing is done, the tools are free, and the spot opens it again.
    UseTool(xray);
    ASSERT_TRUE(popup.activeSelf()) << h->Log();
    EXPECT_TRUE(ToolsLocked(level));
    // One piece is placed before closing, so that the second opening can show it was kept.
    Drag(ScreenPointOf(*puzzle.boneParts[0]),
         ScreenPointOf(Get("Canvas/PopUps/BonePuzzlePopup/AnimationHolder/Body/Board/BoneSlot1")));
    Tap(puzzle.closeButton->gameObject());
    Seconds(1);
    EXPECT_FALSE(popup.activeSelf());
    EXPECT_FALSE(xray.itemsDone[0]);
    EXPECT_FALSE(ToolsLocked(level));
    Seconds(2);
    UseTool(xray);
    ASSERT_TRUE(popup.activeSelf());
    EXPECT_EQ(BonePuzzleManager::points, 1) << "the placed piece stayed in";

    // Counted from here, so the check needs no assumption about quests finished earlier.
    const int before = level.phaseQuestsCompleted[0];
    SolvePuzzle(puzzle);
    Seconds(0.5);
    EXPECT_EQ(level.phaseQuestsCompleted[0], before + 1);
    EXPECT_TRUE(xray.itemsDone[0]);
    Seconds(1);
    Tap(puzzle.closeButton->gameObject());
    Seconds(1);
    EXPECT_FALSE(popup.activeSelf());
    EXPECT_FALSE(ToolsLocked(level));

    // The finished spot does not open the puzzle again.
    UseTool(xray);
    EXPECT_FALSE(popup.activeSelf());
    EXPECT_EQ(level.phaseQuestsCompleted[0], before + 1);

    ASSERT_TRUE(PlayRestOfPage(level)) << h->Log();
    Seconds(2);
    // Equality also catches a win counted twice, which would overshoot the page's quests.
    EXPECT_EQ(level.phaseQuestsCompleted[0], level.phaseQuests[0]);
    EXPECT_TRUE(level.nextPhaseButton->activeSelf());
    EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
}

TEST_F(LevelMiniGamesTest, TheFillingToolOpensTheFillingWhoseWinCountsAndTheTreatmentGoesOn) {
    LevelManager& level = Open(FillingPatient);
    HoldItemOverItem& filler = Tool(level, FillingItem);
    GameObject& popup = Popup("ToothFillingPopup");
    // Unlike the puzzle's manager, the game sits on the nozzle deep inside the popup.
    auto& game =
        *popup.transform().Find("AnimationHolder/Body/Nozzle")->gameObject().GetComponent<ToothFillingGame>();
    UseTool(filler);
    ASSERT_TRUE(popup.activeSelf()) << h->Log();
    EXPECT_TRUE(ToolsLocked(level));

    const int before = level.phaseQuestsCompleted[0];
    TraceStars(game);
    EXPECT_TRUE(game.fillingAnimationHolder->IsInState(ToothFillingGame::FillingAnimation));
    // The spot is marked done first and the quest follows: not yet counted after 2.5 seconds,
    // counted after 3.5.
    Seconds(2.5);
    EXPECT_EQ(level.phaseQuestsCompleted[0], before) << "reported at the end of the closing";
    EXPECT_TRUE(filler.itemsDone[0]);
    Seconds(1);
    EXPECT_EQ(level.phaseQuestsCompleted[0], before + 1);
    Tap(game.closeFillingWindowButton->gameObject());
    Seconds(1);
    EXPECT_FALSE(popup.activeSelf());
    EXPECT_FALSE(ToolsLocked(level));

    UseTool(filler);
    EXPECT_FALSE(popup.activeSelf()) << "a filled tooth is not opened again";
    EXPECT_EQ(level.phaseQuestsCompleted[0], before + 1);

    ASSERT_TRUE(PlayRestOfPage(level)) << h->Log();
    Seconds(2);
    EXPECT_EQ(level.phaseQuestsCompleted[0], level.phaseQuests[0]);
    EXPECT_TRUE(level.nextPhaseButton->activeSelf());
    EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
}

// A child who presses, drags and scrubs anywhere on an open panel, fast, for a while: nothing
// fails, and the phase never counts more than it has.
TEST_F(LevelMiniGamesTest, RandomPressesAndDragsOnAnOpenPanelNeverFail) {
    struct Case {
        int patient;
        int item;
        const char* popup;
    };
    for (const Case& c : {Case{BonePatient, XRayItem, "BonePuzzlePopup"},
                          Case{FillingPatient, FillingItem, "ToothFillingPopup"}}) {
        SCOPED_TRACE(c.popup);
        LevelManager& level = Open(c.patient);
        Random& random = rt().random();
        const double until = rt().time().time + 40;
        while (rt().time().time < until) {
            // A random press may close the panel. The tool is used again only once the panel is
            // hidden and no other popup is up.
            if (!Popup(c.popup).activeSelf() && !Manager().popupOpened) UseTool(Tool(level, c.item));
            const glm::vec2 at(random.Range(0.0f, 720.0f), random.Range(0.0f, 1280.0f));
            // A point such as (100, 1200) is dropped and drawn anew without a frame passing; (200,
            // 1200) is kept.
            if (at.x < 170 && at.y > 1110) continue;  // not the pause button
            pointer->Press(at);
            Frames(1);
            const int moves = random.Range(0, 60);
            for (int m = 0; m < moves; ++m) {
                // Moves are relative and unbounded, so a stroke may leave the screen; only its
                // start is limited.
                pointer->MoveTo(pointer->position() +
                                glm::vec2(random.Range(-40.0f, 40.0f), random.Range(-40.0f, 40.0f)));
                Frames(1);
            }
            pointer->Release();
            Frames(random.Range(1, 20));
            EXPECT_LE(level.phaseQuestsCompleted[0], level.phaseQuests[0]);
        }
        EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
        // Emptied so that errors from one panel are not reported again under the next.
        h->log.Clear();
    }
}

}  // namespace
}  // namespace tt
