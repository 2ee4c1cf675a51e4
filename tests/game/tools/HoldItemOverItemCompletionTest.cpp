/*
 * Plays hold-over-target tools with a simulated finger and checks what follows when a spot, or an
 * item with all its spots, is finished. A test wires spots, tools and popups inside the Load
 * callback, setting an item up before Wake draws its spots. Carry, MoveTo and Release then act as
 * the finger, while Frames and Seconds let the scene run. Results are read from the item's own
 * lists, the level's count in Completed, the animator states entered and the enabled flags of the
 * other items. Timed checks sit just before and just after a deadline, so a changed duration needs
 * both of its checks moved.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/kit/SceneKit.h"
#include "game/menus/Menu.h"
#include "game/tools/TargetItem.h"
#include "game/tools/fixtures/ToolScene.h"

// What a finished spot or a finished hold-over-target item sets off: the report to the level,
// sub-items, items done on first touch with their popups and panels, the waiting sequence with the
// clock, the flight onto a spot, pictures put on a spot, and the locking of the other items meanwhile.

namespace tt {
namespace {

using test::Spot;
using test::Tool;
using test::ToolScene;

// Steps frames until `done` holds (at most `frames`); false if it never did.
bool Until(ToolScene& s, const std::function<bool()>& done, int frames = 30) {
    // The condition is tested before each step, so one that already holds costs no frame and
    // callers can keep counting frames from that moment.
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        s.Frames(1);
    }
    // The last step has not been looked at yet. With frames = 3 the condition is tested up to four
    // times for three steps.
    return done();
}

// The other items a running popup or sequence locks: a neighbour in the strip, the side tool and the
// outer item.
struct Others {
    ItemDragScript* neighbour;
    ItemDragScript* side;
    ItemDragScript* outer;
    // AllLocked and NoneLocked are not opposites: with one item locked and two free both are
    // false. A test that means "all free" must therefore ask NoneLocked, not the negation of
    // AllLocked.
    bool AllLocked() const { return !neighbour->enabled() && !side->enabled() && !outer->enabled(); }
    bool NoneLocked() const { return neighbour->enabled() && side->enabled() && outer->enabled(); }
};

// Call this after Load, since the neighbour's drag script exists only once its tool has been
// added. The result holds plain pointers into the scene and must not outlive it.
Others OthersOf(ToolScene& s, const Tool& neighbour) {
    return {neighbour.drag, s.sideTool, s.outerItem};
}

// ---------------------------------------------------------------- the report to the level

TEST(HoldItemOverItemFinishing, AnItemCountsOnceInItsPhaseAndTheLastOneCelebratesThePhase) {
    // The phase asks for two finished items. The laser with its two spots is one of them and the
    // sponge with its single spot the other, so three finished spots must give a count of 2, not
    // 3.
    ToolScene s({.phaseQuests = {2}});
    Tool laser, sponge;
    Spot a, b, c;
    s.Load([&](ToolScene& f) {
        a = f.AddSpot("Left", {-200, 100});
        b = f.AddSpot("Right", {200, 100});
        c = f.AddSpot("Front", {0, 300});
        laser = f.AddTool("Laser", {-100, -500});
        sponge = f.AddTool("Sponge", {100, -500});
        ToolScene::Candidates(laser, {a, b});
        ToolScene::Candidates(sponge, {c});
        // Each spot takes half a second of work. The stays of 0.6 s below finish one spot with 0.1
        // s to spare.
        laser->progressTime = sponge->progressTime = 0.5f;
        ToolScene::Wake(laser);
        ToolScene::Wake(sponge);
    });

    s.Carry(laser, *a);
    s.Seconds(0.6);
    EXPECT_EQ(s.Completed(), 0) << "one spot of two";
    // The laser is still in the finger after Carry, so this slides it from the first spot to the
    // second within one hold.
    s.MoveTo(*b);
    s.Seconds(0.6);
    EXPECT_EQ(s.Completed(), 1);
    EXPECT_EQ(laser.doneStates->Count("ItemDoneAnimation"), 1);
    EXPECT_FALSE(s.SuccessPlayed()) << "the phase needs two";
    EXPECT_TRUE(s.buttonsHolder->activeSelf()) << "finishing lets go of the item's bar";
    // Done spots are touched in both possible ways: by sliding back during the same hold, and by a
    // new pick-up after letting go. Neither may report the item again.
    s.MoveTo(*a);
    s.Seconds(0.3);
    s.Release();
    s.Carry(laser, *b);
    s.Release();
    EXPECT_EQ(s.Completed(), 1) << "touching done spots again counts nothing";

    s.Carry(sponge, *c);
    s.Seconds(0.6);
    EXPECT_EQ(s.Completed(), 2);
    EXPECT_TRUE(s.SuccessPlayed());
    EXPECT_TRUE(s.SoundPlaying("BigParticle"));
}

TEST(HoldItemOverItemFinishing, AWaitingItemTouchedTwiceStillCountsOnce) {
    // An item that stays in the hand while it waits can leave its spot and come back before the
    // other items lock: two waiting sequences end, one item is finished.
    ToolScene s({.phaseQuests = {1}});
    Tool dryer;
    Spot spot, away;
    s.Load([&](ToolScene& f) {
        spot = f.AddSpot("Wet", {0, 100});
        away = f.AddSpot("Cheek", {250, 350});
        dryer = f.AddTool("Dryer", {0, -500});
        ToolScene::Candidates(dryer, {spot});
        // With justDragToAppropriatePlace the touch itself starts the item's action and no holding
        // time is needed. Together with needsWaitTime that action is a wait of one second, after
        // which the spot is done.
        dryer->justDragToAppropriatePlace = true;
        dryer->needsWaitTime = true;
        dryer->waitTime = 1;
        dryer->animateWhenJustDragIsTrue = true;
        ToolScene::Wake(dryer);
    });
    s.Carry(dryer, *spot);
    ASSERT_TRUE(dryer->alreadyWaiting);
    EXPECT_TRUE(dryer.anim->IsInState("JustDragIsTrueAnimation"));
    EXPECT_TRUE(dryer.drag->isHoldingItem) << "the item stays in the hand while it waits";
    // Leaving and returning take only a few frames, because the second touch has to start its wait
    // before the lock takes the item out of the finger. The assertion below guards that
    // precondition; without it the test could pass with a single wait.
    s.MoveTo(*away);
    s.Frames(2);
    s.MoveTo(*spot);
    s.Frames(2);
    ASSERT_TRUE(dryer.drag->isHoldingItem && !s.Locked(*dryer.drag)) << "back before the items lock";
    s.Release();
    // One wait and its settling take 1 + 0.7 s. The second began a few frames later, so 2.5 s sees
    // both of them end and a double count would show.
    s.Seconds(2.5);
    EXPECT_TRUE(dryer->itemsDone[0]);
    EXPECT_EQ(s.Completed(), 1);
    EXPECT_TRUE(s.SuccessPlayed());
}

// ---------------------------------------------------------------- sub-items

TEST(HoldItemOverItemFinishing, TheLastSubItemFinishesItsParentsSpotAndTheParentCountsOnce) {
    // One finished item fills this phase. A sub-item that reported itself to the level would
    // therefore celebrate too early or push the count past 1.
    ToolScene s({.phaseQuests = {1}});
    Tool parent, first, second;
    Spot parentSpot, firstSpot, secondSpot;
    GameObject *panel = nullptr, *next = nullptr;
    s.Load([&](ToolScene& f) {
        parentSpot = f.AddSpot("Wound", {0, 100});
        parent = f.AddTool("Kit", {0, -500});
        ToolScene::Candidates(parent, {parentSpot});
        panel = &f.AddPopup("StitchPanel");
        // Dropping the parent on its spot only opens the panel. Its spot stays unfinished until
        // the sub-items inside have done theirs.
        parent->justDragToAppropriatePlace = true;
        parent->opensPanel = true;
        parent->itemPanel = panel;
        ToolScene::Wake(parent);

        // The panel: a board with the sub-items' holder and the "Button" whose first child shows
        // when every sub-item is done.
        Transform& board =
            kit::Stretch(panel->transform().Find("AnimationHolder")->gameObject().transform(), "Board")
                .transform();
        GameObject& holder = kit::Stretch(board, "SubItems");
        GameObject& button = kit::Node(board, "Button", {0, -450}, {150, 150});
        next = &kit::Node(button.transform(), "Next");
        next->SetActive(false);
        firstSpot = f.AddSpot("Stitch1", {-150, 150}, {120, 120}, &board);
        secondSpot = f.AddSpot("Stitch2", {150, 150}, {120, 120}, &board);
        first = f.AddTool("Needle", {-150, -250}, &holder.transform());
        second = f.AddTool("Thread", {150, -250}, &holder.transform());
        // Each sub-item gets one spot and a link back to the parent, through which the last one to
        // finish marks the parent's spot. Wake is left out on purpose: the draw has to come from
        // the panel being shown, as the size checks of 0 and then 1 confirm.
        for (auto [tool, spot] : {std::pair{first, firstSpot}, std::pair{second, secondSpot}}) {
            ToolScene::Candidates(tool, {spot});
            tool->progressTime = 0.4f;
            tool->subItem = true;
            tool->parentItem = parent.object;
        }
    });
    ASSERT_EQ(first->targetItems.size(), 0u) << "a sub-item draws its spots when its panel first shows";

    s.Carry(parent, *parentSpot);
    s.Release();
    ASSERT_TRUE(panel->activeSelf());
    ASSERT_EQ(first->targetItems.size(), 1u);
    s.Seconds(1.3);

    // The work takes 0.4 s, so half a second finishes the first sub-item. The second is still
    // open, and the checks that follow show that neither the parent nor the level hears of it yet.
    s.Carry(first, *firstSpot);
    s.Seconds(0.5);
    s.Release();
    EXPECT_TRUE(first->itemsDone[0]);
    EXPECT_EQ(first.doneStates->Count("ItemDoneAnimation"), 1);
    EXPECT_FALSE(next->activeSelf());
    EXPECT_EQ(s.Completed(), 0) << "a sub-item alone counts nothing";
    EXPECT_EQ(parent.doneStates->Count("ItemDoneAnimation"), 0);

    s.Carry(second, *secondSpot);
    s.Seconds(0.5);
    s.Release();
    EXPECT_TRUE(next->activeSelf());
    EXPECT_TRUE(parent->itemsDone[0]);
    // Both sub-items must read 0, not just the one that finished last, so the end of the group
    // reaches its other members too.
    EXPECT_EQ(first->subItemIndex, 0);
    EXPECT_EQ(second->subItemIndex, 0);
    EXPECT_EQ(parent.doneStates->Count("ItemDoneAnimation"), 1);
    EXPECT_EQ(s.Completed(), 1) << "the parent counts once, for all its sub-items";
    EXPECT_TRUE(s.SuccessPlayed());
    EXPECT_TRUE(s.SoundPlaying("BigParticle"));
}

// ---------------------------------------------------------------- done on first touch

TEST(HoldItemOverItemFirstTouch, APopupItemMarksTheSpotOpensItsPopupAndLocksTheOthersSoonOrLater) {
    struct Case {
        const char* name;
        bool predecessor;
        int unlockedFrames;  // still unlocked this many frames after the touch
        int lockedFrames;    // locked by then
    };
    // At 60 frames a second 0.05 s is 3 frames, between the 2 and 4 checked here, and 0.4 s is 24
    // frames, between 22 and 26. The small margins allow for the frame in which the touch is
    // noticed.
    for (Case c :
         {Case{"no predecessor: 0.05 s", false, 2, 4}, Case{"with a predecessor: 0.4 s", true, 22, 26}}) {
        SCOPED_TRACE(c.name);
        ToolScene s;
        Tool braces, neighbour, gel;
        Spot spot, gelSpot;
        GameObject* popup = nullptr;
        s.Load([&](ToolScene& f) {
            spot = f.AddSpot("Teeth", {0, 100});
            braces = f.AddTool("Braces", {0, -500});
            neighbour = f.AddTool("Mirror", {-150, -500});
            popup = &f.AddPopup("BracesPopup");
            ToolScene::Candidates(braces, {spot});
            braces->justDragToAppropriatePlace = true;
            braces->opensPopup = true;
            braces->itemPopup = popup;
            // The two tools are linked in both directions and their spots lie on the same place:
            // the gel names the braces as dependent, and the braces name the gel as the item to be
            // done first.
            if (c.predecessor) {
                gelSpot = f.AddSpot("GelTeeth", {0, 100});
                gel = f.AddTool("Gel", {150, -500});
                ToolScene::Candidates(gel, {gelSpot});
                gel->justDragToAppropriatePlace = true;
                gel->itemDependsOnThisItem = true;
                gel->itemThatDependsOnThisItem = braces.hold;
                braces->itemNeedsToBeDoneBeforeThisOne = true;
                braces->itemThatNeedToBeDone = gel.hold;
                ToolScene::Wake(gel);
            }
            ToolScene::Wake(braces);
            ToolScene::Wake(neighbour);
        });
        // The gel has to finish its spot first, or the braces would be turned away there and their
        // popup would never open. The half second afterwards lets the gel leave before the braces
        // are picked up.
        if (c.predecessor) {
            s.Carry(gel, *gelSpot);
            s.Release();
            s.Seconds(0.5);
        }
        const Others others = OthersOf(s, neighbour);
        ASSERT_TRUE(others.NoneLocked());
        // In the run with a predecessor the gel has already been finished by now, so the count is
        // compared with this snapshot rather than with 0.
        const int before = s.Completed();

        // The touch is stepped by hand, at most three frames, so that the frame counts below start
        // from the frame in which the popup opened.
        s.Press(*braces.object);
        s.MoveTo(*spot);
        ASSERT_TRUE(Until(
            s, [&] { return popup->activeSelf(); }, 3));
        EXPECT_TRUE(popup->GetComponent<Menu>()->IsOpen());
        EXPECT_TRUE(s.menus->popupOpened);
        EXPECT_TRUE(braces->itemsDone[0]);
        EXPECT_FALSE(braces.drag->isHoldingItem) << "the item leaves the finger";
        EXPECT_TRUE(braces.drag->returningToStartPosition);
        EXPECT_EQ(s.Completed(), before) << "finished once its popup has done its part";
        s.Frames(c.unlockedFrames);
        EXPECT_TRUE(others.NoneLocked());
        // Steps only the difference. In the first case 2 frames have passed already, so 2 more
        // bring the total to 4.
        s.Frames(c.lockedFrames - c.unlockedFrames);
        EXPECT_TRUE(others.AllLocked());
        EXPECT_FALSE(braces.drag->enabled());

        // What the popup's entry does when a variant is chosen: every item moves again and the strip
        // goes home; the side tools only move again.
        s.sideTool->returningToStartPosition = false;
        braces->EnableMovementForAllItems();
        EXPECT_TRUE(others.NoneLocked());
        EXPECT_TRUE(braces.drag->enabled());
        EXPECT_TRUE(neighbour.drag->returningToStartPosition);
        EXPECT_TRUE(s.outerItem->returningToStartPosition);
        // The flag was cleared right before the call, so finding it set here would mean that the
        // call had sent the side tool home as well.
        EXPECT_FALSE(s.sideTool->returningToStartPosition);
    }
}

TEST(HoldItemOverItemFirstTouch, OnlyOnePopupOpensAtATimeAndAnItemWhosePopupCannotOpenIsFinished) {
    ToolScene s;
    Tool braces;
    Spot spot;
    GameObject *popup = nullptr, *other = nullptr;
    s.Load([&](ToolScene& f) {
        spot = f.AddSpot("Teeth", {0, 100});
        braces = f.AddTool("Braces", {0, -500});
        popup = &f.AddPopup("BracesPopup");
        other = &f.AddPopup("PopUpRate");
        ToolScene::Candidates(braces, {spot});
        braces->justDragToAppropriatePlace = true;
        braces->opensPopup = true;
        braces->itemPopup = popup;
        ToolScene::Wake(braces);
    });
    // A popup that does not cover the strip, so the item can still be picked up.
    other->transform().Find("Dim")->gameObject().GetComponent<Image>()->raycastTarget = false;
    other->transform().Find("AnimationHolder/Body")->gameObject().GetComponent<Image>()->raycastTarget =
        false;
    // With another popup already showing, the item's own is refused. No popup will then report the
    // item later, so it has to count at once; waiting for the popup would leave it unfinished for
    // good.
    s.menus->ShowPopUpMenu(other);
    s.Carry(braces, *spot);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(s.menus->currentPopUpMenu.get(), other->GetComponent<Menu>());
    EXPECT_EQ(s.Completed(), 1);
}

// The first two touches check that opening the popup leaves the spot unfinished. The last part
// marks the spot done through a wait, and only there do the two kinds of item differ.
TEST(HoldItemOverItemFirstTouch, APopupOnlyItemReopensItsPopupOnEveryTouchUnlessItIsAMiniGame) {
    for (bool miniGame : {false, true}) {
        SCOPED_TRACE(miniGame ? "mini-game" : "selection popup");
        ToolScene s;
        Tool thermometer;
        Spot spot;
        GameObject* popup = nullptr;
        s.Load([&](ToolScene& f) {
            spot = f.AddSpot("Mouth", {0, 100});
            thermometer = f.AddTool("Thermometer", {0, -500});
            popup = &f.AddPopup("ThermometersPopup");
            ToolScene::Candidates(thermometer, {spot});
            thermometer->justDragToAppropriatePlace = true;
            thermometer->opensPopup = true;
            thermometer->justOpensPopup = true;
            thermometer->itemPopup = popup;
            thermometer->thisItemOpensMiniGame = miniGame;
            ToolScene::Wake(thermometer);
        });
        // Plays the closing of the popup and gets the scene ready for another touch. Opening the
        // popup disabled the drag scripts, so without EnableMovementForAllItems the thermometer
        // could not be picked up again; the second at the end gives it time to go home.
        auto closePopup = [&] {
            s.Release();
            s.Seconds(0.3);
            s.menus->ClosePopUpMenu(popup);
            thermometer->EnableMovementForAllItems();
            s.Seconds(1);
        };
        for (int touch = 0; touch < 2; ++touch) {
            SCOPED_TRACE(touch);
            s.Carry(thermometer, *spot);
            EXPECT_TRUE(popup->activeSelf());
            EXPECT_FALSE(thermometer->itemsDone[0]) << "the popup is all the item does";
            EXPECT_TRUE(s.buttonsHolder->activeSelf());
            closePopup();
        }
        // A waiting sequence (started by the popup's entry) marks the spot done; touching it then
        // reopens the popup, except for a mini-game.
        thermometer->needsWaitTime = true;
        // The wait is started directly, not by a touch. The 1.2 s that follow cover its 0.2 s and
        // the 0.7 s of settling, so the items are free again before the next Carry.
        thermometer->WaitForItemToFinishWorking(0.2f);
        s.Seconds(1.2);
        ASSERT_TRUE(thermometer->itemsDone[0]);
        s.Carry(thermometer, *spot);
        EXPECT_EQ(popup->activeSelf(), !miniGame);
    }
}

TEST(HoldItemOverItemFirstTouch, ADressingToolFinishesItsSpotOnlyOnceTheToolsItWaitsForAreDone) {
    ToolScene s;
    Tool dressing;
    Spot spot;
    test::FinishGateStandIn* gate = nullptr;
    s.Load([&](ToolScene& f) {
        spot = f.AddSpot("DressingSpot", {0, 100});
        dressing = f.AddTool("Dressing", {0, -500});
        // The tool asks this component whether it may finish. Its answer is left alone for the
        // first touch, which must neither mark the spot nor take the tool out of the finger.
        gate = &dressing.object->AddComponent<test::FinishGateStandIn>();
        ToolScene::Candidates(dressing, {spot});
        dressing->justDragToAppropriatePlace = true;
        ToolScene::Wake(dressing);
    });
    s.Carry(dressing, *spot);
    EXPECT_FALSE(dressing->itemsDone[0]);
    EXPECT_TRUE(dressing.drag->isHoldingItem);
    s.Release();
    s.Seconds(1);

    // Only the answer changes between the two touches. The same spot then finishes, which shows
    // that the tool asks again on each new contact and that a refused touch spoils nothing.
    gate->answer = true;
    s.Carry(dressing, *spot);
    EXPECT_TRUE(dressing->itemsDone[0]);
    EXPECT_EQ(s.Completed(), 1);
    EXPECT_FALSE(dressing.drag->isHoldingItem) << "a dressing tool leaves the finger once done";
}

// ---------------------------------------------------------------- waiting

TEST(HoldItemOverItemWaiting, TheWaitTheClockAndTheSettleTimeDecideWhenTheItemsMoveAgain) {
    struct Case {
        const char* name;
        bool clock, disappears;
        double unlockAt;  // seconds after the touch
    };
    // The unlock time is a sum of stages: 1 s of waiting, 3.9 s of clock when it is shown, and 0.7
    // s of settling when the item stays visible. With all three that gives 5.6 s; an item that is
    // invisible skips the settling and gives 4.9 s with the clock or 1 s without.
    for (Case c : {Case{"wait, then settle", false, false, 1 + 0.7},
                   Case{"wait and clock, then settle", true, false, 1 + 3.9 + 0.7},
                   Case{"invisible while waiting with the clock", true, true, 1 + 3.9},
                   Case{"invisible while waiting", false, true, 1}}) {
        SCOPED_TRACE(c.name);
        ToolScene s;
        Tool dryer, neighbour;
        Spot spot;
        s.Load([&](ToolScene& f) {
            spot = f.AddSpot("Wet", {0, 100});
            dryer = f.AddTool("Dryer", {0, -500});
            neighbour = f.AddTool("Mirror", {-150, -500});
            ToolScene::Candidates(dryer, {spot});
            dryer->justDragToAppropriatePlace = true;
            dryer->needsWaitTime = true;
            dryer->waitTime = 1;
            dryer->fadeout = true;
            dryer->needsToShowClockAnimation = c.clock;
            dryer->graphicsDissappearWhenTargetReached = c.disappears;
            ToolScene::Wake(dryer);
            ToolScene::Wake(neighbour);
        });
        const Others others = OthersOf(s, neighbour);
        CanvasGroup& look = *dryer.object->GetComponent<CanvasGroup>();
        s.Press(*dryer.object);
        s.MoveTo(*spot);
        ASSERT_TRUE(Until(
            s, [&] { return dryer->alreadyWaiting; }, 3));
        // All later checks are measured from this moment, a frame at most after the wait began,
        // which is well inside their margins of 0.1 s.
        const double touched = s.Now();
        const glm::vec3 onSpot = dryer.object->transform().localPosition();
        s.Release();
        EXPECT_FALSE(dryer->itemsDone[0]) << "the wait does the work";
        EXPECT_EQ(look.alpha, c.disappears ? 0.0f : 1.0f);

        // Runs the scene up to a time counted from the touch, so earlier steps do not add up to an
        // error. Times must be asked for in rising order, since one that has passed would give a
        // negative duration.
        auto at = [&](double seconds) { s.Seconds(touched + seconds - s.Now()); };
        at(0.9);
        EXPECT_TRUE(others.AllLocked());
        EXPECT_FALSE(s.buttonsHolder->activeSelf());
        EXPECT_FALSE(dryer->itemsDone[0]);
        // Letting go would normally send the item home. One that is hidden stays where it is until
        // the wait is over, so that it does not reappear somewhere along the way.
        if (c.disappears) {
            EXPECT_EQ(dryer.object->transform().localPosition(), onSpot) << "it stays on the spot";
        }

        at(1.1);
        EXPECT_TRUE(dryer->itemsDone[0]);
        EXPECT_FALSE(dryer->alreadyWaiting);
        EXPECT_EQ(s.clock->activeSelf(), c.clock);
        // The spot is already done at 1 s, but the report to the level waits for the clock. That
        // runs until 4.9 s, so at 4.8 s it must still show and the count must still be 0.
        if (c.clock) {
            EXPECT_TRUE(s.SoundPlaying("SmallClockSound"));
            at(1 + 3.8);
            EXPECT_TRUE(s.clock->activeSelf());
            EXPECT_EQ(s.Completed(), 0) << "counted once the clock has run";
            EXPECT_EQ(look.alpha, c.disappears ? 0.0f : 1.0f);
        }

        // An unlock time of 1 s would ask for 0.9 s here although 1.1 s has passed, and the lock
        // was already checked at that moment. The other three cases, at 1.7, 4.9 and 5.6 s, do get
        // their check just before the unlock.
        if (c.unlockAt > 1.2) {
            at(c.unlockAt - 0.1);
            EXPECT_TRUE(others.AllLocked());
            EXPECT_FALSE(s.buttonsHolder->activeSelf());
        }
        at(c.unlockAt + 0.1);
        EXPECT_TRUE(others.NoneLocked());
        EXPECT_TRUE(s.buttonsHolder->activeSelf());
        EXPECT_FALSE(s.clock->activeSelf());
        EXPECT_EQ(s.Completed(), 1);
        EXPECT_EQ(look.alpha, 1.0f);
        EXPECT_FALSE(spot.mark->enabled()) << "the waited spot's mark is switched off";
        // The way home starts only with the unlock and takes a while, so the test waits for the
        // drag script to end the trip before it compares the position exactly.
        EXPECT_TRUE(Until(
            s, [&] { return !dryer.drag->returningToStartPosition; }, 240))
            << "and the item goes home";
        EXPECT_EQ(glm::vec2(dryer.object->transform().localPosition()), glm::vec2(0, -500));
    }
}

TEST(HoldItemOverItemWaiting, AnItemThatLeftItsSpotWhileWaitingStillFinishesThatSpot) {
    // Leaving the spot forgets it as the active spot of an item that animates over spots; the wait
    // still marks the spot it was started for, so the item can finish and the others move again.
    ToolScene s;
    Tool dryer, neighbour;
    Spot spot;
    s.Load([&](ToolScene& f) {
        spot = f.AddSpot("Wet", {0, 100});
        dryer = f.AddTool("Dryer", {0, -500});
        neighbour = f.AddTool("Mirror", {-150, -500});
        ToolScene::Candidates(dryer, {spot});
        dryer->justDragToAppropriatePlace = true;
        dryer->needsWaitTime = true;
        dryer->waitTime = 1;
        dryer->itemAnimatedWhenOverItem = true;
        ToolScene::Wake(dryer);
        ToolScene::Wake(neighbour);
    });
    s.Carry(dryer, *spot);
    s.Release();
    ASSERT_TRUE(dryer->alreadyWaiting);
    // Half of the wait has passed. The item is back home while its wait still runs, which is the
    // situation this test needs.
    s.Seconds(0.5);
    ASSERT_EQ(dryer->activeGameobject.get(), nullptr) << "gone home, off the spot";
    // Together with the half second above this makes 2 s, past the 1.7 s at which a visible item
    // without a clock settles and frees the others.
    s.Seconds(1.5);
    EXPECT_TRUE(dryer->itemsDone[0]);
    EXPECT_EQ(s.Completed(), 1);
    EXPECT_TRUE(OthersOf(s, neighbour).NoneLocked());
}

// ---------------------------------------------------------------- flying onto a spot

TEST(HoldItemOverItemFlight,
     AFlyingItemStepsAtMost1600UnitsAStepAnimatesTwoSecondsAndThenGoesHomeOrOpensItsPopup) {
    for (bool opensPopup : {false, true}) {
        SCOPED_TRACE(opensPopup ? "opens its popup" : "goes home");
        ToolScene s;
        Tool spray, neighbour;
        GameObject *place = nullptr, *popup = nullptr;
        s.Load([&](ToolScene& f) {
            // Far off the screen, in the strip's own units.
            place = &kit::Node(f.mouth->transform(), "FarPlace", {3000, 1200});
            spray = f.AddTool("Spray", {0, -500});
            neighbour = f.AddTool("Mirror", {-150, -500});
            popup = &f.AddPopup("SprayPopup");
            // The tool gets no candidate spots. Its flight is started by a direct call with a
            // plain node as the goal, so nothing here depends on a drawn spot or a touch.
            spray->goesToAppropriatePositionAndAnimate = true;
            spray->itemAnimatedWhenOverItem = true;
            spray->opensPopup = opensPopup;
            spray->itemPopup = popup;
            ToolScene::Wake(spray);
            ToolScene::Wake(neighbour);
        });
        const Others others = OthersOf(s, neighbour);
        Transform& t = spray.object->transform();
        const glm::vec2 goal(3000, 1200);
        std::vector<glm::vec2> path{glm::vec2(t.localPosition())};
        // Carried counts as held: the finger is elsewhere, so the drag must not pull the item to it
        // in the frame before the lock.
        spray.drag->draggingSpeed = 0;
        spray->GoToPositionAndAnimate(place, 5);
        EXPECT_FALSE(s.buttonsHolder->activeSelf());
        EXPECT_TRUE(spray.drag->isHoldingItem) << "carried counts as held";
        EXPECT_FALSE(spray.drag->returnToStartPosition);
        const double start = s.Now();
        // A position is recorded only when it changed, so frames spent standing still do not add
        // points to the path. The limit of one second ends the loop if the goal is never reached,
        // and the size check below then fails.
        while (glm::vec2(t.localPosition()) != goal && s.Now() < start + 1) {
            if (glm::vec2(t.localPosition()) != path.back()) path.push_back(glm::vec2(t.localPosition()));
            s.Frames(1);
        }
        path.push_back(glm::vec2(t.localPosition()));
        s.Frames(3);
        // The extra half unit absorbs rounding in coordinates of this size.
        for (std::size_t i = 1; i < path.size(); ++i) EXPECT_LE(glm::distance(path[i], path[i - 1]), 1600.5f);
        // From (0, -500) to (3000, 1200) is about 3448 units. Two steps of 1600 leave 248 for the
        // last one, so the path holds the start, two stops and the goal.
        EXPECT_EQ(path.size(), 4u) << "two full steps and the rest";
        EXPECT_EQ(t.localPosition().z, 0.0f);
        EXPECT_TRUE(spray.anim->IsInState("Working"));
        EXPECT_TRUE(others.AllLocked());

        // The lock has taken hold by now, so the drag can have its speed back without pulling the
        // item away from the goal.
        spray.drag->draggingSpeed = 60;
        // 1.9 s and then 0.2 s put one check on each side of the two seconds of animation.
        s.Seconds(1.9);
        EXPECT_TRUE(spray.anim->IsInState("Working"));
        EXPECT_FALSE(popup->activeSelf());
        s.Seconds(0.2);
        EXPECT_TRUE(spray.anim->IsInState("SprayIdle"));
        EXPECT_FALSE(spray.drag->isHoldingItem);
        // returnToStartPosition is the permission to go home and returningToStartPosition the trip
        // itself. The flight withdrew the permission so that the item would stay at the goal, and
        // it has to give it back here.
        EXPECT_TRUE(spray.drag->returnToStartPosition);
        EXPECT_EQ(popup->activeSelf(), opensPopup);
        s.Frames(2);
        // With a popup open the lock of its opening follows the unlock by a frame.
        EXPECT_EQ(others.AllLocked(), opensPopup);
        EXPECT_EQ(others.NoneLocked(), !opensPopup);
        if (opensPopup) {
            EXPECT_TRUE(spray.drag->returningToStartPosition) << "sent home for when the popup is done";
        } else {
            // The way back is the same 3448 units, far longer than from a spot on the face, hence
            // the higher limit of frames.
            EXPECT_TRUE(Until(
                s, [&] { return !spray.drag->returningToStartPosition; }, 400));
            EXPECT_EQ(glm::vec2(t.localPosition()), glm::vec2(0, -500));
        }
    }
}

TEST(HoldItemOverItemFlight, AFlyingPopupItemReachingItsSpotSettlesOnItAndShowsThePopupAfterItsStay) {
    ToolScene s;
    Tool spray;
    Spot spot;
    GameObject* popup = nullptr;
    s.Load([&](ToolScene& f) {
        spot = f.AddSpot("Tooth", {0, 100}, {200, 200});
        spray = f.AddTool("Spray", {0, -500});
        popup = &f.AddPopup("SprayPopup");
        ToolScene::Candidates(spray, {spot});
        spray->justDragToAppropriatePlace = true;
        spray->goesToAppropriatePositionAndAnimate = true;
        spray->itemAnimatedWhenOverItem = true;
        spray->opensPopup = true;
        spray->itemPopup = popup;
        ToolScene::Wake(spray);
    });
    s.Press(*spray.object);
    // The finger stops beside the spot's centre. An item that merely followed it would end up
    // there too, so landing exactly on (0, 100) shows that the item settled by itself.
    s.MoveTo(s.ScreenOf(*spot) + glm::vec2(50, 30));
    ASSERT_TRUE(Until(
        s, [&] { return spray->itemsDone[0]; }, 3));
    s.Frames(6);
    EXPECT_EQ(glm::vec2(spray.object->transform().localPosition()), glm::vec2(0, 100))
        << "it settles on the spot";
    EXPECT_FALSE(popup->activeSelf());
    // The finger never lets go in this test. That the item is no longer held afterwards is
    // therefore the work of the tool, not of a release.
    s.Seconds(2.1);
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_FALSE(spray.drag->isHoldingItem);
}

// ---------------------------------------------------------------- pictures on the spot

TEST(HoldItemOverItemPictures,
     TheChosenPicturesGoOnTheTouchedSpotAndARottenToothIsDrawnAboveTheMouthForTwoSeconds) {
    // The two runs differ only in the spot's name, so the extra canvas in the first one is owed to
    // that name.
    for (const char* spotName : {"RottenTooth1", "Molar"}) {
        SCOPED_TRACE(spotName);
        ToolScene s;
        Tool braces;
        Spot spot;
        // The two sprites are separate objects, so comparing pointers also notices when the
        // pictures end up in each other's holders.
        const auto picture = std::make_shared<Sprite>();
        const auto picture2 = std::make_shared<Sprite>();
        s.Load([&](ToolScene& f) {
            spot = f.AddSpot(spotName, {0, 100});
            braces = f.AddTool("Braces", {0, -500});
            ToolScene::Candidates(braces, {spot});
            braces->justDragToAppropriatePlace = true;
            braces->needSpriteSetAndAnimationPlay = true;
            braces->spriteThatNeedsToBeSet = picture;
            braces->spriteThatNeedsToBeSet2 = picture2;
            ToolScene::Wake(braces);
        });
        TargetItem& holder = *spot.object->GetComponent<TargetItem>();
        GameObject& first = spot.object->transform().GetChild(0)->gameObject();
        s.Carry(braces, *spot);
        EXPECT_EQ(holder.imageHolderForAnimatedSprite->sprite, picture);
        EXPECT_EQ(holder.imageHolderForAnimatedSprite2->sprite, picture2);
        // The state to play is built from the spot's name, for instance MolarActive, so a spot's
        // animator needs a state with exactly that name.
        EXPECT_EQ(spot.pictureStates->Count(std::string(spotName) + "Active"), 1);
        const bool rotten = std::string(spotName) == "RottenTooth1";
        Canvas* own = first.GetComponent<Canvas>();
        // In the rotten-tooth run the pointer is used right below, so a missing canvas has to stop
        // the test here.
        ASSERT_EQ(own != nullptr, rotten);
        if (rotten) {
            EXPECT_TRUE(own->overrideSorting);
            EXPECT_EQ(own->sortingOrder, 10);
            s.Seconds(1.9);
            // The canvas is looked up again each time instead of going through the pointer kept
            // above, which is no longer valid once the component has been removed.
            EXPECT_NE(first.GetComponent<Canvas>(), nullptr);
            s.Seconds(0.2);
            EXPECT_EQ(first.GetComponent<Canvas>(), nullptr) << "drawn with the mouth again";
        }
    }
}

}  // namespace
}  // namespace tt
