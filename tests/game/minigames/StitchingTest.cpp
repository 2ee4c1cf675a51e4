/*
 * Drives the stitching panel with a simulated finger and checks what it leaves behind in thread
 * looks, animator states, sounds and the level's counts. A test runs BuildPanel, then OpenPanel,
 * then Touch: the finger passes over thread ends, the needle follows it, and the needle's meetings
 * with the end triggers make the stitches. The scene's pointers live in the fixture, and building
 * again appends to the thread list, so a test that builds more than once clears that list first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "game/minigames/ToolWorld.h"
#include "game/minigames/stitching/NeedleControls.h"
#include "game/minigames/stitching/NeedleScript.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemGame.h"

namespace tt {
namespace {

// The stitching panel of the tool "NeedleTool", which works two wound spots: the wound with three
// threads across it, each with its ends above and below, and the needle on the left.
class StitchingTest : public test::ToolWorld {
  protected:
    // Positions are local to the turning node. Thread 3, for example, has its first end at (120,
    // 90) and its second at (120, -90) until the panel turns the wound.
    static constexpr float ThreadX[3] = {-120, 0, 120};
    static constexpr float EndY = 90;

    // A wound spot: first child the open and stitched looks, then its picture and effect.
    GameObject& WoundSpot(const std::string& name, glm::vec2 at) {
        GameObject& spot = Spot(name, at);
        GameObject& look = kit::Stretch(spot.transform(), "WoundLook");
        // The spot already has other children, so the look is moved in front of them. The
        // finishing test reaches it as child 0, and the open and stitched pictures as its children
        // 0 and 1.
        look.transform().SetAsFirstSibling();
        kit::AddImage(kit::Stretch(look.transform(), "Open"), "");
        kit::AddImage(kit::Stretch(look.transform(), "Stitched"), "").SetEnabled(false);
        return spot;
    }
    // Each state is a very short clip with one key at time 0 that switches the child "Stitched" on
    // or off. Playing a state therefore leaves a mark that Stitched() can read from the scene.
    static ControllerPtr ThreadStates() {
        auto c = std::make_shared<AnimatorController>("Thread");
        c->AddState(NeedleControls::EmptyState,
                    ClipBuilder(NeedleControls::EmptyState, 0.01f).Active("Stitched", {{0, false}}).Build());
        c->AddState(
            NeedleControls::StitchedState,
            ClipBuilder(NeedleControls::StitchedState, 0.01f).Active("Stitched", {{0, true}}).Build());
        return c;
    }

    void BuildPanel(int phases = 1, int quests = 1, int spots = 1) {
        Build(
            [&, spots] {
                GameObject& toolObject = Item("NeedleTool", {0, 0});
                tool = &toolObject.AddComponent<HoldItemOverItem>();
                tool->anim =
                    toolObject.AddComponent<Animator>(test::States("NeedleTool", {"NeedleToolIdle"}));
                // Spots stand 300 apart: index 0 at x = -150, index 1 at x = 150.
                for (int i = 0; i < spots; ++i)
                    tool->allTargetItems.push_back(
                        WoundSpot("Wound" + std::to_string(i + 1), {-150.0f + 300 * float(i), 0}));
                // Equal bounds leave nothing to chance in the number of spots, so tests can rely
                // on targetItems.at(0), and on at(1) when they build two.
                tool->targetItemsCountMin = tool->targetItemsCountMax = spots;
                tool->buttonsHolder = *buttons;
                tool->playFinishedItemUsingParticle = true;
                tool->hideTargetGraphics = true;
                // The tool is configured before it is woken. The targetItems list that the tests
                // read is not filled by hand here; allTargetItems is what the tool gets to draw
                // from.
                tool->SetItemAwake();
                toolObject.GetComponent<ItemDragScript>()->ItemDragAwake();

                panel = popup;
                Transform& body = *panel->transform().Find("AnimationHolder/Body");
                GameObject& board = kit::Stretch(body, "Board");
                kit::AddImage(board, "");
                // Wound and threads share this parent, so one rotation swings them together with
                // the thread ends. The needle hangs from the board instead and has a rotation of
                // its own.
                GameObject& turn = kit::Node(board.transform(), "WoundTurn");
                wound = &kit::Node(turn.transform(), "Wound", {0, 0}, {300, 200});
                wound->AddComponent<Animator>(test::States(
                    "Wound", {NeedleControls::EmptyState, "FirstStich", "SecondStich", "ThirdStich"}));
                for (int t = 0; t < 3; ++t) {
                    const std::string n = std::to_string(t + 1);
                    GameObject& thread =
                        kit::Node(turn.transform(), "Thread" + n, {ThreadX[t], 0}, {20, 200});
                    // The order of these children matters: Stitched() takes child 1, so "Loose"
                    // has to come first and the colliders after both.
                    kit::Node(thread.transform(), "Loose");
                    kit::Node(thread.transform(), "Stitched").SetActive(false);
                    for (auto [end, y] : {std::pair{"1", EndY}, std::pair{"2", -EndY}}) {
                        // The name is thread number, then end number: the upper end of thread 2 is
                        // "Collider21" at y = 90, the lower one "Collider22" at y = -90. End()
                        // puts the same name together to find it.
                        GameObject& e = kit::Node(thread.transform(), "Collider" + n + end, {0, y}, {30, 30});
                        e.AddComponent<BoxCollider2D>(glm::vec2(30, 30)).isTrigger = true;
                    }
                    thread.AddComponent<Animator>(ThreadStates());
                    threads.push_back(&thread);
                }
                needle = &kit::Node(board.transform(), "Needle", {-250, 0}, {40, 40});
                needle->AddComponent<BoxCollider2D>(glm::vec2(20, 20)).isTrigger = true;
                // Of the colliders built here the needle alone gets a body. It is kinematic, so it
                // is moved by code and not by forces.
                needle->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
                script = &needle->AddComponent<NeedleScript>();
                GameObject& close = kit::Node(body, "CloseButton", {250, 250}, {80, 80});
                closeFinished = &kit::Node(close.transform(), "Finished");

                board.AddComponent<ItemGame>();
                game = &board.AddComponent<NeedleControls>();
                // Fast enough for the needle to keep up with the finger during the few frames
                // Touch spends on each end. The lagging test lowers it to 3.
                game->needleMovementSpeed = 60;
                for (GameObject* t : threads) game->threads.push_back(*t);
                game->needle = *needle;
                game->woundAnimationHolder = *wound;
                game->closeButtonFinishedAnimationHolder = *closeFinished;
                game->needleItem = *tool;
            },
            phases, quests);
        // A world position, so it is read only after the needle has its place under the board.
        game->needleStartPosition = needle->transform().position();
        // No test here drags the tool onto a wound, so the spot being worked is set by hand before
        // the panel opens.
        tool->activeGameobject = tool->targetItems.at(0);
    }
    // The 1.3 s outlast the panel's opening and the short wait after which the game resets its
    // threads. A touch made earlier could be wiped out by that reset.
    void OpenPanel() {
        level->menuManager->ShowPopUpMenu(panel);
        Seconds(1.3);
    }
    // Thread and end both count from 1: End(2, 1) takes threads[1] and looks up "Collider21". A
    // thread number out of range throws.
    GameObject& End(int thread, int end) {
        return threads.at(std::size_t(thread - 1))
            ->transform()
            .Find("Collider" + std::to_string(thread) + std::to_string(end))
            ->gameObject();
    }
    // The finger goes down beside the wound and visits the ends in turn, held all the while.
    void Touch(std::initializer_list<std::pair<int, int>> ends) {
        pointer->Press(ScreenOf(*needle));
        Frames(2);
        for (auto [thread, end] : ends) {
            pointer->MoveTo(ScreenOf(End(thread, end)));
            Play();
            // The needle only follows the finger, so it needs these frames to reach the end before
            // the finger moves on.
            Frames(3);
        }
        // Off the wound before letting go, so that a later touch begins afresh.
        pointer->MoveTo(ScreenOf(*threads[0]) + glm::vec2(-130, 0));
        Play();
        Frames(3);
        Release();
    }
    bool Stitched(int thread) {
        return threads.at(std::size_t(thread - 1))->transform().GetChild(1)->gameObject().activeSelf();
    }
    // Looks at the current phase alone, so a test that changes currentPhase must do so before the
    // tool is finished.
    int Completed() const { return level->phaseQuestsCompleted.at(std::size_t(level->currentPhase)); }

    HoldItemOverItem* tool = nullptr;
    GameObject* panel = nullptr;
    GameObject* wound = nullptr;
    std::vector<GameObject*> threads;
    GameObject* needle = nullptr;
    NeedleScript* script = nullptr;
    GameObject* closeFinished = nullptr;
    NeedleControls* game = nullptr;
};

TEST_F(StitchingTest, EndsOutOfOrderAreIgnoredAndAFirstEndStartsTheStitchAfresh) {
    BuildPanel();
    OpenPanel();
    ASSERT_TRUE(game->started());
    // Another thread's second end does not break a stitch under way.
    Touch({{1, 1}, {2, 2}, {1, 2}});
    // The stitch begun at thread 1 survives the visit to 2-2, so reaching 1-2 still completes it.
    EXPECT_TRUE(Stitched(1));
    EXPECT_EQ(game->threadsPatched, 1);
    EXPECT_EQ(StateOf(*wound->GetComponent<Animator>()), "FirstStich");
    EXPECT_EQ(Played("WoundStichedSound"), 1);

    // Another first end replaces the start.
    Touch({{2, 1}, {3, 1}, {2, 2}});
    EXPECT_FALSE(Stitched(2));
    // This is a separate touch, so the start made at 3-1 is also shown to outlast lifting the
    // finger.
    Touch({{3, 2}});
    EXPECT_TRUE(Stitched(3)) << "the stitch begun at the third thread's first end";

    // A stitched thread again plays nothing and counts nothing.
    Touch({{1, 1}, {1, 2}});
    EXPECT_EQ(game->threadsPatched, 2);
    EXPECT_EQ(Played("WoundStichedSound"), 2);
    EXPECT_EQ(StateOf(*wound->GetComponent<Animator>()), "SecondStich");
}

TEST_F(StitchingTest, TheWoundShowsItsStitchesInTheOrderStitchedWhicheverThreads) {
    BuildPanel();
    OpenPanel();
    std::vector<std::string> shown;
    // The wound's state follows the number of stitches made, not the thread: thread 3 gives
    // "FirstStich", thread 1 "SecondStich" and thread 2 "ThirdStich".
    for (int thread : {3, 1, 2}) {
        Touch({{thread, 1}, {thread, 2}});
        shown.push_back(StateOf(*wound->GetComponent<Animator>()));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"FirstStich", "SecondStich", "ThirdStich"}));
}

TEST_F(StitchingTest, ANeedleLaggingMoreThanTwoUnitsBehindTheFingerCannotStitch) {
    // The first pass is the control: the same start with a fast needle does stitch, so the failure
    // in the second pass comes from the lag.
    for (bool lagging : {false, true}) {
        SCOPED_TRACE(lagging);
        threads.clear();
        BuildPanel();
        OpenPanel();
        // The stitch begins at the first end, with the needle on the finger.
        pointer->Press(ScreenOf(End(1, 1)));
        Frames(3);
        ASSERT_EQ(script->lastColliderName, "Collider11");
        // Then the finger leaps far below the wound and the needle follows, fast or slowly, across the
        // second end.
        game->needleMovementSpeed = lagging ? 3 : 60;
        // When lagging, the finger stops 420 below the end, so the slow needle crosses the end
        // while still far behind. Were the finger to rest on the end itself, the needle would
        // catch up there and stitch after all.
        pointer->MoveTo(ScreenOf(End(1, 2)) + glm::vec2(0, lagging ? -420 : 0));
        Play();
        Seconds(3);
        Release();
        EXPECT_EQ(Stitched(1), !lagging);
    }
}

TEST_F(StitchingTest, TheWoundAnglesAreDrawnOnceAPanelAndTurnTheFirstTwoSpots) {
    std::vector<int> seen;
    for (int seed = 1; seed <= 40; ++seed) {
        // Seeded before building and opening, so whichever of the two draws the angles, a seed
        // gives the same pair on each run.
        rt().random().Seed(std::uint64_t(seed));
        threads.clear();
        BuildPanel(1, 1, 2);
        OpenPanel();
        const int first = game->woundAngle(0);
        const int second = game->woundAngle(1);
        for (int a : {first, second}) {
            EXPECT_GE(a, -30);
            EXPECT_LE(a, 29);
            seen.push_back(a);
        }
        Transform& turn = *wound->transform().parent();
        EXPECT_NEAR(glm::degrees(glm::eulerAngles(turn.localRotation()).z), float(first), 0.01);
        // Reopening costs seconds of simulated time, so just seeds 1 to 3 go through it; the
        // others only add angles to the sample.
        if (seed > 3) continue;
        // Reopened on the second spot: the same angles, the second one turns it.
        level->menuManager->ClosePopUpMenu(panel);
        Seconds(1.5);
        tool->activeGameobject = tool->targetItems.at(1);
        OpenPanel();
        EXPECT_EQ(game->woundAngle(0), first);
        EXPECT_EQ(game->woundAngle(1), second);
        EXPECT_NEAR(glm::degrees(glm::eulerAngles(turn.localRotation()).z), float(second), 0.01);
        // The needle is turned half a circle further than the wound, and the sum is brought back
        // to at most 180: a wound at 20 gives 200, hence -160, while one at -10 gives 170.
        EXPECT_NEAR(glm::degrees(glm::eulerAngles(needle->transform().localRotation()).z),
                    float(second + 180 > 180 ? second + 180 - 360 : second + 180), 0.01);
    }
    // Forty seeds with two angles each give 80 draws. Values beyond -20 and 20 show that the range
    // is really used and not just respected.
    EXPECT_LT(*std::min_element(seen.begin(), seen.end()), -20);
    EXPECT_GT(*std::max_element(seen.begin(), seen.end()), 20);
}

TEST_F(StitchingTest, EveryOpeningStartsAfreshAfterItsShortWait) {
    BuildPanel();
    OpenPanel();
    Touch({{1, 1}, {1, 2}});
    ASSERT_EQ(game->threadsPatched, 1);
    level->menuManager->ClosePopUpMenu(panel);
    Seconds(1.5);
    level->menuManager->ShowPopUpMenu(panel);
    Frames(2);
    // The finished mark is already off in the first frames, whereas the stitch count keeps its old
    // value until the wait is over.
    EXPECT_FALSE(closeFinished->activeSelf());
    EXPECT_EQ(game->threadsPatched, 1) << "not before the wait";
    Seconds(0.25);
    EXPECT_EQ(game->threadsPatched, 0);
    EXPECT_FALSE(Stitched(1)) << "the threads start empty again";
}

TEST_F(StitchingTest, TheLastThreadFinishesTheSpotShowsItStitchedAndReleasesTheTools) {
    struct Case {
        int phases, phase;
        bool nextPhase, nextPatient;
    };
    // One quest completes a phase here, so finishing in phase 0 of 2 offers the next phase, and
    // finishing in phase 1, the last, offers the next patient.
    for (Case c : {Case{2, 0, true, false}, Case{2, 1, false, true}}) {
        SCOPED_TRACE(c.phase);
        threads.clear();
        BuildPanel(c.phases);
        level->currentPhase = c.phase;
        GameObject& spot = tool->targetItems[0].Require();
        OpenPanel();
        // Two threads are done beforehand, so that everything measured below is caused by the
        // third alone.
        Touch({{1, 1}, {1, 2}, {2, 1}, {2, 2}});
        // Locked, as the tool leaves its group while its panel is open.
        ItemDragScript& drag = *tool->GetComponent<ItemDragScript>();
        drag.SetEnabled(false);
        const int bigBefore = Played("BigParticle");
        Touch({{3, 1}, {3, 2}});
        EXPECT_GE(Played("BigParticle"), bigBefore + 2) << "the win, and the item game's report";
        EXPECT_FALSE(buttons->activeSelf()) << "the bar is hidden while it finishes";
        EXPECT_FALSE(tool->itemsDone[0]) << "not before 0.2 s";
        Seconds(0.25);
        EXPECT_TRUE(tool->itemsDone[0]);
        EXPECT_TRUE(closeFinished->activeSelf());
        EXPECT_EQ(Completed(), 1);
        EXPECT_EQ(nextPhase->activeSelf(), c.nextPhase);
        EXPECT_EQ(nextPatient->activeSelf(), c.nextPatient) << "the camera step after the last phase";
        GameObject& look = spot.transform().GetChild(0)->gameObject();
        EXPECT_FALSE(look.transform().GetChild(0)->gameObject().GetComponent<Image>()->enabled())
            << "open wound off";
        EXPECT_TRUE(look.transform().GetChild(1)->gameObject().GetComponent<Image>()->enabled())
            << "stitched on";
        EXPECT_FALSE(spot.transform().Find("AnimationHolder")->gameObject().activeSelf());
        // With the 0.25 s above this makes about 0.75 s since the last stitch, short of 0.2 + 0.7
        // = 0.9 s. The next 0.3 s pass that mark, and the bar must be back.
        Seconds(0.5);
        EXPECT_FALSE(buttons->activeSelf()) << "a finished tool settles 0.7 s";
        Seconds(0.3);
        EXPECT_TRUE(buttons->activeSelf());
        EXPECT_TRUE(drag.enabled()) << "the tools are released";
    }
}

}  // namespace
}  // namespace tt
