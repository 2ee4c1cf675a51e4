// From start to the first drawn frame: SDL, fonts, the systems, the game's first scene built and its art
// rasterised, one frame drawn into pixels. The aim is 300 ms, so a child's tap on the icon shows the game at
// once. Measured in this process (one sample per iteration) and as the whole program started afresh.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/EngineSetup.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Resources.h"
#include "game/Game.h"

extern char** environ;

namespace {

using namespace tt;

std::filesystem::path Scratch() {
    return std::filesystem::temp_directory_path() / ("tt-startup-bench-" + std::to_string(::getpid()));
}

void InProcess(benchmark::State& state) {
    LogCapture quiet;
    Resources resources(Resources::FindAssetsRoot({}, "/proc/self/exe"));
    std::filesystem::create_directories(Scratch());
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        SdlBackendOptions options;
        options.headless = true;
        std::string error;
        auto backend = SdlBackend::Create(options, &error);
        if (!backend) {
            state.SkipWithError(error.c_str());
            break;
        }
        PreferenceStore prefs(Scratch() / "prefs.json");
        {
            Runtime runtime(1);
            runtime.SetPreferences(&prefs);
            runtime.SetResources(&resources);
            InstallSystems(runtime, backend.get());
            RegisterGameScenes(runtime);
            if (runtime.sceneCountInBuild() == 0) runtime.RegisterScene("Empty", [](Runtime&) {});
            runtime.LoadSceneNow(runtime.SceneNameAt(0));
            runtime.Frame(backend->NextFrameDelta());
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::filesystem::remove_all(Scratch());
}
BENCHMARK(InProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The program itself: started, its first frame run and quit. With a picture (Arg 1) the frame is drawn into
// pixels and saved as a PNG file, which the time includes; without (Arg 0) the frame ends at the draw list.
void WholeProgram(benchmark::State& state) {
    const bool picture = state.range(0) != 0;
    std::filesystem::path program =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "toothtown";
    if (!std::filesystem::exists(program)) {
        state.SkipWithError(("no program at " + program.string()).c_str());
        return;
    }
    std::string exe = program.string(), dir = Scratch().string();
    for (auto _ : state) {
        const char* argv[] = {exe.c_str(),
                              "--headless",
                              "--quit-at-once",
                              "--quiet",
                              "--data-dir",
                              dir.c_str(),
                              picture ? "--screenshot-dir" : nullptr,
                              dir.c_str(),
                              nullptr};
        auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("cannot start the program");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed");
            break;
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(WholeProgram)
    ->ArgName("picture")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
