#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/level/fixtures/LevelWorld.h"

namespace tt {
namespace {

using test::ItemSpec;
using test::Kind;
using test::LevelRecord;
using test::LevelSetup;

constexpr double Frame = 1.0 / 60;

class LevelFlowTest : public test::LevelWorld {
  protected:
    // Runs frames until `seen` holds or `limit` seconds pass; the seconds it took.
    double SecondsUntil(const std::function<bool()>& seen, double limit = 10) {
        const double start = rt().time().time;
        while (!seen() && rt().time().time - start < limit) Frames(1);
        return rt().time().time - start;
    }
    bool Active(const char* name) { return Find(name) != nullptr; }
    GameObject& Strip() { return *strip; }

    // A patient whose treatment has two phases: four hold-over-target items, then the camera button
    // alone on the second page.
    void BuildTwoPhases(int patient = 0) {
        WriteLevels({{std::to_string(patient + 1), "2", "4,1", "0,1,2,3,4"}});
        Build({{{Kind::Hold}, {Kind::Hold}, {Kind::Hold}, {Kind::Hold}, {Kind::CameraButton}}}, patient);
        ASSERT_EQ(LevelManager::levelManager.get(), &Level()) << h->Log();
    }
    // The player opens the mouth and waits for the whole opening sequence.
    void OpenTheMouth() {
        Tap("OpenMouthButton");
        Seconds(4.5);
    }
};

// The opening sequence from the tap on the open-mouth button: each step after its wait.
TEST_F(LevelFlowTest, OpeningTheMouthZoomsInAndBringsTheItemStripIn) {
    BuildTwoPhases();
    GameObject& holder = *Find("CharacterHolder");
    Animator& patient = *Level().characterAnimator;
    EXPECT_EQ(StateOf(holder), "CharacterHolderIdle");

    Tap("OpenMouthButton");
    EXPECT_FALSE(Active("OpenMouthButton")) << "it opens the mouth once";
    EXPECT_FALSE(Active("StartGameHandClick"));
    EXPECT_EQ(Played("PressurePumpSound"), 1);
    EXPECT_FALSE(Strip().activeSelf());

    struct Step {
        const char* what;
        double wait;  // after the step before
        std::function<bool()> seen;
    };
    const std::vector<Step> steps = {
        {"zoom", 1.0, [&] { return StateOf(holder) == "CharacterZoomAnimation"; }},
        {"mouth open and strip coming in", 0.2,
         [&] {
             return Strip().activeSelf() && StateOf(patient) == "CharacterDNormalMouthOpen" &&
                    StateOf(Strip()) == "ShowItems";
         }},
        {"injuries", 1.05, [&] { return Active("Injuries"); }},
        {"shovel sound", 0.14, [&] { return Played("SnowShowelSound") == 1; }},
        {"cover gone, next-phase button shown", 0.3,
         [&] { return !Active("ItemsCoverImage") && Active("NextPhaseButton"); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_FALSE(s.seen()) << "too early";
        const double took = SecondsUntil(s.seen);
        EXPECT_GE(took, s.wait - Frame - 1e-6);
        EXPECT_LE(took, s.wait + Frame + 1e-6);
    }
    EXPECT_FALSE(Active("PreviousPhaseButton"));
    // The strip is there to be used once it has come in.
    Seconds(0.5);
    EXPECT_EQ(CanvasGroup::EffectiveAlpha(*ItemObject(0)), 1);
    EXPECT_TRUE(CanvasGroup::AllowsInteraction(*ItemObject(0)));
}

// The end of the opening wires the shown patient's rotten teeth into item 3 and brings out the
// rotten-tooth tool, item 20; a patient without item 3 has no teeth to pull and gets no tool.
TEST_F(LevelFlowTest, OpeningEndsByWiringTheRottenTeethIntoItemThree) {
    struct Case {
        const char* what;
        std::string items;
        bool wired;
    };
    const Case cases[] = {
        {"item 3 in the treatment", "3,4,20,5,6", true},
        {"item 3 not used by the patient", "4,5,20,6,7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h->log.Clear();
        std::vector<ItemSpec> items(21, ItemSpec(Kind::Plain));
        for (int i : {4, 5, 6, 7}) items[std::size_t(i)] = ItemSpec(Kind::Hold);
        items[3] = ItemSpec(Kind::Hold);
        items[3].spots = 4;
        items[3].count = 2;
        items[20] = ItemSpec(Kind::Hold, "Item20");
        items[20].active = false;
        LevelSetup setup(items);
        setup.rottenTeeth = true;
        WriteLevels({{"1", "1", "5", c.items}});
        Build(setup);
        ASSERT_EQ(LevelManager::levelManager.get(), &Level()) << h->Log();

        Tap("OpenMouthButton");
        const double took = SecondsUntil([&] { return Active("Item20"); }, 5);
        if (!c.wired) {
            EXPECT_FALSE(Active("Item20"));
            EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
            continue;
        }
        EXPECT_NEAR(took, 1 + 0.2 + 1.05 + 0.14 + 0.3 + 1.5, 6 * Frame);
        Frames(1);
        EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
        HoldItemOverItem& tool = *ItemObject(3)->GetComponent<HoldItemOverItem>();
        std::vector<std::string> spots, markers;
        for (auto& s : tool.targetItems)
            spots.push_back(s->transform().parent()->gameObject().name() + "/" + s->name());
        for (auto& m : tool.indicatorImagesObjects)
            markers.push_back(m->transform().parent()->gameObject().name() + "/" + m->name());
        std::sort(spots.begin(), spots.end());
        std::sort(markers.begin(), markers.end());
        EXPECT_EQ(spots,
                  (std::vector<std::string>{"Patient1(Clone)/RottenTooth1", "Patient1(Clone)/RottenTooth2"}));
        EXPECT_EQ(markers, (std::vector<std::string>{"RottenTooth1/Marker", "RottenTooth2/Marker"}));
        for (const char* tooth : {"RottenTooth1", "RottenTooth2"})
            EXPECT_EQ(Find(tooth)->transform().GetChild(0)->gameObject().GetComponent<Canvas>(), nullptr)
                << tooth << " drawn with the mouth";
    }
}

// The phase buttons move between the three pages; each page's buttons show what the player can do.
TEST_F(LevelFlowTest, ThePhaseButtonsSlideBetweenTheThreePages) {
    // Two phases: the navigation offers the third page all the same.
    BuildTwoPhases();
    OpenTheMouth();
    GameObject& phases = *Find("Phases");
    // Pressing previous on the first page (the button is hidden there) changes nothing.
    Level().CallByName("PreviousPhaseClicked");
    EXPECT_EQ(Level().currentPhase, 0);
    EXPECT_EQ(StateOf(phases), "PhasesIdle");

    struct Step {
        const char* press;
        int phase;
        const char* slide;
        bool previousShown, nextShown;
        float stripX;
    };
    const Step steps[] = {
        {"NextPhaseButton", 1, "Phase1To2", true, true, -1000},
        {"NextPhaseButton", 2, "Phase2To3", true, false, -2000},
        {"PreviousPhaseButton", 1, "Phase3To2", true, true, -1000},
        {"PreviousPhaseButton", 0, "Phase2To1", false, true, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.press) + " to phase " + std::to_string(s.phase));
        Tap(s.press);
        EXPECT_EQ(Level().currentPhase, s.phase);
        EXPECT_EQ(StateOf(phases), s.slide);
        EXPECT_EQ(Active("PreviousPhaseButton"), s.previousShown);
        EXPECT_EQ(Active("NextPhaseButton"), s.nextShown);
        // The slide's animation event shows only the page the player looks at.
        Level().CallByName("ActivatePhase");
        Seconds(1);
        EXPECT_NEAR(phases.transform().localPosition().x, s.stripX, 1e-3f);
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(Level().phasesHolder[std::size_t(p)]->activeSelf(), p == s.phase) << "page " << p;
    }
}

// The tools count their completions; the phase is finished at exactly its number.
TEST_F(LevelFlowTest, APhaseIsFinishedAtExactlyItsCompletions) {
    WriteLevels({{"1", "2", "2,1", "0,1,2,3,4"}});
    Build({{{Kind::Hold}, {Kind::Hold}, {Kind::CameraButton}, {Kind::Hold}, {Kind::CameraButton}}});
    ASSERT_EQ(Level().phaseQuests, (std::vector<int>{2, 1}));
    struct Step {
        int phase;
        bool finished;
    };
    // What a tool reporting one completion of the phase on screen finds.
    const Step steps[] = {{0, false}, {0, true}, {0, false}, {1, true}, {1, false}};
    for (const Step& s : steps) {
        Level().currentPhase = s.phase;
        Level().phaseQuestsCompleted[std::size_t(s.phase)] += 1;
        EXPECT_EQ(Level().CheckIfPhaseIsFinished(), s.finished)
            << "phase " << s.phase << " after " << Level().phaseQuestsCompleted[std::size_t(s.phase)];
    }
}

// A taping tool that finishes a phase celebrates it and offers the next page, or, on the last phase,
// the next patient.
TEST_F(LevelFlowTest, AToolFinishingTheLastPhaseOffersTheNextPatient) {
    // One tool on the first page; two on the second, the camera button beside the second of them.
    WriteLevels({{"1", "2", "1,2", "0,1,2,3"}});
    Build({{{Kind::Taping}, {Kind::Taping}, {Kind::Taping}, {Kind::CameraButton}}});
    ASSERT_EQ(Level().phaseQuests, (std::vector<int>{1, 2})) << h->Log();
    OpenTheMouth();
    // Picks the tool up at its left edge, away from the camera button, and taps it to its end.
    auto finish = [&](int item) {
        GameObject& tool = *ItemObject(item);
        GameObject& spot = *spotsOf[std::size_t(item)][0];
        pointer->Press(ScreenPointOf(tool) - glm::vec2(40, 0));
        pointer->MoveTo(ScreenPointOf(spot));
        pointer->Wait(3);
        while (!pointer->idle()) Frames(1);
        pointer->Release();
        while (!pointer->idle()) Frames(1);
        Seconds(1);
        for (int tap = 0; tap < 2; ++tap) {
            Tap(tool);
            Seconds(1);
        }
    };
    const int bigBefore = Played("BigParticle");
    finish(0);
    EXPECT_EQ(Level().phaseQuestsCompleted[0], 1) << h->Log();
    EXPECT_EQ(Played("BigParticle") - bigBefore, 1);
    EXPECT_TRUE(Active("NextPhaseButton"));
    EXPECT_FALSE(Active("NextPatientButton"));

    Tap("NextPhaseButton");
    Seconds(1);
    finish(1);
    EXPECT_EQ(Level().phaseQuestsCompleted[1], 1) << h->Log();
    EXPECT_EQ(Played("BigParticle") - bigBefore, 1) << "half of the last phase";
    EXPECT_FALSE(Active("NextPatientButton"));
    finish(2);
    EXPECT_EQ(Level().phaseQuestsCompleted[1], 2) << h->Log();
    EXPECT_EQ(Played("BigParticle") - bigBefore, 2);
    EXPECT_TRUE(Active("NextPatientButton"));
}

// Two tools start the clock within its time: it goes away when the first run is over, though the
// second is still waiting.
TEST_F(LevelFlowTest, OverlappingClockRunsEachHideTheClockAfterTheirOwnTime) {
    BuildTwoPhases();
    GameObject& clock = *Level().clockAnimationHolder;
    Level().PlayClockAnimation();
    EXPECT_TRUE(clock.activeSelf());
    EXPECT_EQ(StateOf(clock.transform().GetChild(0)->gameObject()), "SmallClockActive");
    Seconds(2);
    Level().CallByName("PlayClockAnimation");
    EXPECT_EQ(Played("SmallClockSound"), 2);
    const double first = SecondsUntil([&] { return !clock.activeSelf(); }, 5);
    EXPECT_NEAR(first, 1.9, 2 * Frame);
    // Shown again in the meantime, the clock still goes when the second run is over.
    clock.SetActive(true);
    const double second = SecondsUntil([&] { return !clock.activeSelf(); }, 5);
    EXPECT_NEAR(second, 2.0, 2 * Frame);
}

// The group locks switch the dragging of the strip's items and of the outer items.
TEST_F(LevelFlowTest, GroupLocksSwitchTheDraggingOfTheirItems) {
    std::vector<ItemSpec> items = {{Kind::Hold}, {Kind::Hold}, {Kind::Taping},
                                   {Kind::Hold}, {Kind::Hold}, {Kind::CameraButton}};
    items[3].outer = items[4].outer = true;
    WriteLevels({{"1", "1", "4", "0,1,2,3,5"}});  // outer item 4 is not used and so removed
    Build({items});
    Frames(1);
    auto dragging = [&](int i) { return ItemObject(i)->GetComponent<ItemDragScript>()->enabled(); };
    struct Step {
        const char* operation;
        bool inner, outer;
    };
    const Step steps[] = {
        {"DeactivateOuterItemsMovement", true, false},
        {"DeactivateInnerItemsMovement", false, false},
        {"ActivateInnerItemsMovement", true, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.operation);
        Level().CallByName(s.operation);
        for (int i : {0, 1, 2}) EXPECT_EQ(dragging(i), s.inner) << "item " << i;
        EXPECT_EQ(dragging(3), s.outer);
    }
    EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();
}

// The settings take a press only once the last opening or closing has run to its end.
TEST_F(LevelFlowTest, SettingsIgnorePressesWhileTheirAnimationRuns) {
    BuildTwoPhases();
    Seconds(0.5);  // the level's menu has come in
    const Animator& settings =
        *Level().settingsButtonHolder->transform().GetChild(0)->gameObject().GetComponent<Animator>();
    struct Step {
        const char* press;
        double waitAfter;
        const char* state;
    };
    const Step steps[] = {
        {"SettingsButton", 0.1, "OpenSettings"},
        {"CloseSettingsButton", 0.5, "OpenSettings"},  // still opening
        {"CloseSettingsButton", 0.1, "CloseSettings"},
        {"SettingsButton", 0.5, "CloseSettings"},  // still closing
        {"SettingsButton", 0.1, "OpenSettings"},
    };
    for (const Step& s : steps) {
        const float before = settings.GetNormalizedTime();
        Tap(s.press);
        EXPECT_EQ(StateOf(settings), s.state) << s.press << " at " << before;
        Seconds(s.waitAfter);
    }
}

// The turn button turns the dentist's hand the other way and dresses the patient.
TEST_F(LevelFlowTest, TheTurnButtonTurnsTheHandBackAndForth) {
    BuildTwoPhases();
    Seconds(0.5);  // the level's menu has come in
    // The turn button is in the settings.
    Tap("SettingsButton");
    Seconds(1);
    Animator& hand = *Level().handAnimator;
    Animator& patient = *Level().characterAnimator;
    struct Step {
        const char* playing;
        const char* after;
    };
    const Step steps[] = {
        {"HandFront", "HandFront"},
        {"FrontToBackTurn", "BackToFrontTurn"},
        {"BackToFrontTurn", "FrontToBackTurn"},
    };
    for (const Step& s : steps) {
        hand.Play(s.playing);
        patient.Play("CharacterIdle");
        Frames(1);
        Tap("TurnButton");
        EXPECT_EQ(StateOf(hand), s.after) << "while playing " << s.playing;
        EXPECT_EQ(StateOf(patient), "CharacterClothes");
    }
}

// The camera button on the last page offers the next patient; that button runs the menu manager's
// patient-finished flow, which unlocks the next patient only after the newest one.
TEST_F(LevelFlowTest, TheNextPatientButtonUnlocksAfterTheNewestPatient) {
    struct Case {
        int patient, lastUnlocked;
        int lastUnlockedAfter;
        const char* stored;  // "Karakteri" afterwards, empty: not written
    };
    const Case cases[] = {
        {1, 1, 2, "ja,ja,bugi,nein,nein,nein,nein,nein,nein,nein"},
        {0, 1, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("patient " + std::to_string(c.patient) + " of " + std::to_string(c.lastUnlocked));
        prefs.DeleteAll();
        // As the first scene leaves the game state.
        GlobalVariables::characterLocks = SplitAtCommas(GlobalVariables::FirstStartLocks);
        GlobalVariables::unlockNewLevelWhenLastLevelPassed = true;
        GlobalVariables::lastUnlockedCharacterIndex = c.lastUnlocked;
        GlobalVariables::playLoadingDepart = false;
        GlobalVariables::playCharacterUnlockAnimation = false;
        BuildTwoPhases(c.patient);
        OpenTheMouth();
        Tap("NextPhaseButton");
        Seconds(1);
        EXPECT_FALSE(Active("NextPatientButton"));
        Tap("CameraButton");
        ASSERT_TRUE(Active("NextPatientButton")) << h->Log();

        Tap("NextPatientButton");
        EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, c.lastUnlockedAfter);
        EXPECT_EQ(prefs.GetString("Karakteri"), c.stored);
        EXPECT_EQ(GlobalVariables::playCharacterUnlockAnimation, c.lastUnlockedAfter != c.lastUnlocked);
        EXPECT_TRUE(GlobalVariables::playLoadingDepart);
        EXPECT_EQ(Scene(), "Level") << "behind the loading cover first";
        EXPECT_NEAR(SecondsUntil([&] { return Scene() == "CharacterSelect"; }, 3), 2.1, 3 * Frame);
    }
}

// The direct way out loads the patient selection at once and leaves the game state alone.
TEST_F(LevelFlowTest, NextPatientButtonClickedGoesStraightToTheSelection) {
    GlobalVariables::characterLocks = SplitAtCommas(GlobalVariables::FirstStartLocks);
    GlobalVariables::unlockNewLevelWhenLastLevelPassed = true;
    GlobalVariables::lastUnlockedCharacterIndex = 1;
    BuildTwoPhases(1);
    Level().CallByName("NextPatientButtonClicked");
    Frames(1);
    EXPECT_EQ(Scene(), "CharacterSelect");
    EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, 1);
    EXPECT_EQ(JoinWithCommas(GlobalVariables::characterLocks), GlobalVariables::FirstStartLocks);
    EXPECT_FALSE(GlobalVariables::playLoadingDepart);
    EXPECT_FALSE(prefs.HasKey("Karakteri"));
}

}  // namespace
}  // namespace tt
