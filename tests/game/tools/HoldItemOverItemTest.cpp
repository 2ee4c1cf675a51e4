/*
 * Plays small tool scenes with a simulated finger to check how an item draws its spots, works them
 * off and reacts to being grabbed and let go. Wake turns the candidate spots into lists that share
 * one index per spot: the spot, its marker, its remaining time and its done flag. Holding the item
 * over a spot runs that time down and then sets the flag, and the level counts the item once all
 * its flags are set. Dependent tools are linked in both directions and meet on the same places.
 * Scenes are built anew for each case, so one draw or hold cannot colour the next.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/fx/ParticleSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/kit/SceneKit.h"
#include "game/tools/fixtures/ToolScene.h"

// The hold-over-target tool on small fixture scenes: which spots an item draws, how a dependent item
// takes them over, and what holding, rubbing and letting go of an item over a spot does.

namespace tt {
namespace {

using test::Spot;
using test::Tool;
using test::ToolScene;

// A null pointer counts as inactive, so a check that a marker is not showing holds both for one
// that was switched off and for one that is gone.
bool Active(const GameObject* o) {
    return o && o->activeSelf();
}
bool Active(const Ref<GameObject>& o) {
    return Active(o.get());
}

// Counts the spots whose objects still exist. A Ref to a removed object tests false, which is how
// the tests see that the spots left out of a draw were really taken away.
int Alive(const std::vector<Spot>& spots) {
    int n = 0;
    for (const Spot& s : spots) n += Ref<GameObject>(s.object) ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------- choosing the spots

TEST(HoldItemOverItemSpots, DrawsFromTheMinimumUpToButNotTheMaximumAndRemovesTheUnchosen) {
    struct Case {
        // The maximum is exclusive.
        int min, max;
        std::set<int> counts;  // over a dozen seeds: every count seen, and only these
    };
    // A range of 2 to 4 gives 2 or 3 spots and a range of 1 to 2 gives just 1. Equal ends are the
    // special case: 3 to 3 leaves nothing to choose from under an exclusive maximum and must still
    // give 3.
    for (Case c : {Case{2, 4, {2, 3}}, Case{3, 3, {3}}, Case{1, 2, {1}}}) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        std::set<int> seen;
        // Fixed seeds make the draws repeatable. A single one could show only 2 or only 3 for the
        // first range; twelve are there to bring up both.
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            ToolScene s({.seed = seed});
            Tool tool;
            std::vector<Spot> spots;
            s.Load([&](ToolScene& f) {
                for (int i = 0; i < 5; ++i)
                    spots.push_back(f.AddSpot("Spot" + std::to_string(i), {-300.0f + 150 * i, 0}));
                tool = f.AddTool("Laser", {0, -500});
                tool->fadeout = true;
                tool->progressTime = 3;
                ToolScene::Candidates(tool, spots);
                // The range has to be in place before Wake, because that is when the draw happens
                // and the unchosen candidates are removed.
                tool->targetItemsCountMin = c.min;
                tool->targetItemsCountMax = c.max;
                ToolScene::Wake(tool);
            });
            s.Frames(1);
            const int n = int(tool->targetItems.size());
            seen.insert(n);
            // The per-spot lists run in parallel, so they must all have the length of the draw.
            // Each remaining time starts as a copy of progressTime, here 3, and each done flag as
            // false.
            ASSERT_EQ(int(tool->targetIndices.size()), n);
            ASSERT_EQ(tool->progressTimeByItem, std::vector<float>(std::size_t(n), 3.0f));
            ASSERT_EQ(tool->itemsDone, std::vector<bool>(std::size_t(n), false));
            // Each chosen spot keeps its own marker and mark; the unchosen spots and marks are gone.
            for (int i = 0; i < n; ++i) {
                // Five spots were offered and fewer kept, so an index into the candidates is not
                // an index into the draw. Comparing names catches a marker or mark that was left
                // at its old position in the list.
                const std::string spot = tool->targetItems[std::size_t(i)]->name();
                EXPECT_EQ(tool->indicatorImagesObjects.at(std::size_t(i))->name(), spot + "Marker");
                EXPECT_EQ(tool->fadeoutImages.at(std::size_t(i))->gameObject().name(), spot + "Mark");
                EXPECT_FALSE(tool->indicatorImagesObjects[std::size_t(i)]->activeSelf())
                    << "markers wait for a grab";
            }
            EXPECT_EQ(Alive(spots), n);
            int marks = 0;
            // The marks are separate objects from the spots, so their removal is counted
            // separately. A forgotten one would stay visible on a place that no tool works on.
            for (const Spot& sp : spots) marks += Ref<Image>(sp.mark) ? 1 : 0;
            EXPECT_EQ(marks, n);
        }
        // Comparing whole sets fails in both directions: when a count outside the range turned up
        // and when a possible count was never drawn.
        EXPECT_EQ(seen, c.counts);
    }
}

TEST(HoldItemOverItemSpots, ADependentItemTakesOverTheSamePlacesInTheSameOrder) {
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        ToolScene s({.seed = seed});
        Tool first, second;
        std::vector<Spot> a, b;
        s.Load([&](ToolScene& f) {
            for (int i = 0; i < 5; ++i) {
                // Both tools get a candidate on each place, for i = 1 at (-150, 100). The places
                // all differ, so equal positions later can only mean the same choice.
                const glm::vec2 at{-300.0f + 150 * i, 100.0f * (i % 2)};
                a.push_back(f.AddSpot("Gel" + std::to_string(i), at));
                b.push_back(f.AddSpot("Brush" + std::to_string(i), at));
            }
            first = f.AddTool("Gel", {-100, -500});
            second = f.AddTool("Brush", {100, -500});
            ToolScene::Candidates(first, a);
            ToolScene::Candidates(second, b);
            // Only the first tool gets a range. The number of spots of the second has to come from
            // its predecessor, which is what the size checks below rest on.
            first->targetItemsCountMin = 2;
            first->targetItemsCountMax = 4;
            first->itemDependsOnThisItem = true;
            first->itemThatDependsOnThisItem = second.hold;
            second->itemNeedsToBeDoneBeforeThisOne = true;
            second->itemThatNeedToBeDone = first.hold;
            ToolScene::Wake(first);
            ToolScene::Wake(second);
        });
        s.Frames(1);
        ASSERT_EQ(second->targetItems.size(), first->targetItems.size());
        ASSERT_EQ(second->itemsDone.size(), first->targetItems.size());
        ASSERT_EQ(second->progressTimeByItem.size(), first->targetItems.size());
        // Going through both lists with one index checks the order as well as the choice: the same
        // places in another order would fail. The marker names show that the second tool's own
        // markers were rearranged along with its spots.
        for (std::size_t i = 0; i < first->targetItems.size(); ++i) {
            EXPECT_EQ(second->targetItems[i]->transform().position(),
                      first->targetItems[i]->transform().position());
            EXPECT_EQ(second->indicatorImagesObjects.at(i)->name(),
                      second->targetItems[i]->name() + "Marker");
        }
        EXPECT_EQ(Alive(a), int(first->targetItems.size()));
        // The second tool's unused candidates have to disappear as well, or they would lie on
        // places where the first tool has nothing to do.
        EXPECT_EQ(Alive(b), int(first->targetItems.size()));
    }
}

TEST(HoldItemOverItemSpots, ADrawAfterTheRottenTeethAreWiredInChoosesAfresh) {
    // The level wakes the rotten-tooth tool when it lays it out and again once the mouth is open and
    // the rotten teeth are wired into its first two candidate places.
    ToolScene s;
    Tool clamp;
    std::vector<Spot> placeholders;
    Spot first, second;
    s.Load([&](ToolScene& f) {
        for (int i = 0; i < 4; ++i)
            placeholders.push_back(f.AddSpot("Place" + std::to_string(i), {-300.0f + 200 * i, 400}));
        first = f.AddSpot("RottenTooth1", {-150, 100});
        second = f.AddSpot("RottenTooth2", {150, 100});
        clamp = f.AddTool("Clamp", {0, -500});
        ToolScene::Candidates(clamp, placeholders);
        // Equal ends give exactly two spots, as many as there are rotten teeth.
        clamp->targetItemsCountMin = clamp->targetItemsCountMax = 2;
        clamp->progressTime = 0.3f;
        ToolScene::Wake(clamp);
    });
    // The first draw has cut the four placeholders down to two. Replacing both remaining entries
    // therefore leaves no placeholder that the second draw could pick.
    ASSERT_EQ(clamp->allTargetItems.size(), 2u);
    for (std::size_t j = 0; j < 2; ++j) {
        const Spot& tooth = j == 0 ? first : second;
        // The tooth and the holder of its marker are swapped at the same index. Replacing only one
        // of them would pair a tooth with the marker of a placeholder.
        clamp->allTargetItems[j] = tooth.object;
        clamp->allIndicatorImagesObjectHolders[j] = tooth.indicator;
    }
    // The second draw has to begin with empty lists. Appending to the results of the first would
    // give four entries instead of two, with placeholders among them.
    clamp->SetItemAwake();
    s.Frames(1);
    ASSERT_EQ(clamp->targetItems.size(), 2u);
    EXPECT_EQ(clamp->itemsDone.size(), 2u);
    EXPECT_EQ(clamp->indicatorImagesObjects.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(clamp->indicatorImagesObjects[i]->name(), clamp->targetItems[i]->name() + "Marker");
    // Searching backwards from position 0 can only match at the start of the name, so a result of
    // 0 means that the name begins with RottenTooth.
    for (const auto& spot : clamp->targetItems) EXPECT_EQ(spot->name().rfind("RottenTooth", 0), 0u);

    // Both teeth are worked in one hold, 0.4 s each for 0.3 s of work. Had anything of the first
    // draw survived, the item would still wait for a spot that cannot be finished and would not
    // count.
    s.Carry(clamp, *first);
    s.Seconds(0.4);
    s.MoveTo(*second);
    s.Seconds(0.4);
    EXPECT_EQ(clamp->itemsDone, std::vector<bool>({true, true}));
    EXPECT_EQ(s.Completed(), 1);
}

// ---------------------------------------------------------------- working a spot

TEST(HoldItemOverItemWork, ASpotIsDoneAfterItsWorkAndItsMarkFadesOrShrinksToAFloorThenGoes) {
    struct Case {
        const char* name;
        bool fadeout, scale;
    };
    for (Case c : {Case{"fading mark", true, false}, Case{"shrinking mark", false, true}}) {
        SCOPED_TRACE(c.name);
        ToolScene s;
        Tool tool;
        Spot spot;
        s.Load([&](ToolScene& f) {
            spot = f.AddSpot("Cavity", {0, 100});
            tool = f.AddTool("Laser", {0, -500});
            ToolScene::Candidates(tool, {spot});
            // Two seconds of work at speed 1 make the remaining time equal to the seconds left,
            // which keeps the expected values below easy to work out.
            tool->progressTime = 2;
            tool->itemsProgressSpeed = 1;
            tool->fadeout = c.fadeout;
            tool->scale = c.scale;
            ToolScene::Wake(tool);
        });
        Image& mark = *spot.mark;
        // The same checks serve both cases: a fading mark is read by its alpha and a shrinking one
        // by its scale, and both start at 1 and fall with the work done.
        auto markValue = [&] { return c.fadeout ? mark.color.a : mark.transform().localScale().x; };

        s.Carry(tool, *spot);
        const double start = s.Now();
        // After 0.9 of 2 s the value is about 1 - 0.9 / 2 = 0.55, which lies inside the bounds of
        // 0.5 and 0.6 and leaves room for a few frames more or less.
        s.Seconds(0.9);
        // Half the work fades the mark by half (or shrinks it to half).
        EXPECT_GT(markValue(), 0.5f);
        EXPECT_LT(markValue(), 0.6f);
        s.Seconds(start + 1.7 - s.Now());
        // A fading mark reaches its floor of 0.5 after 1 s and a shrinking one its floor of 0.3
        // after 1.4 s. At 1.7 s both have been resting there for a while.
        const float floor = c.fadeout ? 0.5f : 0.3f;
        EXPECT_LE(markValue(), floor);
        // The mark stops after the step that takes it to the floor, so it may rest slightly below.
        // At 60 frames a second one step is about 0.008, well within the 0.02 allowed.
        EXPECT_GT(markValue(), floor - 0.02f) << "the mark holds near its floor until the spot is done";
        s.Seconds(start + 1.85 - s.Now());
        EXPECT_FALSE(tool->itemsDone[0]);
        EXPECT_EQ(s.Completed(), 0);

        s.Seconds(start + 2.1 - s.Now());
        EXPECT_TRUE(tool->itemsDone[0]);
        // Both kinds of mark end the same way: hidden through their alpha, with the scale back at
        // 1. A shrunken mark is therefore not left behind in its small size.
        EXPECT_EQ(mark.color.a, 0.0f) << "a done spot's mark disappears";
        EXPECT_EQ(mark.transform().localScale(), glm::vec3(1, 1, 1));
        EXPECT_FALSE(Active(spot.indicator));
        EXPECT_EQ(s.Completed(), 1);
        EXPECT_EQ(tool.doneStates->Count("ItemDoneAnimation"), 1);
    }
}

TEST(HoldItemOverItemWork, ARubbingItemWorksOnlyWhileThePointerMovesRightOrUp) {
    struct Case {
        const char* name;
        glm::vec2 step;  // pixels per frame
        bool works;
    };
    // The still case shows that contact alone is not enough for a rubbing item. Left and down show
    // that movement as such is not enough either.
    for (Case c : {Case{"right", {3, 0}, true}, Case{"up", {0, 3}, true}, Case{"left", {-3, 0}, false},
                   Case{"down", {0, -3}, false}, Case{"still", {0, 0}, false}}) {
        SCOPED_TRACE(c.name);
        ToolScene s;
        Tool tool;
        Spot spot;
        s.Load([&](ToolScene& f) {
            // Sixty frames of 3 pixels move the tool 180 pixels from the centre. The spot is made
            // large so that the tool stays on it and a lack of progress can only be due to the
            // direction.
            spot = f.AddSpot("Plaque", {0, 0}, {500, 500});
            tool = f.AddTool("Sponge", {0, -500});
            ToolScene::Candidates(tool, {spot});
            tool->rub = true;
            // Five units of work are far more than 60 frames can do, so the spot stays unfinished
            // and the remaining time can still be read.
            tool->progressTime = 5;
            ToolScene::Wake(tool);
        });
        s.Carry(tool, *spot);
        for (int i = 0; i < 60; ++i) s.MoveBy(c.step);
        // The working directions only need to take off a clear amount, since the exact rate is not
        // the subject here. For the others the time must be exactly 5, so not even the frame of
        // arrival may count.
        if (c.works)
            EXPECT_LT(tool->progressTimeByItem[0], 4.5f);
        else
            EXPECT_EQ(tool->progressTimeByItem[0], 5.0f);
    }
}

TEST(HoldItemOverItemWork, ASpotThePredecessorHasNotDoneMakesItBlinkOncePerContactAndTakesNoWork) {
    ToolScene s;
    Tool gel, brush;
    Spot gelSpot, brushSpot, away;
    s.Load([&](ToolScene& f) {
        // The spots of the two tools lie on the same place, so what decides whether the brush may
        // work there is the state of the gel's spot and not the position.
        gelSpot = f.AddSpot("GelSpot", {0, 100});
        brushSpot = f.AddSpot("BrushSpot", {0, 100});
        away = f.AddSpot("Elsewhere", {250, 350});
        gel = f.AddTool("Gel", {-150, -500});
        brush = f.AddTool("Brush", {150, -500});
        ToolScene::Candidates(gel, {gelSpot});
        ToolScene::Candidates(brush, {brushSpot});
        gel->justDragToAppropriatePlace = true;
        gel->itemDependsOnThisItem = true;
        gel->itemThatDependsOnThisItem = brush.hold;
        brush->itemNeedsToBeDoneBeforeThisOne = true;
        brush->itemThatNeedToBeDone = gel.hold;
        brush->progressTime = 1;
        ToolScene::Wake(gel);
        ToolScene::Wake(brush);
    });
    // The idle state was already entered when the scene started, so the end of the blink is
    // measured against this count.
    const int idleBefore = gel.states->Count("GelIdle");

    s.Carry(brush, *brushSpot);
    // The brush needs 1 s for its spot. Staying for 1.5 s makes sure that an untouched remaining
    // time means refused work and not work still going on.
    s.Seconds(1.5);
    EXPECT_EQ(gel.states->Count("ItemBlinking"), 1) << "one blink for the whole contact";
    EXPECT_EQ(brush->progressTimeByItem[0], 1.0f) << "no work before the gel is on";
    // Contact has to be broken for the blink to end. Coming back afterwards is a new contact, so
    // exactly one more blink is expected and not one for each frame.
    s.MoveTo(*away);
    s.Frames(3);
    EXPECT_EQ(gel.states->Count("GelIdle"), idleBefore + 1) << "leaving the spot ends the blink";
    s.MoveTo(*brushSpot);
    s.Frames(3);
    EXPECT_EQ(gel.states->Count("ItemBlinking"), 2) << "a new contact blinks again";
    s.Release();
    s.Seconds(1);

    // The gel finishes on touch. Once its spot is done, the same brush on the same place works
    // normally, and the blink count stays at 2.
    s.Carry(gel, *gelSpot);
    ASSERT_TRUE(gel->itemsDone[0]);
    s.Release();
    s.Seconds(1);
    s.Carry(brush, *brushSpot);
    s.Seconds(1.2);
    EXPECT_TRUE(brush->itemsDone[0]);
    EXPECT_EQ(gel.states->Count("ItemBlinking"), 2);
}

TEST(HoldItemOverItemWork,
     WhileOverAnUnfinishedSpotTheToolAnimatesSoundsAndSparklesAndTheDoneSpotCelebrates) {
    ToolScene s;
    Tool tool;
    Spot spot, away;
    s.Load([&](ToolScene& f) {
        spot = f.AddSpot("Tartar", {0, 100});
        away = f.AddSpot("Cheek", {250, 350});
        tool = f.AddTool("Laser", {0, -500});
        ToolScene::Candidates(tool, {spot});
        tool->progressTime = 1;
        tool->itemAnimatedWhenOverItem = true;
        tool->itemParticlePlayWhenOverItem = true;
        tool->soundNeedsToPlayWhenOnTarget = true;
        tool->soundName = "LaserSound";
        tool->playFinishedItemUsingParticle = true;
        tool->hideTargetGraphics = true;
        ToolScene::Wake(tool);
    });
    ParticleSystem& sparkle =
        *tool.object->transform().Find("ParticleHolder")->gameObject().GetComponent<ParticleSystem>();
    GameObject& picture = spot.object->transform().Find("AnimationHolder")->gameObject();
    // The tool and the spot each have a child called ParticleHolder. The one under the tool
    // sparkles while it works, and this one under the spot bursts once when the spot is done.
    ParticleSystem& finish =
        *spot.object->transform().Find("ParticleHolder")->gameObject().GetComponent<ParticleSystem>();

    s.Carry(tool, *spot);
    EXPECT_TRUE(tool.anim->IsInState("Working"));
    EXPECT_TRUE(sparkle.isEmitting());
    EXPECT_TRUE(s.SoundPlaying("LaserSound"));
    EXPECT_EQ(tool->activeGameobject.get(), spot.object);

    s.MoveTo(*away);
    s.Frames(2);
    EXPECT_TRUE(tool.anim->IsInState("LaserIdle"));
    EXPECT_FALSE(sparkle.isEmitting());
    EXPECT_EQ(tool->activeGameobject.get(), nullptr);
    // The animation and the sparkle stop within two frames of leaving, but the sound fades, so it
    // gets 40 frames before it has to be silent.
    s.Frames(40);
    EXPECT_FALSE(s.SoundPlaying("LaserSound")) << "leaving the spot fades the sound out";

    s.MoveTo(*spot);
    // Part of the work was done during the first contact, so the frame of completion is not known
    // beforehand. Stepping singly stops right at it, while the finishing particles and sound are
    // still playing.
    for (int i = 0; i < 90 && !tool->itemsDone[0]; ++i) s.Frames(1);
    ASSERT_TRUE(tool->itemsDone[0]);
    EXPECT_TRUE(tool.anim->IsInState("LaserIdle"));
    EXPECT_FALSE(sparkle.isEmitting());
    EXPECT_TRUE(finish.isPlaying());
    EXPECT_TRUE(s.SoundPlaying("SmallParticle"));
    EXPECT_FALSE(picture.activeSelf()) << "the done spot's picture is hidden";
    // The tool has not moved, so it still touches the spot. The silence and the resting state must
    // come from the spot being done, not from leaving it.
    s.Frames(40);
    EXPECT_FALSE(s.SoundPlaying("LaserSound")) << "a done spot is quiet even while the tool stays on it";
    EXPECT_FALSE(tool.anim->IsInState("Working"));
}

// ---------------------------------------------------------------- picking up and letting go

TEST(HoldItemOverItemHolding, GrabbingShowsTheUnfinishedMarkersAndTheHeldLookAndLettingGoUndoesIt) {
    ToolScene s;
    Tool tool;
    std::vector<Spot> spots;
    GameObject *activeLook = nullptr, *restingLook = nullptr, *extra = nullptr;
    test::StateCounter* extraStates = nullptr;
    s.Load([&](ToolScene& f) {
        spots = {f.AddSpot("Left", {-200, 100}), f.AddSpot("Right", {200, 100})};
        tool = f.AddTool("Dryer", {0, -500});
        ToolScene::Candidates(tool, spots);
        tool->itemParticlePlayWhenGrabed = true;
        tool->playAnimationWhenGrabbed = true;
        tool->swapItemGraphics = true;
        activeLook = &kit::Node(tool.object->transform(), "ActiveLook");
        restingLook = &kit::Node(tool.object->transform(), "RestingLook");
        tool->activeItemGraphicsHolder = activeLook;
        tool->inactiveItemGraphicsHoler = restingLook;
        tool->showAdditionalItem = true;
        extra = &kit::Node(f.canvas->transform(), "Towel");
        GameObject& extraPicture = kit::Node(extra->transform(), "Picture");
        auto c = std::make_shared<AnimatorController>("Towel");
        // Each state's clip fires an event with the state's name in its first moment. The counter
        // on the same object adds these up, so even a state that was left again quickly can be
        // checked.
        for (const char* state : {"TowelIdle", "TowelShow", "TowelHide"})
            c->AddState(state, ClipBuilder(state, 0.5f).Event(0, "Entered", std::string(state)).Build());
        extraPicture.AddComponent<Animator>(c);
        extraStates = &extraPicture.AddComponent<test::StateCounter>();
        tool->additionalObjectHolder = extra;
        ToolScene::Wake(tool);
    });
    ParticleSystem& sparkle =
        *tool.object->transform().Find("ParticleHolder")->gameObject().GetComponent<ParticleSystem>();
    // The resting look has to be chosen as soon as the item wakes. Otherwise both looks would be
    // visible until the first grab.
    EXPECT_TRUE(restingLook->activeSelf());
    EXPECT_FALSE(activeLook->activeSelf());
    // The draw may put the two spots in either order, so the index of the left one is looked up.
    // With two spots the other is 1 - done: 1 for 0, and 0 for 1.
    const std::size_t done = tool->targetItems[0]->name() == "Left" ? 0 : 1;
    // The flag is set by hand, without any work, to get an item with one finished and one open
    // spot before it is first grabbed.
    tool->itemsDone[done] = true;

    s.Press(*tool.object);
    EXPECT_FALSE(s.buttonsHolder->activeSelf());
    EXPECT_FALSE(tool->indicatorImagesObjects[done]->activeSelf()) << "a done spot needs no hint";
    EXPECT_TRUE(tool->indicatorImagesObjects[1 - done]->activeSelf());
    EXPECT_TRUE(sparkle.isEmitting());
    EXPECT_TRUE(tool.anim->IsInState("Grabbed"));
    EXPECT_EQ(extraStates->Count("TowelShow"), 1);
    EXPECT_TRUE(activeLook->activeSelf());
    EXPECT_FALSE(restingLook->activeSelf());

    s.Release();
    EXPECT_TRUE(s.buttonsHolder->activeSelf())
        << "an item with neither waiting nor popup brings the bar back";
    EXPECT_FALSE(tool->indicatorImagesObjects[1 - done]->activeSelf());
    EXPECT_FALSE(sparkle.isEmitting());
    EXPECT_TRUE(tool.anim->IsInState("DryerIdle"));
    EXPECT_EQ(extraStates->Count("TowelHide"), 1);

    // Pausing the game while the item is held counts as letting go.
    s.Press(*tool.object);
    ASSERT_FALSE(s.buttonsHolder->activeSelf());
    // The finger never lifts here. Unless a pause ended the hold, the bar would still be hidden
    // and the markers still showing when the game goes on.
    s.h.runtime.SetApplicationPaused(true);
    EXPECT_TRUE(s.buttonsHolder->activeSelf());
    EXPECT_FALSE(tool->indicatorImagesObjects[1 - done]->activeSelf());
}

TEST(HoldItemOverItemHolding, LettingGoBringsTheButtonBarBackOnlyWhenNothingElseWill) {
    struct Case {
        const char* name;
        // Changes the tool after it has woken and just before it is grabbed.
        std::function<void(Tool&, ToolScene&)> design;
        bool popupOpenWhileHeld;  // the item's own popup (or spot popup) opens during the hold
        bool barBack;
    };
    // Letting go brings the bar back unless something still under way will do so later: a running
    // wait, an open popup, or a flight whose item may not go home yet. Being set up for a wait or
    // a popup is not enough; the cases come in pairs to show that the current state decides.
    const std::vector<Case> cases = {
        {"neither waiting nor popup", [](Tool&, ToolScene&) {}, false, true},
        {"waiting item not yet waiting", [](Tool& t, ToolScene&) { t->needsWaitTime = true; }, false, true},
        {"waiting item while waiting",
         [](Tool& t, ToolScene&) {
             t->needsWaitTime = true;
             t->alreadyWaiting = true;
         },
         false, false},
        {"popup closed", [](Tool& t, ToolScene&) { t->opensPopup = true; }, false, true},
        {"popup open", [](Tool& t, ToolScene&) { t->opensPopup = true; }, true, false},
        {"spot popup closed",
         [](Tool& t, ToolScene&) {
             // With this flag the tool looks at the popups listed per spot instead of its single
             // popup, so the question whether one is open is answered from a different field.
             t->opensPopup = true;
             t->opensAppropriatePanel = true;
         },
         false, true},
        {"spot popup open",
         [](Tool& t, ToolScene&) {
             t->opensPopup = true;
             t->opensAppropriatePanel = true;
         },
         true, false},
        {"flying item that will return",
         [](Tool& t, ToolScene&) {
             t->opensPopup = true;
             t->goesToAppropriatePositionAndAnimate = true;
         },
         false, true},
        {"flying item that stays",
         [](Tool& t, ToolScene&) {
             t->opensPopup = true;
             t->goesToAppropriatePositionAndAnimate = true;
             t.drag->returnToStartPosition = false;
         },
         false, false},
        {"finished item whose popup is closed",
         [](Tool& t, ToolScene&) {
             t->opensPopup = true;
             t->goesToAppropriatePositionAndAnimate = true;
             t.drag->returnToStartPosition = false;
             // The settings are those of the case before, plus a finished spot. That alone turns
             // the result round: the flight is over, so nothing else would bring the bar back.
             t->itemsDone[0] = true;
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolScene s;
        Tool tool;
        GameObject* popup = nullptr;
        s.Load([&](ToolScene& f) {
            Spot spot = f.AddSpot("Spot", {0, 100});
            tool = f.AddTool("Tool", {0, -500});
            ToolScene::Candidates(tool, {spot});
            popup = &f.AddPopup("ToolPopup");
            tool->itemPopup = popup;
            // The same popup serves as the tool's own and as the one for its spot. Opening it once
            // therefore covers both kinds of case.
            tool->popupItems = {popup};
            ToolScene::Wake(tool);
        });
        // This has to come after Load, because the done flags exist only once the spots are drawn
        // and itemsDone[0] would otherwise have no element to set.
        c.design(tool, s);
        s.Press(*tool.object);
        ASSERT_FALSE(s.buttonsHolder->activeSelf());
        if (c.popupOpenWhileHeld) s.menus->ShowPopUpMenu(popup);
        s.Release();
        EXPECT_EQ(s.buttonsHolder->activeSelf(), c.barBack);
    }
}

// ---------------------------------------------------------------- the rotten-tooth tool

TEST(HoldItemOverItemRottenTeeth, Item20CountsEachToothOnceAndIsRetiredOnceItMayGoHome) {
    for (bool mayGoHome : {true, false}) {
        SCOPED_TRACE(mayGoHome ? "returns home" : "held in place");
        ToolScene s;
        Tool clamp;
        Spot first, second, away;
        s.Load([&](ToolScene& f) {
            first = f.AddSpot("RottenTooth1", {-150, 100});
            second = f.AddSpot("RottenTooth2", {150, 100});
            away = f.AddSpot("Gum", {0, 350});
            // The name selects the behaviour tested here. No work time or other setting is given,
            // and the tool counts teeth by touching them.
            clamp = f.AddTool("Item20", {0, -500});
            ToolScene::Candidates(clamp, {first, second});
            ToolScene::Wake(clamp);
        });
        clamp.drag->returnToStartPosition = mayGoHome;
        s.Carry(clamp, *first);
        // countth is static and so shared by every tool. The second run of this loop expects 1
        // again after its first tooth, so a new scene has to start counting from 0.
        EXPECT_EQ(HoldItemOverItem::countth, 1);
        EXPECT_TRUE(first.object->GetComponent<BoxCollider2D>()->enabled())
            << "the tooth still takes the pliers";
        // Leaves the first tooth and touches it again. Counting contacts instead of teeth would
        // reach 2 here and retire the tool with one tooth still unseen.
        s.MoveTo(*away);
        s.MoveTo(*first);
        s.Frames(3);
        EXPECT_EQ(HoldItemOverItem::countth, 1) << "each tooth counts once";
        // Longer than the half second between two checks for retirement, so at least one has taken
        // place with a single tooth counted.
        s.Seconds(0.6);
        ASSERT_NE(clamp.object->GetComponent<HoldItemOverItem>(), nullptr) << "one tooth is not enough";
        s.MoveTo(*second);
        s.Frames(3);
        EXPECT_EQ(HoldItemOverItem::countth, 2);
        s.Release();

        s.Seconds(0.6);
        // Retiring removes both components and leaves the object in place. They are looked up
        // afresh because the pointers kept in the tool are no longer valid after that.
        EXPECT_EQ(clamp.object->GetComponent<HoldItemOverItem>() == nullptr, mayGoHome);
        EXPECT_EQ(clamp.object->GetComponent<ItemDragScript>() == nullptr, mayGoHome);
        if (!mayGoHome) {
            // Both teeth were counted long ago and only the permission to go home was missing.
            // Granting it is enough, and 0.55 s is just long enough for the next check to notice.
            clamp.drag->returnToStartPosition = true;
            s.Seconds(0.55);
            EXPECT_EQ(clamp.object->GetComponent<HoldItemOverItem>(), nullptr)
                << "asked again every half second";
            EXPECT_EQ(clamp.object->GetComponent<ItemDragScript>(), nullptr);
        }
        s.Press(*clamp.object);
        EXPECT_TRUE(s.buttonsHolder->activeSelf()) << "a retired tool cannot be picked up";
    }
}

// A child may look at the rotten teeth before pulling them: the pliers still pull both, and the
// treatment can be finished.
TEST(HoldItemOverItemRottenTeeth, ThePliersStillPullTeethItem20HasLookedAtFirst) {
    ToolScene s;
    Tool mirror, pliers;
    Spot first, second;
    s.Load([&](ToolScene& f) {
        first = f.AddSpot("RottenTooth1", {-150, 100});
        second = f.AddSpot("RottenTooth2", {150, 100});
        pliers = f.AddTool("Pliers", {-150, -500});
        mirror = f.AddTool("Item20", {150, -500});
        ToolScene::Candidates(pliers, {first, second});
        pliers->progressTime = 0.5f;
        ToolScene::Wake(pliers);
        // The mirror is given no candidates of its own, and the count of 2 below shows that it
        // recognises the teeth all the same. The spots stay with the pliers.
        ToolScene::Wake(mirror);
    });
    s.Carry(mirror, *first);
    s.MoveTo(*second);
    s.Frames(3);
    ASSERT_EQ(HoldItemOverItem::countth, 2);
    s.Release();
    s.Seconds(1.5);
    ASSERT_EQ(mirror.object->GetComponent<HoldItemOverItem>(), nullptr) << "the mirror is put away";
    for (const Spot* tooth : {&first, &second}) {
        // The first star gives the Spot and the second its game object. Each tooth gets its own
        // pick-up and 0.6 s for half a second of work.
        s.Carry(pliers, **tooth);
        s.Seconds(0.6);
        s.Release();
    }
    EXPECT_EQ(pliers->itemsDone, std::vector<bool>({true, true}));
    // The pliers alone account for this 1; the mirror's retirement does not count as a finished
    // item.
    EXPECT_EQ(s.Completed(), 1);
}

// A tool retired in the finger would hang over the face for good: it goes home first.
TEST(HoldItemOverItemRottenTeeth, Item20StillHeldIsRetiredOnlyOnceBackHome) {
    ToolScene s;
    Tool clamp;
    Spot first, second;
    s.Load([&](ToolScene& f) {
        first = f.AddSpot("RottenTooth1", {-150, 100});
        second = f.AddSpot("RottenTooth2", {150, 100});
        clamp = f.AddTool("Item20", {0, -500});
        ToolScene::Candidates(clamp, {first, second});
        ToolScene::Wake(clamp);
    });
    // Copied now, because the drag script that holds it will have been removed by the time the
    // position is compared.
    const glm::vec3 home = clamp.drag->startPosition;
    s.Carry(clamp, *first);
    s.MoveTo(*second);
    s.Frames(3);
    ASSERT_EQ(HoldItemOverItem::countth, 2);
    // Time for two checks at half-second intervals. Both teeth are counted and going home is
    // allowed, so only the finger can be what keeps the tool from being retired.
    s.Seconds(1.2);
    EXPECT_NE(clamp.object->GetComponent<ItemDragScript>(), nullptr) << "still in the finger";
    s.Release();
    s.Seconds(1.2);
    EXPECT_EQ(clamp.object->GetComponent<ItemDragScript>(), nullptr);
    EXPECT_EQ(clamp.object->GetComponent<HoldItemOverItem>(), nullptr);
    // With the drag script gone nothing would move the tool any further, so its position now shows
    // that it got home before it was retired.
    EXPECT_NEAR(clamp.object->transform().localPosition().x, home.x, 0.5f);
    EXPECT_NEAR(clamp.object->transform().localPosition().y, home.y, 0.5f);
}

}  // namespace
}  // namespace tt
