#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "game/autoplay/AutoPlayWorld.h"
#include "game/state/PreferenceKeys.h"

namespace tt {
namespace {

// The buttons the player pressed to send popups away, in order, from its log lines.
std::vector<std::string> WaysOut(const test::AutoPlayWorld& world) {
    const std::string mark = " is in the way; pressing ";
    std::vector<std::string> pressed;
    for (const auto& line : world.h.log.Lines())
        if (auto at = line.text.find(mark); at != std::string::npos && line.text.rfind("autoplay: ", 0) == 0)
            pressed.push_back(line.text.substr(at + mark.size()));
    return pressed;
}

// What the data folder holds before the game starts, and what it must hold after the run: the popups
// of the main menu's start come from there.
struct StartCase {
    const char* name;
    int startsBefore;   // "appStartedNumber" (0: absent); 5 makes this start the sixth
    int giftDayBefore;  // "LevelReward" with a visit yesterday (-1: no visit yet)
    int startsAfter;    // the rating prompt sets the count back to 0
    int giftDayAfter;
    std::vector<std::string> waysOut;  // pressed, in order
    int menuStartsThisRun = 1;         // the rate-us panel's count: 3 makes it show on this start
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class AutoPlayPopupsAtStart : public ::testing::TestWithParam<StartCase> {};

// The rating prompt, the daily gift and the rate-us panel cover the play button when they come; the
// player sends them away with their own buttons ("later", collect, the sixth day's gift) and then
// plays every patient.
TEST_P(AutoPlayPopupsAtStart, AreSentAwayAndEveryPatientIsTreated) {
    const StartCase& c = GetParam();
    test::AutoPlayWorld world(std::string("popups-") + c.name);
    if (c.startsBefore > 0) world.prefs->SetInt(prefkeys::AppStartedNumber, c.startsBefore);
    if (c.giftDayBefore >= 0) {
        world.prefs->SetInt(prefkeys::LevelReward, c.giftDayBefore);
        world.prefs->SetString(prefkeys::QuitTime, test::Harness::kDate.AddDays(-1).Format());
    }
    RateUs::counter = c.menuStartsThisRun;
    AutoPlayer::Config config;
    AutoPlayer& player = world.Play(config, 9 * config.patientSeconds);

    ASSERT_TRUE(player.done()) << world.Stuck();
    EXPECT_TRUE(player.allFinished()) << world.Stuck();
    EXPECT_EQ(player.reports().size(), config.patients.size());
    EXPECT_EQ(world.Stuck(), "");
    EXPECT_EQ(WaysOut(world), c.waysOut);
    EXPECT_EQ(world.prefs->GetInt(prefkeys::AppStartedNumber), c.startsAfter);
    EXPECT_EQ(world.prefs->GetInt(prefkeys::LevelReward), c.giftDayAfter);
    EXPECT_EQ(world.prefs->GetInt(prefkeys::AlreadyRated), 0) << "later, not a rating";
    EXPECT_TRUE(world.links.opened.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Starts, AutoPlayPopupsAtStart,
    ::testing::Values(StartCase{"Fresh", 0, -1, 1, 0, {}},                    // nothing comes
                      StartCase{"SixthStart", 5, -1, 0, 0, {"LaterButton"}},  // the rating prompt
                      StartCase{"GiftDay3", 2, 2, 3, 3, {"CollectButton"}},   // the coins of day 3
                      StartCase{"GiftDay6", 2, 5, 3, 6, {"OpenGift"}},        // the sixth day's gift box
                      StartCase{"SixthStartAndGift", 5, 0, 0, 1, {"LaterButton", "CollectButton"}},
                      StartCase{"RateUsPanel", 0, -1, 1, 0, {"LaterButton"}, 3}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// A grown-up check that opens over the main menu, over the patient selection and in the middle of a
// treatment is closed with its close button each time, before the scene is left; no link goes out.
TEST(AutoPlayPopups, TheGrownUpCheckIsClosedInEveryScene) {
    test::AutoPlayWorld world("gate");
    Runtime& rt = world.h.runtime;
    std::map<std::string, int> opened, closedInScene;
    std::string gateScene;
    auto open = [&] {
        auto* gate = rt.GetSystem<ParentalGate>();
        ASSERT_NE(gate, nullptr);
        ASSERT_TRUE(gate->Open("https://toothtown.example/more"));
        gateScene = rt.activeSceneName();
        ++opened[gateScene];
    };
    world.afterFrame = [&] {
        if (!gateScene.empty() && !ParentalGate::IsShowing(rt)) {
            if (rt.activeSceneName() == gateScene) ++closedInScene[gateScene];
            gateScene.clear();
        }
        const std::string scene = rt.activeSceneName();
        if ((scene == "MainScene" || scene == "CharacterSelect") && opened[scene] == 0) open();
    };
    AutoPlayer::Config config;
    config.patients = {0, 1};
    config.takePicture = [&](const std::string& label) {
        if (label == "patient1-phase2-start") open();
    };
    AutoPlayer& player = world.Play(config, 3 * config.patientSeconds);

    ASSERT_TRUE(player.done()) << world.Stuck();
    EXPECT_TRUE(player.allFinished()) << world.Stuck();
    for (const char* scene : {"MainScene", "CharacterSelect", "Level"}) {
        EXPECT_EQ(opened[scene], 1) << scene;
        EXPECT_EQ(closedInScene[scene], 1) << scene << " was left with the check on screen\n"
                                           << world.Stuck();
    }
    EXPECT_EQ(WaysOut(world), (std::vector<std::string>{"Close", "Close", "Close"}));
    EXPECT_FALSE(ParentalGate::IsShowing(rt));
    EXPECT_TRUE(world.links.opened.empty());
}

}  // namespace
}  // namespace tt
