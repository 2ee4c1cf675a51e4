#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/LocalDate.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "game/Game.h"
#include "game/kit/SceneKit.h"
#include "game/menus/DailyRewards.h"
#include "game/menus/ParentalGate.h"
#include "game/menus/Rate.h"
#include "game/menus/RateUs.h"
#include "game/scenes/Scenes.h"
#include "game/state/GlobalVariables.h"
#include "support/Harness.h"

namespace tt::test {

// Runs of the application over one preference file in a temp folder, each opening the real main
// menu on a date the test chooses. A new Start is a new process as far as the game can tell: fresh
// statics, the store read back from disk.
class MenuRun : public ::testing::Test {
  protected:
    MenuRun()
        : folder(std::filesystem::temp_directory_path() /
                 ("tt-rewards-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~MenuRun() override {
        Quit();
        std::filesystem::remove_all(folder);
    }

    // The store as the next start would find it, for setting up a start or reading what was saved.
    PreferenceStore OnDisk() const { return PreferenceStore(folder / "prefs.json"); }
    // Changes the store for the next start. A run still going ends first: its quit saves its own
    // store, which would land over the change.
    void Store(const std::function<void(PreferenceStore&)>& change) {
        Quit();
        PreferenceStore p = OnDisk();
        change(p);
        p.Save();
    }

    // Starts the application into the main menu.
    void Start() {
        Quit();
        ResetGameStatics();
        GlobalVariables::applicationID = "com.toothtown.dentist";
        h = std::make_unique<Harness>();
        h->runtime.SetDateClock([this] { return today; });
        prefs = std::make_unique<PreferenceStore>(folder / "prefs.json");
        systems = h->InstallStandardSystems();
        h->runtime.SetPreferences(prefs.get());
        gate = &ParentalGate::Install(h->runtime, &opener);
        pointer = std::make_unique<ScriptedPointer>(*systems.input);
        // The main menu at build index 1, where the game has it.
        h->runtime.RegisterScene("Intro", [](Runtime&) {});
        h->Scene("MainScene", BuildMainScene);
        h->Frames(1);
    }
    // The main menu again within the same run.
    void ReloadMenu() {
        h->runtime.LoadScene("MainScene");
        h->Frames(2);
    }
    void Quit() {
        if (h) h->runtime.Shutdown();
        pointer.reset();
        h.reset();
        prefs.reset();
    }

    // An object of the menu by its path below "Canvas", inactive ones included.
    GameObject& At(const std::string& path) const {
        GameObject* canvas = h->runtime.Find("Canvas");
        Transform* t = canvas ? canvas->transform().Find(path) : nullptr;
        if (!t) throw MissingReference("no " + path);
        return t->gameObject();
    }
    // Taps the middle of an interface element as the player would, and lets the tap play out.
    void Tap(GameObject& element) {
        auto corners = kit::Rect(element).WorldCorners();
        glm::vec3 middle = (corners[0] + corners[2]) * 0.5f;
        pointer->Tap(element.GetComponentInParent<Canvas>()->WorldToScreen(middle));
        h->Frames(pointer->queuedFrames() + 1);
    }

    std::filesystem::path folder;
    LocalDate today{2024, 5, 15, 9, 30, 0};
    RecordingLinkOpener opener;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<Harness> h;
    EngineSystems systems;
    ParentalGate* gate = nullptr;
    std::unique_ptr<ScriptedPointer> pointer;
};

}  // namespace tt::test
