#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/EngineSetup.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Resources.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/Game.h"
#include "game/kit/LoadingCover.h"
#include "game/kit/SceneKit.h"
#include "game/menus/LevelSelectManager.h"
#include "game/menus/ScrollRectSnapController.h"
#include "game/scenes/Scenes.h"
#include "game/state/GlobalVariables.h"
#include "game/state/SoundManager.h"
#include "game/state/SoundManagerBuilder.h"
#include "support/Harness.h"

namespace tt::test {

// The patient selection as a player meets it, headless: every engine system, a first scene with the
// game state and the sound manager, the real "CharacterSelect" scene (or a small list scene of the
// test's own), stand-ins for "MainScene" and "Level" that note what they were entered with, a
// preference store in a temp folder and a scripted finger. Statics start as in a fresh process.
class SelectWorld : public ::testing::Test {
  protected:
    SelectWorld()
        : folder(std::filesystem::temp_directory_path() /
                 ("tt-select-" + std::to_string(::getpid()) + "-" + TestName())) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        prefs = std::make_unique<PreferenceStore>(folder / "prefs.json");
    }
    // One folder level, also for a parameterised test ("Name/Case").
    static std::string TestName() {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        return name;
    }
    ~SelectWorld() override {
        if (h) h->runtime.Shutdown();
        h.reset();
        std::filesystem::remove_all(folder);
    }

    // Starts the game in its first scene, then `arrive` may change the game state (as an earlier
    // scene would have), then the selection (or `selection`, a scene of the test's own) is entered.
    void Arrive(const std::function<void()>& arrive = {},
                SceneBuilder selection = BuildCharacterSelectScene) {
        ResetGameStatics();
        h = std::make_unique<Harness>();
        systems = InstallSystems(h->runtime, nullptr);
        h->runtime.SetPreferences(prefs.get());
        h->runtime.SetResources(&resources);
        pointer = std::make_unique<ScriptedPointer>(*systems.input);
        h->runtime.RegisterScene("Boot", [](Runtime& rt) {
            rt.CreateObject("GlobalVariables").AddComponent<GlobalVariables>();
            BuildSoundManager(rt);
        });
        h->runtime.RegisterScene("MainScene", [](Runtime& rt) { kit::MainCamera(rt); });
        h->runtime.RegisterScene("CharacterSelect", std::move(selection));
        h->runtime.RegisterScene("Level", [this](Runtime& rt) {
            kit::MainCamera(rt);
            levelEnteredWith = GlobalVariables::selectedCharacterIndex;
        });
        h->runtime.LoadSceneNow("Boot");
        h->Frames(1);
        if (arrive) arrive();
        h->runtime.LoadSceneNow("CharacterSelect");
        h->Frames(1);
    }

    Runtime& rt() { return h->runtime; }
    const std::string& Scene() { return h->runtime.activeSceneName(); }
    void Frames(int n = 1) { h->Frames(n); }
    void Seconds(double s) { h->Seconds(s); }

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

    // The real scene's parts.
    static constexpr const char* Menu = "Canvas/CharacterSelectMenu/AnimationHolder/";
    GameObject& Row() { return Get(std::string(Menu) + "ScrollView/Content"); }
    GameObject& Holder(int i) {
        return Get(std::string(Menu) + "ScrollView/Content/Character" + std::to_string(i));
    }
    GameObject& CardButton(int i) {
        return Get(std::string(Menu) + "ScrollView/Content/Character" + std::to_string(i) + "/Card");
    }
    GameObject& Forward() { return Get(std::string(Menu) + "ForwardButton"); }
    GameObject& Backward() { return Get(std::string(Menu) + "BackwardButton"); }

    ScrollRectSnapController& List() { return *rt().FindObjectOfType<ScrollRectSnapController>(); }
    ScrollRect& View() { return *List().transform().parent()->gameObject().GetComponent<ScrollRect>(); }
    float X() { return List().transform().localPosition().x; }
    float Y() { return List().transform().localPosition().y; }
    float Snap(int i) { return List().snapPositions.at(std::size_t(i)); }
    float Step() { return 2 * List().currentCharCheckTemp; }
    float ScaleOf(const GameObject& card) { return card.transform().localScale().x; }
    float ScaleOf(int i) { return ScaleOf(*List().listOfCharacters.at(std::size_t(i))); }
    float ShadeOf(int i) { return List().shadeImages.at(std::size_t(i))->color.r; }

    // Where a player touches an object: the middle of its rectangle as the camera shows it.
    glm::vec2 ScreenPointOf(GameObject& o) {
        auto corners = kit::Rect(o).WorldCorners();
        return glm::vec2(Camera::Main(rt())->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f));
    }
    float Pixels(float canvasUnits) {
        return Get("Canvas").GetComponent<Canvas>()->CanvasToPixels(canvasUnits);
    }

    // A finger taps the object; the frames of the press and the release pass.
    void Tap(GameObject& o) {
        pointer->Tap(ScreenPointOf(o));
        Frames(2);
    }
    // A finger drags from the middle of `o` sideways by `dx` canvas units (up by `dy`) in `moves`
    // frames, and either holds still half a second before letting go (the list has stopped) or lets
    // go at once (a fling). The frames up to the release pass.
    void Swipe(GameObject& o, float dx, float dy, int moves, bool holdBeforeRelease) {
        const glm::vec2 from = ScreenPointOf(o), by{Pixels(dx), Pixels(dy)};
        pointer->Press(from);
        for (int k = 1; k <= moves; ++k) pointer->MoveTo(from + by * (float(k) / float(moves)));
        if (holdBeforeRelease) pointer->Wait(30);
        pointer->Release();
        Frames(pointer->queuedFrames());
    }
    // The card whose snap position the list sits on exactly, or -1.
    int RestingCard() {
        ScrollRectSnapController& list = List();
        const float at = list.horizontalList ? X() : Y();
        const int n = int(list.snapPositions.size());
        for (int i = 0; i < n; ++i)
            if (std::abs(at - list.snapPositions[std::size_t(i)]) < 1e-3f)
                return list.horizontalList ? i : n - 1 - i;
        return -1;
    }
    // Runs until the list rests on a card (or `limit` seconds pass); false when it never rested.
    bool Settle(double limit = 5) {
        const double end = rt().time().time + limit;
        while (rt().time().time < end) {
            Frames(1);
            if (pointer->idle() && !List().lerping && View().velocity == glm::vec2(0, 0) &&
                RestingCard() >= 0) {
                Frames(1);  // the focus effect of the frame the glide ended in still saw the last step
                return true;
            }
        }
        return false;
    }

    std::filesystem::path folder;
    std::unique_ptr<PreferenceStore> prefs;
    // The game's pictures without its sound recipes: every sound still plays, silently, for a moment.
    static std::filesystem::path ArtOnlyAssets() {
        static const std::filesystem::path root = [] {
            auto dir =
                std::filesystem::temp_directory_path() / ("tt-select-assets-" + std::to_string(::getpid()));
            std::filesystem::create_directories(dir);
            std::error_code ignored;
            std::filesystem::create_directory_symlink(std::filesystem::path(TT_SOURCE_ASSETS) / "art",
                                                      dir / "art", ignored);
            return dir;
        }();
        return root;
    }
    Resources resources{ArtOnlyAssets()};
    std::unique_ptr<Harness> h;
    EngineSystems systems;
    std::unique_ptr<ScriptedPointer> pointer;
    int levelEnteredWith = -1;
};

}  // namespace tt::test
