#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/EngineSetup.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSystem.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Game.h"
#include "game/kit/SceneKit.h"
#include "game/level/LevelManager.h"
#include "game/menus/Menu.h"
#include "game/menus/MenuManager.h"
#include "game/minigames/taping/TapingItem.h"
#include "game/state/GlobalVariables.h"
#include "game/state/SoundManager.h"
#include "game/state/SoundManagerBuilder.h"
#include "game/tools/ItemDragScript.h"
#include "support/Harness.h"

namespace tt::test {

// An animation controller of plain states (the first is the default), enough to tell which state a
// tool, a spot or the patient was asked to play.
inline ControllerPtr States(const std::string& name, std::initializer_list<std::string> states) {
    auto c = std::make_shared<AnimatorController>(name);
    for (const std::string& s : states) c->AddState(s);
    return c;
}

// A small treatment scene for the tools, headless, on the path a player uses: the main camera, the
// sound manager, "Canvas" with its "TopLimit", the menu manager and a popup, the item strip "Items"
// with its tools, spots on the teeth under "Mouth", and the level controller as the tools meet it
// once the level is set up (phase counters, buttons, the shown patient, the success effect). Its own
// setup step does not run: the controller's object stays inactive and the test sets its fields, as
// the setup would, before calling the tools' setup the way the level does.
class ToolWorld : public ::testing::Test {
  protected:
    static constexpr float TopLimitY = 400;  // canvas units above the centre: screen y 1040

    // Parameterised tests are named "Name/0".
    static std::string FolderName(std::string testName) {
        for (char& c : testName)
            if (c == '/') c = '_';
        return testName;
    }

    ToolWorld()
        : folder(std::filesystem::temp_directory_path() /
                 ("tt-tools-" + std::to_string(::getpid()) + "-" +
                  FolderName(::testing::UnitTest::GetInstance()->current_test_info()->name()))),
          prefs((std::filesystem::create_directories(folder), folder / "prefs.json")) {
        ResetGameStatics();
        h = std::make_unique<Harness>();
        systems = InstallSystems(h->runtime, nullptr);
        h->runtime.SetPreferences(&prefs);
        pointer = std::make_unique<ScriptedPointer>(*systems.input);
    }
    // A callback that threw was logged and the frame went on; no test here expects one.
    void TearDown() override {
        for (const LogCapture::Line& line : h->log.Lines())
            EXPECT_NE(line.level, LogLevel::Error) << line.text;
    }
    ~ToolWorld() override {
        pointer.reset();
        h.reset();
        std::filesystem::remove_all(folder);
    }

    // Builds the scene; `tools` adds the test's tools and spots, then the first frame runs.
    void Build(const std::function<void()>& tools = {}, int phases = 1, int questsPerPhase = 1) {
        h->runtime.RegisterScene("Level", [&, tools, phases, questsPerPhase](Runtime& rt) {
            kit::MainCamera(rt);
            BuildSoundManager(rt);
            GameObject& c = kit::Canvas(rt);
            canvas = &c;
            kit::Node(c.transform(), "TopLimit", {0, TopLimitY}, {10, 10});
            auto& menus = c.AddComponent<MenuManager>();
            // The level's own board: a menu that takes no presses, so that the tools stay reachable.
            GameObject& board = kit::Stretch(c.transform(), "LevelBoard");
            auto boardStates = std::make_shared<AnimatorController>("LevelBoard");
            boardStates->AddState("LevelBoardShown");
            boardStates->AddBool("IsOpen");
            board.AddComponent<Animator>(boardStates);
            menus.currentMenu = board.AddComponent<Menu>();
            GameObject& popups = kit::Stretch(c.transform(), "PopUps");
            popup = &kit::Popup(popups.transform(), "PopUpSelect", {600, 600});
            popup->AddComponent<Menu>();
            mouth = &kit::Node(c.transform(), "Mouth", {0, 200}, {600, 400});
            items = &kit::Node(c.transform(), "Items", {0, -450}, {720, 200});
            buttons = &kit::Node(c.transform(), "ButtonsHolder", {0, -600}, {720, 80});
            tutorial = &kit::Node(c.transform(), "TutorialHolder", {0, 500}, {300, 150});
            tutorialImage = &kit::AddImage(*tutorial, "");
            tutorial->SetActive(false);
            GameObject& check = kit::Node(c.transform(), "CheckIcon", {200, 500}, {80, 80});
            kit::Node(check.transform(), "Icon")
                .AddComponent<Animator>(
                    States("CheckIcon", {"CheckIconIdle", "CheckIconInvis", "CheckIconFinished"}));
            checkIcon = &check;
            nextPhase = &kit::Node(c.transform(), "NextPhaseButton", {300, -100}, {100, 100});
            nextPhase->SetActive(false);
            nextPatient = &kit::Node(c.transform(), "NextPatientButton", {300, 0}, {100, 100});
            nextPatient->SetActive(false);
            GameObject& success = rt.CreateObject("SuccessParticle");
            success.AddComponent<ParticleSystem>().playOnAwake = false;

            GameObject& holder = kit::Node(c.transform(), "CharacterHolder", {0, 300}, {400, 400});
            GameObject& copy = kit::Node(holder.transform(), "Character(Clone)");
            character = &kit::Node(copy.transform(), "Body")
                             .AddComponent<Animator>(
                                 States("Character", {"CharacterIdle", "CharacterSad", "CharacterClothes"}));

            GameObject& levelObject = rt.CreateObject("LevelManager");
            levelObject.SetActive(false);
            auto& lm = levelObject.AddComponent<LevelManager>();
            lm.characterHolder = holder;
            lm.characterAnimator = *character;
            lm.innerItemsHolder = *items;
            lm.successParticleHolder = success;
            lm.nextPhaseButton = *nextPhase;
            lm.nextPatientButton = *nextPatient;
            lm.menuManager = menus;
            for (int p = 0; p < phases; ++p) {
                lm.phaseQuests.push_back(questsPerPhase);
                lm.phaseQuestsCompleted.push_back(0);
            }
            level = &lm;
            LevelManager::levelManager = lm;
            if (tools) tools();
        });
        h->runtime.LoadSceneNow("Level");
        h->Frames(1);
    }

    // ---- Building tools and spots

    // An item in the strip: a picture with a trigger area and a body, carrying the drag behaviour.
    GameObject& Item(const std::string& name, glm::vec2 pos, Transform* parent = nullptr) {
        GameObject& o = kit::Node(parent ? *parent : items->transform(), name, pos, {100, 100});
        kit::AddImage(o, "");
        o.AddComponent<BoxCollider2D>(glm::vec2(100, 100)).isTrigger = true;
        o.AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
        auto& drag = o.AddComponent<ItemDragScript>();
        drag.draggingSpeed = 60;  // a factor of 1 a frame: the item sits on the finger
        return o;
    }
    // A spot of the teeth with its picture ("AnimationHolder", animated) and finish effect.
    GameObject& Spot(const std::string& name, glm::vec2 pos) {
        GameObject& o = kit::Node(mouth->transform(), name, pos, {80, 80});
        o.AddComponent<BoxCollider2D>(glm::vec2(80, 80)).isTrigger = true;
        kit::Node(o.transform(), "AnimationHolder")
            .AddComponent<Animator>(States(name, {name + "Idle", name + "Active"}));
        kit::Node(o.transform(), "ParticleHolder").AddComponent<ParticleSystem>().playOnAwake = false;
        return o;
    }
    // A taping tool over `spots`, with its animation, markers, hint and the level's interface.
    TapingItem& TapingTool(const std::string& name, glm::vec2 pos, std::initializer_list<GameObject*> spots,
                           int taps = 3) {
        GameObject& o = Item(name, pos);
        auto& t = o.AddComponent<TapingItem>();
        kit::Node(o.transform(), "Look");
        kit::Node(o.transform(), "OnSpot").SetActive(false);  // the second child, shown on the spot
        t.anim = o.AddComponent<Animator>(
            States(name, {name + "Idle", name + "Tap", name + "TapingFinal", "ItemBlinking"}));
        t.animationName = name + "Tap";
        t.tapsNeeded = taps;
        for (GameObject* s : spots) {
            t.allTargetItems.push_back(*s);
            t.allIndicatorImagesObjectHolders.push_back(kit::Node(
                mouth->transform(), s->name() + "Marker", kit::Rect(*s).anchoredPosition(), {90, 90}));
        }
        t.targetItemsCountMin = t.targetItemsCountMax = int(spots.size());
        t.buttonsHolder = *buttons;
        t.tutorialObjectHolder = *tutorial;
        t.tutorialImageHolder = *tutorialImage;
        t.tutorialCheckImageObjectHolder = *checkIcon;
        t.tappingAnimationHolder = kit::Node(canvas->transform(), name + "TapHint", {0, 0}, {50, 50});
        t.tappingAnimationHolder->SetActive(false);
        t.itemSound = "BandageSound";
        return t;
    }

    // ---- Playing

    Runtime& rt() { return h->runtime; }
    Camera& camera() { return *Camera::Main(rt()); }
    // Where the player sees an object: the screen point of its position.
    glm::vec2 ScreenOf(const GameObject& o) {
        return glm::vec2(camera().WorldToScreenPoint(o.transform().position()));
    }
    void Frames(int n = 1) { h->Frames(n); }
    void Seconds(double s) { h->Seconds(s); }
    // Runs the queued script to its end.
    void Play() {
        while (!pointer->idle()) Frames(1);
    }
    // Presses the object, moves the finger to `to` over `frames` frames and keeps holding it there.
    void PressAndMove(const GameObject& o, glm::vec2 to, int frames = 8) {
        const glm::vec2 from = ScreenOf(o);
        pointer->Press(from);
        for (int i = 1; i <= frames; ++i) pointer->MoveTo(from + (to - from) * (float(i) / float(frames)));
        Play();
    }
    void Release() {
        pointer->Release();
        Play();
    }
    void Tap(const GameObject& o) {
        pointer->Tap(ScreenOf(o));
        Play();
    }
    // Drags a tool onto a spot and lets go there.
    void DragOnto(const GameObject& tool, const GameObject& spot) {
        PressAndMove(tool, ScreenOf(spot));
        Frames(2);
        Release();
    }
    int Played(std::string_view sound) { return systems.audio->ownMixer().PlayCount(sound); }
    static std::string StateOf(const Animator& a) { return a.GetCurrentStateName(); }
    static std::string StateOf(const Ref<Animator>& a) { return a->GetCurrentStateName(); }

    std::filesystem::path folder;
    PreferenceStore prefs;
    std::unique_ptr<Harness> h;
    EngineSystems systems;
    std::unique_ptr<ScriptedPointer> pointer;

    GameObject* canvas = nullptr;
    GameObject* popup = nullptr;
    GameObject* mouth = nullptr;
    GameObject* items = nullptr;
    GameObject* buttons = nullptr;
    GameObject* tutorial = nullptr;
    Image* tutorialImage = nullptr;
    GameObject* checkIcon = nullptr;
    GameObject* nextPhase = nullptr;
    GameObject* nextPatient = nullptr;
    Animator* character = nullptr;
    LevelManager* level = nullptr;
};

}  // namespace tt::test
