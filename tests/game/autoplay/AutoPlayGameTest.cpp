#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "game/autoplay/AutoPlayWorld.h"
#include "game/state/PreferenceKeys.h"

namespace tt {
namespace {

// The whole game played by itself: the menus, every patient's treatment with the real level scene,
// and the patient-finished flow after each. Patient 1 comes again once patient 2 is open, and must
// open nothing more.
TEST(AutoPlayGame, TreatsEveryPatientToTheEndAndOpensTheNextOnlyAfterTheNewest) {
    test::AutoPlayWorld world("game");
    AutoPlayer::Config config;
    config.patients = {0, 1, 0, 2, 3, 4, 5, 6, 7};
    struct After {
        int lastUnlocked;
        std::string locks;
    };
    std::vector<After> after;
    config.patientDone = [&](const PatientReport&) {
        after.push_back(
            {GlobalVariables::lastUnlockedCharacterIndex, world.prefs->GetString(prefkeys::CharacterLocks)});
    };
    AutoPlayer& player = world.Play(config, 9 * config.patientSeconds);

    ASSERT_TRUE(player.done()) << world.Stuck();
    ASSERT_EQ(player.reports().size(), config.patients.size());
    const std::regex line(R"(patient ([1-8]): \d+\.\d s of game time, (\d+) of (\d+) items done)");
    for (std::size_t i = 0; i < player.reports().size(); ++i) {
        const PatientReport& r = player.reports()[i];
        SCOPED_TRACE(world.lines.at(i));
        std::smatch m;
        ASSERT_TRUE(std::regex_match(world.lines[i], m, line));
        EXPECT_EQ(m[1].str(), std::to_string(config.patients[i] + 1));
        EXPECT_TRUE(r.finished) << world.Stuck();
        EXPECT_GT(r.itemsTotal, 1) << "a treatment has tools and the camera";
        EXPECT_EQ(r.itemsDone, r.itemsTotal);
        EXPECT_GT(r.gameSeconds, 10);
    }
    EXPECT_TRUE(player.allFinished());
    EXPECT_EQ(world.h.runtime.activeSceneName(), "CharacterSelect");

    ASSERT_EQ(after.size(), config.patients.size());
    EXPECT_EQ(after[0].lastUnlocked, 1);
    EXPECT_EQ(after[1].lastUnlocked, 2);
    EXPECT_EQ(after[2].lastUnlocked, 2) << "patient 1 again is not the newest";
    EXPECT_EQ(after[2].locks, after[1].locks);
    EXPECT_EQ(after.back().lastUnlocked, 8);
    EXPECT_EQ(world.prefs->GetString(prefkeys::CharacterLocks),
              "ja,sugi,bugi,botko,smotko,tatko,ratko,bulatko,bekrim,nein");
    // Each patient treated to the end is recorded for the selection's stars.
    EXPECT_EQ(world.prefs->GetString(prefkeys::TreatedPatients), "1,1,1,1,1,1,1,1,0,0");
    EXPECT_TRUE(world.links.opened.empty());
}

}  // namespace
}  // namespace tt
