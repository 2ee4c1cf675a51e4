/*
 * Exercises the animation module on small scenes: curves between keys, clips that drive positions,
 * scales, alphas, sprites and active flags, and controllers with states, transitions, parameters
 * and events. AnimScene puts a controller on a panel together with an EventProbe. The harness then
 * advances the time, and the tests read the pose, the animator's state, the events received and
 * the captured log. Clip events find their handlers by the names that components declare in their
 * call tables.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "support/Harness.h"

namespace tt {
namespace {

// Records the animation events it receives, by name.
class EventProbe : public Behaviour<EventProbe> {
  public:
    // Kept in order of arrival, so that tests can check the sequence as well as the number.
    std::vector<std::string> got;
    void OpenDone() { got.push_back("OpenDone"); }
    void Tick() { got.push_back("Tick"); }
    // The event's argument becomes part of the entry: Count with 7 is kept as "Count7".
    void Count(int n) { got.push_back("Count" + std::to_string(n)); }
    // Clip events name their handlers by these strings, so they must match the names given to
    // ClipBuilder's Event.
    static void DeclareCalls(CallTable& t) {
        t.Add("OpenDone", &EventProbe::OpenDone);
        t.Add("Tick", &EventProbe::Tick);
        t.Add("Count", &EventProbe::Count);
    }
    int Times(const std::string& name) const { return int(std::count(got.begin(), got.end(), name)); }
};

// A fade group stand-in, so these tests don't depend on the interface module.
class FadeGroup : public Behaviour<FadeGroup>, public AlphaGroupTarget {
  public:
    // Starts at 1; the tests read this field to see what the animator wrote through SetGroupAlpha.
    float alpha = 1;
    float GetGroupAlpha() const override { return alpha; }
    void SetGroupAlpha(float a) override { alpha = a; }
};

// An animator starts in the first state added to its controller, so this clip plays without a call
// to Play.
ControllerPtr OneState(const std::string& state, ClipPtr clip, float speed = 1) {
    auto c = std::make_shared<AnimatorController>("Test");
    c->AddState(state, std::move(clip), speed);
    return c;
}

// A scene with the object "Panel" carrying an animator; `extra` adds children and components first.
struct AnimScene {
    // `extra` runs before the animator is added, so the children and components that the clip's
    // paths lead to are there from its start.
    explicit AnimScene(ControllerPtr controller,
                       const std::function<void(Runtime&, GameObject&)>& extra = {}) {
        AnimationSystem::Ensure(h.runtime);
        h.Scene("S", [&](Runtime& rt) {
            panel = &rt.CreateObject("Panel");
            if (extra) extra(rt, *panel);
            anim = &panel->AddComponent<Animator>(controller);
            probe = &panel->AddComponent<EventProbe>();
        });
    }
    float X() const { return panel->transform().localPosition().x; }

    // The harness holds the runtime in which the objects below live, so the three pointers are
    // good no longer than it is.
    test::Harness h;
    GameObject* panel = nullptr;
    Animator* anim = nullptr;
    EventProbe* probe = nullptr;
};

TEST(AnimationCurve, ModesBetweenKeys) {
    AnimationCurve linear({{1, 2}, {0, 0}}, KeyMode::Linear);  // keys out of order on purpose
    AnimationCurve smooth({{0, 0}, {1, 2}}, KeyMode::Smooth);
    AnimationCurve step({{0, 0}, {1, 2}}, KeyMode::Step);
    // Linear, a quarter of the way from 0 to 2 is 0.5. The smooth curve is symmetrical and meets
    // the middle value 1 at half time. The step curve keeps the first key's value right up to the
    // second key.
    EXPECT_FLOAT_EQ(linear.Evaluate(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 1.0f);
    EXPECT_LT(smooth.Evaluate(0.1f), linear.Evaluate(0.1f));  // eases out of the first key
    EXPECT_GT(smooth.Evaluate(0.9f), linear.Evaluate(0.9f));  // and into the last
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 0.0f);
    // Outside the keys the nearest one holds: -1 gives the first value and 5 the last. At time 1
    // the step curve has its second value already.
    for (auto* c : {&linear, &smooth, &step}) {
        EXPECT_FLOAT_EQ(c->Evaluate(-1), 0.0f);
        EXPECT_FLOAT_EQ(c->Evaluate(1), 2.0f);
        EXPECT_FLOAT_EQ(c->Evaluate(5), 2.0f);
    }
    // A smooth curve through a rise and a plateau never goes past its keys.
    AnimationCurve hill({{0, 0}, {0.5f, 1}, {0.6f, 1}, {1, 0}}, KeyMode::Smooth);
    // Hundredths also hit the flat stretch from 0.5 to 0.6. Slopes taken simply from the
    // neighbouring keys would carry the curve above 1 there.
    for (int i = 0; i <= 100; ++i) {
        float v = hill.Evaluate(i / 100.0f);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
}

TEST(Animator, ClipMovesPositionAndAlphasSampledAtTimes) {
    // An empty path means the object that carries the animator; "Picture" is its child of that
    // name.
    ClipPtr clip = ClipBuilder("Slide", 1)
                       .PositionX("", {{0, 0}, {1, 2}})
                       .Alpha("Picture", {{0, 0}, {0.5f, 1}})
                       .GroupAlpha("", {{0, 1}, {1, 0}});
    SpriteRenderer* picture = nullptr;
    FadeGroup* group = nullptr;
    AnimScene s(OneState("Slide", clip), [&](Runtime& rt, GameObject& panel) {
        picture = &rt.CreateObject("Picture", &panel.transform()).AddComponent<SpriteRenderer>();
        picture->color = {0.2f, 0.4f, 0.6f, 1};
        group = &panel.AddComponent<FadeGroup>();
    });
    // At 0.25 seconds x is a quarter of 2, the picture's alpha is half way to its key at 0.5, and
    // the group's alpha has gone from 1 to 0.75. At 1.5 the clip is over and the last values hold.
    const struct {
        double at;
        float x, alpha, groupAlpha;
    } cases[] = {{0.25, 0.5f, 0.5f, 0.75f}, {0.5, 1, 1, 0.5f}, {1, 2, 1, 0}, {1.5, 2, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        // The cases give times since the start, so the step is the difference from the present
        // time: 0.25, 0.25, 0.5 and 0.5 seconds.
        s.h.Seconds(c.at - s.h.runtime.time().time);
        EXPECT_NEAR(s.X(), c.x, 1e-3);
        EXPECT_NEAR(picture->color.a, c.alpha, 1e-3);
        EXPECT_NEAR(group->alpha, c.groupAlpha, 1e-3);
    }
    // Only the alpha is animated: the colour stays as it was.
    EXPECT_FLOAT_EQ(picture->color.r, 0.2f);
    EXPECT_FLOAT_EQ(picture->color.b, 0.6f);
    EXPECT_EQ(s.h.log.Count("warning"), 0) << s.h.Log();
}

TEST(Animator, NormalizedTimeGrowsPastOneAndTheLastPoseHolds) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        // The clip lasts 2 seconds, so 3.5 seconds make a normalized time of 1.75. Looping, that
        // is 1.5 seconds into the second round, where x is 3; played once, x stays at 4.
        AnimScene s(OneState("Move", ClipBuilder("Move", 2).Loop(loop).PositionX("", {{0, 0}, {2, 4}})));
        s.h.Seconds(1);
        EXPECT_NEAR(s.anim->GetNormalizedTime(), 0.5f, 1e-3);
        EXPECT_NEAR(s.X(), 2, 1e-2);
        s.h.Seconds(1);
        EXPECT_NEAR(s.anim->GetNormalizedTime(), 1.0f, 1e-3);
        s.h.Seconds(1.5);
        EXPECT_NEAR(s.anim->GetNormalizedTime(), 1.75f, 1e-3);
        // Held at the end, or a quarter... three quarters into the second round.
        EXPECT_NEAR(s.X(), loop ? 3 : 4, 1e-2);
        EXPECT_TRUE(s.anim->IsInState("Move"));
        EXPECT_EQ(s.anim->IsCurrentStateLooping(), loop);
    }
}

// The popup controller of the game: "IsOpen" true plays the opening state, false the closing one.
ControllerPtr PopupController() {
    auto c = std::make_shared<AnimatorController>("PopUp");
    c->AddState("Closed", ClipBuilder("Closed", 0).Scale("", {{0, 0}}));
    c->AddState("Open",
                ClipBuilder("PopUpOpen", 0.3f).Scale("", {{0, 0}, {0.3f, 1}}).Event(0.3f, "OpenDone"));
    c->AddState("Close", ClipBuilder("PopUpClose", 0.2f).Scale("", {{0, 1}, {0.2f, 0}}));
    // Nothing leads back to "Closed": a closed popup rests at the end of "Close", whose last scale
    // is 0 as well. Opening therefore needs a transition from both states.
    c->AddBool("IsOpen");
    c->AddTransition("Closed", "Open").When("IsOpen");
    c->AddTransition("Close", "Open").When("IsOpen");
    c->AddTransition("Open", "Close").When("IsOpen", false);
    return c;
}

TEST(Animator, IsOpenOpensAndClosesThePopup) {
    AnimScene s(PopupController());
    s.h.Frames(3);
    EXPECT_EQ(s.anim->GetCurrentStateName(), "Closed");
    EXPECT_FLOAT_EQ(s.panel->transform().localScale().x, 0);

    s.anim->SetBool("IsOpen", true);
    EXPECT_TRUE(s.anim->GetBool("IsOpen"));
    s.h.Frames(1);
    EXPECT_EQ(s.anim->GetCurrentStateName(), "Open");
    s.h.Seconds(0.15);
    // Half of the 0.3 seconds gives a scale of about 0.5. One frame is about 0.056 of the way, so
    // the tolerance lets the pose be one frame off.
    EXPECT_NEAR(s.panel->transform().localScale().x, 0.5f, 0.06f);
    s.h.Seconds(0.3);
    EXPECT_FLOAT_EQ(s.panel->transform().localScale().x, 1);
    EXPECT_EQ(s.probe->Times("OpenDone"), 1);
    EXPECT_EQ(s.anim->GetCurrentStateName(), "Open");  // stays open while the bool is true

    s.anim->SetBool("IsOpen", false);
    s.h.Frames(1);
    EXPECT_EQ(s.anim->GetCurrentStateName(), "Close");
    s.h.Seconds(0.3);
    EXPECT_FLOAT_EQ(s.panel->transform().localScale().x, 0);
    EXPECT_EQ(s.anim->GetCurrentStateName(), "Close");
    // The event belongs to the opening clip, so closing leaves the count at 1.
    EXPECT_EQ(s.probe->Times("OpenDone"), 1);
}

TEST(Animator, EndOfClipAndTriggerTransitions) {
    auto c = std::make_shared<AnimatorController>("Loading");
    c->AddState("LoadingArriving", ClipBuilder("Arrive", 0.5f).PositionX("", {{0, -5}, {0.5f, 0}}));
    c->AddState("Idle", ClipBuilder("Idle", 1).Loop().PositionY("", {{0, 0}, {0.5f, 1}, {1, 0}}));
    c->AddState("Wave", ClipBuilder("Wave", 0.25f));
    c->AddTrigger("Wave");
    // OnEnd needs no parameter: the state is left when its clip is over. The any-state transition
    // below is not tied to a source state and waits for the trigger.
    c->AddTransition("LoadingArriving", "Idle").OnEnd();
    c->AddAnyStateTransition("Wave").When("Wave");
    c->AddTransition("Wave", "Idle").OnEnd();
    AnimScene s(c);

    s.h.Seconds(0.4);
    EXPECT_TRUE(s.anim->IsInState("LoadingArriving"));
    // 0.55 seconds in all: the arrival ended at 0.5, so "Idle" is about 0.05 into its clip of one
    // second, hence a normalized time below 0.1.
    s.h.Seconds(0.15);
    EXPECT_TRUE(s.anim->IsInState("Idle"));
    EXPECT_FLOAT_EQ(s.X(), 0);  // the arrival's last pose stays after it ended
    EXPECT_LT(s.anim->GetNormalizedTime(), 0.1f);

    // A trigger is used up by the transition it starts: one wave, then back to idle for good.
    s.anim->SetTrigger("Wave");
    s.h.Frames(1);
    EXPECT_TRUE(s.anim->IsInState("Wave"));
    s.h.Seconds(0.3);
    EXPECT_TRUE(s.anim->IsInState("Idle"));
    s.h.Seconds(1);
    EXPECT_TRUE(s.anim->IsInState("Idle"));
}

TEST(Animator, PlayFromHalfwaySkipsEarlierEvents) {
    ClipPtr clip = ClipBuilder("Count", 1)
                       .PositionX("", {{0, 0}, {1, 10}})
                       .Event(0, "Count", 0)
                       .Event(0.25f, "Count", 1)
                       .Event(0.75f, "Count", 3);
    auto c = std::make_shared<AnimatorController>("C");
    c->AddState("Idle");
    c->AddState("Count", clip);
    AnimScene s(c);
    s.h.Frames(2);

    // Play takes effect at once, before a frame has run, so the state and its time can be read
    // back directly. Layers -1 and 0 both work in this test.
    s.anim->Play("Count", -1, 0.5f);
    EXPECT_TRUE(s.anim->IsInState("Count"));
    EXPECT_FLOAT_EQ(s.anim->GetNormalizedTime(), 0.5f);
    s.h.Frames(1);
    // One more frame moves x from 5 to about 5.17, which the tolerance of 0.2 allows for.
    EXPECT_NEAR(s.X(), 5, 0.2);
    s.h.Seconds(1);
    // The events at 0 and 0.25 lie before the starting point of 0.5 and are left out, not caught
    // up on.
    EXPECT_EQ(s.probe->got, std::vector<std::string>{"Count3"});

    // From the beginning, every event fires, the one at 0 included, each once.
    s.probe->got.clear();
    s.anim->Play("Count", 0, 0);
    s.h.Seconds(2);
    EXPECT_EQ(s.probe->got, (std::vector<std::string>{"Count0", "Count1", "Count3"}));
}

TEST(Animator, UnknownStatesLayersAndParametersWarnAndChangeNothing) {
    AnimScene s(PopupController());
    s.anim->SetBool("IsOpen", true);
    s.h.Seconds(0.1);
    // Kept for comparison: a refused Play must neither change the state nor restart its time.
    const float before = s.anim->GetNormalizedTime();

    s.anim->Play("Opne");
    s.anim->Play("Close", 1);
    EXPECT_TRUE(s.h.log.Contains(LogLevel::Warning, "'Opne'"));
    EXPECT_TRUE(s.h.log.Contains(LogLevel::Warning, "layer 1"));
    EXPECT_EQ(s.anim->GetCurrentStateName(), "Open");
    EXPECT_FLOAT_EQ(s.anim->GetNormalizedTime(), before);

    // Differs from the declared name in the case of one letter. Names are matched exactly, so the
    // real parameter stays true and the popup stays open.
    s.anim->SetBool("isOpen", false);
    // An undeclared bool reads as false, with a warning.
    EXPECT_FALSE(s.anim->GetBool("Missing"));
    EXPECT_TRUE(s.h.log.Contains(LogLevel::Warning, "'isOpen'"));
    EXPECT_TRUE(s.h.log.Contains(LogLevel::Warning, "'Missing'"));
    EXPECT_TRUE(s.anim->GetBool("IsOpen"));
    s.h.Frames(1);
    EXPECT_EQ(s.anim->GetCurrentStateName(), "Open");
}

TEST(Animator, EventsFireOncePerPassToEveryComponentThatHasThem) {
    AnimScene once(
        OneState("Blink", ClipBuilder("Blink", 0.5f).Event(0.25f, "Tick").Event(0.5f, "Count", 7)));
    // A second probe on the same object, added after the animator, must receive the same events in
    // the same order.
    EventProbe& second = once.panel->AddComponent<EventProbe>();
    once.h.Seconds(3);
    EXPECT_EQ(once.probe->got, (std::vector<std::string>{"Tick", "Count7"}));
    EXPECT_EQ(second.got, once.probe->got);

    AnimScene looping(OneState("Blink", ClipBuilder("Blink", 0.5f).Loop().Event(0.25f, "Tick")));
    // "Tick" falls at 0.25, 0.75, 1.25 and 1.75 seconds; the next would come at 2.25, after the
    // end of this wait.
    looping.h.Seconds(2.1);
    EXPECT_EQ(looping.probe->Times("Tick"), 4);
    // No component takes "Tick" here: nothing is said about it.
    EXPECT_FALSE(looping.h.log.Contains("Tick")) << looping.h.Log();
}

// Event handlers that act on the animator that called them, as the panels' own events do.
class PanelEvents : public Behaviour<PanelEvents> {
  public:
    void ResetObject() { gameObject().SetActive(false); }
    void GoIdle() { GetComponent<Animator>()->Play("Idle"); }
    static void DeclareCalls(CallTable& t) {
        t.Add("ResetObject", &PanelEvents::ResetObject);
        t.Add("GoIdle", &PanelEvents::GoIdle);
    }
};

TEST(Animator, AHandlerThatLeavesTheStateEndsItsRemainingEvents) {
    for (const char* leave : {"ResetObject", "GoIdle"}) {
        SCOPED_TRACE(leave);
        auto c = std::make_shared<AnimatorController>("C");
        // The handler and the first "Tick" share the time 0.2, and another "Tick" follows at 0.4.
        // Once the handler has switched the object off or changed the state, neither may arrive:
        // not the one due in the same frame, and not the later one.
        c->AddState("Hide",
                    ClipBuilder("Hide", 0.5f).Event(0.2f, leave).Event(0.2f, "Tick").Event(0.4f, "Tick"));
        c->AddState("Idle");
        AnimScene s(c, [](Runtime&, GameObject& panel) { panel.AddComponent<PanelEvents>(); });
        s.h.Seconds(1);
        EXPECT_EQ(s.probe->Times("Tick"), 0);
        // The two ways of leaving must have different results: one switches the panel off, the
        // other leaves it active and in "Idle".
        EXPECT_EQ(s.panel->activeSelf(), std::string(leave) != "ResetObject");
        EXPECT_EQ(s.anim->IsInState("Idle"), std::string(leave) == "GoIdle");
        EXPECT_FALSE(s.h.log.Contains(LogLevel::Error, "")) << s.h.Log();
    }
}

TEST(Animator, ActiveFlagAndSpriteKeysReachADescendantByPath) {
    // Makes a sprite that has just a name; the test tells sprites apart by their pointers.
    auto named = [](std::string name) {
        auto s = std::make_shared<Sprite>();
        s->name = std::move(name);
        return SpritePtr(s);
    };
    SpritePtr open = named("FingerOpen"), shut = named("FingerShut");
    ClipPtr clip = ClipBuilder("Wink", 1)
                       .Sprite("Hand/Finger", {{0, open}, {0.25f, shut}})
                       .Active("Hand/Finger", {{0, true}, {0.5f, false}})
                       .Active("Hand/Ring", {{0, false}, {0.5f, true}});
    GameObject* finger = nullptr;
    GameObject* ring = nullptr;
    AnimScene s(OneState("Wink", clip), [&](Runtime& rt, GameObject& panel) {
        GameObject& hand = rt.CreateObject("Hand", &panel.transform());
        finger = &rt.CreateObject("Finger", &hand.transform());
        finger->AddComponent<SpriteRenderer>();
        ring = &rt.CreateObject("Ring", &hand.transform());
    });
    auto* renderer = finger->GetComponent<SpriteRenderer>();
    s.h.Frames(1);
    EXPECT_EQ(renderer->sprite, open);
    EXPECT_FALSE(ring->activeSelf());
    // About 0.32 seconds in: past the sprite key at 0.25 and before the active keys at 0.5, which
    // the next 0.3 seconds pass.
    s.h.Seconds(0.3);
    EXPECT_EQ(renderer->sprite, shut);
    EXPECT_TRUE(finger->activeSelf());
    s.h.Seconds(0.3);
    EXPECT_FALSE(finger->activeSelf());
    EXPECT_TRUE(ring->activeSelf());  // an inactive descendant is still found and switched on
}

TEST(Animator, StateAndAnimatorSpeedsMultiply) {
    // Half a second is multiplied by both speeds: 2 x 0.5 gives 0.5 and 0.5 x 1 gives 0.25. An
    // animator speed of 0 holds the clip at its start.
    const struct {
        float stateSpeed, animatorSpeed, normalizedAfterHalfSecond;
    } cases[] = {{2, 1, 1.0f}, {1, 2, 1.0f}, {2, 0.5f, 0.5f}, {1, 0, 0}, {0.5f, 1, 0.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stateSpeed << " x " << c.animatorSpeed);
        AnimScene s(OneState("Move", ClipBuilder("Move", 1).PositionX("", {{0, 0}, {1, 1}}), c.stateSpeed));
        s.anim->speed = c.animatorSpeed;
        s.h.Seconds(0.5);
        EXPECT_NEAR(s.anim->GetNormalizedTime(), c.normalizedAfterHalfSecond, 1e-3);
        EXPECT_NEAR(s.X(), std::min(c.normalizedAfterHalfSecond, 1.0f), 1e-3);
    }
}

TEST(Animator, UnscaledModeRunsWhileTheTimeScaleIsZero) {
    ClipPtr clip = ClipBuilder("Pulse", 1).PositionX("", {{0, 0}, {1, 1}});
    AnimScene s(OneState("Pulse", clip));
    GameObject& pause = s.h.Make("PausePanel");
    auto& paused = pause.AddComponent<Animator>(OneState("Pulse", clip));
    // The panel's animator keeps its default mode, so the two differ in the clock they follow
    // while they play the same clip.
    paused.updateMode = AnimatorUpdateMode::UnscaledTime;

    s.h.runtime.SetTimeScale(0);
    // 30 frames are half a second of unscaled time and no scaled time at all.
    s.h.Frames(30);
    EXPECT_FLOAT_EQ(s.anim->GetNormalizedTime(), 0);
    EXPECT_NEAR(paused.GetNormalizedTime(), 0.5f, 1e-3);
    EXPECT_NEAR(pause.transform().localPosition().x, 0.5f, 1e-3);
}

TEST(Animator, DeactivationKeepsTheStateAndReactivationStartsOver) {
    AnimScene s(PopupController());
    s.anim->SetBool("IsOpen", true);
    s.h.Seconds(0.1);
    EXPECT_TRUE(s.anim->IsInState("Open"));

    s.panel->SetActive(false);
    s.h.Seconds(1);
    EXPECT_TRUE(s.anim->IsInState("Open"));  // readable, and frozen
    const float frozen = s.anim->GetNormalizedTime();
    // A tenth of a second is about a third of the opening clip. A state that had gone on while
    // inactive would be past its end by now.
    EXPECT_LT(frozen, 0.5f);

    // Parameters keep their values: the default state hands on to "Open" again at once.
    s.panel->SetActive(true);
    EXPECT_TRUE(s.anim->IsInState("Closed"));
    s.h.Frames(1);
    EXPECT_TRUE(s.anim->IsInState("Open"));
    // "Open" has begun anew, one frame at most into its clip, instead of going on from the frozen
    // time.
    EXPECT_LT(s.anim->GetNormalizedTime(), frozen);

    // A state played while inactive is the one it starts in.
    s.panel->SetActive(false);
    // With "IsOpen" still true, the transition from "Close" to "Open" would apply as soon as the
    // animator updates.
    s.anim->SetBool("IsOpen", false);
    s.anim->Play("Close", 0, 0.5f);
    s.panel->SetActive(true);
    EXPECT_TRUE(s.anim->IsInState("Close"));
    EXPECT_FLOAT_EQ(s.anim->GetNormalizedTime(), 0.5f);
}

// Tools wait in a hidden strip until the treatment shows it: a state played on them meanwhile keeps
// still, and its events, the one at 0 included, come on the first frame the strip is shown.
TEST(Animator, AStatePlayedUnderAHiddenParentFiresItsEventsOnceShown) {
    auto c = std::make_shared<AnimatorController>("Tool");
    c->AddState("Idle");
    c->AddState("Working", ClipBuilder("Working", 0.4f).Loop().Event(0, "Count", 0).Event(0.2f, "Tick"));
    // AnimScene puts the animator on the top object. Here it has to sit on a child, so the scene
    // is built by hand.
    test::Harness h;
    AnimationSystem::Ensure(h.runtime);
    GameObject* strip = nullptr;
    Animator* anim = nullptr;
    EventProbe* probe = nullptr;
    h.Scene("S", [&](Runtime& rt) {
        strip = &rt.CreateObject("Strip");
        GameObject& tool = rt.CreateObject("Tool", &strip->transform());
        anim = &tool.AddComponent<Animator>(c);
        probe = &tool.AddComponent<EventProbe>();
        // Hides the parent and leaves the tool's own active flag on: the tool is inactive through
        // its parent alone, and showing the strip is enough to start it.
        strip->SetActive(false);
    });
    anim->Play("Working");
    h.Seconds(1);
    EXPECT_TRUE(anim->IsInState("Working"));
    EXPECT_EQ(anim->GetNormalizedTime(), 0);
    EXPECT_TRUE(probe->got.empty());

    strip->SetActive(true);
    h.Frames(1);
    EXPECT_EQ(probe->got, std::vector<std::string>{"Count0"});
    // Passes the "Tick" at 0.2 but stays short of 0.4, where the loop would begin again and bring
    // a second "Count0".
    h.Seconds(0.3);
    EXPECT_EQ(probe->got, (std::vector<std::string>{"Count0", "Tick"}));
}

TEST(Animator, DestroyedTargetIsSkipped) {
    ClipPtr clip = ClipBuilder("Both", 1)
                       .PositionX("Child", {{0, 0}, {1, 1}})
                       .Alpha("Child", {{0, 0}, {1, 1}})
                       .PositionY("", {{0, 0}, {1, 1}});
    GameObject* child = nullptr;
    AnimScene s(OneState("Both", clip), [&](Runtime& rt, GameObject& panel) {
        child = &rt.CreateObject("Child", &panel.transform());
        child->AddComponent<SpriteRenderer>();
    });
    s.h.Seconds(0.25);
    // Two of the clip's three tracks lose their target in mid-clip. The panel's own track must go
    // on, to 0.75 after 0.25 and 0.5 seconds, without an error in the log.
    s.h.runtime.Destroy(*child);
    s.h.Seconds(0.5);
    EXPECT_NEAR(s.panel->transform().localPosition().y, 0.75f, 1e-3);
    EXPECT_FALSE(s.h.log.Contains(LogLevel::Error, "")) << s.h.Log();
}

TEST(Animator, MissingPathWarnsOnceAndTheRestPlays) {
    AnimScene s(
        OneState("Move", ClipBuilder("Move", 1).PositionX("", {{0, 0}, {1, 1}}).PositionX("Nope", {{0, 3}})));
    s.h.Seconds(0.5);
    // Playing the current state starts it over, so after another half second x is 0.5 again and
    // not 1. The missing path is not reported a second time.
    s.anim->Play("Move");
    s.h.Seconds(0.5);
    EXPECT_EQ(s.h.log.Count("'Nope'"), 1) << s.h.Log();
    EXPECT_NEAR(s.X(), 0.5f, 1e-3);
}

TEST(Animator, CopiesStartOnTheirOwn) {
    AnimScene s(PopupController());
    s.anim->SetBool("IsOpen", true);
    // Longer than the 0.3 seconds of the opening clip, so the original is fully open when it is
    // copied.
    s.h.Seconds(0.5);
    GameObject& copy = s.h.runtime.Instantiate(*s.panel);
    auto* copied = copy.GetComponent<Animator>();
    ASSERT_NE(copied, nullptr);
    // The copy takes over the parameter values but not the current state. It begins in "Closed"
    // and, since "IsOpen" is true, goes to "Open" on the next frame.
    EXPECT_TRUE(copied->IsInState("Closed"));
    EXPECT_TRUE(copied->GetBool("IsOpen"));
    s.h.Frames(1);
    EXPECT_TRUE(copied->IsInState("Open"));
    s.h.Seconds(0.1);
    EXPECT_LT(copy.transform().localScale().x, 0.9f);  // animates the copy, not the original
    EXPECT_FLOAT_EQ(s.panel->transform().localScale().x, 1);
}

}  // namespace
}  // namespace tt
