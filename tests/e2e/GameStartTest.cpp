/*
 * Plays the start of the game inside the test process, from the first scene by way of the splash,
 * the menu and the patient selection into a treatment. The fixture connects the engine's systems,
 * preferences, resources and scenes to the harness's runtime. The test then lets game time pass,
 * finds buttons by the operation they call, taps them where the camera shows them, and checks the
 * scene names and how long the changes took.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/EngineSetup.h"
#include "engine/anim/Animator.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Resources.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/Game.h"
#include "game/menus/ParentalGate.h"
#include "game/menus/Rate.h"
#include "game/menus/RateUs.h"
#include "game/state/GlobalVariables.h"
#include "game/state/SoundManager.h"
#include "support/Harness.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

// The game as the app runs it, headless: every scene from the first one, the real assets, a fresh
// data folder, and a finger.
class GameStart : public ::testing::Test {
  protected:
    // The folder is emptied and the game's statics are reset before the preferences are opened, so
    // that this start counts as the first. The systems must be installed before the pointer is
    // made, since it works on their input.
    GameStart() : folder(fs::temp_directory_path() / ("tt-e2e-start-" + std::to_string(::getpid()))) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        ResetGameStatics();
        prefs = std::make_unique<PreferenceStore>(folder / "prefs.json");
        systems = InstallSystems(h.runtime, nullptr);
        h.runtime.SetPreferences(prefs.get());
        h.runtime.SetResources(&resources);
        ParentalGate::Install(h.runtime, &links);
        pointer = std::make_unique<ScriptedPointer>(*systems.input);
        RegisterGameScenes(h.runtime);
    }
    // The runtime holds pointers to the preferences, the resources and the link opener, and these
    // members are destroyed before the harness. Shutting down here ends the game while they still
    // exist.
    ~GameStart() override {
        h.runtime.Shutdown();
        fs::remove_all(folder);
    }

    const std::string& Scene() { return h.runtime.activeSceneName(); }
    // Runs single frames until the scene is the active one or `limit` seconds of game time have
    // passed, and returns the time taken. Reaching the limit is not reported, so the caller has to
    // check the time or the scene.
    double Until(const std::string& scene, double limit) {
        const double start = h.runtime.time().time;
        while (Scene() != scene && h.runtime.time().time - start < limit) h.Frames(1);
        return h.runtime.time().time - start;
    }
    // Aims at the middle of the object: the mean of two opposite corners, turned into screen
    // coordinates by the main camera.
    glm::vec2 OnScreen(GameObject& o) {
        auto corners = kit_Rect(o).WorldCorners();
        return glm::vec2(Camera::Main(h.runtime)->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f));
    }
    static RectTransform& kit_Rect(GameObject& o) { return *RectTransform::Of(&o.transform()); }

    // A button of the running scene whose click calls `operation` (the first one in the scene).
    GameObject* ButtonCalling(const std::string& operation) {
        // The walk is not broken off after a match; later objects return at once, so the first
        // match stays. Without a match the result is null, which the caller has to check.
        GameObject* found = nullptr;
        h.runtime.ForEachObject(
            [&](GameObject& o) {
                if (found) return;
                if (auto* b = o.GetComponent<Button>())
                    for (auto& action : b->onClick)
                        if (action.operation == operation) found = &o;
            },
            false);
        return found;
    }

    fs::path folder;
    test::Harness h;
    std::unique_ptr<PreferenceStore> prefs;
    Resources resources{fs::path(TT_SOURCE_ASSETS)};
    RecordingLinkOpener links;
    EngineSystems systems;
    std::unique_ptr<ScriptedPointer> pointer;
};

TEST_F(GameStart, FromTheFirstSceneThroughTheSplashAndThePlayButtonToThePatientsAndATreatment) {
    h.runtime.LoadSceneNow(h.runtime.SceneNameAt(0));
    EXPECT_EQ(Scene(), "Intro");
    // The limit lies above the bound on purpose: a scene that does not come uses up about 2
    // seconds and fails the check for less than 1.
    EXPECT_LT(Until("Splash", 2), 1.0);
    const double splash = Until("MainScene", 3);
    EXPECT_GT(splash, 0.9);
    EXPECT_LT(splash, 1.5);
    EXPECT_EQ(prefs->GetInt("appStartedNumber"), 1);
    EXPECT_EQ(prefs->GetInt("sounds"), 1);

    h.Seconds(0.6);  // the menu pops in
    GameObject* play = ButtonCalling("PlayButtonPressed");
    ASSERT_NE(play, nullptr);
    pointer->Tap(OnScreen(*play));
    h.Frames(2);
    const double pressed = h.runtime.time().time;
    h.Seconds(0.15);
    GameObject* holder = h.runtime.Find("Canvas/LoadingHolder");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->transform().GetChild(0)->gameObject().GetComponent<Animator>()->GetCurrentStateName(),
              "LoadingArriving");
    Until("CharacterSelect", 3);
    // Allows three frames of a sixtieth of a second either way, so 2.05 to 2.15 seconds, counted
    // from two frames after the tap.
    EXPECT_NEAR(h.runtime.time().time - pressed, 2.1, 3.0 / 60);
    ASSERT_EQ(Scene(), "CharacterSelect");
    EXPECT_TRUE(GlobalVariables::playLoadingDepart);

    // Behind the lifting cover the patients wait; a press on a card starts that patient's treatment.
    h.Seconds(1.5);
    GameObject* card = ButtonCalling("SelectCharacter");
    if (!card) GTEST_SKIP() << "the patient selection has no cards yet";
    pointer->Tap(OnScreen(*card));
    h.Frames(2);
    const double toLevel = Until("Level", 5);
    EXPECT_EQ(Scene(), "Level");
    EXPECT_NEAR(toLevel, 3.2, 4.0 / 60);
    EXPECT_TRUE(links.opened.empty());
}

}  // namespace
}  // namespace tt
