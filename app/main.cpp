#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/Options.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Resources.h"
#include "game/Game.h"

namespace {

bool DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tt;
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto parsed = Options::Parse(args, error);
    if (!parsed) {
        std::fprintf(stderr, "toothtown: %s\n", error.c_str());
        return 2;
    }
    Options opt = *parsed;
    if (opt.help) {
        std::fputs(Options::Usage().c_str(), stdout);
        return 0;
    }
    if (opt.version) {
        std::printf("toothtown %s\n", TT_VERSION);
        return 0;
    }
    if (opt.quiet) Log::SetConsoleLevel(LogLevel::Warning);

    bool headless = opt.headless;
    if (!headless && !DisplayAvailable()) {
        std::fprintf(stderr, "toothtown: no display available, running headless\n");
        headless = true;
    }
    if (!headless) {
        std::fprintf(stderr, "toothtown: the window is not built in yet, running headless\n");
        headless = true;
    }

    std::uint64_t seed = opt.seed ? *opt.seed
                                  : std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    Runtime runtime(seed);

    DataFolder data(opt.dataDir);
    data.EnsureExists();
    PreferenceStore prefs(data.Path() / "prefs.json");
    runtime.SetPreferences(&prefs);
    Resources resources(Resources::FindAssetsRoot(opt.assetsDir, argv[0]));
    runtime.SetResources(&resources);

    RegisterGameScenes(runtime);
    if (runtime.sceneCountInBuild() == 0) runtime.RegisterScene("Boot", [](Runtime&) {});
    try {
        if (opt.scene.empty()) runtime.LoadSceneNow(runtime.SceneNameAt(0));
        else runtime.LoadSceneNow(opt.scene);
    } catch (const SceneLoadError& e) {
        std::fprintf(stderr, "toothtown: %s\n", e.what());
        return 2;
    }

    // Headless: the clock advances exactly one 60th of a second per frame.
    long maxFrames = opt.frames ? *opt.frames : opt.seconds ? long(*opt.seconds * 60.0 + 0.5) : 600;
    for (long f = 0; f < maxFrames && !runtime.quitRequested(); ++f) runtime.Frame(Runtime::kHeadlessFrame);
    runtime.Shutdown();
    Log::Info("Stopped after " + std::to_string(runtime.time().frameCount) + " frames");
    return 0;
}
