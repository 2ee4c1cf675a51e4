#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MenuRun.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/DailyRewards.h"
#include "game/state/PreferenceKeys.h"

namespace tt {
namespace {

constexpr const char* Popup = "PopUps/DailyReward";
constexpr const char* CoinText = "PopUps/DailyReward/AnimationHolder/Body/CoinsHolder/AnimationHolder/Text";
constexpr const char* CollectButton = "PopUps/DailyReward/AnimationHolder/Body/CoinsHolder/CollectButton";

LocalDate On(int year, int month, int day, int hour = 12) {
    return LocalDate{year, month, day, hour, 0, 0};
}

class DailyRewardsRun : public test::MenuRun {
  protected:
    // The last visit as the game stores it, and the day index reached then.
    void LastVisit(const LocalDate& visit, int dayIndex) {
        Store([&](PreferenceStore& p) {
            p.SetString(prefkeys::QuitTime, visit.Format());
            p.SetInt(prefkeys::LevelReward, dayIndex);
        });
    }
    Animator& PopupAnimator() const { return *At(Popup).GetComponent<Animator>(); }
    bool PopupShowing() const { return At("PopUps/DailyReward/AnimationHolder").activeInHierarchy(); }
    std::string Coins() const { return At(CoinText).GetComponent<Text>()->text; }
    DailyRewards& Rewards() const { return *At(Popup).GetComponent<DailyRewards>(); }
    std::string Day(int n) const {
        // Three days to a row.
        return "PopUps/DailyReward/AnimationHolder/Body/Days/Row" + std::to_string((n - 1) / 3 + 1) + "/Day" +
               std::to_string(n);
    }

    // Frame by frame until `done` or `seconds` run out, noting every new coin count shown.
    std::vector<std::string> WatchCoins(double seconds, const std::function<bool()>& done = {}) {
        std::vector<std::string> seen;
        std::string last = Coins();
        const double end = h->runtime.time().time + seconds;
        while (h->runtime.time().time < end && !(done && done())) {
            h->Frames(1);
            if (Coins() != last) seen.push_back(last = Coins());
        }
        return seen;
    }
};

// What the menu shows at start after the last visit, on calendar dates, whatever the hours.
TEST_F(DailyRewardsRun, StartClassifiesTheDaySinceTheLastVisit) {
    struct Case {
        const char* what;
        std::optional<LocalDate> last;  // nothing: the key is absent
        const char* storedText;         // instead of a date: a text stored under "VremeQuit"
        int storedDay;
        LocalDate today;
        bool arrives;
        int day;
    };
    const Case cases[] = {
        {"first run ever", std::nullopt, nullptr, 4, On(2024, 5, 15), false, 0},
        {"same day, earlier", On(2024, 5, 15, 7), nullptr, 2, On(2024, 5, 15, 22), false, 2},
        {"next day", On(2024, 5, 14, 23), nullptr, 2, On(2024, 5, 15, 0), true, 3},
        {"next day after day 6", On(2024, 5, 14), nullptr, 6, On(2024, 5, 15), true, 1},
        {"two days later", On(2024, 5, 13), nullptr, 3, On(2024, 5, 15), true, 1},
        {"30 April to 1 May", On(2023, 4, 30), nullptr, 1, On(2023, 5, 1), true, 2},
        {"30 March to 1 April", On(2023, 3, 30), nullptr, 1, On(2023, 4, 1), true, 1},
        {"28 February to 1 March", On(2023, 2, 28), nullptr, 4, On(2023, 3, 1), true, 5},
        {"28 February to 1 March, leap year", On(2024, 2, 28), nullptr, 4, On(2024, 3, 1), true, 1},
        {"leap day to 1 March", On(2024, 2, 29), nullptr, 4, On(2024, 3, 1), true, 5},
        {"31 December to 1 January", On(2023, 12, 31), nullptr, 5, On(2024, 1, 1), true, 6},
        {"31 January to 1 January a year on", On(2023, 1, 31), nullptr, 5, On(2024, 1, 1), true, 1},
        {"clock set back", On(2024, 5, 10), nullptr, 4, On(2024, 5, 8), false, 4},
        {"clock set back a year, next day of month", On(2025, 3, 5), nullptr, 4, On(2024, 3, 6), false, 4},
        {"stored visit that doesn't parse", std::nullopt, "next Tuesday", 3, On(2024, 5, 15), false, 3},
        {"damaged day index", On(2024, 5, 14), nullptr, 42, On(2024, 5, 15), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(folder / "prefs.json");
        Store([&](PreferenceStore& p) {
            if (c.last) p.SetString(prefkeys::QuitTime, c.last->Format());
            if (c.storedText) p.SetString(prefkeys::QuitTime, c.storedText);
            p.SetInt(prefkeys::LevelReward, c.storedDay);
        });
        today = c.today;
        Start();
        h->Seconds(0.5);

        EXPECT_EQ(PopupShowing(), c.arrives);
        EXPECT_EQ(PopupAnimator().GetCurrentStateName(),
                  c.arrives ? "DailyRewardArrival" : "DailyRewardHidden");
        EXPECT_EQ(DailyRewards::LevelReward, c.day);
        EXPECT_EQ(Coins(), "0");
        if (c.arrives) {
            EXPECT_EQ(At(Day(c.day) + "/Image").GetComponent<Image>()->color, glm::vec4(1, 1, 1, 1));
            EXPECT_TRUE(At(Day(c.day)).GetComponent<Animator>()->IsInState("DailyRewardDay"));
            const int other = c.day == 1 ? 2 : 1;
            EXPECT_LT(At(Day(other) + "/Image").GetComponent<Image>()->color.a, 1.0f);
            EXPECT_FALSE(At(Day(other)).GetComponent<Animator>()->IsInState("DailyRewardDay"));
        }
        PreferenceStore saved = OnDisk();
        if (c.storedText) {
            // Skipped: nothing stored this start.
            EXPECT_EQ(saved.GetString(prefkeys::QuitTime), c.storedText);
            EXPECT_EQ(saved.GetInt(prefkeys::LevelReward), c.storedDay);
        } else {
            EXPECT_EQ(saved.GetString(prefkeys::QuitTime), c.today.Format());
            EXPECT_EQ(saved.GetInt(prefkeys::LevelReward), c.day);
        }
        Quit();
    }
}

TEST_F(DailyRewardsRun, TakingDayThreeCountsZeroTo300InTenStepsThenThePopupLeaves) {
    LastVisit(On(2024, 5, 14), 2);
    Store([](PreferenceStore& p) { p.SetInt(prefkeys::Coins, 50); });  // left from an earlier gift
    Start();
    h->Seconds(0.5);
    ASSERT_TRUE(PopupShowing());
    today.minute = 42;

    Tap(At(CollectButton));
    EXPECT_EQ(Coins(), "30");
    EXPECT_EQ(OnDisk().GetInt(prefkeys::Coins), 350) << "the day's coins go into the purse at once";
    // A second press while the coins run counts nothing more.
    GameObject& button = At(CollectButton);
    auto corners = kit::Rect(button).WorldCorners();
    pointer->Tap(button.GetComponentInParent<Canvas>()->WorldToScreen((corners[0] + corners[2]) * 0.5f));
    const double start = h->runtime.time().time;
    std::vector<std::string> seen{Coins()};
    for (const std::string& shown : WatchCoins(1.0, [&] { return Coins() == "300"; })) seen.push_back(shown);
    const double counted = h->runtime.time().time - start;

    EXPECT_EQ(seen,
              (std::vector<std::string>{"30", "60", "90", "120", "150", "180", "210", "240", "270", "300"}));
    // Nine waits of 0.07 s between the ten steps, each ending on the first frame after it.
    EXPECT_GE(counted, 9 * DailyRewards::CountStepSeconds - Runtime::kHeadlessFrame);
    EXPECT_LE(counted, 9 * (DailyRewards::CountStepSeconds + Runtime::kHeadlessFrame));
    // The visit is recorded once the coins are counted, and the popup leaves 0.2 s later.
    h->Seconds(0.1);
    EXPECT_EQ(OnDisk().GetString(prefkeys::QuitTime), today.Format());
    EXPECT_EQ(PopupAnimator().GetCurrentStateName(), "DailyRewardArrival");
    h->Seconds(0.25);
    EXPECT_EQ(PopupAnimator().GetCurrentStateName(), "DailyRewardDeparting");
    h->Seconds(0.5);
    EXPECT_EQ(PopupAnimator().GetCurrentStateName(), "DailyRewardHidden");
    EXPECT_FALSE(PopupShowing());
    EXPECT_EQ(Coins(), "300");
    EXPECT_TRUE(Rewards().rewardCompleted);
    EXPECT_EQ(OnDisk().GetInt(prefkeys::Coins), 350) << "the second press added nothing";
}

// The two rows of day tiles lay themselves out as the popup arrives: three tiles 30 apart, day 1 on
// the left, the row as wide as its tiles.
TEST_F(DailyRewardsRun, TheDayRowsAreLaidOutWhenThePopupArrives) {
    LastVisit(On(2024, 5, 14), 2);
    Start();
    h->Seconds(0.5);
    ASSERT_TRUE(PopupShowing());
    for (int row = 0; row < 2; ++row) {
        const std::string rowPath =
            "PopUps/DailyReward/AnimationHolder/Body/Days/Row" + std::to_string(row + 1);
        EXPECT_EQ(kit::Rect(At(rowPath)).size(), glm::vec2(570, 188)) << rowPath;
        for (int i = 0; i < 3; ++i) {
            GameObject& tile = At(Day(row * 3 + i + 1));
            EXPECT_EQ(kit::Rect(tile).size(), glm::vec2(150, 188)) << tile.name();
            EXPECT_NEAR(tile.transform().localPosition().x, float(i - 1) * 180, 1e-3f) << tile.name();
            EXPECT_NEAR(tile.transform().localPosition().y, 0, 1e-3f) << tile.name();
        }
    }
}

// The coin count from what the counter shows: a tenth of the amount per step, 0.07 s apart.
TEST_F(DailyRewardsRun, CoinCountStepsAndEndsOnTheTarget) {
    struct Case {
        int amount;
        const char* shown;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {100, "0", {"10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}},
        {500, "200", {"250", "300", "350", "400", "450", "500", "550", "600", "650", "700"}},
        {0, "0", {}},
        // Not a multiple of ten: the count still lands on the target and stops.
        {25, "0", {"2", "4", "6", "8", "10", "12", "14", "16", "18", "20", "22", "24", "25"}},
        {5, "0", {"1", "2", "3", "4", "5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        Start();
        At(CoinText).GetComponent<Text>()->text = c.shown;
        // The first step shows at once; the routine then waits between steps.
        Coroutine count = Rewards().StartCoroutine(Rewards().moneyCounter(c.amount));
        std::vector<std::string> seen;
        if (Coins() != c.shown) seen.push_back(Coins());
        for (const std::string& shown : WatchCoins(3.0, [&] { return !count.IsRunning(); }))
            seen.push_back(shown);
        EXPECT_EQ(seen, c.steps);
        EXPECT_FALSE(count.IsRunning());
        EXPECT_EQ(PopupAnimator().GetCurrentStateName(), "DailyRewardDeparting");
        Quit();
    }
}

TEST_F(DailyRewardsRun, TheSixthDayOffersAGiftInsteadOfCoins) {
    LastVisit(On(2024, 5, 14), 5);
    Start();
    h->Seconds(0.5);
    ASSERT_EQ(DailyRewards::LevelReward, 6);
    EXPECT_FALSE(At("PopUps/DailyReward/AnimationHolder/Body/CoinsHolder").activeSelf());
    ASSERT_TRUE(At("PopUps/DailyReward/AnimationHolder/Body/SixthDayOffer").activeSelf());

    Tap(At("PopUps/DailyReward/AnimationHolder/Body/SixthDayOffer/OpenGift"));
    EXPECT_TRUE(Rewards().rewardCompleted);
    EXPECT_EQ(PopupAnimator().GetCurrentStateName(), "DailyRewardDeparting");
    h->Seconds(0.5);
    EXPECT_FALSE(PopupShowing());
    EXPECT_EQ(Coins(), "0");
}

TEST_F(DailyRewardsRun, TheVisitIsStoredOnPauseAndQuit) {
    Start();
    today = LocalDate{2024, 5, 15, 18, 45, 10};
    h->runtime.SetApplicationPaused(true);
    EXPECT_EQ(OnDisk().GetString(prefkeys::QuitTime), today.Format());
    h->runtime.SetApplicationPaused(false);

    today = LocalDate{2024, 5, 15, 23, 59, 30};
    Quit();
    EXPECT_EQ(OnDisk().GetString(prefkeys::QuitTime), today.Format());

    // Played today, so tomorrow's first start begins the series.
    today = LocalDate{2024, 5, 16, 0, 0, 40};
    Start();
    h->Seconds(0.5);
    EXPECT_TRUE(PopupShowing());
    EXPECT_EQ(DailyRewards::LevelReward, 1);
}

// Most visits end in a treatment, where nothing of the menu hears the pause; the day still counts.
TEST_F(DailyRewardsRun, ADayThatEndsOutsideTheMenuStillCounts) {
    LastVisit(On(2024, 5, 14), 2);
    Start();
    ASSERT_EQ(DailyRewards::LevelReward, 3);
    h->runtime.RegisterScene("Elsewhere", [](Runtime& rt) { rt.CreateObject("Nothing"); });
    h->runtime.LoadScene("Elsewhere");
    h->Frames(2);
    today = On(2024, 5, 15, 20);
    h->runtime.SetApplicationPaused(true);
    Quit();

    today = On(2024, 5, 16, 8);
    Start();
    EXPECT_EQ(DailyRewards::LevelReward, 4);
}

}  // namespace
}  // namespace tt
