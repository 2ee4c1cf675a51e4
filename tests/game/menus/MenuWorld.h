#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineSetup.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Resources.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Game.h"
#include "game/kit/LoadingCover.h"
#include "game/kit/SceneKit.h"
#include "game/menus/MenuManager.h"
#include "game/menus/ParentalGate.h"
#include "game/menus/Paused_Menu.h"
#include "game/menus/Rate.h"
#include "game/menus/RateUs.h"
#include "game/scenes/Scenes.h"
#include "game/state/GlobalVariables.h"
#include "game/state/SoundManager.h"
#include "support/Harness.h"

namespace tt::test {

// The game as a player meets it, headless: every engine system, the game's scenes in build order, a
// preference store in a temp folder (a fresh store per test unless the test writes one first), the
// assets, a scripted finger and a link opener that only records what would have left the game,
// behind the parental gate. Statics start as in a fresh process.
class MenuWorld : public ::testing::Test {
  protected:
    MenuWorld()
        : folder(std::filesystem::temp_directory_path() /
                 ("tt-menus-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        prefs = std::make_unique<PreferenceStore>(folder / "prefs.json");
    }
    ~MenuWorld() override {
        EndRun();
        std::filesystem::remove_all(folder);
    }

    // The game quits as the player would leave it. A test that writes the store for the next start
    // ends the run first, or the run's quit saves its own store over what the test wrote.
    void EndRun() {
        if (h) h->runtime.Shutdown();
        pointer.reset();
        h.reset();
    }

    // The runtime with the game's scenes in build order (none loaded yet); a test may put a small
    // scene of its own in the place of one of them.
    using Builders = std::map<std::string, SceneBuilder>;
    void Boot(const Builders& replaced = {}) {
        EndRun();
        // As in a fresh process.
        ResetGameStatics();
        h = std::make_unique<Harness>();
        systems = InstallSystems(h->runtime, drawn ? &h->backend : nullptr);
        h->runtime.SetPreferences(prefs.get());
        h->runtime.SetResources(&resources);
        ParentalGate::Install(h->runtime, &links);
        pointer = std::make_unique<ScriptedPointer>(*systems.input);
        if (replaced.empty()) {
            RegisterGameScenes(h->runtime);
            return;
        }
        const std::pair<const char*, SceneBuilder> order[] = {{"Intro", BuildIntroScene},
                                                              {"MainScene", BuildMainScene},
                                                              {"CharacterSelect", BuildCharacterSelectScene},
                                                              {"Level", BuildLevelScene},
                                                              {"Splash", BuildSplashScene},
                                                              {"MapScene", BuildMapScene},
                                                              {"Loading", BuildLoadingScene},
                                                              {"Scene1", BuildScene1}};
        for (const auto& [name, builder] : order) {
            auto it = replaced.find(name);
            h->runtime.RegisterScene(name, it != replaced.end() ? it->second : builder);
        }
    }
    // Starts the application from its first scene and runs a frame, so the game state and the sound
    // manager are up and survive what comes next.
    void StartGame(const Builders& replaced = {}) {
        Boot(replaced);
        h->runtime.LoadSceneNow(h->runtime.SceneNameAt(0));
        h->Frames(1);
    }
    // Starts the application in this scene instead of the first one (the --scene option).
    void StartAt(const std::string& scene) {
        Boot();
        SkipSplash(h->runtime);
        h->runtime.LoadSceneNow(scene);
        h->Frames(1);
    }
    // Starts the game and goes straight to a scene, as if the player had arrived there.
    void StartIn(const std::string& scene, const Builders& replaced = {}) {
        StartGame(replaced);
        h->runtime.LoadSceneNow(scene);
        h->Frames(1);
    }

    Runtime& rt() { return h->runtime; }
    const std::string& Scene() { return h->runtime.activeSceneName(); }
    void Frames(int n = 1) { h->Frames(n); }
    void Seconds(double s) { h->Seconds(s); }
    // Runs frames until the scene changes to `name` or `limit` seconds pass; the seconds it took.
    double SecondsUntilScene(const std::string& name, double limit) {
        const double start = rt().time().time;
        while (Scene() != name && rt().time().time - start < limit) Frames(1);
        return rt().time().time - start;
    }

    GameObject& Get(const std::string& path) {
        GameObject* o = nullptr;
        if (auto slash = path.find('/'); slash != std::string::npos) {
            if (GameObject* root = rt().Find(path.substr(0, slash)))
                if (Transform* t = root->transform().Find(path.substr(slash + 1))) o = &t->gameObject();
        } else {
            o = rt().Find(path);
        }
        if (!o) throw std::runtime_error("no object " + path + " in " + Scene());
        return *o;
    }
    MenuManager& Manager() { return *Get("Canvas").GetComponent<MenuManager>(); }

    // Where a player touches an object: the middle of its rectangle, or its position for a world object.
    glm::vec2 ScreenPointOf(GameObject& o) {
        glm::vec3 world = o.transform().position();
        if (const RectTransform* r = RectTransform::Of(&o.transform())) {
            auto corners = r->WorldCorners();
            world = (corners[0] + corners[2]) * 0.5f;
        }
        Camera* camera = Camera::Main(rt());
        return glm::vec2(camera->WorldToScreenPoint(world));
    }
    // A finger taps the object (press, release) and the frames of both pass.
    void Tap(GameObject& o) {
        pointer->Tap(ScreenPointOf(o));
        Frames(2);
    }
    void Tap(const std::string& path) { Tap(Get(path)); }
    void PressBack() {
        pointer->Key(Key::Back);
        Frames(2);
    }

    bool Blocking(GameObject& holder) { return kit::PointerBlocking(holder); }
    std::string CoverState(GameObject& holder) {
        return holder.transform().GetChild(0)->gameObject().GetComponent<Animator>()->GetCurrentStateName();
    }
    bool Muted(const std::string& music) { return Get(music).GetComponent<AudioSource>()->mute(); }
    float MasterVolume() { return systems.audio->masterVolume(); }
    // The store as the next start would read it from disk.
    PreferenceStore OnDisk() const { return PreferenceStore(folder / "prefs.json"); }

    // The game's pictures and the shipped level file, in this test's own folder (still without the
    // sound recipes).
    void UseShippedLevels() {
        const auto dir = folder / "assets";
        std::filesystem::create_directories(dir / "levels");
        std::filesystem::create_directory_symlink(std::filesystem::path(TT_SOURCE_ASSETS) / "art",
                                                  dir / "art");
        std::filesystem::copy_file(std::filesystem::path(TT_SOURCE_ASSETS) / "levels/Levels.xml",
                                   dir / "levels/Levels.xml");
        resources = Resources(dir);
    }

    // The game's pictures without its sound recipes: synthesising every sound for every test would
    // cost more than the tests themselves, and a sound without a recipe still plays (silently).
    static std::filesystem::path ArtOnlyAssets() {
        struct Folder {
            std::filesystem::path dir =
                std::filesystem::temp_directory_path() / ("tt-menus-assets-" + std::to_string(::getpid()));
            Folder() {
                std::filesystem::create_directories(dir);
                std::error_code ignored;
                std::filesystem::create_directory_symlink(std::filesystem::path(TT_SOURCE_ASSETS) / "art",
                                                          dir / "art", ignored);
            }
            ~Folder() {
                std::error_code ignored;
                std::filesystem::remove_all(dir, ignored);  // the link only, not the art behind it
            }
        };
        static const Folder folder;
        return folder.dir;
    }

    std::filesystem::path folder;
    std::unique_ptr<PreferenceStore> prefs;
    // Frames are presented to the harness's headless backend, which also draws pictures asked of them.
    bool drawn = false;
    Resources resources{ArtOnlyAssets()};
    RecordingLinkOpener links;
    std::unique_ptr<Harness> h;
    EngineSystems systems;
    std::unique_ptr<ScriptedPointer> pointer;
};

// A small interface scene for the menu manager: a camera, "Canvas" with the manager, a first menu,
// popups under "PopUps" (the message popup with its text elements among them), a breathing particle
// and the loading holder.
struct MenuSceneSetup {
    std::string menuName = "MainMenu";
    std::vector<std::string> popups = {"PopUpA", "PopUpB"};
    bool loadingHolder = true;
    // A sound button calling the manager's ToggleSound; its second child "off" marks sound off.
    bool soundButton = false;
};

inline SceneBuilder MenuScene(MenuSceneSetup setup = {}) {
    return [setup](Runtime& rt) {
        kit::MainCamera(rt);
        GameObject& canvas = kit::Canvas(rt);
        auto& manager = canvas.AddComponent<MenuManager>();
        GameObject& menu = kit::Popup(canvas.transform(), setup.menuName, {720, 1280});
        manager.currentMenu = menu.AddComponent<Menu>();
        GameObject& popups = kit::Stretch(canvas.transform(), "PopUps");
        for (const std::string& name : setup.popups)
            kit::Popup(popups.transform(), name, {600, 600}).AddComponent<Menu>();
        GameObject& message = kit::Popup(popups.transform(), "PopUpMessage", {600, 420});
        message.AddComponent<Menu>();
        Transform& body = *message.transform().Find("AnimationHolder/Body");
        kit::Label(kit::Node(body, "HeaderHolder").transform(), "TextHeader", "Title", 40, {0, 0}, {500, 80});
        GameObject& content = kit::Node(body, "ContentHolder");
        kit::Label(kit::Node(content.transform(), "TextBG").transform(), "TextMessage", "Message", 30, {0, 0},
                   {500, 80});
        manager.breathParticle = rt.CreateObject("BreathParticle");
        if (setup.soundButton) {
            GameObject& button =
                kit::MakeButton(canvas.transform(), "SoundButton", "btn_sound_on", {-90, -100}, {130, 130},
                                &canvas, "ToggleSound", {}, kit::anchor::TopRight);
            kit::Stretch(button.transform(), "Glow");
            GameObject& off = kit::Stretch(button.transform(), "off");
            kit::AddImage(off, "btn_sound_off").SetEnabled(false);
            manager.soundButton = button;
        }
        if (setup.loadingHolder) manager.loadingHolder = kit::LoadingHolder(canvas.transform());
    };
}

}  // namespace tt::test
