#include "MenuWorld.h"
#include "game/menus/Menu.h"

namespace tt {
namespace {

// Application starts through the real first scenes: the splash counts the start, the main menu
// offers the rating popup once the count passes five.
class RatePromptTest : public test::MenuWorld {
  protected:
    // A new process: the store read back from disk, then intro, splash and main menu.
    void Launch() {
        EndRun();
        prefs = std::make_unique<PreferenceStore>(folder / "prefs.json");
        StartGame();
        ASSERT_LT(SecondsUntilScene("MainScene", 5), 5);
        Frames(1);
    }
    bool Prompted() {
        GameObject& popup = Get("Canvas/PopUps/PopUpRate");
        return popup.activeSelf() && popup.GetComponent<Menu>()->IsOpen();
    }
};

TEST_F(RatePromptTest, TheStoredStartCountDecidesThePrompt) {
    struct Case {
        int storedStarts;  // -1: never started
        int alreadyRated;  // -1: never answered
        bool prompted;
        int startsAfter;
    };
    const Case cases[] = {
        {-1, -1, false, 1}, {4, -1, false, 5}, {5, -1, true, 0},
        {9, 0, true, 0},    {5, 1, false, 6},  {30, 2, false, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.storedStarts) + ", rated " +
                     std::to_string(c.alreadyRated));
        EndRun();
        {
            PreferenceStore store(folder / "prefs.json");
            store.DeleteAll();
            if (c.storedStarts >= 0) store.SetInt("appStartedNumber", c.storedStarts);
            if (c.alreadyRated >= 0) store.SetInt("alreadyRated", c.alreadyRated);
            store.Save();
        }
        Launch();
        EXPECT_EQ(Prompted(), c.prompted);
        if (c.prompted) {
            EXPECT_EQ(OnDisk().GetInt("appStartedNumber", -1), 0) << "the reset is saved at once";
        }
        EXPECT_EQ(prefs->GetInt("appStartedNumber", -1), c.startsAfter);
        EXPECT_FALSE(Manager().popupOpened) << "the prompt does not count as an open popup";
    }
}

TEST_F(RatePromptTest, ThePromptReturnsEverySixthStartUntilThePlayerHasRated) {
    std::vector<int> promptedAt;
    for (int start = 1; start <= 13; ++start) {
        Launch();
        if (Prompted()) promptedAt.push_back(start);
    }
    EXPECT_EQ(promptedAt, (std::vector<int>{6, 12}));

    prefs->SetInt("alreadyRated", 1);
    for (int start = 14; start <= 20; ++start) {
        Launch();
        EXPECT_FALSE(Prompted()) << "start " << start;
    }
}

}  // namespace
}  // namespace tt
