/*
 * Drives the star-tracing game with a scripted finger and checks what counts as progress, what
 * resets it and when the win reaches the level. The fixture builds the panel inside the ToolWorld
 * scene, wires the game's fields while the panel is inactive and switches it on after the filler
 * tool has been set up. Trace turns star numbers into a press and held moves, and the tests then
 * read the star count, the alphas, the sound counts and the level's quest counter. Reading a
 * number from a star's name is tested without a scene, and a derived fixture renames one star to
 * see it ignored.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/minigames/ToolWorld.h"
#include "game/minigames/filling/ToothFillingGame.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemGame.h"

namespace tt {
namespace {

// A small filling panel: six stars in a row over the hole, far enough apart that the finger jumps
// from one to another without touching those between, the nozzle, the hand, the close button, and
// the filling tool that opened it standing on its spot.
class ToothFillingTest : public test::ToolWorld {
  protected:
    void SetUp() override {
        Build([this] {
            GameObject& spot = Spot("Hole", {0, 0});
            GameObject& tool = Item("Filler", {-200, 0});
            filler = &tool.AddComponent<HoldItemOverItem>();
            filler->allTargetItems = {spot};
            filler->targetItemsCountMin = filler->targetItemsCountMax = 1;
            filler->finishedUsingItemMarkHolder = kit::Node(tool.transform(), "DoneMark");
            filler->finishedUsingItemMarkHolder->AddComponent<Animator>(
                test::States("DoneMark", {"DoneMarkHidden", "ItemDoneAnimation"}));

            panel = &kit::Stretch(canvas->transform(), "FillingPanel");
            // Inactive while its components are added and wired, so the game first becomes active
            // at the end of SetUp, when its stars, hole, hand, button and tool are already set.
            panel->SetActive(false);
            GameObject& body = kit::Stretch(panel->transform(), "Body");
            body.AddComponent<ItemGame>().partOfPhase = true;
            GameObject& hole = kit::Node(body.transform(), "Hole", {0, 100}, {200, 140});
            GameObject& filling = kit::Node(body.transform(), "Filling", {0, 100}, {200, 140});
            GameObject& nozzle = kit::Node(body.transform(), "Nozzle", {250, -400}, {40, 40});
            auto& g = nozzle.AddComponent<ToothFillingGame>();
            for (int i = 1; i <= 6; ++i) {
                GameObject& star = kit::Node(body.transform(), StarName(i),
                                             {-300.0f + 120.0f * float(i - 1), 300}, {80, 80});
                star.SetTag("Star");
                // A star's area reaches 30 units from its centre and the nozzle's 15. Stars are
                // 120 apart, so a nozzle centred on one star ends 75 units short of the next
                // star's area.
                star.AddComponent<BoxCollider2D>(glm::vec2(60, 60)).isTrigger = true;
                star.AddComponent<CanvasGroup>();
                g.stars.push_back(star);
                stars.push_back(&star);
            }
            nozzle.AddComponent<BoxCollider2D>(glm::vec2(30, 30)).isTrigger = true;
            nozzle.AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
            g.holeInToothImageHolder = kit::AddImage(hole, "");
            g.fillingAnimationHolder = filling.AddComponent<Animator>(
                test::States("Filling", {"FillingEmpty", "Filling Animation"}));
            g.hand = kit::Node(body.transform(), "Hand", {-300, 220}, {60, 60});
            GameObject& close = kit::Node(body.transform(), "CloseButton", {250, 500}, {100, 100});
            kit::AddImage(close, "");
            g.closeFillingWindowButton = close.AddComponent<Button>();
            g.closeButtonFinishedAnimationHolder = kit::Node(close.transform(), "Finished");
            g.closeButtonFinishedAnimationHolder->SetActive(false);
            g.itemForThisGame = *filler;
            game = &g;
        });
        filler->SetItemAwake();
        // Read after SetItemAwake because the scene fills allTargetItems, not targetItems; at(0)
        // throws if that setup chose no spot. Setting the active spot by hand stands for the drag
        // that would have brought the tool there.
        filler->activeGameobject = filler->targetItems.at(0);
        panel->SetActive(true);
        Frames(2);
    }

    // Called from SetUp, when the object is fully constructed, so an override in a derived fixture
    // takes effect while the stars are being built.
    virtual std::string StarName(int i) { return "Star" + std::to_string(i); }

    // Puts the finger down on the first star of `path` and jumps it from star to star, held.
    void Trace(const std::vector<int>& path) {
        // Path entries are star numbers from 1, the vector counts from 0. Every step is played out
        // and given two more frames before the next, so the nozzle can arrive and the touch can
        // register. The finger is still down on return: a test that wants it lifted calls Release
        // itself.
        for (std::size_t k = 0; k < path.size(); ++k) {
            const glm::vec2 at = ScreenOf(*stars.at(std::size_t(path[k] - 1)));
            if (k == 0)
                pointer->Press(at);
            else
                pointer->MoveTo(at);
            Play();
            Frames(2);
        }
    }
    float Alpha(int i) { return stars.at(std::size_t(i - 1))->GetComponent<CanvasGroup>()->alpha; }
    std::vector<float> Alphas() {
        std::vector<float> out;
        for (int i = 1; i <= 6; ++i) out.push_back(Alpha(i));
        return out;
    }
    // The mixer's count runs over the whole test, so this is a total and not the number since the
    // last Trace.
    int Wrong() { return Played(ToothFillingGame::WrongStarSound); }
    Button& Close() { return *game->closeFillingWindowButton; }
    bool Filled() { return StateOf(game->fillingAnimationHolder) == "Filling Animation"; }

    HoldItemOverItem* filler = nullptr;
    GameObject* panel = nullptr;
    ToothFillingGame* game = nullptr;
    std::vector<GameObject*> stars;
};

// One finger path and the state expected after it. The alphas hold one value per star in order:
// 0.5 for a collected star, 1 for one still to be collected.
struct PathCase {
    const char* name;
    std::vector<int> path;
    int collected;
    int wrongSounds;
    std::vector<float> alphas;
};

class ToothFillingPaths : public ToothFillingTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(ToothFillingPaths, StarsCountOnlyInOrder) {
    const PathCase& c = GetParam();
    // The finger is still held when the results are read. Lifting it here would put the count back
    // to 0 and the alphas to 1, and the cases that collect stars would fail.
    Trace(c.path);
    EXPECT_EQ(game->starsCollected, c.collected);
    EXPECT_EQ(Wrong(), c.wrongSounds);
    EXPECT_EQ(Alphas(), c.alphas);
    EXPECT_FALSE(Filled());
}

// For {1, 2, 1} the count is 2 when star 1 is touched again, and it stays 2. Adding star 4 then
// skips star 3, so the count falls to 0 with one wrong sound. In the last case star 6 comes at a
// count of 4, when star 5 is due. Case names become test names, so they may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Paths, ToothFillingPaths,
    ::testing::Values(
        PathCase{"InOrder", {1, 2, 3}, 3, 0, {0.5f, 0.5f, 0.5f, 1, 1, 1}},
        PathCase{"BackToAnEarlierStarChangesNothing", {1, 2, 1}, 2, 0, {0.5f, 0.5f, 1, 1, 1, 1}},
        PathCase{"AStarAheadResetsThePath", {1, 2, 1, 4}, 0, 1, {1, 1, 1, 1, 1, 1}},
        PathCase{"TheSecondStarFirstResets", {2}, 0, 1, {1, 1, 1, 1, 1, 1}},
        PathCase{"TheLastStarWithoutTheFifthResets", {1, 2, 3, 4, 6}, 0, 1, {1, 1, 1, 1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToothFillingTest, AfterAWrongStarTheNozzleWaitsForTheFingerToBeLiftedAndPressedAgain) {
    GameObject& nozzle = game->gameObject();
    Trace({1, 3});
    ASSERT_EQ(Wrong(), 1);
    // The nozzle was halted near the third star, so moving the finger back to the first would
    // shift it by about two star spacings if it still followed.
    const glm::vec3 stopped = nozzle.transform().position();
    pointer->MoveTo(ScreenOf(*stars[0]));
    Play();
    Frames(2);
    EXPECT_EQ(nozzle.transform().position(), stopped) << "it no longer follows the finger";
    EXPECT_EQ(game->starsCollected, 0) << "touching the first star again does not count while it waits";
    Release();
    // A fresh press has to collect the six stars from the first one again, which shows that
    // nothing of the failed path remains.
    Trace({1, 2, 3, 4, 5, 6});
    EXPECT_TRUE(Filled());
}

TEST_F(ToothFillingTest, LiftingTheFingerResetsTheStarsQuietlyAndShowsTheHand) {
    Trace({1, 2, 3});
    EXPECT_FALSE(game->hand->activeSelf()) << "the hand hides while the finger is down";
    Release();
    EXPECT_EQ(Alphas(), std::vector<float>(6, 1.0f));
    EXPECT_EQ(game->starsCollected, 0);
    EXPECT_EQ(Wrong(), 0);
    EXPECT_TRUE(game->hand->activeSelf());
}

// The sixth star after the fifth fills the tooth; the close button stays off for 3 s, the spot is
// done after 1 s and the win is reported at the end.
TEST_F(ToothFillingTest, TheSixthStarAfterTheFifthFillsTheToothAndReportsAfterThreeSeconds) {
    Trace({1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(Filled());
    // Taken after Trace has run its last frames, so it lies slightly later than the win itself.
    // The checks therefore stay 0.1 s away from the 1 s and 3 s marks on either side.
    const double won = rt().time().time;
    EXPECT_EQ(Played(ToothFillingGame::StarSound), 6);
    EXPECT_FALSE(Close().interactable);
    Release();
    EXPECT_EQ(Alpha(1), 0.5f) << "releasing after the win keeps the stars";
    while (rt().time().time < won + 0.9) Frames(1);
    EXPECT_FALSE(filler->itemsDone.at(0));
    EXPECT_TRUE(game->holeInToothImageHolder->enabled());
    while (rt().time().time < won + 1.1) Frames(1);
    EXPECT_TRUE(filler->itemsDone.at(0));
    EXPECT_FALSE(game->holeInToothImageHolder->enabled());
    EXPECT_EQ(StateOf(*filler->finishedUsingItemMarkHolder->GetComponent<Animator>()), "ItemDoneAnimation");
    while (rt().time().time < won + 2.9) Frames(1);
    EXPECT_FALSE(Close().interactable);
    EXPECT_EQ(level->phaseQuestsCompleted[0], 0);
    while (rt().time().time < won + 3.1) Frames(1);
    EXPECT_TRUE(Close().interactable);
    EXPECT_TRUE(game->closeButtonFinishedAnimationHolder->activeSelf());
    EXPECT_EQ(level->phaseQuestsCompleted[0], 1);
    // Touching the sixth star again wins nothing more.
    Trace({6, 5, 6});
    Release();
    // Four seconds outlast the three-second wait, so a second win started by that last path would
    // show here as a count of 2.
    Seconds(4);
    EXPECT_EQ(level->phaseQuestsCompleted[0], 1);
}

TEST(ToothFillingStars, TheNumberIsReadAfterTheR) {
    // "Star12" shows that several digits are read as one number. In "Starr1" the character after
    // the first r is another r, and in "Star 2" it is a blank, so neither gives a number.
    const std::pair<const char*, std::optional<int>> cases[] = {{"Star1", 1},
                                                                {"Star6", 6},
                                                                {"Star12", 12},
                                                                {"Star", std::nullopt},
                                                                {"StarA", std::nullopt},
                                                                {"Sta", std::nullopt},
                                                                {"Starr1", std::nullopt},
                                                                {"Star 2", std::nullopt}};
    for (const auto& [name, number] : cases) EXPECT_EQ(ToothFillingGame::StarNumber(name), number) << name;
}

// A star whose name carries no number is a fault of the scene: it is told, and the star is no part of
// the path.
class ToothFillingBadStar : public ToothFillingTest {
    std::string StarName(int i) override { return i == 3 ? "StarX" : ToothFillingTest::StarName(i); }
};

TEST_F(ToothFillingBadStar, IsLoggedAndIgnored) {
    Trace({1, 2, 3});
    EXPECT_TRUE(h->log.Contains(LogLevel::Error, "StarX")) << h->Log();
    // The nozzle passes over the third star too, but "StarX" adds nothing to the count and, as the
    // next check shows, is not treated as a wrong star either.
    EXPECT_EQ(game->starsCollected, 2);
    EXPECT_EQ(Wrong(), 0);
    // Has to come last: TearDown fails the test on an error line left in the log, and the one
    // about "StarX" is expected here.
    h->log.Clear();
}

}  // namespace
}  // namespace tt
