#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/BenchScene.h"
#include "app/DemoScene.h"
#include "app/Options.h"
#include "app/RunClock.h"
#include "app/Screenshots.h"
#include "engine/EngineSetup.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/backends/sdl/FrameLoop.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/backends/sdl/SdlImageDecoder.h"
#include "engine/core/Runtime.h"
#include "engine/core/StateHash.h"
#include "engine/input/InputJournal.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/DataFiles.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Resources.h"
#include "engine/platform/WebClient.h"
#include "game/Game.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/menus/FrameRateOverlay.h"
#include "game/menus/ParentalGate.h"
#include "game/state/GameSettings.h"

namespace tt {
int SdlLinkedVersion();
}

namespace {

const auto kProcessStart = std::chrono::steady_clock::now();

double SinceStartMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProcessStart)
        .count();
}

// A data folder of its own for a replay or a self-playing run, removed when the run ends, so that
// neither reads nor changes the player's progress and every such run starts from the same state.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "toothtown-scratch-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) path = made;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

int main(int argc, char** argv) {
    using namespace tt;
    // At a file size limit a write then fails (EFBIG) and the writer reports it like a full disk, keeping the
    // previous file, instead of the signal ending the game in the middle of a save.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto parsed = Options::Parse(args, error);
    if (!parsed) {
        std::fprintf(stderr, "toothtown: %s\n", error.c_str());
        return 2;
    }
    const Options opt = *parsed;
    if (opt.help) {
        std::fputs(Options::Usage().c_str(), stdout);
        return 0;
    }
    if (opt.version) {
        int sdl = SdlLinkedVersion();
        std::printf("toothtown %s (SDL %d.%d.%d)\n", TT_VERSION, sdl / 10000, sdl / 100 % 100, sdl % 100);
        return 0;
    }
    if (opt.quiet) Log::SetConsoleLevel(LogLevel::Warning);

    if (opt.bench) {
        // Only the BENCH line belongs on the output; the log would only slow the loop.
        Log::SetConsoleLevel(LogLevel::Warning);
        std::puts(BenchScene::Run(BenchScene::Config::FromEnvironment(), SinceStartMs).c_str());
        return 0;
    }

    // ---- The journal to replay decides the seed and the date.
    std::optional<InputJournal> replay;
    if (!opt.replayFile.empty()) {
        replay = JournalReader::Load(opt.replayFile);
        if (!replay) {
            std::fprintf(stderr, "toothtown: cannot replay '%s' (see the log above)\n",
                         opt.replayFile.c_str());
            return 2;
        }
        if (opt.seed && *opt.seed != replay->seed)
            Log::Warning("--seed is ignored: a replay runs with the seed it was recorded with");
    }
    const bool recording = !opt.recordFile.empty();
    const bool repeatable = recording || replay.has_value();
    std::uint64_t seed = replay ? replay->seed
                         : opt.seed
                             ? *opt.seed
                             : std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    LocalDate startDate = LocalDate::SystemNow();
    if (replay) {
        if (auto d = RunClock::ParseStartDate(replay->startDate))
            startDate = *d;
        else
            Log::Warning("The journal's start date '" + replay->startDate + "' cannot be read; using today");
    }

    // ---- The backend: a window unless asked not to or there is no display.
    Screenshots shots(opt.screenshotDir, opt.screenshotAt);
    if (!shots.Prepare()) return 2;
    bool headless = opt.headless;
    if (!headless && !SdlBackend::DisplayNamed()) {
        std::fprintf(stderr, "toothtown: no display available, running headless\n");
        headless = true;
    }
    std::unique_ptr<SdlBackend> sdl;
    std::unique_ptr<HeadlessBackend> bare;
    if (!headless) {
        SdlBackendOptions o;
        o.fullscreen = opt.fullscreen;
        o.windowWidth = opt.windowWidth;
        o.windowHeight = opt.windowHeight;
        // A self-playing run plays the same game as without a window (the browser shows one).
        o.fixedClock = repeatable || opt.autoplay;
        sdl = SdlBackend::Create(o, &error);
        if (!sdl) {
            std::fprintf(stderr, "toothtown: no display available (%s), running headless\n", error.c_str());
            headless = true;
        }
    }
    if (headless && shots.wanted()) {
        // Pictures without a display: the same drawing into memory, only for the frames captured.
        SdlBackendOptions o;
        o.headless = true;
        o.drawEveryFrame = false;
        sdl = SdlBackend::Create(o, &error);
        if (!sdl) {
            std::fprintf(stderr, "toothtown: cannot draw pictures without a display: %s\n", error.c_str());
            return 1;
        }
    } else if (headless) {
        bare = std::make_unique<HeadlessBackend>();
    }
    Backend& backend = sdl ? static_cast<Backend&>(*sdl) : *bare;
    // Without a window and with nothing asked of the run, the game shows what it is: it treats the
    // first patient by itself, in a data folder of its own, and ends.
    const bool demo = headless && !opt.autoplay && !replay && opt.scene.empty() && !opt.frames &&
                      !opt.seconds && !opt.quitAtOnce;
    const bool autoplay = opt.autoplay || demo;

    // ---- Platform services; all of them outlive the runtime below.
    std::optional<ScratchFolder> scratch;
    std::filesystem::path dataDir = opt.dataDir;
    if ((replay || autoplay) && dataDir.empty()) {
        scratch.emplace();
        if (scratch->path.empty()) {
            std::fprintf(stderr, "toothtown: no temporary folder for the run's data\n");
            return 1;
        }
        dataDir = scratch->path;
    }
    DataFolder data(dataDir);
    data.EnsureExists();
    PreferenceStore prefs(data.Path() / "prefs.json");
    DataFiles soundCache(data.Path());  // synthesised clips, so later starts need not make them again
    Resources resources(Resources::FindAssetsRoot(opt.assetsDir, argv[0]));
    WebClient web;
    // A recorded run must be repeatable, and nothing replays what the network answered.
    web.ForceOffline(opt.offline || repeatable || autoplay);
    SdlImageDecoder decoder;
    // The promotion panels' caches.
    DataFiles dataFiles(data.Path());
    if (!opt.promoUrl.empty()) GameSettings::promoDescriptorUrlOverride = opt.promoUrl;
    std::unique_ptr<JournalWriter> journal;
    if (recording) {
        journal = std::make_unique<JournalWriter>(opt.recordFile, seed, RunClock::FormatStartDate(startDate));
        if (!journal->ok()) {
            std::fprintf(stderr, "toothtown: cannot write the journal '%s'\n", opt.recordFile.c_str());
            return 2;
        }
    }

    Runtime runtime(seed);
    runtime.SetPreferences(&prefs);
    runtime.SetResources(&resources);
    EngineSystems systems = InstallSystems(runtime, &backend, {&decoder, &web, &dataFiles});
    systems.audio->clips().SetCache(&soundCache);
    // Recorded and replayed runs read the date from the run's own clock: the start date plus game time.
    RunClock clock(runtime, startDate, repeatable);
    if (journal) systems.input->SetRecorder(journal.get());
    if (replay) systems.input->StartReplay(*replay);

    RegisterGameScenes(runtime);
    FrameRateOverlay::Install(runtime, opt.fps);
    // Every link that leaves the game passes a grown-up check first. Headless and recorded runs
    // only log the links that pass: nothing may start a browser behind a test or a replay.
    DesktopLinkOpener desktopOpener;
    ParentalGate::Install(runtime, backend.headless() || repeatable ? nullptr : &desktopOpener);
    if (runtime.sceneCountInBuild() == 0 ||
        (opt.scene == DemoScene::kSceneName && runtime.SceneIndexOf(DemoScene::kSceneName) < 0))
        DemoScene::Register(runtime);
    if (!opt.scene.empty()) SkipSplash(runtime);
    try {
        runtime.LoadSceneNow(opt.scene.empty() ? runtime.SceneNameAt(0) : opt.scene);
    } catch (const SceneLoadError& e) {
        std::fprintf(stderr, "toothtown: %s\n", e.what());
        return 2;
    }
    // The player plays through the input system like a finger; its lines are the run's output.
    Ref<AutoPlayer> player;
    if (autoplay) {
        AutoPlayer::Config config;
        if (demo) config.patients = {0};
        if (sdl && shots.wanted())
            config.takePicture = [&shots](const std::string& label) { shots.TakeNow(label); };
        config.patientDone = [](const PatientReport& report) {
            std::printf("%s\n%s\n", report.Line().c_str(), report.MiniGamesLine().c_str());
            std::fflush(stdout);
        };
        player = AutoPlayer::Install(runtime, *systems.input, std::move(config));
    }

    // ---- How long the run goes.
    const bool fixedClock = backend.headless() || repeatable;
    std::optional<long> maxFrames = opt.frames;
    std::optional<double> maxSeconds;
    if (opt.seconds) {
        if (fixedClock)
            maxFrames = std::min(maxFrames.value_or(LONG_MAX), long(std::llround(*opt.seconds * 60)));
        else
            maxSeconds = opt.seconds;
    }
    if (opt.quitAtOnce) maxFrames = 1;
    const bool limited = maxFrames || maxSeconds;
    // Headless runs in a scene of their choice stop after a short while; a replay ends with its journal
    // (at its recorded end, else a short tail after its last event), a self-playing run when it has
    // played every patient.
    if (!limited && replay) maxFrames = replay->EndFrame();
    if (!limited && backend.headless() && !replay && !autoplay) maxFrames = 20 * 60;

    bool endedByQuit = false;
    long frame = 0;
    auto nextFrame = [&] {
        if (maxFrames && frame >= *maxFrames) return false;
        if (maxSeconds && runtime.time().unscaledTime + 1e-9 >= *maxSeconds) return false;
        float delta = backend.NextFrameDelta();
        if (sdl) shots.BeforeFrame(*sdl, runtime, delta);
#ifdef __EMSCRIPTEN__
        // A self-playing run in the page goes faster than it is shown: only some of its frames are drawn.
        if (sdl && opt.autoplay) sdl->SetDrawEveryFrame(frame % 15 == 0);
#endif
        runtime.Frame(delta);
        if (sdl) sdl->SetKeepScreenOn(systems.audio->keepScreenOn());
        ++frame;
        if (runtime.quitRequested()) {
            endedByQuit = true;
            return false;
        }
        return !(player && player->done());
    };
    auto finish = [&] {
        // A run ended by its limits marks its end in the journal, so a replay stops at the same frame.
        if (journal && !endedByQuit) {
            InputEvent end;
            end.type = InputEvent::Type::Quit;
            journal->Record(runtime.time().frameCount, end);
            journal->Flush();
        }
        shots.ReportMissed(runtime);
        if (opt.stateHash) {
            std::printf("state-hash: %s\n",
                        FormatStateHash(HashSceneState(runtime, EngineStateHashers())).c_str());
            std::fflush(stdout);
        }
        const bool unfinished = autoplay && !(player && player->allFinished());
        if (autoplay && !(player && player->done()))
            Log::Warning("autoplay: the run ended before every patient was played");
        runtime.Shutdown();
        Log::Info("Stopped after " + std::to_string(runtime.time().frameCount) + " frames");
        return shots.failures() > 0 || unfinished ? 1 : 0;
    };
    // A self-playing run on its fixed clock goes as fast as it can, also in the browser.
    auto fastForward = [&] { return autoplay; };
    return RunFrames(nextFrame, finish, fastForward);
}
