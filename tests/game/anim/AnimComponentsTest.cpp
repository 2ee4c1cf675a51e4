/*
 * Drives the animation components over simulated time and checks what becomes of their objects:
 * sprites that swap, tweens that are requested, a reading written as text, a panel that switches
 * itself off. The fixture resets the static state and installs the systems; a test then describes
 * its scene in a Build lambda, keeps pointers to the objects made there, steps the harness and
 * looks again. Tests that count tweens create their log before the scene, so that a request made
 * on the first frame is caught too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Tween.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Game.h"
#include "game/kit/SceneKit.h"
#include "game/menus/HidePanel.h"
#include "game/menus/MoveHelperSplash.h"
#include "game/menus/Obj_Movement.h"
#include "game/menus/Paused_Menu.h"
#include "game/menus/ScaleHelperSplash.h"
#include "game/menus/Toggle_Sprite.h"
#include "game/tools/AnimEvents.h"
#include "support/Harness.h"

namespace tt {
namespace {

// Every tween request made while it lives, with its keys in the order given.
struct TweenLog {
    // Keys are copied out beside the arguments because their order is compared, while single
    // values are looked up in `args` by key.
    struct Request {
        std::string object;
        Tween::Kind kind;
        Tween::Mode mode;
        std::vector<std::string> keys;
        TweenArgs args;
    };
    std::vector<Request> requests;
    TweenLog() {
        Tween::Watch([this](const GameObject& o, Tween::Kind kind, Tween::Mode mode, const TweenArgs& args) {
            Request r{o.name(), kind, mode, {}, args};
            for (const TweenArg& a : args.entries()) r.keys.push_back(a.key);
            requests.push_back(std::move(r));
        });
    }
    // The watcher holds `this`, so it must be replaced before the log goes; a later tween would
    // otherwise write into a dead object.
    ~TweenLog() { Tween::Watch({}); }
};

// A headless runtime with the engine's systems and one scene built by the test.
class AnimWorld : public ::testing::Test {
  protected:
    // Static state outlives a test, so it is reset before a system or a scene can read it.
    AnimWorld() {
        ResetGameStatics();
        h.InstallStandardSystems();
    }
    // Runs after the test body, when the locals that the build lambda captured by reference are
    // gone, but while the harness is still whole.
    ~AnimWorld() override { h.runtime.Shutdown(); }
    void Build(std::function<void(Runtime&)> build) { h.Scene("Test", std::move(build)); }
    test::Harness h{7};
};

// Inside, the function hides the class of the same name, hence the qualified `tt::Sprite`. Each
// call makes a new object, so the tests compare sprites by identity, not by name.
SpritePtr Sprite(const std::string& name) {
    auto s = std::make_shared<tt::Sprite>();
    s->name = name;
    return s;
}

TEST_F(AnimWorld, ToggleSpriteDrawsItsRandomIntervalOnlyWhenEnabled) {
    const SpritePtr open = Sprite("open"), closed = Sprite("closed");
    GameObject* eyes = nullptr;
    Toggle_Sprite* blink = nullptr;
    Build([&](Runtime& rt) {
        eyes = &rt.CreateObject("Eyes");
        eyes->AddComponent<SpriteRenderer>(open);
        eyes->AddComponent<Image>(open);  // the renderer wins over the image
        blink = &eyes->AddComponent<Toggle_Sprite>();
        blink->spritesToToggle = {open, closed};
        blink->onOffRandomly = true;
        blink->minRange = 1;
        blink->maxRange = 3;
    });
    const float interval = blink->onOffAfterTime;
    EXPECT_GE(interval, 1);
    EXPECT_LE(interval, 3);
    auto shown = [&] { return eyes->GetComponent<SpriteRenderer>()->sprite; };
    // Blinks on at one interval, off at two, and keeps the interval it drew.
    h.Seconds(interval * 0.5);
    EXPECT_EQ(shown(), open);
    // The checks fall at 0.5, 1.1 and 2.1 intervals, a little past a swap and not on it, so that
    // frame rounding cannot tip them. With an interval of 2 s that is 1.0, 2.2 and 4.2 s.
    h.Seconds(interval * 0.6);
    EXPECT_EQ(shown(), closed);
    h.Seconds(interval);
    EXPECT_EQ(shown(), open);
    h.Seconds(interval * 3);
    EXPECT_FLOAT_EQ(blink->onOffAfterTime, interval) << "a blink draws no new interval";
    EXPECT_EQ(eyes->GetComponent<Image>()->sprite, open) << "the image is left alone";

    // Enabled again: a fresh draw from the runtime's generator.
    eyes->SetActive(false);
    // No frame is stepped before the next check, so the draw has to happen within the activation
    // itself.
    eyes->SetActive(true);
    EXPECT_NE(blink->onOffAfterTime, interval);
}

TEST_F(AnimWorld, ToggleSpriteUsesTheImageWithoutARenderer) {
    const SpritePtr a = Sprite("a"), b = Sprite("b");
    Image* image = nullptr;
    Build([&](Runtime& rt) {
        GameObject& o = rt.CreateObject("Eyes");
        image = &o.AddComponent<Image>(a);
        auto& blink = o.AddComponent<Toggle_Sprite>();
        blink.spritesToToggle = {a, b};
    });
    // No interval is set here: the swaps by 1.1 s and 2.1 s rest on the component's default.
    h.Seconds(1.1);
    EXPECT_EQ(image->sprite, b);
    h.Seconds(1.0);
    EXPECT_EQ(image->sprite, a);
}

TEST_F(AnimWorld, ObjMovementRequestsExactlyTheKeysOfItsTransform) {
    struct Case {
        Obj_Movement::Transforms transforms;
        Tween::Kind kind;
        Tween::Mode mode;
        std::vector<std::string> keys;
    };
    // The lists are compared whole, so order counts as well as presence. Every field is set below
    // for every case, which shows what a transform leaves out: a move passes no "z", and
    // `rotateTo` passes no "islocal" although the flag is on.
    const Case cases[] = {
        {Obj_Movement::Transforms::move,
         Tween::Kind::Move,
         Tween::Mode::To,
         {"x", "y", "time", "delay", "islocal", "easetype", "looptype"}},
        {Obj_Movement::Transforms::rotateTo,
         Tween::Kind::Rotate,
         Tween::Mode::To,
         {"z", "time", "delay", "easetype", "looptype"}},
        {Obj_Movement::Transforms::rotateBy,
         Tween::Kind::Rotate,
         Tween::Mode::By,
         {"z", "speed", "delay", "islocal", "easetype", "looptype"}},
        {Obj_Movement::Transforms::scale,
         Tween::Kind::Scale,
         Tween::Mode::To,
         {"scale", "time", "delay", "islocal", "easetype", "looptype"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.transforms));
        // One log for each pass, so the count of one below covers this case alone.
        TweenLog log;
        Build([&](Runtime& rt) {
            auto& m = rt.CreateObject("Cloud").AddComponent<Obj_Movement>();
            m.transforms = c.transforms;
            m.x = 2, m.y = 3, m.z = 90, m.time = 4, m.delay = 0.5f, m.waitTime = 0.3f;
            m.f_scale = {2, 2, 1};
            m.islocal = true;
            m.EaseType = Obj_Movement::Ease::easeInOutBack;
            m.LoopType = Obj_Movement::Loop::pingPong;
        });
        // 0.25 s is short of the 0.3 s `waitTime`, and 0.35 s is past it. The 0.5 s `delay` is not
        // waited out first: it travels in the request as a key.
        h.Seconds(0.25);
        EXPECT_TRUE(log.requests.empty()) << "it waits waitTime first";
        h.Seconds(0.1);
        ASSERT_EQ(log.requests.size(), 1u);
        const auto& r = log.requests[0];
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.mode, c.mode);
        EXPECT_EQ(r.keys, c.keys);
        EXPECT_EQ(r.args.Find("easetype")->text(), "easeInOutBack");
        EXPECT_EQ(r.args.Find("looptype")->text(), "pingPong");
        // `rotateBy` sends the component's `time` field under the key "speed", so the same 4 is
        // expected under either name.
        const char* timeKey = c.transforms == Obj_Movement::Transforms::rotateBy ? "speed" : "time";
        EXPECT_EQ(r.args.Find(timeKey)->number(), 4);
        if (c.transforms == Obj_Movement::Transforms::scale) {
            EXPECT_EQ(r.args.Find("scale")->vector(), glm::vec3(2, 2, 1));
        }
        EXPECT_EQ(h.log.Count("Tween parameter"), 0) << h.Log();
    }
}

TEST_F(AnimWorld, ObjMovementOutsideItsTransformsRequestsNothing) {
    TweenLog log;
    Build([&](Runtime& rt) {
        auto& m = rt.CreateObject("Cloud").AddComponent<Obj_Movement>();
        // A value cast from outside the named transforms. The full second stepped below is well
        // past the 0.2 s wait, so an empty log means that no tween was chosen, not that one is
        // still due.
        m.transforms = Obj_Movement::Transforms(4);
        m.waitTime = 0.2f;
    });
    h.Seconds(1);
    EXPECT_TRUE(log.requests.empty());
}

TEST_F(AnimWorld, SplashHelpersRequestTheirVariantAndPlayOnceWaits) {
    TweenLog log;
    MoveHelperSplash* once = nullptr;
    GameObject* badge = nullptr;
    Build([&](Runtime& rt) {
        auto& move = rt.CreateObject("Title").AddComponent<MoveHelperSplash>();
        move.toTransform = MoveHelperSplash::ToTransform::MoveFrom;
        move.EndPoint = {0, 6, 0};
        auto& grow = rt.CreateObject("Button").AddComponent<ScaleHelperSplash>();
        grow.EndPoint = {2, 2, 1};
        badge = &rt.CreateObject("Badge");
        once = &badge->AddComponent<MoveHelperSplash>();
        once->playOnce = true;
        once->EndPoint = {3, 0, 0};
        once->time = 0.5f;
    });
    h.Frames(1);
    // Requests arrive in the order the objects were created: the title's move, then the button's
    // scale.
    ASSERT_EQ(log.requests.size(), 2u) << "play-once requests nothing at the start";
    const std::vector<std::string> keys{"x", "y", "time", "easetype", "delay", "looptype"};
    EXPECT_EQ(log.requests[0].mode, Tween::Mode::From);
    EXPECT_EQ(log.requests[0].keys, keys);
    EXPECT_EQ(log.requests[0].args.Find("easetype")->text(), "linear");
    EXPECT_EQ(log.requests[0].args.Find("looptype")->text(), "none");
    EXPECT_EQ(log.requests[1].kind, Tween::Kind::Scale);
    EXPECT_EQ(log.requests[1].mode, Tween::Mode::To);

    // The once-only greeting: to the end point, back after `time`, and never again in this run.
    once->PlayTweenOnce();
    // At an even pace the badge is at 3 * 0.45 / 0.5 = 2.7 just before its end point. After 1.15 s
    // both half-second legs are over.
    h.Seconds(0.45);
    EXPECT_GT(badge->transform().position().x, 2.5f);
    h.Seconds(0.7);
    EXPECT_NEAR(badge->transform().position().x, 0, 1e-3);
    EXPECT_FALSE(MoveHelperSplash::playTweenForOnce);
    // Counted only after both legs, so that a request for the way back is already included.
    const std::size_t made = log.requests.size();
    once->PlayTweenOnce();
    h.Seconds(1.2);
    EXPECT_EQ(log.requests.size(), made);
}

TEST_F(AnimWorld, ThermometerFirstReadingIs35Point9) {
    AnimEvents* events = nullptr;
    Text* text = nullptr;
    Build([&](Runtime& rt) {
        GameObject& o = rt.CreateObject("Meter");
        events = &o.AddComponent<AnimEvents>();
        text = &o.AddComponent<Text>();
        events->thermometerText = text;
    });
    events->AddValueToThemometer();
    EXPECT_EQ(text->text, "35.9");
    // The text runs 0.2 ahead of the stored value: 35.7 is kept while 35.9 is shown, and the next
    // call shows 36.1.
    EXPECT_DOUBLE_EQ(events->thermometerValue, 35.7);
    events->AddValueToThemometer();
    EXPECT_EQ(text->text, "36.1");
}

TEST_F(AnimWorld, HidePanelRestoresThePauseStateAfterAFifthOfASecond) {
    GameObject *panel = nullptr, *hud = nullptr, *hidden = nullptr;
    Build([&](Runtime& rt) {
        GameObject& camera = kit::MainCamera(rt);
        camera.transform().SetPosition({30, 0, -10});
        hud = &rt.CreateObject("Hud");
        hidden = &rt.CreateObject("Buttons", &hud->transform());
        hidden->SetActive(false);
        panel = &rt.CreateObject("Panel");
        panel->AddComponent<HidePanel>();
    });
    // The state to restore: where the camera goes back to, and the object whose hidden child is
    // switched on again. The scene starts with the camera at x = 30 and the child off, so that
    // both changes can be seen.
    Paused_Menu::initialCamerPosition = {0, 0, -10};
    Paused_Menu::nameOfCanvas = "Hud";
    ASSERT_TRUE(panel->GetComponent<HidePanel>()->CallByName("PanelOff"));
    // 0.15 s and then 0.25 s in all, one check on each side of the 0.2 s wait.
    h.Seconds(0.15);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(hidden->activeSelf());
    h.Seconds(0.1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(hidden->activeSelf());
    EXPECT_EQ(Camera::Main(h.runtime)->transform().position(), glm::vec3(0, 0, -10));
}

}  // namespace
}  // namespace tt
