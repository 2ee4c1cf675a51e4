/*
 * Tests that drive two mini-games inside a real level scene and then read the outcome from the
 * level's quest counts, the tools' done flags and the animator states. Two tests hand autoplay
 * items to a player component, whose `played` result stays empty until it ends, and step frames
 * until that happens or a frame budget runs out. The third opens the panels directly, sends random
 * pointer input and compares the games' counters with what the scene objects show. The games are
 * reached through static instance pointers, so they are looked up after their panel has been
 * played or opened.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/ScriptedPointer.h"
#include "engine/ui/Text.h"
#include "game/autoplay/Finger.h"
#include "game/autoplay/GameToolPlayer.h"
#include "game/autoplay/PhasePlayer.h"
#include "game/level/LevelManager.h"
#include "game/level/ShippedLevelWorld.h"
#include "game/minigames/bacteria/Bacteria.h"
#include "game/minigames/bacteria/MouthBacteriaItemGameManager.h"
#include "game/minigames/stitching/NeedleControls.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"

// The germ kit's dark mouth and the needle's stitching in the shipped treatment scene, played through
// the finger as a child plays them.

namespace tt {
namespace {

using BacteriaGame = MouthBacteriaItemGameManager;

constexpr int GermKitItem = 22;
constexpr int NeedleItem = 23;

// An empty list counts as not done. `std::all_of` is true for an empty range, so without the first
// test a tool whose flags were never filled would pass as finished.
bool AllOf(const std::vector<bool>& done) {
    return !done.empty() && std::all_of(done.begin(), done.end(), [](bool d) { return d; });
}

// Plays one tool that opens a mini-game with the autoplay player's finger.
class GamePlay : public Behaviour<GamePlay> {
  public:
    // The test sets `item` and `finger` after adding the component, and both must be in place
    // before `Start` runs, because the coroutine reads them at once.
    autoplay::Item item;
    std::shared_ptr<autoplay::Finger> finger;
    // Empty while the coroutine runs, then the outcome of the play. The waiting loop stops on a
    // value and the assertion asks for true, so running out of frames and a failed play both fail
    // the test.
    std::optional<bool> played;
    void Start() override { StartCoroutine(Run()); }

  private:
    Routine Run() { played = co_await autoplay::PlayMiniGameTool(runtime(), *finger, item); }
};

class MiniGamesInLevelTest : public test::ShippedLevelWorld {
  protected:
    // The index counts from zero: 6 opens what the tests call patient 7.
    LevelManager& OpenTreatment(int patient) { return OpenLevel(patient, true); }
    // Plays the items of `phase` whose objects `pick` takes, to their end.
    bool PlayItems(LevelManager& level, int phase, const std::function<bool(const GameObject&)>& pick) {
        auto& play = rt().CreateObject("ItemsPlay").AddComponent<test::PagePlay>();
        // Items are filtered by page, by the rotten tooth flag and by the caller's predicate, and
        // are queued in the order in which `FindItems` gives them.
        for (const autoplay::Item& item : autoplay::FindItems(level))
            if (item.phase == phase && !item.rottenToothTool && pick(item.object.Require()))
                play.items.push_back(item);
        // A predicate that takes nothing gives false, so a test cannot pass by playing an empty
        // list.
        if (play.items.empty()) return false;
        // The finger is made on first use and kept in the fixture, so a later call goes on with
        // the same pointer.
        if (!finger)
            finger =
                std::make_shared<autoplay::Finger>(rt(), std::make_shared<ScriptedPointer>(*systems.input));
        play.finger = finger;
        // The budget is 60 * 120 = 7200 frames. If it runs out, `played` is still empty, which
        // differs from an optional holding true, and the call returns false.
        for (int frame = 0; frame < 60 * 120 && !play.played; ++frame) Frames(1);
        return play.played == std::optional<bool>(true);
    }
    void NextPage(LevelManager& level) {
        Tap(*level.nextPhaseButton);
        Seconds(1.5);
    }
    // For tools listed in the level itself. The result of `GetComponent` is dereferenced directly,
    // so the item must carry a `HoldItemOverItem`.
    HoldItemOverItem& Tool(LevelManager& level, int item) {
        return *level.allItems.at(std::size_t(item))->GetComponent<HoldItemOverItem>();
    }
    // Sub-items are found by their path below the germ kit, for example "SubItems/Torch", and not
    // by an index into `allItems`.
    HoldItemOverItem& SubItem(LevelManager& level, const char* name) {
        return *level.allItems.at(GermKitItem)
                    ->transform()
                    .Find(std::string("SubItems/") + name)
                    ->gameObject()
                    .GetComponent<HoldItemOverItem>();
    }
    MenuManager& Menus(LevelManager& level) { return level.menuManager.Require(); }

    std::shared_ptr<autoplay::Finger> finger;
};

TEST_F(MiniGamesInLevelTest,
       BothGamesAreWonInTheTreatmentAndTheLastWinOfTheMiddlePageShowsOnlyTheNextPhaseButton) {
    // Patient 7: the kit and the needle on the second page, of three, beside the sponge and the laser.
    LevelManager& level = OpenTreatment(6);
    ASSERT_TRUE(PlayItems(level, 0, [](const GameObject&) { return true; })) << h->Log();
    NextPage(level);
    ASSERT_EQ(level.currentPhase, 1);
    const GameObject& kit = level.allItems.at(GermKitItem).Require();
    const GameObject& needle = level.allItems.at(NeedleItem).Require();
    // The needle is held back so that the page stays one tool short of its end. This lets the
    // arrow be checked both before and after the win that completes the page.
    ASSERT_TRUE(PlayItems(level, 1, [&](const GameObject& o) { return &o != &needle; })) << h->Log();

    // The dark mouth was won: every bacterium squashed, the torch, its sister and the kit done, the
    // kit counted once, the panel closed and the tools free again.
    HoldItemOverItem& torch = SubItem(level, "Torch");
    const BacteriaGame& game = BacteriaGame::gameManager.Require();
    EXPECT_EQ(BacteriaGame::points, game.pointsForLevelComplete);
    EXPECT_EQ(game.bacteriasNumberHolder->text, "0");
    const Transform& bugs = game.rootObjectsForBacterias->transform();
    // Keeps the loop below from passing on an empty root.
    ASSERT_GE(bugs.childCount(), 8);
    // The animator sits on a bacterium's first child. Children that were never tapped are checked
    // too, since winning puts them in the squashed state as well.
    for (int i = 0; i < bugs.childCount(); ++i)
        EXPECT_TRUE(bugs.GetChild(i)->GetChild(0)->gameObject().GetComponent<Animator>()->IsInState(
            BacteriaGame::SquashedState));
    EXPECT_TRUE(AllOf(torch.itemsDone));
    EXPECT_TRUE(AllOf(SubItem(level, "Rinse").itemsDone));
    EXPECT_TRUE(AllOf(kit.GetComponent<HoldItemOverItem>()->itemsDone));
    EXPECT_EQ(level.phaseQuestsCompleted[1], 3) << "the sponge, the laser and the kit";
    EXPECT_FALSE(Menus(level).popupOpened);
    EXPECT_FALSE(torch.itemPopup->activeSelf());
    EXPECT_TRUE(needle.GetComponent<ItemDragScript>()->enabled()) << "the tools are free again";
    // The same animator is read again after the stitching, where the pulse is expected.
    const Animator& arrow = *level.nextPhaseButton->GetComponent<Animator>();
    EXPECT_FALSE(arrow.IsInState("NextPhaseButtonPulse")) << "the page has work left";

    // The needle's stitching ends the page: the next-phase button, and no next-patient offer yet.
    ASSERT_TRUE(PlayItems(level, 1, [&](const GameObject& o) { return &o == &needle; })) << h->Log();
    const NeedleControls& stitches = NeedleControls::needleControls.Require();
    EXPECT_EQ(stitches.threadsPatched, 3);
    HoldItemOverItem& needleTool = Tool(level, NeedleItem);
    EXPECT_TRUE(AllOf(needleTool.itemsDone));
    const GameObject& spot = needleTool.targetItems.at(0).Require();
    // The look holds two images told apart by position: child 0 is the open scratch and child 1
    // the stitches. Stitching shows in their enabled flags, not in the objects being active.
    const Transform& look = spot.transform().GetChild(0)->transform();
    EXPECT_FALSE(look.GetChild(0)->gameObject().GetComponent<Image>()->enabled()) << "the scratch is closed";
    EXPECT_TRUE(look.GetChild(1)->gameObject().GetComponent<Image>()->enabled()) << "and shows its stitches";
    // The three quests counted before, plus the needle.
    EXPECT_EQ(level.phaseQuestsCompleted[1], 4);
    EXPECT_TRUE(level.nextPhaseButton->activeSelf());
    EXPECT_TRUE(arrow.IsInState("NextPhaseButtonPulse"));
    EXPECT_FALSE(level.nextPatientButton->activeSelf());
    EXPECT_FALSE(Menus(level).popupOpened);

    // The treatment goes on to the photo.
    NextPage(level);
    EXPECT_EQ(level.currentPhase, 2);
    EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
}

// Patient 8: the torch's dark mouth won before its sister, the rinse cup, is used: only the torch is
// done, and the kit waits; the rinse cup then finishes the kit, which counts once.
TEST_F(MiniGamesInLevelTest, TheDarkMouthWonBeforeItsSisterMarksOnlyTheTorch) {
    LevelManager& level = OpenTreatment(7);
    HoldItemOverItem& torch = SubItem(level, "Torch");
    HoldItemOverItem& rinse = SubItem(level, "Rinse");
    HoldItemOverItem& kit = Tool(level, GermKitItem);
    auto& play = rt().CreateObject("GamePlay").AddComponent<GamePlay>();
    // The item is filled by hand instead of being taken from `FindItems`, so that this run plays
    // the torch alone and leaves the rinse cup untouched.
    play.item.object = &torch.gameObject();
    play.item.hold = torch;
    finger = std::make_shared<autoplay::Finger>(rt(), std::make_shared<ScriptedPointer>(*systems.input));
    play.finger = finger;
    for (int frame = 0; frame < 60 * 60 && !play.played; ++frame) Frames(1);
    ASSERT_EQ(play.played, std::optional<bool>(true)) << h->Log();
    const BacteriaGame& game = BacteriaGame::gameManager.Require();
    EXPECT_EQ(BacteriaGame::points, game.pointsForLevelComplete);
    EXPECT_TRUE(AllOf(torch.itemsDone));
    // The kit's own flags wait for both sub-items, so the torch's win must not reach them yet.
    EXPECT_FALSE(AllOf(kit.itemsDone));
    EXPECT_EQ(level.phaseQuestsCompleted[0], 0) << "nothing counted yet";
    EXPECT_FALSE(game.closeButtonFinishedAnimationHolder->activeSelf());
    EXPECT_FALSE(kit.gameObject().transform().Find("Button")->GetChild(0)->gameObject().activeSelf());

    // The cup goes through the page player instead of the mini-game coroutine, but with the same
    // finger as the torch.
    auto& rinsePlay = rt().CreateObject("ItemsPlay").AddComponent<test::PagePlay>();
    autoplay::Item cup;
    cup.object = &rinse.gameObject();
    cup.hold = rinse;
    rinsePlay.items = {cup};
    rinsePlay.finger = finger;
    for (int frame = 0; frame < 60 * 60 && !rinsePlay.played; ++frame) Frames(1);
    ASSERT_EQ(rinsePlay.played, std::optional<bool>(true)) << h->Log();
    EXPECT_TRUE(AllOf(kit.itemsDone));
    EXPECT_TRUE(kit.gameObject().transform().Find("Button")->GetChild(0)->gameObject().activeSelf());
    EXPECT_EQ(level.phaseQuestsCompleted[0], 1) << "the kit, once";
    EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
}

// Random taps, presses and drags all over each open panel, fast, for a while: nothing fails, the
// counts stay whole, and what is shown agrees with them.
TEST_F(MiniGamesInLevelTest, RandomTouchesOnEachOpenPanelNeverFail) {
    LevelManager& level = OpenTreatment(6);
    // The first page is left unplayed, as only the second page's two tools matter here.
    NextPage(level);
    HoldItemOverItem& torch = SubItem(level, "Torch");
    HoldItemOverItem& needleTool = Tool(level, NeedleItem);
    // Both panels are exercised in one level, one after the other, so the first has to be closed
    // at the end of its round.
    for (HoldItemOverItem* opener : {&torch, &needleTool}) {
        SCOPED_TRACE(opener->gameObject().name());
        // As the tool does when it reaches its spot.
        opener->activeGameobject = opener->targetItems.at(0);
        Menus(level).ShowPopUpMenu(opener->itemPopup.get());
        Seconds(1.5);
        Random& random = rt().random();
        // Presses start inside x 40 to 680 and y 200 to 1180, a margin within the 720 by 1280 area
        // that drags are clamped to.
        auto somewhere = [&] {
            return glm::vec2(random.Range(40.0f, 680.0f), random.Range(200.0f, 1180.0f));
        };
        // The limit is 30 seconds of game time, so the waits inside the loop use it up too.
        const double until = rt().time().time + 30;
        while (rt().time().time < until) {
            if (random.Range(0, 3) == 0) {
                pointer->Tap(somewhere());
                Frames(random.Range(1, 10));
                continue;
            }
            pointer->Press(somewhere());
            Frames(1);
            const int moves = random.Range(0, 60);
            for (int m = 0; m < moves; ++m) {
                // A step moves at most 60 on each axis from the present position. From (700, 30) a
                // step of (50, -50) would reach (750, -20) and is held at (720, 0).
                pointer->MoveTo(glm::clamp(
                    pointer->position() + glm::vec2(random.Range(-60.0f, 60.0f), random.Range(-60.0f, 60.0f)),
                    glm::vec2(0, 0), glm::vec2(720, 1280)));
                Frames(1);
            }
            pointer->Release();
            Frames(random.Range(1, 20));
            // A tap skips this check through `continue`, so a panel closed by a tap is opened
            // again only after a later drag.
            if (!Menus(level).popupOpened) {
                // The close button was hit: open it again, as the tool would.
                Seconds(1.5);
                Menus(level).ShowPopUpMenu(opener->itemPopup.get());
                Seconds(1.5);
            }
        }
        // A missing game is allowed here and skips the checks. The comparison with `opener` is
        // needed because the pointer is static and may still be set during the needle's round.
        if (const BacteriaGame* game = BacteriaGame::gameManager.get(); game && opener == &torch) {
            EXPECT_LE(BacteriaGame::points, game->pointsForLevelComplete);
            EXPECT_EQ(BacteriaGame::points, std::floor(BacteriaGame::points));
            // With 5 points needed and 2 made, the text has to be "3".
            EXPECT_EQ(game->bacteriasNumberHolder->text,
                      std::to_string(int(game->pointsForLevelComplete - BacteriaGame::points)));
            int squashed = 0;
            const Transform& bugs = game->rootObjectsForBacterias->transform();
            // Counts the bacteria that were really tapped. A win changes the look of the others
            // without setting `squashed()`, so this sum still matches the points.
            for (int i = 0; i < bugs.childCount(); ++i)
                squashed += bugs.GetChild(i)->gameObject().GetComponent<Bacteria>()->squashed();
            EXPECT_EQ(float(squashed), BacteriaGame::points);
        }
        if (const NeedleControls* stitches = NeedleControls::needleControls.get();
            stitches && opener == &needleTool) {
            int stitched = 0;
            // A thread's second child is active once it is stitched, so the active ones must add
            // up to the game's own count.
            for (const auto& t : stitches->threads)
                stitched += t->transform().GetChild(1)->gameObject().activeSelf();
            EXPECT_LE(stitches->threadsPatched, 3);
            EXPECT_EQ(stitched, stitches->threadsPatched);
        }
        // The last random touch may have closed the panel already, so it is closed only if open.
        if (Menus(level).popupOpened) Menus(level).ClosePopUpMenu(opener->itemPopup.get());
        Seconds(2);
        EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
    }
}

}  // namespace
}  // namespace tt
