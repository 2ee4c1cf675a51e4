#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/PreferenceStore.h"
#include "game/Game.h"
#include "game/state/GlobalVariables.h"
#include "game/state/TextList.h"
#include "support/Harness.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

const std::string FirstStart = "ja,ja,nein,nein,nein,nein,nein,nein,nein,nein";
const std::string AllOpen = "ja,sugi,bugi,botko,smotko,tatko,ratko,bulatko,bekrim,gazmen";

// Application runs over one preference file in a temp folder: each Start is a fresh process as far
// as the game can tell (fresh statics, a store read back from disk).
class GlobalVariablesTest : public ::testing::Test {
  protected:
    GlobalVariablesTest()
        : folder(fs::temp_directory_path() /
                 ("tt-globals-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~GlobalVariablesTest() override {
        Quit();
        fs::remove_all(folder);
    }

    // Starts the game: a first scene holding the game state, and a second scene to move on to.
    void Start() {
        Quit();
        ResetGameStatics();
        prefs = std::make_unique<PreferenceStore>(folder / "prefs.json");
        h = std::make_unique<test::Harness>();
        InputSystem::Ensure(h->runtime);
        h->runtime.SetPreferences(prefs.get());
        h->runtime.RegisterScene("CharacterSelect", [](Runtime&) {});
        h->Scene("Intro",
                 [](Runtime& rt) { rt.CreateObject("GlobalVariables").AddComponent<GlobalVariables>(); });
        h->Frames(1);
    }
    void Quit() {
        if (h) h->runtime.Shutdown();
        h.reset();
        prefs.reset();
    }
    // The stored value as the next start would find it on disk.
    std::string OnDisk(std::string_view key) const {
        return PreferenceStore(folder / "prefs.json").GetString(key);
    }

    fs::path folder;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<test::Harness> h;
};

TEST_F(GlobalVariablesTest, FirstStartCreatesBothListsAndSurvivesSceneLoads) {
    Start();
    EXPECT_EQ(prefs->GetString("Karakteri"), FirstStart);
    EXPECT_EQ(JoinWithCommas(GlobalVariables::characterLocks), FirstStart);
    EXPECT_EQ(prefs->GetString("Unlockables"), JoinWithCommas(std::vector<std::string>(92, "0")));
    EXPECT_EQ(GlobalVariables::unlockables.size(), 92u);
    EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, 0);
    EXPECT_EQ(GlobalVariables::selectedCharacterIndex, 0);
    EXPECT_TRUE(GlobalVariables::unlockNewLevelWhenLastLevelPassed);
    EXPECT_FALSE(GlobalVariables::playCharacterUnlockAnimation);
    EXPECT_FALSE(GlobalVariables::playLoadingDepart);
    EXPECT_EQ(GlobalVariables::applicationID, "com.toothtown.dentist");
    EXPECT_FALSE(Input::Of(h->runtime).multiTouchEnabled());

    GlobalVariables* state = GlobalVariables::globalVariables.get();
    ASSERT_NE(state, nullptr);
    GlobalVariables::selectedCharacterIndex = 4;
    h->runtime.LoadScene("CharacterSelect");
    h->Frames(2);
    EXPECT_EQ(h->runtime.FindObjectOfType<GlobalVariables>(), state);
    EXPECT_EQ(GlobalVariables::selectedCharacterIndex, 4)
        << "a scene load must not run the creation step again";
    EXPECT_FALSE(h->log.Contains(LogLevel::Warning, "")) << h->Log();
    EXPECT_FALSE(h->log.Contains(LogLevel::Error, "")) << h->Log();

    // The first start's values reach the disk when the game ends.
    Quit();
    EXPECT_EQ(OnDisk("Karakteri"), FirstStart);
}

TEST_F(GlobalVariablesTest, LaterStartsOpenEveryPatientWhateverIsStored) {
    for (std::string stored : {FirstStart, std::string("ja,sugi,bugi,botko,nein,nein,nein,nein,nein,nein"),
                               std::string("damaged"), std::string()}) {
        SCOPED_TRACE("stored \"" + stored + "\"");
        Quit();  // before the store is written: the last run's quit saves its own
        {
            PreferenceStore seed(folder / "prefs.json");
            seed.SetString("Karakteri", stored);
            seed.SetString("Unlockables", "1,,0");
            seed.Save();
        }
        Start();
        EXPECT_EQ(JoinWithCommas(GlobalVariables::characterLocks), AllOpen);
        EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, 0);
        EXPECT_EQ(prefs->GetString("Karakteri"), stored) << "the start only tests the key";
        EXPECT_EQ(GlobalVariables::unlockables, (std::vector<std::string>{"1", "", "0"}));
    }
}

TEST_F(GlobalVariablesTest, FinishingTheNewestPatientUnlocksTheNext) {
    struct Case {
        const char* what;
        bool laterStart;
        int lastUnlocked, finished;
        bool unlocks;
        std::string stored;  // "Karakteri" afterwards, on disk
    } cases[] = {
        {"patient 0 in a fresh run", false, 0, 0, true, "ja,sugi,nein,nein,nein,nein,nein,nein,nein,nein"},
        {"an older patient", false, 1, 0, false, FirstStart},
        {"a newer patient than the last unlocked", false, 1, 3, false, FirstStart},
        {"patient 3 as the newest", false, 3, 3, true, "ja,ja,nein,nein,smotko,nein,nein,nein,nein,nein"},
        {"patient 8, the last to unlock another", false, 8, 8, true,
         "ja,ja,nein,nein,nein,nein,nein,nein,nein,gazmen"},
        {"patient 9, the last one", false, 9, 9, false, FirstStart},
        // From the second start on the list in memory is all open, and that is what gets stored.
        {"patient 0 after a later start", true, 0, 0, true, AllOpen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Quit();  // before the store is written: the last run's quit saves its own
        fs::remove(folder / "prefs.json");
        if (c.laterStart) {
            PreferenceStore seed(folder / "prefs.json");
            seed.SetString("Karakteri", FirstStart);
            seed.Save();
        }
        Start();
        prefs->Save();
        GlobalVariables::lastUnlockedCharacterIndex = c.lastUnlocked;
        GlobalVariables::selectedCharacterIndex = c.finished;

        EXPECT_EQ(GlobalVariables::UnlockNextCharacter(*prefs), c.unlocks);
        EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, c.lastUnlocked + (c.unlocks ? 1 : 0));
        EXPECT_EQ(GlobalVariables::playCharacterUnlockAnimation, c.unlocks);
        EXPECT_EQ(OnDisk("Karakteri"), c.stored) << "stored and saved at once";
        if (c.unlocks) {
            EXPECT_EQ(JoinWithCommas(GlobalVariables::characterLocks), c.stored);
        }

        // Finishing the same patient again in this run changes nothing: it is no longer the newest.
        std::vector<std::string> before = GlobalVariables::characterLocks;
        int lastBefore = GlobalVariables::lastUnlockedCharacterIndex;
        EXPECT_FALSE(GlobalVariables::UnlockNextCharacter(*prefs));
        EXPECT_EQ(GlobalVariables::characterLocks, before);
        EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, lastBefore);
        EXPECT_EQ(OnDisk("Karakteri"), c.stored);
    }
}

TEST_F(GlobalVariablesTest, DisableLogSwitchesTheConsoleOffWhenCalledByName) {
    Start();
    Log::SetOutputEnabled(true);
    GlobalVariables::globalVariables->gameObject().SendMessage("DisableLog", std::string("from the scene"));
    EXPECT_FALSE(Log::OutputEnabled());
}

}  // namespace
}  // namespace tt
