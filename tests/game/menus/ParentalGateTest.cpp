#include <map>
#include <set>
#include <sstream>

#include "MenuWorld.h"
#include "game/state/GameSettings.h"

namespace tt {
namespace {

class ParentalGateTest : public test::MenuWorld {
  protected:
    void SetUp() override {
        prefs->SetInt("sounds", 1);  // as every start leaves it
        StartIn("MainScene");
        Seconds(0.6);  // the menu has popped in and its late buttons are there
    }
    ParentalGate& Gate() { return *rt().GetSystem<ParentalGate>(); }
    GameObject& MenuButton(const std::string& name) { return Get("Canvas/HomeMenu/AnimationHolder/" + name); }
    int WrongSlot() { return (Gate().correctSlot() + 1) % ParentalGate::AnswerCount; }
};

// The sum the question asks for, read back from its words.
int SumOf(const std::string& question) {
    std::map<std::string, int> numbers;
    for (int n = 0; n <= 20; ++n) numbers[ParentalGate::NumberInWords(n)] = n;
    std::istringstream words(question);
    std::string word;
    int sum = 0, terms = 0;
    while (words >> word) {
        if (!word.empty() && word.back() == '?') word.pop_back();
        if (auto it = numbers.find(word); it != numbers.end()) sum += it->second, ++terms;
    }
    return terms == 2 ? sum : -1;
}

TEST_F(ParentalGateTest, EveryLinkOfTheMainMenuWaitsForTheGrownUpsAnswer) {
    const GameSettings& settings = GameSettings::Get();
    struct Case {
        const char* button;
        std::string link;
    };
    const Case cases[] = {
        {"RateButton", "market://details?id=" + std::string(settings.applicationId)},
        {"MoreGamesButton", std::string(settings.moreGamesLink)},
        {"PrivacyButton", std::string(settings.privacyPolicyLink)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        links.opened.clear();
        Tap(MenuButton(c.button));
        ASSERT_TRUE(Gate().showing());
        EXPECT_EQ(Gate().pendingLink(), c.link);
        EXPECT_TRUE(links.opened.empty()) << "nothing leaves before the answer";

        Tap(*Gate().AnswerButton(Gate().correctSlot()));
        EXPECT_FALSE(Gate().showing());
        EXPECT_EQ(links.opened, std::vector<std::string>{c.link});
    }
}

TEST_F(ParentalGateTest, AWrongAnswerOrTheCloseButtonGoesBackToTheGameWithoutTheLink) {
    for (bool closeButton : {false, true}) {
        Tap(MenuButton("RateButton"));
        ASSERT_TRUE(Gate().showing());
        Tap(closeButton ? *Gate().CloseButton() : *Gate().AnswerButton(WrongSlot()));
        Frames(1);
        EXPECT_FALSE(Gate().showing());
        EXPECT_EQ(rt().Find(ParentalGate::PopupName), nullptr);
    }
    EXPECT_TRUE(links.opened.empty());

    // The menu below works again at once.
    Tap(MenuButton("PlayButton"));
    EXPECT_GT(SecondsUntilScene("CharacterSelect", 3), 2);
}

TEST_F(ParentalGateTest, WhileTheCheckShowsTheMenuBelowTakesNoTaps) {
    Tap(MenuButton("RateButton"));
    Tap(MenuButton("SoundButton"));  // a picture button under the check's backdrop
    Tap(MenuButton("PlayButton"));
    Seconds(2.5);
    EXPECT_EQ(prefs->GetInt("sounds"), 1);
    EXPECT_FLOAT_EQ(MasterVolume(), 1);
    EXPECT_EQ(Scene(), "MainScene");
    EXPECT_TRUE(Gate().showing());

    EXPECT_FALSE(Gate().Open("https://example.org/second")) << "one check at a time";
    EXPECT_NE(Gate().pendingLink(), "https://example.org/second");

    rt().LoadScene("MapScene");
    Frames(1);
    EXPECT_FALSE(Gate().showing()) << "leaving the scene drops the check";
    EXPECT_TRUE(links.opened.empty());
}

TEST_F(ParentalGateTest, TheQuestionIsASumInWordsWithThreeDifferentNumbersToPickFrom) {
    std::set<std::string> questions;
    std::set<int> correctSlots;
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(Gate().Open("https://example.org"));
        const std::string& q = Gate().question();
        questions.insert(q);
        EXPECT_EQ(q.find_first_of("0123456789"), std::string::npos) << q;
        const int sum = SumOf(q);
        EXPECT_EQ(Gate().answerAt(Gate().correctSlot()), sum) << q;
        std::set<int> answers;
        for (int slot = 0; slot < ParentalGate::AnswerCount; ++slot) answers.insert(Gate().answerAt(slot));
        EXPECT_EQ(answers.size(), 3u) << q;
        EXPECT_GT(*answers.begin(), 0);
        correctSlots.insert(Gate().correctSlot());
        Gate().Cancel();
        Frames(1);
    }
    EXPECT_GT(questions.size(), 10u) << "the task changes";
    EXPECT_EQ(correctSlots.size(), 3u) << "the right answer is not always in the same place";
    EXPECT_TRUE(links.opened.empty());
}

}  // namespace
}  // namespace tt
