// Cost of one frame of the treatment scene, headless, in the middle of a treatment: the real level
// scene with a patient whose record lays out every tool, the mouth opened through the finger, and the
// toothbrush held and rubbed over one of its spots, so that its contacts, its working animation, its
// bubbles and its sound all run. The aim is 0.5 ms a frame on one core, so the scene's own work stays
// a small part of a phone's 16 ms. Counts the heap allocations of such a frame as well; warnings and
// errors the scene logs on the way are printed after the run. Other cases have the treatment idle, or
// a mini-game's panel open over it with a piece held.
#include <benchmark/benchmark.h>
#include <unistd.h>

// The counting operator new below pairs with free() on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "engine/EngineSetup.h"
#include "engine/anim/Animator.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/Game.h"
#include "game/level/LevelManager.h"
#include "game/menus/LevelSelectManager.h"
#include "game/menus/MenuManager.h"
#include "game/menus/Rate.h"
#include "game/menus/RateUs.h"
#include "game/minigames/potion/MagicPotionManager.h"
#include "game/state/GlobalVariables.h"
#include "game/state/SoundManager.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"

namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t n) {
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace tt {
namespace {

// One patient with every tool of the scene: three full pages of five, then the dressing, the camera
// button and the mirror, which the layout does not place. The pliers open the first page, as every
// first page must; the spray and the dryer that follows it share the second.
constexpr const char* EveryToolLevel = R"(<?xml version="1.0" encoding="utf-8"?>
<xml>
  <level id="1">
    <numberOfPhases>3</numberOfPhases>
    <itemsPerPhase>5,5,5</itemsPerPhase>
    <itemsList>3,7,11,0,4,1,2,5,6,8,9,10,12,13,14,16,30,20</itemsList>
    <itemDependsOnThisItemList>-1,-1,-1,-1,-1,2,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1</itemDependsOnThisItemList>
    <itemThatNeedsToBeDoneBeforeThisOne>-1,-1,-1,-1,-1,-1,1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1</itemThatNeedsToBeDoneBeforeThisOne>
  </level>
</xml>
)";

// A patient whose first page has the germ kit and the needle, for the frames with their panels open.
constexpr const char* MiniGameLevel = R"(<?xml version="1.0" encoding="utf-8"?>
<xml>
  <level id="1">
    <numberOfPhases>3</numberOfPhases>
    <itemsPerPhase>4,4,1</itemsPerPhase>
    <itemsList>3,22,23,0,1,2,8,4,30,20</itemsList>
    <itemDependsOnThisItemList>-1,-1,-1,-1,2,-1,-1,-1,-1,-1</itemDependsOnThisItemList>
    <itemThatNeedsToBeDoneBeforeThisOne>-1,-1,-1,-1,-1,1,-1,-1,-1,-1</itemThatNeedsToBeDoneBeforeThisOne>
  </level>
</xml>
)";

constexpr const char* Brush = "Toothbrush";
// The finger rubs a few pixels to the right each frame and jumps back every few frames; only the
// moves to the right work the spot, as a child's strokes do.
constexpr float RubStep = 3;
constexpr int RubFrames = 8;

namespace fs = std::filesystem;

// Where an object is on screen, the way the finger sees it.
glm::vec2 ScreenOf(GameObject& o, const glm::vec3& world) {
    if (const Canvas* canvas = o.GetComponentInParent<Canvas>()) return canvas->WorldToScreen(world);
    return {0, 0};
}

glm::vec2 CentreOf(GameObject& o) {
    if (RectTransform* r = RectTransform::Of(&o.transform())) {
        auto c = r->WorldCorners();
        return ScreenOf(o, (c[0] + c[2]) * 0.5f);
    }
    return ScreenOf(o, o.transform().position());
}

// The middle of the object's trigger area on screen.
glm::vec2 ContactOf(GameObject& o) {
    for (Collider2D* c : o.GetComponents<Collider2D>())
        if (c->enabled()) return ScreenOf(o, {c->WorldShape().Center(), o.transform().position().z});
    return CentreOf(o);
}

// The level scene loaded on its own, as the patient selection leads into it, from a temporary assets
// folder that holds the game's pictures and sounds and the level file above.
class LevelWorld {
  public:
    explicit LevelWorld(const char* levelFile = EveryToolLevel)
        : folder(fs::temp_directory_path() / ("tt-level-bench-" + std::to_string(::getpid()))) {
        fs::remove_all(folder);
        fs::create_directories(folder / "assets" / "levels");
        fs::create_directories(folder / "data");
        for (const char* part : {"art", "sounds"})
            fs::copy(fs::path(TT_SOURCE_ASSETS) / part, folder / "assets" / part,
                     fs::copy_options::recursive);
        std::ofstream(folder / "assets" / "levels" / "Levels.xml") << levelFile;

        // Statics as in a fresh process.
        ResetGameStatics();
        GlobalVariables::selectedCharacterIndex = 0;

        prefs = std::make_unique<PreferenceStore>(folder / "data" / "prefs.json");
        resources = std::make_unique<Resources>(folder / "assets");
        runtime.SetPreferences(prefs.get());
        runtime.SetResources(resources.get());
        systems = InstallSystems(runtime, &backend);
        finger = std::make_unique<ScriptedPointer>(*systems.input);
        RegisterGameScenes(runtime);
    }
    ~LevelWorld() {
        finger.reset();
        runtime.Shutdown();
        LevelManager::levelManager = nullptr;
        LevelSelectManager::lsm = nullptr;
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Frame(1 / 60.0f);
    }
    void Seconds(double s) { Frames(int(s * 60 + 0.5)); }

    // Whether a press at `point` lands on `target` (or something inside it).
    bool Reaches(GameObject& target, glm::vec2 point) {
        const PointerHit hit = systems.input->HitTest(point);
        return hit.object && hit.object->transform().IsChildOf(target.transform());
    }

    // The scene up to the open mouth with the item strip in; an empty string when it got there.
    std::string OpenMouth() {
        runtime.LoadSceneNow("Level");
        Frames(2);
        LevelManager* level = LevelManager::levelManager.get();
        if (!level) return "the level controller did not start";
        GameObject* open = runtime.Find("OpenMouthButton");
        if (!open) return "no OpenMouthButton";
        const glm::vec2 openAt = CentreOf(*open);
        if (!Reaches(*open, openAt)) return "the open-mouth button cannot be pressed";
        finger->Tap(openAt);
        // The zoom, the mouth, the strip coming in, the cover going and the rotten teeth wired in.
        Seconds(5.5);
        return {};
    }

    // The panel that `opener` opens on its first spot, open, with the finger down on `hold` (a part
    // of the panel the finger moves) and circling about `centre` from then on.
    std::string OpenPanel(HoldItemOverItem& opener, const char* hold, glm::vec2 offset) {
        LevelManager& level = *LevelManager::levelManager;
        GameObject* popup = opener.itemPopup.get();
        if (!popup || opener.targetItems.empty()) return "the tool has no panel or no spot";
        opener.activeGameobject = opener.targetItems.front();
        level.menuManager->ShowPopUpMenu(popup);
        Seconds(1.5);
        Transform* part = popup->transform().Find(hold);
        if (!part) return std::string("the panel has no ") + hold;
        const glm::vec2 grip = CentreOf(part->gameObject());
        if (!Reaches(part->gameObject(), grip))
            return std::string("the panel's ") + hold + " cannot be pressed";
        finger->Press(grip);
        Frames(2);
        centre = grip + offset;
        return {};
    }
    // One frame of the finger going round.
    void Circle() {
        const float a = float(circleFrame++) * 0.1f;
        const long before = gAllocations;
        finger->MoveTo(centre + 60.0f * glm::vec2(std::cos(a), std::sin(a)));
        scriptAllocations += gAllocations - before;
        runtime.Frame(1 / 60.0f);
    }

    // The scene up to the toothbrush rubbing its first spot; an empty string when it got there, else
    // what went wrong.
    std::string ReachBrushing() {
        if (std::string why = OpenMouth(); !why.empty()) return why;
        LevelManager* level = LevelManager::levelManager.get();

        brush = nullptr;
        for (const auto& item : level->allItems)
            if (item && item->name() == Brush) brush = item.get();
        if (!brush) return "no toothbrush among the items";
        hold = brush->GetComponent<HoldItemOverItem>();
        drag = brush->GetComponent<ItemDragScript>();
        if (!hold || !drag || hold->targetItems.empty() || !hold->targetItems.front())
            return "the toothbrush has no spots";
        GameObject& spot = *hold->targetItems.front();

        const glm::vec2 grip = CentreOf(*brush);
        if (!Reaches(*brush, grip)) return "the toothbrush cannot be picked up";
        finger->Press(grip);
        Frames(1);
        if (!drag->isHoldingItem) return "the toothbrush did not follow the finger";
        // The brush's pivot goes to the finger plus the drag's offset; its trigger sits beside the pivot.
        const glm::vec2 pivot = ScreenOf(*brush, brush->transform().position());
        aim = ContactOf(spot) - (ContactOf(*brush) - pivot) - glm::vec2(drag->offsetVector);
        constexpr int carry = 10;
        for (int k = 1; k <= carry; ++k) finger->MoveTo(glm::mix(grip, aim, float(k) / float(carry)));
        Frames(carry + 20);  // the brush lags behind the finger and catches up
        if (hold->progressTimeByItem.empty()) return "the toothbrush has no progress for its spot";
        for (int k = 0; k < 2 * RubFrames; ++k) Rub();
        if (!drag->isHoldingItem) return "the toothbrush was let go on the way";
        if (workedFrames == 0) return "the toothbrush does not work its spot";
        return Working();
    }

    // One frame of rubbing. The spot is kept from being finished, so the brush never stops working;
    // the frames it does work the spot (a physics step in the frame, the finger moving right) are
    // counted. The finger's own step is not counted among the frame's allocations.
    void Rub() {
        hold->progressTimeByItem.front() = hold->progressTime;
        const long before = gAllocations;
        finger->MoveTo(aim + glm::vec2(RubStep * float(rubFrame++ % RubFrames), 0));
        scriptAllocations += gAllocations - before;
        runtime.Frame(1 / 60.0f);
        if (hold->progressTimeByItem.front() < hold->progressTime) ++workedFrames;
    }

    // Empty while everything a working brush shows is on: held, animated, bubbling, sounding.
    std::string Working() const {
        if (!drag->isHoldingItem) return "the toothbrush is not held";
        if (!hold->anim || !hold->anim->IsInState(std::string(Brush) + "Working"))
            return "the toothbrush does not animate";
        Transform* bubbles = brush->transform().Find("ParticleHolder");
        ParticleSystem* p = bubbles ? bubbles->gameObject().GetComponent<ParticleSystem>() : nullptr;
        if (!p || !p->isPlaying()) return "the toothbrush's bubbles do not play";
        if (!SoundManager::IsSoundPlaying(hold->soundName)) return "the toothbrush's sound does not play";
        return {};
    }

    // The potion panel opened over the treatment, and a bottle held and waved over the table: its
    // drag, the blender's bubbles and the panel's animations run, but nothing is poured.
    std::string ReachPotion() {
        runtime.LoadSceneNow("Level");
        Frames(2);
        LevelManager* level = LevelManager::levelManager.get();
        if (!level) return "the level controller did not start";
        potion = runtime.FindObjectOfType<MagicPotionManager>(true);
        if (!potion) return "no potion panel";
        level->menuManager.Require().ShowPopUpMenu(&potion->gameObject());
        Seconds(1.5);
        if (!potion->firstTimeStarted) return "the potion's first mission was not drawn";
        bottle = potion->potionObjects.at(0).get();
        drag = bottle ? bottle->GetComponent<ItemDragScript>() : nullptr;
        if (!drag) return "the first bottle has no drag behaviour";
        aim = CentreOf(*bottle);
        if (!Reaches(*bottle, aim)) return "the first bottle cannot be picked up";
        finger->Press(aim);
        Frames(1);
        if (!drag->isHoldingItem) return "the bottle did not follow the finger";
        return {};
    }

    // One frame of the bottle waved to and fro just above its home.
    void Wave() {
        const long before = gAllocations;
        finger->MoveTo(aim + glm::vec2(RubStep * 4 * float(rubFrame++ % RubFrames), 30));
        scriptAllocations += gAllocations - before;
        runtime.Frame(1 / 60.0f);
    }

    // The scene with the mouth open and a mini-game's panel open over it, the finger down on the
    // panel's `pressed` (a piece it carries); empty when it got there.
    std::string ReachPanel(const char* popupName, const std::string& pressed) {
        runtime.LoadSceneNow("Level");
        Frames(2);
        LevelManager* level = LevelManager::levelManager.get();
        if (!level) return "the level controller did not start";
        GameObject* open = runtime.Find("OpenMouthButton");
        if (!open) return "no OpenMouthButton";
        finger->Tap(CentreOf(*open));
        Seconds(5.5);
        GameObject* canvas = runtime.Find("Canvas");
        Transform* found = canvas ? canvas->transform().Find(std::string("PopUps/") + popupName) : nullptr;
        if (!found) return std::string("no ") + popupName;
        GameObject* popup = &found->gameObject();
        level->menuManager.Require().ShowPopUpMenu(popup);
        Seconds(1.5);
        Transform* start = popup->transform().Find(pressed);
        if (!start) return "no " + pressed + " on " + popupName;
        aim = CentreOf(start->gameObject());
        finger->Press(aim);
        Frames(2);
        if (const auto* carried = start->gameObject().GetComponent<ItemDragScript>();
            carried && !carried->isHoldingItem)
            return pressed + " did not follow the finger";
        return {};
    }
    // One frame of the finger going to and fro over the panel, away from where it counts.
    void Wiggle() {
        const long before = gAllocations;
        finger->MoveTo(aim + glm::vec2(6.0f * float(rubFrame++ % RubFrames), 0));
        scriptAllocations += gAllocations - before;
        runtime.Frame(1 / 60.0f);
    }

    int Objects(bool includeInactive) const {
        int n = 0;
        runtime.ForEachObject([&](GameObject&) { ++n; }, includeInactive);
        return n;
    }

    int Particles() const {
        int n = 0;
        for (ParticleSystem* p : runtime.FindObjectsOfType<ParticleSystem>()) n += p->particleCount();
        return n;
    }

    fs::path folder;
    HeadlessBackend backend;
    Runtime runtime{1};
    LogCapture log;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<Resources> resources;
    EngineSystems systems;
    std::unique_ptr<ScriptedPointer> finger;

    GameObject* brush = nullptr;
    GameObject* bottle = nullptr;
    MagicPotionManager* potion = nullptr;
    HoldItemOverItem* hold = nullptr;
    ItemDragScript* drag = nullptr;
    glm::vec2 aim{0, 0};
    long rubFrame = 0;
    glm::vec2 centre{0, 0};
    long circleFrame = 0;
    long scriptAllocations = 0;
    long workedFrames = 0;
};

// Warnings and errors the scene logged, once per distinct line, after the run's own output.
void ReportLog(const LogCapture& log, const char* what) {
    std::string last;
    int shown = 0;
    for (const auto& line : log.Lines()) {
        if (line.level == LogLevel::Info || line.text == last) continue;
        last = line.text;
        if (++shown > 20) break;
        std::fprintf(stderr, "%s: logged: %s\n", what, line.text.c_str());
    }
}

// Runs `frame` a second to settle, then times it over the benchmark's iterations and reports the
// frame's cost, its heap allocations (the script's own left out), the scene's size and what was
// logged. `after` may name what went wrong on the way (the held piece let go, say).
// Returns the frames timed.
long MeasureFrames(benchmark::State& state, LevelWorld& world, const char* what,
                   const std::function<void()>& frame, const std::function<std::string()>& after = {}) {
    for (int i = 0; i < 60; ++i) frame();
    const std::size_t logBefore = world.log.Lines().size();
    const long allocationsBefore = gAllocations;
    world.scriptAllocations = 0;
    world.workedFrames = 0;
    long frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        frame();
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long allocations = gAllocations - allocationsBefore - world.scriptAllocations;
    if (after)
        if (std::string why = after(); !why.empty()) state.SkipWithError(("after the run " + why).c_str());
    state.counters["ms_per_frame"] = 1000.0 * seconds / double(frames);
    state.counters["allocs_per_frame"] = double(allocations) / double(frames);
    state.counters["objects"] = world.Objects(true);
    state.counters["active_objects"] = world.Objects(false);
    state.counters["particles"] = world.Particles();
    state.counters["log_lines"] = double(world.log.Lines().size() - logBefore);
    ReportLog(world.log, what);
    return frames;
}

// Skips the benchmark when the scene could not be brought where it measures.
bool Reached(benchmark::State& state, LevelWorld& world, const std::string& why) {
    if (why.empty()) return true;
    ReportLog(world.log, "LevelFrame");
    state.SkipWithError(why.c_str());
    return false;
}

void BrushingFrame(benchmark::State& state) {
    LevelWorld world;
    if (!Reached(state, world, world.ReachBrushing())) return;
    const long frames = MeasureFrames(
        state, world, "LevelFrame", [&] { world.Rub(); }, [&] { return world.Working(); });
    state.counters["worked_share"] = double(world.workedFrames) / double(std::max(frames, 1L));
}
BENCHMARK(BrushingFrame)->Unit(benchmark::kMicrosecond);

// One frame of the treatment with the mouth open and nothing touched. Out of line so that
// `valgrind --tool=callgrind --toggle-collect='*IdleTreatmentFrame*'` counts exactly its instructions
// (callgrind's "calls" gives the frames counted).
[[gnu::noinline]] void IdleTreatmentFrame(LevelWorld& world) {
    world.runtime.Frame(1 / 60.0f);
}

void IdleFrame(benchmark::State& state) {
    LevelWorld world;
    if (!Reached(state, world, world.OpenMouth())) return;
    MeasureFrames(state, world, "IdleFrame", [&] { IdleTreatmentFrame(world); });
}
BENCHMARK(IdleFrame)->Unit(benchmark::kMicrosecond);

// The potion panel open over the treatment, and a bottle held and waved over the table.
void PotionPanelFrame(benchmark::State& state) {
    LevelWorld world;
    if (!Reached(state, world, world.ReachPotion())) return;
    MeasureFrames(
        state, world, "PotionPanelFrame", [&] { world.Wave(); },
        [&]() -> std::string {
            return !world.drag->isHoldingItem || world.potion->pouringSequenceStarted
                       ? "the bottle was let go or poured on the way"
                       : "";
        });
}
BENCHMARK(PotionPanelFrame)->Unit(benchmark::kMicrosecond);

// A frame with a mini-game's panel open and the finger held on it, moving: a bone piece carried
// over the tray, or the filling's nozzle following the finger beside the hole.
void PanelFrame(benchmark::State& state, const char* popup, const char* pressed) {
    LevelWorld world;
    if (!Reached(state, world, world.ReachPanel(popup, pressed))) return;
    MeasureFrames(state, world, "LevelFrame", [&] { world.Wiggle(); });
}
BENCHMARK_CAPTURE(PanelFrame, BonePuzzle, "BonePuzzlePopup", "AnimationHolder/Body/Board/BonePiece1")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PanelFrame, ToothFilling, "ToothFillingPopup", "AnimationHolder/Body/Hole")
    ->Unit(benchmark::kMicrosecond);

// A frame with a mini-game panel open: the light of the dark mouth, held by its torch, or the needle
// of the stitching panel, following the finger round in circles.
void GamePanelFrame(benchmark::State& state, bool darkMouth) {
    LevelWorld world(MiniGameLevel);
    std::string why = world.OpenMouth();
    if (why.empty()) {
        LevelManager& level = *LevelManager::levelManager;
        GameObject* tool = level.allItems.at(darkMouth ? 22 : 23).get();
        Transform* opener = tool && darkMouth ? tool->transform().Find("SubItems/Torch")
                            : tool            ? &tool->transform()
                                              : nullptr;
        HoldItemOverItem* hold = opener ? opener->gameObject().GetComponent<HoldItemOverItem>() : nullptr;
        if (!hold)
            why = "no tool opens the panel";
        else if (darkMouth)
            why = world.OpenPanel(*hold, "AnimationHolder/Body/Board/BlacknessHolder/Torch", {0, 250});
        else
            why = world.OpenPanel(*hold, "AnimationHolder/Body/Board", {0, 130});
    }
    if (!Reached(state, world, why)) return;
    MeasureFrames(state, world, "LevelFrame", [&] { world.Circle(); });
}
BENCHMARK_CAPTURE(GamePanelFrame, DarkMouth, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(GamePanelFrame, Stitching, false)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tt

BENCHMARK_MAIN();
