/*
 * Checks the question that stands between a menu link and the link opener. A tap on a link button
 * opens the gate with a pending link; two sums answered right in a row pass it to the opener, a
 * wrong answer goes back to a first sum, and a second wrong one locks the answers for a while. The
 * gate is a system of the runtime, so its wrong answers and its lock outlive the popup that shows
 * them. Tests tap the real buttons of MainScene or call Choose directly, and read the outcome from
 * the recording opener.
 */
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "MenuWorld.h"
#include "engine/ui/Button.h"
#include "game/state/GameSettings.h"

namespace tt {
namespace {

class ParentalGateTest : public test::MenuWorld {
  protected:
    void SetUp() override {
        prefs->SetInt("sounds", 1);  // as every start leaves it
        // No builders are replaced, so the buttons and their links are those of the real menu.
        StartIn("MainScene");
        Seconds(0.6);  // the menu has popped in and its late buttons are there
    }
    ParentalGate& Gate() { return *rt().GetSystem<ParentalGate>(); }
    GameObject& MenuButton(const std::string& name) { return Get("Canvas/HomeMenu/AnimationHolder/" + name); }
    // The slot after the right one, wrapping round: with five answers, a right slot of 4 gives 0.
    // It must be asked again for each sum, since the right slot changes.
    int WrongSlot() { return (Gate().correctSlot() + 1) % ParentalGate::AnswerCount; }
};

// The sum the question asks for, read back from its words.
int SumOf(const std::string& question) {
    // Turns NumberInWords around, so the sum is worked out from the text a player reads and not
    // from the gate's own result.
    std::map<std::string, int> numbers;
    for (int n = 0; n <= 20; ++n) numbers[ParentalGate::NumberInWords(n)] = n;
    std::istringstream words(question);
    std::string word;
    int sum = 0, terms = 0;
    while (words >> word) {
        // Splitting at spaces leaves the question mark on the last word, which would then not be
        // found in the map.
        if (!word.empty() && word.back() == '?') word.pop_back();
        if (auto it = numbers.find(word); it != numbers.end()) sum += it->second, ++terms;
    }
    // Exactly two numbers must be found: the words for 7 and 8 give 15. Anything else gives -1,
    // which cannot equal an answer, as the answers are above zero.
    return terms == 2 ? sum : -1;
}

TEST_F(ParentalGateTest, EveryLinkOfTheMainMenuWaitsForBothOfTheGrownUpsAnswers) {
    const GameSettings& settings = GameSettings::Get();
    struct Case {
        const char* button;
        std::string link;
    };
    const Case cases[] = {
        {"RateButton", "market://details?id=" + std::string(settings.applicationId)},
        {"PrivacyButton", std::string(settings.privacyPolicyLink)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Emptied for each button, so the list compared at the end holds this case's link alone.
        links.opened.clear();
        Tap(MenuButton(c.button));
        ASSERT_TRUE(Gate().showing());
        EXPECT_EQ(Gate().pendingLink(), c.link);

        const std::string first = Gate().question();
        Tap(*Gate().AnswerButton(Gate().correctSlot()));
        ASSERT_TRUE(Gate().showing());
        // Steps count from 0, so 1 means the second sum is showing.
        EXPECT_EQ(Gate().step(), 1);
        EXPECT_NE(Gate().question(), first) << "the second sum is a new one";
        EXPECT_TRUE(links.opened.empty()) << "nothing leaves before the last answer";

        // Kept in a variable because the same slot is pressed once more after the check has
        // closed; the list must still hold the link only once.
        const int last = Gate().correctSlot();
        Tap(*Gate().AnswerButton(last));
        EXPECT_FALSE(Gate().showing());
        Gate().Choose(last);  // a press that comes late finds no check
        EXPECT_EQ(links.opened, std::vector<std::string>{c.link});
    }
}

TEST_F(ParentalGateTest, TheCloseButtonGoesBackToTheGameWithoutTheLinkAtEveryPoint) {
    struct Case {
        const char* when;
        std::function<void()> before;
    };
    // The order matters, because all cases share one gate: the third leaves one wrong answer
    // behind, and the fourth adds the second that locks it. The lambdas look up the slot when they
    // run, for the sum then showing.
    const Case cases[] = {
        {"at once", [] {}},
        {"after a right answer", [this] { Tap(*Gate().AnswerButton(Gate().correctSlot())); }},
        {"after a wrong answer", [this] { Tap(*Gate().AnswerButton(WrongSlot())); }},
        {"while locked", [this] { Tap(*Gate().AnswerButton(WrongSlot())); }},  // the second wrong one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        Tap(MenuButton("RateButton"));
        ASSERT_TRUE(Gate().showing());
        c.before();
        Tap(*Gate().CloseButton());
        Frames(1);
        EXPECT_FALSE(Gate().showing());
        EXPECT_EQ(rt().Find(ParentalGate::PopupName), nullptr);
    }
    // The lock set in the last case is still there although its popup is gone.
    EXPECT_TRUE(Gate().lockedOut());
    EXPECT_TRUE(links.opened.empty());

    // The menu below works again at once.
    Tap(MenuButton("PlayButton"));
    EXPECT_GT(SecondsUntilScene("CharacterSelect", 3), 2);
}

TEST_F(ParentalGateTest, TwoWrongAnswersLockTheAnswersBehindAnHourglassForAFewSeconds) {
    auto answersShown = [this] {
        int shown = 0;
        for (int slot = 0; slot < ParentalGate::AnswerCount; ++slot)
            shown += Gate().AnswerButton(slot)->activeInHierarchy();
        return shown;
    };
    auto part = [this](const std::string& path) -> GameObject& {
        return Get(std::string(ParentalGate::PopupName) + "/Panel/" + path);
    };
    auto sandLeft = [&] { return kit::Rect(part("Wait/Track/Sand")).sizeDelta().x; };

    Tap(MenuButton("RateButton"));
    const std::string link = Gate().pendingLink();
    ASSERT_FALSE(part("Wait").activeInHierarchy());
    // Taken while the answers show, so that the same places can be pressed after the lock has
    // hidden the buttons.
    std::vector<glm::vec2> answerPoints;
    for (int slot = 0; slot < ParentalGate::AnswerCount; ++slot)
        answerPoints.push_back(ScreenPointOf(*Gate().AnswerButton(slot)));

    // A wrong answer, even after a right one, starts over with a new sum.
    Tap(*Gate().AnswerButton(Gate().correctSlot()));
    const std::string second = Gate().question();
    Tap(*Gate().AnswerButton(WrongSlot()));
    EXPECT_EQ(Gate().step(), 0);
    EXPECT_NE(Gate().question(), second);
    EXPECT_FALSE(Gate().lockedOut());
    EXPECT_EQ(answersShown(), ParentalGate::AnswerCount);

    Tap(*Gate().AnswerButton(WrongSlot()));
    ASSERT_TRUE(Gate().lockedOut());
    EXPECT_EQ(answersShown(), 0);
    EXPECT_TRUE(part("Wait").activeInHierarchy());
    EXPECT_NE(part("Wait/Hourglass").GetComponent<Image>()->sprite, nullptr) << "a picture, not only words";
    // The width at the start of the lock, against which the later widths are measured.
    const float fullSand = sandLeft();

    // No press counts while locked, wherever the answers were, and closing and opening again waits on.
    const double lockedAt = rt().time().unscaledTime;
    for (glm::vec2 point : answerPoints) {
        pointer->Tap(point);
        Frames(2);
    }
    // Goes past the pointer with the right slot, so the gate itself has to refuse it and not just
    // the hidden buttons.
    Gate().Choose(Gate().correctSlot());
    Tap(*Gate().CloseButton());
    Tap(MenuButton("RateButton"));
    ASSERT_TRUE(Gate().showing());
    EXPECT_TRUE(Gate().lockedOut());
    EXPECT_EQ(answersShown(), 0);
    // Waits until half a second before the lock ends, less the time the taps have already used:
    // after 0.3 s of taps it waits LockoutSeconds - 0.8. The clock is the unscaled one, as for
    // lockedAt.
    Seconds(ParentalGate::LockoutSeconds - 0.5 - (rt().time().unscaledTime - lockedAt));
    EXPECT_TRUE(Gate().lockedOut());
    EXPECT_LT(sandLeft(), fullSand * 0.2f) << "the sand runs down";
    EXPECT_GT(sandLeft(), 0);
    EXPECT_TRUE(links.opened.empty());

    // Then a new first sum, and the answers take presses again.
    Seconds(0.6);
    // Half a second was left and 0.6 s have passed, so the lock ended about a tenth of a second
    // ago.
    EXPECT_FALSE(Gate().lockedOut());
    EXPECT_FALSE(part("Wait").activeInHierarchy());
    EXPECT_EQ(answersShown(), ParentalGate::AnswerCount);
    EXPECT_EQ(Gate().step(), 0);
    // The right slot is read anew for each tap, because the second sum has its own.
    Tap(*Gate().AnswerButton(Gate().correctSlot()));
    Tap(*Gate().AnswerButton(Gate().correctSlot()));
    EXPECT_EQ(links.opened, std::vector<std::string>{link});
}

TEST_F(ParentalGateTest, WhileTheCheckShowsTheMenuBelowTakesNoTaps) {
    Tap(MenuButton("RateButton"));
    Tap(MenuButton("SoundButton"));  // a picture button under the check's backdrop
    Tap(MenuButton("PlayButton"));
    // Longer than a change behind the cover takes, so a press that had reached PlayButton would
    // have left MainScene by now.
    Seconds(2.5);
    EXPECT_EQ(prefs->GetInt("sounds"), 1);
    EXPECT_FLOAT_EQ(MasterVolume(), 1);
    EXPECT_EQ(Scene(), "MainScene");
    EXPECT_TRUE(Gate().showing());

    // A refused Open returns false and leaves the first pending link in place.
    EXPECT_FALSE(Gate().Open("https://example.org/second")) << "one check at a time";
    EXPECT_NE(Gate().pendingLink(), "https://example.org/second");

    rt().LoadScene("MapScene");
    Frames(1);
    EXPECT_FALSE(Gate().showing()) << "leaving the scene drops the check";
    EXPECT_TRUE(links.opened.empty());
}

// The panel keeps the children's rules in both of its faces: big answers, nothing to tap near the
// bottom edge, no two parts over each other.
TEST_F(ParentalGateTest, ThePanelKeepsItsPartsApartAndItsButtonsBig) {
    struct Box {
        std::string name;
        glm::vec2 min, max;
        bool tappable;
    };
    // Measures the direct children of the panel that are active at the moment of the call, so it
    // must be called again after the panel changes its face.
    auto boxes = [this] {
        std::vector<Box> out;
        Camera* camera = Camera::Main(rt());
        Transform& panel = Get(std::string(ParentalGate::PopupName) + "/Panel").transform();
        for (int i = 0; i < panel.childCount(); ++i) {
            GameObject& part = panel.GetChild(i)->gameObject();
            if (!part.activeInHierarchy()) continue;
            auto corners = RectTransform::Of(&part.transform())->WorldCorners();
            // Corners 0 and 2 are opposite ones; the min and max below put them in order whichever
            // way they come.
            const glm::vec2 a(camera->WorldToScreenPoint(corners[0])),
                b(camera->WorldToScreenPoint(corners[2]));
            out.push_back(
                {part.name(), glm::min(a, b), glm::max(a, b), part.GetComponent<Button>() != nullptr});
        }
        return out;
    };
    Tap(MenuButton("RateButton"));
    Seconds(0.5);
    // The answers come first, because a lock holds for seconds once it is set.
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "answers");
        if (locked)
            while (!Gate().lockedOut()) Tap(*Gate().AnswerButton(WrongSlot()));
        const std::vector<Box> parts = boxes();
        // With five answers the open face has 4 + 5 = 9 parts, and the locked face has 5. A part
        // added to the panel changes these counts.
        EXPECT_EQ(parts.size(), locked ? 5u : 4u + ParentalGate::AnswerCount);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const Box& p = parts[i];
            if (p.tappable) {
                // Sizes and distances are in screen pixels, with y measured from the bottom edge.
                EXPECT_GE(p.max.x - p.min.x, 96) << p.name;
                EXPECT_GE(p.max.y - p.min.y, 96) << p.name;
                EXPECT_GE(p.min.y, 64) << p.name << " is too near the bottom edge";
            }
            // Starting at i + 1 compares each pair once: 36 pairs for nine parts.
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                const Box& q = parts[j];
                // Two boxes are apart if one axis separates them. Touching edges pass: x from 0 to
                // 100 beside x from 100 to 200 is apart.
                const bool apart =
                    p.max.x <= q.min.x || q.max.x <= p.min.x || p.max.y <= q.min.y || q.max.y <= p.min.y;
                EXPECT_TRUE(apart) << p.name << " and " << q.name;
            }
        }
    }
}

TEST_F(ParentalGateTest, EachSumIsInWordsWithFiveNumbersInARowAndTheRightOneAnywhereAmongThem) {
    std::set<std::string> questions;
    std::set<int> correctSlots, correctRanks;
    // Sixty openings with two sums each give 120 questions, enough to see every slot and every
    // rank hold the right answer.
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(Gate().Open("https://example.org"));
        for (int step = 0; step < ParentalGate::StepCount; ++step) {
            const std::string q = Gate().question();
            questions.insert(q);
            EXPECT_EQ(q.find_first_of("0123456789"), std::string::npos) << q;
            const int sum = SumOf(q);
            EXPECT_EQ(Gate().answerAt(Gate().correctSlot()), sum) << q;
            std::set<int> answers;
            for (int slot = 0; slot < ParentalGate::AnswerCount; ++slot)
                answers.insert(Gate().answerAt(slot));
            ASSERT_EQ(answers.size(), std::size_t(ParentalGate::AnswerCount)) << q;
            // Five different numbers whose ends lie 4 apart must be consecutive, such as 7 to 11.
            EXPECT_EQ(*answers.rbegin() - *answers.begin(), ParentalGate::AnswerCount - 1) << q;
            EXPECT_GT(*answers.begin(), 0);
            correctSlots.insert(Gate().correctSlot());
            // The rank is the place of the right answer in the sorted set, from 0 for the smallest
            // to 4 for the largest.
            correctRanks.insert(int(std::distance(answers.begin(), answers.find(sum))));
            // A right answer moves on to the second sum, and on the second one closes the check,
            // which the next Open needs.
            Gate().Choose(Gate().correctSlot());
        }
        Frames(1);
    }
    EXPECT_GT(questions.size(), 20u) << "the sums change";
    EXPECT_EQ(correctSlots.size(), std::size_t(ParentalGate::AnswerCount)) << "no button is always right";
    EXPECT_EQ(correctRanks.size(), std::size_t(ParentalGate::AnswerCount))
        << "nor the smallest, middle or largest";
    EXPECT_EQ(links.opened.size(), 60u);
}

// Every way a child who cannot read can press two answers, from many starts of the seeded
// generator: exactly one of them gets through each time.
TEST_F(ParentalGateTest, ABlindGuessPassesAtMostOneTimeInTwenty) {
    static_assert(ParentalGate::StepCount == 2, "the presses below are one per sum");
    constexpr int Seeds = 100;
    int tries = 0, passes = 0;
    for (int seed = 1; seed <= Seeds; ++seed) {
        int passesOfSeed = 0;
        for (int first = 0; first < ParentalGate::AnswerCount; ++first) {
            for (int second = 0; second < ParentalGate::AnswerCount; ++second) {
                // A gate of its own for each try, so no lockout from the try before stands in the way.
                RecordingLinkOpener opened;
                ParentalGate gate(rt(), &opened);
                // Seeded before Open draws the sum, so all 25 tries of a seed face the same first
                // question.
                rt().random().Seed(std::uint64_t(seed));
                ASSERT_TRUE(gate.Open("https://example.org"));
                gate.Choose(first);
                gate.Choose(second);
                // Most pairs of presses leave the check open or locked, so it is closed before the
                // next gate is made.
                gate.Cancel();
                ++tries;
                passesOfSeed += int(opened.opened.size());
            }
        }
        // Only the right slot twice gets through. After a wrong first press the gate is back at
        // step 0, so a right second press merely reaches the second sum.
        EXPECT_EQ(passesOfSeed, 1) << "seed " << seed;
        passes += passesOfSeed;
        Frames(1);
    }
    EXPECT_EQ(tries, Seeds * 25);
    // One pass per seed makes 100 in 2500 tries, one in 25; the limit of one in twenty would allow
    // 125.
    EXPECT_LE(passes * 20, tries);
    // The gates above had openers of their own, so the installed one must have stayed out of it.
    EXPECT_TRUE(links.opened.empty());
}

}  // namespace
}  // namespace tt
