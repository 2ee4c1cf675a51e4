/*
 * Takes taping tools through their whole use: dragged onto a spot, tapped until the last tap
 * finishes it, reported to the level and sent home. Most tests build with BuildTools, bring the
 * tape into place with TapeOnTheWound and then tap, letting simulated time pass because a tap is
 * counted only when its animation time is over. Further tests check the random choice of spots and
 * the names of the animation states a tool will need, and a table of cases covers what the level
 * offers afterwards.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/minigames/ToolWorld.h"

namespace tt {
namespace {

// Two taping tools in the strip, each with its spot on the teeth, set up as the level does: "Tape"
// over "Wound" and "Plaster" over "Scratch".
class TapingTest : public test::ToolWorld {
  protected:
    // The configure callback runs after both tools exist but before they are woken, so a test can
    // change fields, add objects or swap controllers in time for the setup to see them. The taps
    // argument applies to the tape only.
    void BuildTools(int taps = 3, int phases = 1, int quests = 1,
                    const std::function<void()>& configure = {}) {
        Build(
            [&, taps, configure] {
                wound = &Spot("Wound", {-150, 0});
                scratch = &Spot("Scratch", {150, 0});
                tape = &TapingTool("Tape", {-200, 0}, {wound}, taps);
                plaster = &TapingTool("Plaster", {200, 0}, {scratch});
                Sprite tutorialPicture;
                tutorialPicture.name = "TapeTutorial";
                tape->thisItemTutorialImage = std::make_shared<const Sprite>(tutorialPicture);
                if (configure) configure();
                for (TapingItem* t : {tape, plaster}) {
                    t->SetItemAwake();
                    t->GetComponent<ItemDragScript>()->ItemDragAwake();
                }
            },
            phases, quests);
    }
    ItemDragScript& DragOf(TapingItem& t) { return *t.GetComponent<ItemDragScript>(); }
    // Each tool from BuildTools has one spot, so its marker is at index 0. Require() insists that
    // the marker still exists.
    GameObject& Marker(TapingItem& t) { return t.indicatorImagesObjects.at(0).Require(); }
    // Drags the tape onto its wound, the finger a little off the middle, and lets go once it stands ready.
    void TapeOnTheWound() {
        PressAndMove(tape->gameObject(), ScreenOf(*wound) + glm::vec2(-20, -60));
        Frames(2);
        Release();
        // A fatal assertion leaves only this helper, not the test that called it, which carries on
        // with its next statement.
        ASSERT_TRUE(tape->readyForTapping);
    }

    GameObject* wound = nullptr;
    GameObject* scratch = nullptr;
    TapingItem* tape = nullptr;
    TapingItem* plaster = nullptr;
};

// The states a taping tool will play are named from its own name and its spot's ("TapeTapingFinal",
// "WoundActive"); the scene's name check finds the ones a controller lacks and reports them with
// the tool.
class TapingNamesTest : public TapingTest {
  protected:
    // Keeps just the problems that name the tape's object, one per line and in the checker's
    // order. An empty result thus says nothing about the plaster or the rest of the scene.
    std::string ToolProblems() {
        const NameCheck check = CheckSceneNames(rt(), rt().activeScene());
        std::string lines;
        for (const std::string& p : check.problems())
            if (p.find("object \"Canvas/Items/Tape\"") != std::string::npos) lines += p + "\n";
        return lines;
    }
    Animator& WoundPicture() {
        return *wound->transform().Find("AnimationHolder")->gameObject().GetComponent<Animator>();
    }
};

TEST_F(TapingNamesTest, AToolWhoseControllersHaveItsStatesHasNothingToReport) {
    // Animating the spot is switched on so that "WoundActive" is among the states the tool needs.
    // Otherwise the clean result would not cover the spot's controller.
    BuildTools(3, 1, 1, [&] { tape->ObjectAnimateWhenTargetReached = true; });
    EXPECT_EQ(ToolProblems(), "");
}

TEST_F(TapingNamesTest, TheComposedStatesAControllerLacksAreReportedWithTheTool) {
    BuildTools(3, 1, 1, [&] {
        tape->ObjectAnimateWhenTargetReached = true;
        // Each controller lacks exactly one needed state: the tape keeps "TapeTap" but has no
        // "TapeTapingFinal", and the wound has no "WoundActive". Two lines are expected, so states
        // that are present must not be reported.
        tape->anim->SetController(test::States("Tape", {"TapeIdle", "TapeTap"}));
        WoundPicture().SetController(test::States("Wound", {"WoundIdle"}));
    });
    EXPECT_EQ(ToolProblems(),
              "scene \"Level\": object \"Canvas/Items/Tape\": animation state \"TapeTapingFinal\" is not a "
              "state of the animator on \"Canvas/Items/Tape\" (controller \"Tape\")\n"
              "scene \"Level\": object \"Canvas/Items/Tape\": animation state \"WoundActive\" is not a state "
              "of the animator on \"Canvas/Mouth/Wound/AnimationHolder\" (controller \"Wound\")\n");
}

TEST_F(TapingTest, TheSetupDrawsFromTheMinimumUpToButNotIncludingTheMaximumAndRemovesTheOtherSpots) {
    // Starts from a level without tools, because the loop makes and removes its own for each seed.
    Build();
    struct Case {
        int min, max;
        std::set<std::size_t> counts;
    };
    // The maximum is left out of the draw, so 1..3 gives 1 or 2 and 1..2 always gives 1. Equal
    // bounds are the exception: 2..2 gives 2.
    for (const Case& c : {Case{1, 3, {1, 2}}, Case{2, 2, {2}}, Case{1, 2, {1}}}) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        std::set<std::size_t> seen;
        for (int s = 1; s <= 30; ++s) {
            rt().random().Seed(std::uint64_t(s));
            // Held as Ref because the setup destroys the spots it does not draw. A Ref to a
            // destroyed object tests false, which is how the survivors are counted below.
            std::vector<Ref<GameObject>> spots = {Spot("A", {-200, 0}), Spot("B", {0, 0}),
                                                  Spot("C", {200, 0})};
            TapingItem& t = TapingTool("Tape", {0, 0}, {spots[0].get(), spots[1].get(), spots[2].get()});
            std::vector<Ref<GameObject>> markers(t.allIndicatorImagesObjectHolders);
            // Switched on first, so that finding them off afterwards proves the setup hid them,
            // including those of spots not drawn.
            for (auto& m : markers) m->SetActive(true);
            t.targetItemsCountMin = c.min;
            t.targetItemsCountMax = c.max;
            t.SetItemAwake();
            Frames(1);

            const std::size_t n = t.targetItems.size();
            seen.insert(n);
            EXPECT_EQ(t.itemsDone, std::vector<bool>(n, false));
            ASSERT_EQ(t.indicatorImagesObjects.size(), n);
            for (std::size_t i = 0; i < n; ++i) {
                ASSERT_TRUE(t.targetItems[i]) << "a drawn spot stays";
                // Spots and markers must stay paired by index after the draw: if spot "B" is at
                // position 0, "BMarker" has to be there too.
                EXPECT_EQ(t.indicatorImagesObjects[i]->name(), t.targetItems[i]->name() + "Marker");
            }
            int left = 0;
            for (auto& spot : spots) left += spot ? 1 : 0;
            EXPECT_EQ(std::size_t(left), n) << "the spots not drawn are gone";
            for (auto& m : markers) EXPECT_FALSE(m->activeSelf());

            // Everything is removed before the next seed, and a frame passes for the removal to
            // take effect. Leftovers with the same names would otherwise pile up.
            rt().Destroy(t.gameObject());
            for (auto& o : spots)
                if (o) rt().Destroy(*o);
            for (auto& o : markers) rt().Destroy(*o);
            Frames(1);
        }
        // Comparing whole sets fails both on a count outside the range and on an allowed count
        // that never turned up in 30 draws.
        EXPECT_EQ(seen, c.counts);
    }
}

TEST_F(TapingTest, PickingTheToolUpShowsItsTutorialAndMarkersAndLettingGoPutsThemAway) {
    BuildTools(3, 1, 1, [&] {
        tape->thisItemMakesCharacterSad = true;
        tape->swapItemGraphics = true;
        tape->activeItemGraphicsHolder = kit::Node(tape->transform(), "InUse");
        tape->inactiveItemGraphicsHoler = kit::Node(tape->transform(), "AtRest");
    });
    EXPECT_FALSE(tape->activeItemGraphicsHolder->activeSelf());
    EXPECT_TRUE(tape->inactiveItemGraphicsHoler->activeSelf());

    // PressAndMove leaves the finger down, so the checks up to Release() see the tool while it is
    // held.
    PressAndMove(tape->gameObject(), ScreenOf(tape->gameObject()) + glm::vec2(0, 200));
    EXPECT_TRUE(tutorial->activeSelf());
    EXPECT_EQ(tutorialImage->sprite, tape->thisItemTutorialImage);
    EXPECT_FALSE(buttons->activeSelf());
    EXPECT_TRUE(Marker(*tape).activeSelf());
    EXPECT_FALSE(Marker(*plaster).activeSelf());
    EXPECT_EQ(StateOf(*checkIcon->transform().GetChild(0)->gameObject().GetComponent<Animator>()),
              "CheckIconInvis");
    EXPECT_EQ(StateOf(*character), "CharacterSad");
    EXPECT_TRUE(tape->activeItemGraphicsHolder->activeSelf());
    EXPECT_FALSE(tape->inactiveItemGraphicsHoler->activeSelf());

    Release();
    EXPECT_FALSE(tutorial->activeSelf());
    EXPECT_TRUE(buttons->activeSelf());
    EXPECT_FALSE(Marker(*tape).activeSelf());
    // The tutorial and marker go at once, but the resting picture is expected only when the tool
    // is home, hence the wait.
    Seconds(1);
    EXPECT_FALSE(tape->activeItemGraphicsHolder->activeSelf()) << "home again, at rest";
    EXPECT_TRUE(tape->inactiveItemGraphicsHoler->activeSelf());

    // Once the patient is dressed no tool makes it sad.
    character->Play("CharacterIdle");
    LevelManager::allItemsDone = true;
    PressAndMove(tape->gameObject(), ScreenOf(tape->gameObject()) + glm::vec2(0, 200));
    EXPECT_EQ(StateOf(*character), "CharacterIdle");
    Release();
}

// Three kinds of neighbour are tried, each reached in a different way: the plaster shares the
// strip, the mirror is listed in outerItems, and the lamp sits under sidetoolsHolder.
TEST_F(TapingTest, DraggedOntoItsSpotTheToolStaysThereAndNoOtherToolCanBeDragged) {
    GameObject* mirror = nullptr;
    GameObject* lamp = nullptr;
    BuildTools(3, 1, 1, [&] {
        tape->ObjectAnimateWhenTargetReached = true;
        tape->setItemScaleWhenTargetReached = true;
        tape->itemReachedScale = {1.3f, 1.3f, 1};
        // A tool outside the strip, which only the taping tool's own lock reaches.
        mirror = &Item("Mirror", {250, -250}, &canvas->transform());
        mirror->AddComponent<TapingItem>();
        // BuildTools wakes only the tape and the plaster, so dragging is woken here for the
        // mirror, and below for the lamp. If it were not, their standing still would say nothing
        // about the lock.
        mirror->GetComponent<ItemDragScript>()->ItemDragAwake();
        level->outerItems = {*mirror};
        // A side tool, beside the strip.
        GameObject& sideTools = kit::Node(canvas->transform(), "SideTools");
        lamp = &Item("Lamp", {-250, -250}, &sideTools.transform());
        lamp->AddComponent<TapingItem>();
        lamp->GetComponent<ItemDragScript>()->ItemDragAwake();
        level->sidetoolsHolder = sideTools;
    });
    TapeOnTheWound();
    Seconds(1);
    EXPECT_NEAR(glm::distance(ScreenOf(tape->gameObject()), ScreenOf(*wound)), 0.0f, 0.5f);
    EXPECT_EQ(tape->activeGameobject.get(), wound);
    EXPECT_EQ(tape->transform().localScale(), glm::vec3(1.3f, 1.3f, 1));
    EXPECT_TRUE(tape->transform().GetChild(1)->gameObject().activeSelf());
    EXPECT_TRUE(tape->tappingAnimationHolder->activeSelf());
    EXPECT_FALSE(Marker(*tape).activeSelf());
    EXPECT_TRUE(tutorial->activeSelf());
    EXPECT_FALSE(buttons->activeSelf());
    EXPECT_EQ(StateOf(*wound->transform().Find("AnimationHolder")->gameObject().GetComponent<Animator>()),
              "WoundActive");

    // Taken after the tape is in place, so the clicks made while picking it up do not count.
    const int clicks = Played("ButtonClick");
    for (GameObject* other : {&plaster->gameObject(), mirror, lamp}) {
        SCOPED_TRACE(other->name());
        const glm::vec2 home = ScreenOf(*other);
        PressAndMove(*other, home + glm::vec2(-100, 300));
        EXPECT_NEAR(glm::distance(ScreenOf(*other), home), 0.0f, 0.01f);
        Release();
    }
    EXPECT_EQ(Played("ButtonClick"), clicks) << "a locked tool does not even click";
}

TEST_F(TapingTest, EachTapAnimatesTheLastPlaysTheFinalAndTapsDuringATapOrAfterTheLastAreIgnored) {
    BuildTools(3);
    TapeOnTheWound();
    Animator& anim = *tape->anim;
    int sounds = Played("BandageSound");
    // With three taps needed, the first two play the ordinary state and the third the final one.
    const std::vector<std::string> expected = {"TapeTap", "TapeTap", "TapeTapingFinal"};
    for (int tap = 0; tap < 3; ++tap) {
        SCOPED_TRACE(tap);
        // Back to idle before each tap. Without this the second "TapeTap" could not be told from
        // the first one still showing.
        anim.Play("TapeIdle");
        Tap(tape->gameObject());
        EXPECT_EQ(StateOf(anim), expected[std::size_t(tap)]);
        EXPECT_EQ(Played("BandageSound"), ++sounds);
        EXPECT_FALSE(tape->tappingAnimationHolder->activeSelf());

        // Within the tap's 0.7 s another tap counts for nothing.
        Seconds(0.3);
        anim.Play("TapeIdle");
        Tap(tape->gameObject());
        EXPECT_EQ(StateOf(anim), "TapeIdle");
        EXPECT_EQ(Played("BandageSound"), sounds);
        // The count rises at the end of a tap, not at its start: 0.3 s into the first tap it is
        // still 0, and after 0.3 + 0.4 = 0.7 s it is 1. The ignored tap in between neither adds to
        // it nor restarts the time.
        EXPECT_EQ(tape->tapsOnItem, tap);
        Seconds(0.4);
        EXPECT_EQ(tape->tapsOnItem, tap + 1);
        // The hint to tap comes back only while taps remain, so it is not expected after the
        // third.
        if (tap < 2) {
            EXPECT_TRUE(tape->tappingAnimationHolder->activeSelf());
        }
    }
    EXPECT_EQ(tape->itemsDone, std::vector<bool>{true});
    EXPECT_EQ(StateOf(anim), "TapeIdle");
    EXPECT_FALSE(tape->readyForTapping);

    Tap(tape->gameObject());
    Seconds(1);
    EXPECT_EQ(Played("BandageSound"), sounds) << "a fourth tap does nothing";
    EXPECT_EQ(tape->tapsOnItem, 3);
}

TEST_F(TapingTest, TapsAreIgnoredWhileTheToolIsNotAnimatedOverItsSpot) {
    // One tap would be enough to finish this tool, so a single tap wrongly accepted would show up
    // in itemsDone as well as in the count.
    BuildTools(1, 1, 1, [&] { tape->itemAnimatedWhenOverItem = false; });
    TapeOnTheWound();
    Tap(tape->gameObject());
    Seconds(1);
    EXPECT_EQ(tape->tapsOnItem, 0);
    EXPECT_EQ(Played("BandageSound"), 0);
    EXPECT_EQ(tape->itemsDone, std::vector<bool>{false});
}

TEST_F(TapingTest, AfterTheLastTapTheSpotIsFinishedAndEveryToolGlidesHomeAndCanBeDraggedAgain) {
    // Two quests are asked for, so this one finished tool does not complete the phase and no
    // celebration mixes with what is checked here.
    BuildTools(1, 1, 2, [&] {
        tape->hideTargetGraphics = true;
        tape->playFinishedItemUsingParticle = true;
        tape->setItemScaleWhenTargetReached = true;
        tape->itemReachedScale = {1.3f, 1.3f, 1};
    });
    const glm::vec2 tapeHome = ScreenOf(tape->gameObject());
    const glm::vec2 plasterHome = ScreenOf(plaster->gameObject());
    GameObject& picture = wound->transform().Find("AnimationHolder")->gameObject();
    TapeOnTheWound();
    Tap(tape->gameObject());
    // Just past the tap's 0.7 s: the tap has been counted and the quest reported, but the second
    // during which the picture stays has only begun.
    Seconds(0.75);
    EXPECT_EQ(StateOf(*checkIcon->transform().GetChild(0)->gameObject().GetComponent<Animator>()),
              "CheckIconFinished");
    EXPECT_EQ(level->phaseQuestsCompleted[0], 1);
    EXPECT_FALSE(tutorial->activeSelf());
    EXPECT_TRUE(buttons->activeSelf());
    EXPECT_TRUE(picture.activeSelf()) << "the spot's picture stays a second";
    EXPECT_FALSE(DragOf(*plaster).enabled()) << "still locked while the picture stays";

    // Brings the time to about 1.75 s after the tap, beyond 0.7 + 1 = 1.7 s, when the picture goes
    // and the particle plays.
    Seconds(1);
    EXPECT_FALSE(picture.activeSelf());
    EXPECT_EQ(Played("SmallParticle"), 1);
    EXPECT_TRUE(
        wound->transform().Find("ParticleHolder")->gameObject().GetComponent<ParticleSystem>()->isEmitting());
    Seconds(2);
    EXPECT_NEAR(glm::distance(ScreenOf(tape->gameObject()), tapeHome), 0.0f, 0.5f);
    EXPECT_EQ(tape->transform().localScale(), glm::vec3(1, 1, 1)) << "home at its own size again";
    EXPECT_NEAR(glm::distance(ScreenOf(plaster->gameObject()), plasterHome), 0.0f, 0.5f);

    // The plaster was locked a moment ago. Now it has to follow the finger by the full 150, which
    // shows that the lock is gone.
    PressAndMove(plaster->gameObject(), plasterHome + glm::vec2(0, 150));
    EXPECT_NEAR(glm::distance(ScreenOf(plaster->gameObject()), plasterHome + glm::vec2(0, 150)), 0.0f, 0.5f);
    Release();
}

// The report a finished tool makes to the level, by where the phase stands.
struct ReportCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    int phases;
    int phase;
    int quests;
    bool nextPhaseShown;
    bool nextPatientShown;
    // How often the big particle plays: once if the phase is completed, otherwise not at all.
    int celebrations;
};

class TapingReport : public TapingTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(TapingReport, FinishingTheToolCountsOnceInItsPhaseAndOffersWhatComesNext) {
    const ReportCase c = GetParam();
    BuildTools(1, c.phases, c.quests);
    // Set after building and before the tool is finished, because the report is counted in the
    // phase that is current at that time.
    level->currentPhase = c.phase;
    TapeOnTheWound();
    Tap(tape->gameObject());
    Seconds(1);
    EXPECT_EQ(level->phaseQuestsCompleted[std::size_t(c.phase)], 1);
    EXPECT_EQ(nextPhase->activeSelf(), c.nextPhaseShown);
    EXPECT_EQ(nextPatient->activeSelf(), c.nextPatientShown);
    EXPECT_EQ(Played("BigParticle"), c.celebrations);
    EXPECT_EQ(level->successParticleHolder->GetComponent<ParticleSystem>()->isEmitting(), c.celebrations > 0);

    // Dragged back onto its finished spot it neither flies there nor counts again.
    DragOnto(tape->gameObject(), *wound);
    Seconds(2);
    EXPECT_FALSE(tape->readyForTapping);
    EXPECT_EQ(level->phaseQuestsCompleted[std::size_t(c.phase)], 1);
}

// With one quest per phase the single report completes it: phase 0 of 2 leads to the next phase,
// phase 1 to the next patient. In the third case 1 of 2 quests is done, so nothing is offered.
INSTANTIATE_TEST_SUITE_P(, TapingReport,
                         ::testing::Values(ReportCase{"PhaseBeforeTheLast", 2, 0, 1, true, false, 1},
                                           ReportCase{"LastPhase", 2, 1, 1, false, true, 1},
                                           ReportCase{"PhaseNotYetFinished", 1, 0, 2, false, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TapingTest, AToolWithTwoSpotsIsTakenToTheSecondOnceTheFirstIsFinished) {
    GameObject* second = nullptr;
    // Built without BuildTools, since one tool with two spots is wanted. The fixture's plaster and
    // scratch stay null here.
    Build([&] {
        wound = &Spot("Wound", {-150, 0});
        second = &Spot("Cut", {150, 50});
        tape = &TapingTool("Tape", {-200, 0}, {wound, second}, 2);
        tape->SetItemAwake();
        tape->GetComponent<ItemDragScript>()->ItemDragAwake();
    });
    ASSERT_EQ(tape->targetItems.size(), 2u);
    for (int spot = 0; spot < 2; ++spot) {
        SCOPED_TRACE(spot);
        // Taken from the tool's own list and not from the local pointers, so that the index also
        // fits itemsDone.
        GameObject& target = *tape->targetItems[std::size_t(spot)];
        DragOnto(tape->gameObject(), target);
        ASSERT_TRUE(tape->readyForTapping);
        EXPECT_EQ(tape->activeGameobject.get(), &target);
        for (int tap = 0; tap < 2; ++tap) {
            Tap(tape->gameObject());
            // Longer than the 0.7 s of a tap, so the next one is not ignored.
            Seconds(0.75);
        }
        EXPECT_TRUE(tape->itemsDone[std::size_t(spot)]);
        // The tool reports once for all its spots: the count is still 0 after the first spot and
        // becomes 1 after the second.
        EXPECT_EQ(level->phaseQuestsCompleted[0], spot);
        // Gives the tool time to glide home and be released before it is dragged to the next spot.
        Seconds(2);
    }
    EXPECT_TRUE(tape->CheckIfAllItemsAreFinished());
    EXPECT_EQ(level->phaseQuestsCompleted[0], 1);
    EXPECT_EQ(nextPatient->activeSelf(), true) << "the only phase is finished";
}

}  // namespace
}  // namespace tt
