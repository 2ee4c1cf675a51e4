#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineSetup.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Resources.h"
#include "game/Game.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/level/LevelManager.h"
#include "game/menus/LevelSelectManager.h"
#include "game/menus/ParentalGate.h"
#include "game/menus/Rate.h"
#include "game/menus/RateUs.h"
#include "game/state/GlobalVariables.h"
#include "game/state/SoundManager.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"
#include "support/Harness.h"

namespace tt::test {

// The game as the app runs it with --autoplay, in this process and headless: every scene from the
// first one, a copy of the real assets (with the test's own level file when it brings one), a fresh
// data folder, statics as in a fresh process, and the player on its finger.
class AutoPlayWorld {
  public:
    explicit AutoPlayWorld(const std::string& tag, std::uint64_t seed = 7)
        : folder(std::filesystem::temp_directory_path() /
                 ("tt-autoplay-" + tag + "-" + std::to_string(::getpid()))),
          h(seed) {
        namespace fs = std::filesystem;
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
        fs::copy(fs::path(TT_SOURCE_ASSETS), folder / "assets", fs::copy_options::recursive);
        ResetGameStatics();
        prefs = std::make_unique<PreferenceStore>(folder / "data" / "prefs.json");
        systems = InstallSystems(h.runtime, nullptr);
        h.runtime.SetPreferences(prefs.get());
        ParentalGate::Install(h.runtime, &links);
        RegisterGameScenes(h.runtime);
    }
    ~AutoPlayWorld() {
        h.runtime.Shutdown();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The test's own patients instead of the game's (before Play).
    void WriteLevels(const std::string& xml) {
        std::ofstream(folder / "assets" / "levels" / "Levels.xml") << xml;
    }

    // From the first scene until the player has played every patient of the list (or `limit`
    // seconds of game time have passed).
    AutoPlayer& Play(AutoPlayer::Config config, double limit) {
        resources = std::make_unique<Resources>(folder / "assets");
        h.runtime.SetResources(resources.get());
        h.runtime.LoadSceneNow(h.runtime.SceneNameAt(0));
        auto report = std::move(config.patientDone);
        config.patientDone = [this, report](const PatientReport& r) {
            lines.push_back(r.Line());
            if (report) report(r);
        };
        AutoPlayer& player = AutoPlayer::Install(h.runtime, *systems.input, std::move(config));
        Ref<AutoPlayer> handle = player;
        const long frames = long(limit * 60);
        for (long f = 0; f < frames && handle && !handle->done(); ++f) {
            h.Frames(1);
            if (afterFrame) afterFrame();
        }
        return handle.Require();
    }

    // The "autoplay:" warnings, for failure messages.
    std::string Stuck() const {
        std::string out;
        for (const auto& line : h.log.Lines())
            if (line.level != LogLevel::Info && line.text.find("autoplay") != std::string::npos)
                out += line.text + "\n";
        return out;
    }

    std::filesystem::path folder;
    Harness h;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<Resources> resources;
    RecordingLinkOpener links;
    EngineSystems systems;
    std::vector<std::string> lines;  // the report line of every patient, in order
    // Called after every frame of Play: what a test does meanwhile, as the game's own events would.
    std::function<void()> afterFrame;
};

}  // namespace tt::test
