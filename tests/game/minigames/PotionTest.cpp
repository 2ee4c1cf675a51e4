/*
 * Plays the potion mini-game in the shipped level by pointer and checks its mission, its timing,
 * its win and what stays after closing and reopening; a second fixture checks the liquid's colour
 * blend alone. A mission is three slots, each asking for one kind of bottle. A pour of a kind that
 * an unfilled slot asks for fills that slot, any other pour leads to a new mission, and three
 * filled slots win. PotionTest's helpers read pointers that ToThePotionPage sets, so that call, or
 * Open, which makes it, comes first in each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "engine/fx/ParticleSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Button.h"
#include "game/autoplay/Finger.h"
#include "game/autoplay/PhasePlayer.h"
#include "game/level/LevelManager.h"
#include "game/level/ShippedLevelWorld.h"
#include "game/minigames/ToolWorld.h"
#include "game/minigames/potion/MagicPotionManager.h"
#include "game/minigames/potion/PotionScript.h"
#include "game/tools/ClickItem.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"

namespace tt {
namespace {

// An index into the level's allItems.
constexpr int PotionTool = 18;
constexpr int PotionPhase = 1;  // patient 1's second page

// Patient 1's treatment in the shipped level scene, on the page of the magic mouthwash, with the
// potion panel its tool opens.
class PotionTest : public test::ShippedLevelWorld {
  protected:
    // Runs after each test of the fixture, so an error in the log fails a test even when its own
    // checks have passed. The message then shows the log.
    void TearDown() override { EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log(); }

    // To the mouthwash's page; the panel is opened by a tap on the tool.
    void ToThePotionPage() {
        // Starts on the first page and moves on by the level's own button, with two seconds for
        // the change of page. The pointers taken below stay in use for the rest of the test,
        // through closing and reopening of the panel.
        level = &OpenLevel(0, true);
        Tap(*level->nextPhaseButton);
        Seconds(2);
        ASSERT_EQ(level->currentPhase, PotionPhase);
        tool = &level->allItems.at(PotionTool).Require();
        click = tool->GetComponent<ClickItem>();
        panel = click->miniGamePanel.get();
        game = panel->GetComponent<MagicPotionManager>();
    }
    // The 1.3 seconds cover the opening, so that later taps meet a panel that is fully open and
    // has drawn its mission. It also serves to open a panel that was closed before.
    void OpenPanel() {
        Tap(*tool);
        Seconds(1.3);
        ASSERT_TRUE(panel->activeSelf());
        ASSERT_TRUE(Manager().popupFullyOpened);
        ASSERT_TRUE(game->firstTimeStarted);
    }
    void Open() {
        ToThePotionPage();
        OpenPanel();
    }

    PotionScript& Slot(int i) { return *game->missionItems.at(std::size_t(i))->GetComponent<PotionScript>(); }
    // The kind is the bottle's index in potionObjects and the same number that a slot holds in
    // potionIndex. Bottle(Slot(0).potionIndex) is therefore the bottle that slot 0 asks for.
    GameObject& Bottle(int kind) { return game->potionObjects.at(std::size_t(kind)).Require(); }
    std::vector<int> Mission() { return {Slot(0).potionIndex, Slot(1).potionIndex, Slot(2).potionIndex}; }
    // Gives the lowest kind that no slot asks for: for a mission of 0, 1 and 4 that is 2. Three
    // slots cannot take up all eight kinds, so the -1 is never reached. Were it passed on to
    // Bottle, it would become a huge index and at() would throw.
    int Unwanted() {
        for (int k = 0; k < MagicPotionManager::KindCount; ++k) {
            const std::vector<int> m = Mission();
            if (std::find(m.begin(), m.end(), k) == m.end()) return k;
        }
        return -1;
    }
    int Played(std::string_view sound) { return systems.audio->ownMixer().PlayCount(sound); }
    bool Used(int slot) { return Slot(slot).potionUsed; }
    bool CloseInteractable() { return game->closeButton->GetComponent<Button>()->interactable; }
    // The animator of the slots' common parent, where the swap of the whole mission plays. Each
    // slot has another animator of its own that shows it as used.
    Animator& Row() {
        return *game->missionItems[0]->transform().parent()->gameObject().GetComponent<Animator>();
    }
    bool Puffing() { return game->puffParticleHolder->GetComponent<ParticleSystem>()->isEmitting(); }

    // The finger carries the bottle into the blender and lets go there.
    void Carry(GameObject& o, glm::vec2 to, int hold = 20) {
        // The start is read once, before the press, because the object moves with the finger
        // afterwards. The finger takes 12 even steps, one a frame, and then rests for the given
        // number of frames, so the bottle has time to touch the blender before it is let go.
        const glm::vec2 from = ScreenPointOf(o);
        pointer->Press(from);
        Frames(1);
        for (int i = 1; i <= 12; ++i) {
            pointer->MoveTo(glm::mix(from, to, float(i) / 12));
            Frames(1);
        }
        Frames(hold);
        pointer->Release();
        Frames(1);
    }
    void Pour(int kind) { Carry(Bottle(kind), ScreenPointOf(game->blender.Require())); }
    // A pour from the contact to the bottle standing at home again.
    void PourAndWait(int kind) {
        Pour(kind);
        Seconds(3);
    }

    LevelManager* level = nullptr;
    GameObject* tool = nullptr;
    ClickItem* click = nullptr;
    GameObject* panel = nullptr;
    MagicPotionManager* game = nullptr;
};

TEST_F(PotionTest, TheFirstMissionJustAppearsAndAnUnwantedBottleReshufflesItAfterThePuff) {
    Open();
    const std::vector<int> first = Mission();
    EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), 3u) << "three different kinds";
    // Three of the eight kinds have been drawn for the slots, which leaves five to draw from.
    EXPECT_EQ(game->indices.size(), 5u);
    EXPECT_FALSE(Puffing());
    EXPECT_FALSE(Row().IsInState("SwapMissionPotions")) << "the first mission has no swap";
    EXPECT_EQ(Played("PotionPuffSound"), 0);

    Pour(Unwanted());
    // The mission check ends the pour and starts the reshuffle; bottles are refused meanwhile.
    for (int f = 0; f < 240 && !game->makingPotionAutomatically; ++f) Frames(1);
    ASSERT_TRUE(game->makingPotionAutomatically);
    EXPECT_FALSE(CloseInteractable());
    // From here the waits add up from the mission check: no puff at 0.65 s, the puff at 0.75 s,
    // the swap playing at 1.95 s, the old kinds still there at 2.15 s and the new ones at 2.30 s.
    // Each pair of checks closes in on one moment, so a changed delay in the game moves these
    // numbers too.
    Seconds(0.65);
    EXPECT_FALSE(Puffing());
    Seconds(0.1);
    EXPECT_TRUE(Puffing());
    EXPECT_EQ(Played("PotionPuffSound"), 1);
    Seconds(1.2);
    EXPECT_TRUE(Row().IsInState("SwapMissionPotions"));
    Seconds(0.2);
    EXPECT_TRUE(game->makingPotionAutomatically) << "the new kinds come 2.24 s after the check";
    EXPECT_EQ(Mission(), first);
    Seconds(0.15);
    EXPECT_FALSE(game->makingPotionAutomatically);
    EXPECT_FALSE(game->pouringSequenceStarted);
    EXPECT_TRUE(CloseInteractable());
    // The new mission is not compared with the first, because a draw from all eight kinds may
    // bring the same ones again.
    const std::vector<int> next = Mission();
    EXPECT_EQ(std::set<int>(next.begin(), next.end()).size(), 3u);
    EXPECT_EQ(game->indices.size() + game->usedIndices.size(), 8u) << "drawn from all eight again";
}

TEST_F(PotionTest, AWantedKindFillsItsSlotAndTheSameKindAgainReshufflesEverySlotEmpty) {
    Open();
    const int kind = Slot(0).potionIndex;
    PourAndWait(kind);
    EXPECT_TRUE(Used(0));
    EXPECT_FALSE(Used(1));
    EXPECT_TRUE(Slot(0).GetComponent<Animator>()->IsInState("MissionPotionUsed"));
    EXPECT_TRUE(CloseInteractable());
    EXPECT_FALSE(game->makingPotionAutomatically) << "a match does not reshuffle";

    // The slot for this kind is already filled, so the second pour matches nothing and counts as
    // an unwanted one.
    PourAndWait(kind);
    // Together with the wait inside PourAndWait this leaves 5.5 seconds after the release, enough
    // for the pour, its check and the 2.24 s of the reshuffle.
    Seconds(2.5);
    EXPECT_FALSE(Used(0) || Used(1) || Used(2)) << "a new mission, nothing filled";
    EXPECT_FALSE(game->gameFinished);
}

TEST_F(PotionTest, GrabbingAMissionSlotNeverMovesIt) {
    Open();
    GameObject& slot = game->missionItems[1].Require();
    const glm::vec3 at = slot.transform().localPosition();
    // Slots carry the same PotionScript as the bottles, so this makes the very gesture that pours
    // a bottle and expects it to have no effect on a slot.
    Carry(slot, ScreenPointOf(game->blender.Require()));
    Seconds(1);
    EXPECT_EQ(slot.transform().localPosition(), at);
    EXPECT_EQ(Mission().size(), 3u);
    EXPECT_FALSE(game->pouringSequenceStarted);
}

TEST_F(PotionTest, ReopeningDrawsNoNewMissionAndShowsBottlesHomeAndFilledSlotsDone) {
    Open();
    PourAndWait(Slot(1).potionIndex);
    const std::vector<int> mission = Mission();
    // Taken after the pour has ended and the bottle is back, so these are the resting places of
    // all the bottles.
    const std::vector<glm::vec3> homes = [&] {
        std::vector<glm::vec3> out;
        for (int k = 0; k < MagicPotionManager::KindCount; ++k)
            out.push_back(Bottle(k).transform().localPosition());
        return out;
    }();
    // Away from home when the panel closes: a bottle held out of place by a finger that lets go late.
    Tap(game->closeButton.Require());
    Seconds(1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(game->item->buttonsHolder->activeSelf());
    // Moved while the panel is closed, so that only the reopening can bring the bottle back to its
    // place.
    Bottle(3).transform().SetLocalPosition({10, 20, 10});

    OpenPanel();
    EXPECT_EQ(Mission(), mission);
    EXPECT_TRUE(Used(1));
    EXPECT_FALSE(Used(0));
    EXPECT_EQ(Bottle(3).transform().localPosition(), homes[3]);
    const Animator& filled = *Slot(1).GetComponent<Animator>();
    EXPECT_TRUE(filled.IsInState("MissionPotionUsed"));
    // The used state must be shown at its end. A smaller value would mean that the filling plays
    // again each time the panel opens.
    EXPECT_GE(filled.GetNormalizedTime(), 1);
    EXPECT_FALSE(game->clickBlocker->activeSelf());
}

TEST_F(PotionTest, MakeItForMeWithSlot0FilledPoursSlot1AtOnceThenSlot2TwoSecondsLaterAndWins) {
    Open();
    PourAndWait(Slot(0).potionIndex);
    ASSERT_TRUE(Used(0));
    // Kept so that the win can be checked as one more than before, whatever the page had counted
    // up to then.
    const int quests = level->phaseQuestsCompleted[PotionPhase];
    GameObject& third = Bottle(Slot(2).potionIndex);
    const glm::vec3 thirdHome = third.transform().localPosition();
    Tap(game->makePotionAutomaticallyButton.Require());
    EXPECT_FALSE(game->makePotionAutomaticallyButton->activeSelf());
    EXPECT_TRUE(game->makingPotionAutomatically);
    EXPECT_TRUE(game->pouringSequenceStarted) << "slot 1's bottle is on its way at once";
    EXPECT_FALSE(CloseInteractable());
    // Checks on both sides of the 2 s wait: the bottle is still at home at 1.85 s and has left it
    // by 2.15 s.
    Seconds(1.85);
    EXPECT_EQ(third.transform().localPosition(), thirdHome) << "slot 2 waits 2 s";
    Seconds(0.3);
    EXPECT_NE(third.transform().localPosition(), thirdHome);
    Seconds(3);

    EXPECT_TRUE(game->gameFinished);
    EXPECT_TRUE(Used(1) && Used(2));
    EXPECT_FALSE(
        game->makePotionAutomaticallyButton->transform().parent()->parent()->gameObject().activeSelf())
        << "the button group is gone";
    EXPECT_FALSE(game->blender->GetComponent<Collider2D>()->enabled());
    EXPECT_TRUE(CloseInteractable());
    EXPECT_TRUE(game->closeButtonFinishedAnimationHolder->activeSelf());
    EXPECT_TRUE(click->miniGameCompleted);
    EXPECT_EQ(level->phaseQuestsCompleted[PotionPhase], quests + 1);
    EXPECT_TRUE(game->makingPotionAutomatically) << "stays on after the automatic making";
}

TEST_F(PotionTest, MakeItForMeWhileABottleIsPouringHidesTheButtonAndMakesNothing) {
    Open();
    Pour(Unwanted());
    Frames(2);
    // Makes sure a pour is really under way. If it had already ended, the tap below would start
    // the automatic making and the test would check the wrong case.
    ASSERT_TRUE(
        std::any_of(game->potionObjects.begin(), game->potionObjects.end(),
                    [](const Ref<GameObject>& b) { return b->GetComponent<PotionScript>()->pouring; }));
    // The close button is off during the pour; the make-it-for-me button is pressed through the input.
    Tap(game->makePotionAutomaticallyButton.Require());
    EXPECT_FALSE(game->makePotionAutomaticallyButton->activeSelf());
    // Long enough for the pour to end and the reshuffle after it to run out, so the flag checked
    // below has been cleared again. After a real automatic making it would still be on.
    Seconds(6);
    EXPECT_FALSE(Used(0) || Used(1) || Used(2));
    EXPECT_FALSE(game->makingPotionAutomatically) << "only the reshuffle ran";
    EXPECT_FALSE(game->gameFinished);
}

TEST_F(PotionTest, AfterTheWinTheBlenderTakesNoBottleAndReopeningChangesNothing) {
    Open();
    // Each kind is read just before its pour. That is sound because a match leaves the mission as
    // it is, so the later slots still ask for the same kinds.
    for (int s = 0; s < 3; ++s) PourAndWait(Slot(s).potionIndex);
    ASSERT_TRUE(game->gameFinished);
    const std::vector<int> mission = Mission();
    const int quests = level->phaseQuestsCompleted[PotionPhase];
    // Before the win this pour would start a reshuffle, so an unchanged mission shows that the
    // blender no longer takes bottles.
    Pour(Unwanted());
    Seconds(3);
    EXPECT_FALSE(game->pouringSequenceStarted);
    EXPECT_EQ(Mission(), mission);
    EXPECT_TRUE(Used(0) && Used(1) && Used(2));

    Tap(game->closeButton.Require());
    Seconds(1);
    Manager().ShowPopUpMenu(panel);
    Seconds(3);
    EXPECT_EQ(Mission(), mission);
    EXPECT_TRUE(Used(0) && Used(1) && Used(2));
    EXPECT_EQ(level->phaseQuestsCompleted[PotionPhase], quests) << "a finished panel counts once";
    EXPECT_FALSE(
        game->makePotionAutomaticallyButton->transform().parent()->parent()->gameObject().activeSelf());
}

// The mouthwash's page played as a child plays it: the locked tool opens the potion, the potion is
// made (once with a bottle nobody wants), the panel is closed, and the won tool rinses its spots.
// The phase celebrates its three completions and the treatment goes on to the photo.
TEST_F(PotionTest, ThePotionPageIsPlayedToItsEndAndTheWonToolWorksItsSpots) {
    ToThePotionPage();
    // Until the potion is won the tool shows other graphics and cannot be dragged. The checks at
    // the end look for the reverse.
    EXPECT_FALSE(click->actualItemGraphics->activeSelf());
    EXPECT_FALSE(tool->GetComponent<ItemDragScript>()->enabled());
    auto& play = rt().CreateObject("PagePlay").AddComponent<test::PagePlay>();
    for (const autoplay::Item& item : autoplay::FindItems(*level))
        if (item.phase == PotionPhase) play.items.push_back(item);
    ASSERT_EQ(play.items.size(), 2u);
    play.finger = std::make_shared<autoplay::Finger>(rt(), std::make_shared<ScriptedPointer>(*systems.input));
    const int bigParticles = Played("BigParticle");
    // Ends as soon as the play reports a result and gives up after 7200 frames. In that case
    // played is still empty, and the ASSERT below fails with the log.
    for (int frame = 0; frame < 60 * 120 && !play.played; ++frame) Frames(1);
    ASSERT_EQ(play.played, std::optional<bool>(true)) << h->Log();
    Seconds(2);

    EXPECT_EQ(play.finger->miniGames(), std::vector<std::string>{"potion"});
    EXPECT_GE(Played("PotionPuffSound"), 1) << "the run's first potion reshuffles once";
    EXPECT_TRUE(game->gameFinished);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(click->miniGameCompleted);
    EXPECT_FALSE(click->enabled());
    EXPECT_TRUE(click->actualItemGraphics->activeSelf());
    EXPECT_FALSE(click->miniGameNotPlayedGraphics->activeSelf());
    const auto& hold = *tool->GetComponent<HoldItemOverItem>();
    EXPECT_TRUE(std::all_of(hold.itemsDone.begin(), hold.itemsDone.end(), [](bool d) { return d; }));
    EXPECT_EQ(level->phaseQuestsCompleted[PotionPhase], level->phaseQuests[PotionPhase]);
    EXPECT_GE(Played("BigParticle") - bigParticles, 2) << "the win and the finished phase celebrate";
    EXPECT_TRUE(level->nextPhaseButton->activeInHierarchy());
}

// A child who taps, drags and scrubs anywhere on the open panel, fast, for a while: nothing fails,
// the mission always shows three different kinds, and the close button still closes the panel.
TEST_F(PotionTest, RandomPressesAndDragsOnTheOpenPanelNeverFail) {
    Open();
    Random& random = rt().random();
    auto somewhere = [&] { return glm::vec2(random.Range(40.0f, 680.0f), random.Range(100.0f, 1100.0f)); };
    const double until = rt().time().time + 40;
    while (rt().time().time < until) {
        // Picks a tap (0), a bottle dragged to the blender (1) or a drag between two free points
        // (2). The upper end of the integer range is left out, as Range(0, 8) further down has to
        // give a bottle index from 0 to 7.
        const int kind = random.Range(0, 3);
        if (kind == 0) {
            pointer->Tap(somewhere());
            Frames(random.Range(1, 20));
            continue;
        }
        const glm::vec2 from = kind == 1 ? ScreenPointOf(Bottle(random.Range(0, 8))) : somewhere();
        pointer->Press(from);
        Frames(1);
        const glm::vec2 goal = kind == 1 ? ScreenPointOf(game->blender.Require()) : somewhere();
        for (int step = 1; step <= 10; ++step) {
            pointer->MoveTo(glm::mix(from, goal, float(step) / 10));
            Frames(1);
        }
        for (int m = random.Range(0, 40); m > 0; --m) {
            pointer->MoveTo(pointer->position() +
                            glm::vec2(random.Range(-30.0f, 30.0f), random.Range(-30.0f, 30.0f)));
            Frames(1);
        }
        pointer->Release();
        Frames(random.Range(1, 30));
        // Checked after each drag, even in the middle of a pour or a reshuffle, so the mission and
        // the two index lists must agree at every frame in which a drag can end. A tap goes
        // straight on to the next round without this check.
        const std::vector<int> m = Mission();
        ASSERT_EQ(std::set<int>(m.begin(), m.end()).size(), 3u);
        ASSERT_EQ(game->indices.size() + game->usedIndices.size(), 8u);
        if (!panel->activeSelf()) {  // the close button was hit
            Seconds(0.1);
            Manager().ShowPopUpMenu(panel);
            Seconds(1.3);
        }
    }
    // A pour or reshuffle may still be running, and the close button is off meanwhile, so it has
    // to end before the last tap can work.
    Seconds(6);
    if (panel->activeSelf()) {
        Tap(game->closeButton.Require());
        Seconds(1);
    }
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
}  // namespace tt

namespace tt {
namespace {

// The liquid of a bare panel: its three pictures and its two effects, nothing else.
class PotionLiquidTest : public test::ToolWorld {
  protected:
    void BuildLiquid() {
        Build([&] {
            GameObject& panel = kit::Node(canvas->transform(), "PotionPanel", {0, 0}, {600, 900});
            game = &panel.AddComponent<MagicPotionManager>();
            // Goes through the addresses of the manager's own fields, so that one body creates the
            // pictures and stores each in its field. They start white, which is neither of the two
            // colours the test blends to.
            for (Ref<Image>* liquid : {&game->liquidImage1, &game->liquidImage2, &game->liquidImage3})
                *liquid = kit::AddImage(kit::Node(panel.transform(), "Liquid"), "", {1, 1, 1, 1});
            for (Ref<GameObject>* effect : {&game->liquidParticle, &game->puffParticleHolder}) {
                GameObject& o = kit::Node(panel.transform(), "Effect");
                o.AddComponent<ParticleSystem>().playOnAwake = false;
                *effect = o;
            }
        });
    }
    ParticleSystem& Bubbles() { return *game->liquidParticle->GetComponent<ParticleSystem>(); }

    MagicPotionManager* game = nullptr;
};

// Each blend takes 71 steps (the timer grows by 0.02 to 1.4 in single precision) after its 0.2 s
// wait; a second blend started meanwhile does not stop the first, and both run to their end.
TEST_F(PotionLiquidTest, ABlendTakes71StepsAndASecondOneRunsBesideIt) {
    BuildLiquid();
    const glm::vec4 red{1, 0, 0, 1}, blue{0, 0, 1, 1}, unset{0, 0, 0, 0};
    int redSteps = 0, blueSteps = 0, redAfterBlue = 0;
    auto frame = [&] {
        // The colour is wiped before each frame, so finding red or blue afterwards means that a
        // blend made a step in that very frame. Two blends stepping in one frame leave only the
        // later colour, so the counts taken while both run are lower bounds.
        Bubbles().startColor = unset;
        Frames(1);
        redSteps += Bubbles().startColor == red;
        blueSteps += Bubbles().startColor == blue;
    };
    game->ChangeLiquidColor(red);
    for (int f = 0; f < 11; ++f) frame();
    EXPECT_EQ(redSteps, 0) << "nothing for 0.2 s";
    for (int f = 0; f < 30; ++f) frame();
    const int redBefore = redSteps;
    EXPECT_GT(redBefore, 0);
    game->ChangeLiquidColor(blue);
    for (int f = 0; f < 600; ++f) {
        const int before = redSteps;
        frame();
        // Counts red only once blue has shown up, because red steps during the second blend's own
        // wait would not prove that the two run side by side.
        if (blueSteps > 0 && redSteps > before) ++redAfterBlue;
    }
    EXPECT_GT(redAfterBlue, 0) << "the first blend goes on";
    // Both earlier blends have run out in the 600 frames before, so this one runs alone, no other
    // blend can hide its steps and the count is exact.
    game->ChangeLiquidColor(red);
    redSteps = 0;
    for (int f = 0; f < 600; ++f) frame();
    EXPECT_EQ(redSteps, 71);
    // With frames of 1/60 s each step covers 1/30 of what is left, and (29/30) to the power of 71
    // is about 0.09. Red therefore ends at 0.91 or above and blue at 0.09 or below, just inside
    // the limits of 0.9 and 0.1.
    const glm::vec4 liquid = game->liquidImage1->color;
    // 71 steps of 2 x frame time each leave a tenth of the way to go.
    EXPECT_GT(liquid.r, 0.9f);
    EXPECT_LT(liquid.b, 0.1f);
}

}  // namespace
}  // namespace tt
