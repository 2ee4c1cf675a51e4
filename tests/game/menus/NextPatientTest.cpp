#include "MenuWorld.h"
#include "game/state/TextList.h"

namespace tt {
namespace {

class NextPatientTest : public test::MenuWorld {};

// The next-patient button at the end of a treatment: it unlocks a patient only when the one just
// treated is the newest unlocked one, and always goes on to the selection behind the cover.
TEST_F(NextPatientTest, UnlocksTheNextPatientOnlyAfterTheNewestOne) {
    const std::string firstStart = "ja,ja,nein,nein,nein,nein,nein,nein,nein,nein";
    struct Case {
        int selected, lastUnlocked;
        int lastUnlockedAfter;
        std::string stored;  // "Karakteri" afterwards
        bool unlockShown;
    };
    const Case cases[] = {
        {0, 0, 1, "ja,sugi,nein,nein,nein,nein,nein,nein,nein,nein", true},
        {3, 1, 1, firstStart, false},
        {3, 3, 4, "ja,ja,nein,nein,smotko,nein,nein,nein,nein,nein", true},
        {9, 9, 9, firstStart, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("patient " + std::to_string(c.selected) + " after " + std::to_string(c.lastUnlocked));
        EndRun();
        prefs->DeleteAll();
        prefs->Save();
        StartIn("Level", {{"Level", test::MenuScene()}, {"CharacterSelect", test::MenuScene()}});
        GlobalVariables::selectedCharacterIndex = c.selected;
        GlobalVariables::lastUnlockedCharacterIndex = c.lastUnlocked;

        Manager().NextPatientPressed();
        EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, c.lastUnlockedAfter);
        EXPECT_EQ(JoinWithCommas(GlobalVariables::characterLocks), c.stored);
        EXPECT_EQ(prefs->GetString("Karakteri"), c.stored);
        if (c.unlockShown) {
            EXPECT_EQ(OnDisk().GetString("Karakteri"), c.stored) << "saved at once";
        }
        EXPECT_EQ(GlobalVariables::playCharacterUnlockAnimation, c.unlockShown);
        EXPECT_TRUE(GlobalVariables::playLoadingDepart);
        EXPECT_NEAR(SecondsUntilScene("CharacterSelect", 3), 2.1, 1.5 / 60);
    }
}

}  // namespace
}  // namespace tt
