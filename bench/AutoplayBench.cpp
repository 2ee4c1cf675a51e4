// The game playing itself headless, as `toothtown --headless --autoplay` does: every patient from the
// first scene to the last selection screen, on the fixed 1/60 clock without drawing pixels. Reports how
// many seconds of game time pass per second of wall time (the aim: at least 50, so the whole game is
// checked in seconds), and the game time and frames one run takes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/EngineSetup.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Log.h"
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

namespace {

using namespace tt;

void WholeGame(benchmark::State& state) {
    LogCapture quiet;
    Resources resources(Resources::FindAssetsRoot({}, "/proc/self/exe"));
    const auto folder =
        std::filesystem::temp_directory_path() / ("tt-autoplay-bench-" + std::to_string(::getpid()));
    double gameSeconds = 0, wallSeconds = 0;
    long frames = 0;
    int unfinished = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ResetGameStatics();  // every iteration plays the game from its first scene
        HeadlessBackend backend;
        PreferenceStore prefs(folder / "prefs.json");
        const auto start = std::chrono::steady_clock::now();
        {
            Runtime runtime(1);
            runtime.SetPreferences(&prefs);
            runtime.SetResources(&resources);
            EngineSystems systems = InstallSystems(runtime, &backend);
            RegisterGameScenes(runtime);
            ParentalGate::Install(runtime, nullptr);
            runtime.LoadSceneNow(runtime.SceneNameAt(0));
            Ref<AutoPlayer> player = AutoPlayer::Install(runtime, *systems.input, {});
            const long limit = 8 * 240 * 60;
            while (player && !player->done() && runtime.time().frameCount < limit)
                runtime.Frame(backend.NextFrameDelta());
            if (!player || !player->allFinished()) ++unfinished;
            gameSeconds += runtime.time().unscaledTime;
            frames += runtime.time().frameCount;
            runtime.Shutdown();
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        wallSeconds += wall;
        state.SetIterationTime(wall);
    }
    std::filesystem::remove_all(folder);
    if (unfinished > 0) state.SkipWithError("a run did not finish every patient");
    const double runs = double(state.iterations());
    state.counters["game_s_per_wall_s"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["game_s_per_run"] = runs > 0 ? gameSeconds / runs : 0;
    state.counters["frames_per_run"] = runs > 0 ? double(frames) / runs : 0;
}
BENCHMARK(WholeGame)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
