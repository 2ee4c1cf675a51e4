/*
 * Runs tweens in a small scene and checks where they put the object. A test builds a TweenScene,
 * starts tweens with named parameters, moves game time on with At and reads the transform back.
 * Times given to At are absolute, so the calls within a test must go forwards. Completion is seen
 * through DoneProbe's counter and through Tween::Count, which drops to 0 once an object's tweens
 * have ended.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Tween.h"
#include "support/Harness.h"

namespace tt {
namespace {

class DoneProbe : public Behaviour<DoneProbe> {
  public:
    // A count and not a flag, so that a second completion call would show.
    int arrived = 0;
    void Arrived() { ++arrived; }
    // Tweens name their callback by text, so this string must match the "oncomplete" values used
    // in the tests.
    static void DeclareCalls(CallTable& t) { t.Add("Arrived", &DoneProbe::Arrived); }
};

// One object "Tooth" at `start`, optionally under a parent "Holder" at `parentAt`.
struct TweenScene {
    // The parent has to exist before the tooth, whose creation takes the parent's transform.
    // `start` is a local position: with a parent at x = 10, a start of 0 lies at world x = 10.
    explicit TweenScene(glm::vec3 start = {0, 0, 0}, std::optional<glm::vec3> parentAt = {}) {
        AnimationSystem::Ensure(h.runtime);
        h.Scene("S", [&](Runtime& rt) {
            if (parentAt) {
                parent = &rt.CreateObject("Holder");
                parent->transform().SetLocalPosition(*parentAt);
            }
            tooth = &rt.CreateObject("Tooth", parent ? &parent->transform() : nullptr);
            tooth->transform().SetLocalPosition(start);
            probe = &tooth->AddComponent<DoneProbe>();
        });
    }
    Transform& t() const { return tooth->transform(); }
    // Runs until `at` seconds of game time since the scene started.
    void At(double at) { h.Seconds(at - h.runtime.time().time); }

    // Holds the runtime in which the objects below are created. The pointers are plain references
    // into it, and `tooth` and `probe` must not be used after the object is destroyed.
    test::Harness h;
    GameObject* parent = nullptr;
    GameObject* tooth = nullptr;
    DoneProbe* probe = nullptr;
};

TEST(Tween, MoveToFollowsItsEaseAndEnds) {
    const struct {
        const char* ease;
        // Half-time x on the way from 0 to 4: the quadratic ease-in has covered 0.5² = 0.25 of it,
        // the ease-out 0.75.
        float midX;
    } cases[] = {{"linear", 2}, {"easeInQuad", 1}, {"easeOutQuad", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ease);
        TweenScene s({0, 5, 0});
        Tween::MoveTo(*s.tooth, {{"x", 4}, {"time", 1.0f}, {"easetype", c.ease}, {"oncomplete", "Arrived"}});
        s.At(0.5);
        EXPECT_NEAR(s.t().position().x, c.midX, 1e-3);
        EXPECT_FLOAT_EQ(s.t().position().y, 5);  // axes not given keep their value
        s.At(1);
        EXPECT_FLOAT_EQ(s.t().position().x, 4);
        // Running a second past the end shows that the callback came once and that the value stays
        // put.
        s.At(2);
        EXPECT_EQ(Tween::Count(*s.tooth), 0);
        EXPECT_EQ(s.probe->arrived, 1);
        EXPECT_FLOAT_EQ(s.t().position().x, 4);
    }
}

TEST(Tween, FromStartsAtTheGivenValueAndReturns) {
    TweenScene s({1, 1, 0});
    // With the delay the move runs from 0.5 s to 1.5 s. At 1 s it is half way back: x between 5
    // and 1 is 3, y between -3 and 1 is -1.
    Tween::MoveFrom(*s.tooth, {{"x", 5}, {"y", -3}, {"time", 1}, {"delay", 0.5f}, {"easetype", "linear"}});
    // At once, and through the delay: no frame shows the old place.
    EXPECT_EQ(s.t().position(), glm::vec3(5, -3, 0));
    s.At(0.4);
    EXPECT_EQ(s.t().position(), glm::vec3(5, -3, 0));
    s.At(1);
    EXPECT_NEAR(s.t().position().x, 3, 1e-3);
    EXPECT_NEAR(s.t().position().y, -1, 1e-3);
    s.At(1.6);
    EXPECT_EQ(s.t().position(), glm::vec3(1, 1, 0));

    TweenScene scale;
    // Has to come before ScaleFrom, which takes the current scale as the value to return to.
    scale.t().SetLocalScale({2, 2, 2});
    Tween::ScaleFrom(*scale.tooth, {{"scale", glm::vec3(0, 0, 0)}, {"time", 1}, {"easetype", "linear"}});
    EXPECT_EQ(scale.t().localScale(), glm::vec3(0, 0, 0));
    scale.At(0.5);
    EXPECT_NEAR(scale.t().localScale().x, 1, 1e-3);
    scale.At(1);
    EXPECT_EQ(scale.t().localScale(), glm::vec3(2, 2, 2));
}

TEST(Tween, ByVariantsAddOrMultiply) {
    TweenScene s({2, 0, 0});
    s.t().SetLocalScale({1, 2, 1});
    // Adds to the start: x goes from 2 to 3 and y from 0 to -1.
    Tween::MoveBy(*s.tooth, {{"x", 1}, {"y", -1}, {"time", 0.5f}, {"easetype", "linear"}});
    // Multiplies instead: x goes from 1 to 3 and y from 2 to 6.
    Tween::ScaleBy(*s.tooth, {{"x", 3}, {"y", 3}, {"time", 0.5f}, {"easetype", "linear"}});
    // Takes twice as long as the other two, so at 0.5 s it has turned only 45 of its 90 degrees.
    Tween::RotateBy(*s.tooth, {{"z", 90}, {"time", 1}, {"easetype", "linear"}});
    s.At(0.5);
    EXPECT_NEAR(s.t().position().x, 3, 1e-3);
    EXPECT_NEAR(s.t().position().y, -1, 1e-3);
    EXPECT_NEAR(s.t().localScale().x, 3, 1e-3);
    EXPECT_NEAR(s.t().localScale().y, 6, 1e-3);
    EXPECT_NEAR(s.t().eulerAngles().z, 45, 1e-2);
    s.At(1);
    EXPECT_NEAR(s.t().eulerAngles().z, 90, 1e-2);
    EXPECT_EQ(Tween::Count(*s.tooth), 0);
}

TEST(Tween, RotateToTurnsTheShortWayAndFullTurnsByAmount) {
    TweenScene s;
    s.t().SetEulerAngles({0, 0, 350});
    // From 350 to 10 is 20 degrees forwards or 340 back. Half of the short way is 360, which can
    // read as just above 0 or just below 360, hence the two-sided check.
    Tween::RotateTo(*s.tooth, {{"z", 10}, {"time", 1}, {"easetype", "linear"}});
    s.At(0.5);
    float z = s.t().eulerAngles().z;
    EXPECT_TRUE(z < 0.01f || z > 359.99f) << z;  // through 0, not back through 180
    s.At(1);
    EXPECT_NEAR(s.t().eulerAngles().z, 10, 1e-2);

    // By a whole turn: it really turns, half way round at half time.
    TweenScene spin;
    // The end orientation equals the start, so blending between the two orientations would show no
    // movement at all; the angle itself has to be animated.
    Tween::RotateBy(*spin.tooth, {{"z", 360}, {"time", 1}, {"easetype", "linear"}});
    spin.At(0.5);
    EXPECT_NEAR(spin.t().eulerAngles().z, 180, 1e-2);
}

TEST(Tween, DelayAndSpeed) {
    TweenScene s;
    Tween::MoveTo(*s.tooth, {{"x", 2}, {"time", 0.5f}, {"delay", 0.5f}, {"easetype", "linear"}});
    s.At(0.45);
    EXPECT_FLOAT_EQ(s.t().position().x, 0);
    // A quarter second after the delay, half of the 0.5 s move is done.
    s.At(0.75);
    EXPECT_NEAR(s.t().position().x, 1, 1e-3);
    s.At(1);
    EXPECT_FLOAT_EQ(s.t().position().x, 2);

    // 3 units at 2 units a second take 1.5 s, whatever "time" says.
    TweenScene fast;
    // If "time" won, x would be only 0.225 at 0.75 s, not 1.5.
    Tween::MoveTo(*fast.tooth, {{"x", 3}, {"speed", 2}, {"time", 10}, {"easetype", "linear"}});
    fast.At(0.75);
    EXPECT_NEAR(fast.t().position().x, 1.5f, 1e-3);
    fast.At(1.5);
    EXPECT_FLOAT_EQ(fast.t().position().x, 3);
}

TEST(Tween, LoopStartsOverAndPingPongGoesBackForever) {
    const struct {
        const char* loop;
        // Expected x at 1.25 s and 2.25 s. A quarter into the second pass, loop is at 0.5 again
        // while pingPong is on its way back at 2 - 0.5 = 1.5. In the third pass both go forwards
        // and are at 0.5.
        float at1_25, at2_25;
    } cases[] = {{"loop", 0.5f, 0.5f}, {"pingPong", 1.5f, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loop);
        TweenScene s;
        Tween::MoveTo(
            *s.tooth,
            {{"x", 2}, {"time", 1}, {"easetype", "linear"}, {"looptype", c.loop}, {"oncomplete", "Arrived"}});
        s.At(1.25);
        EXPECT_NEAR(s.t().position().x, c.at1_25, 1e-3);
        s.At(2.25);
        EXPECT_NEAR(s.t().position().x, c.at2_25, 1e-3);
        // After some twenty passes the tween is still alive and "oncomplete" has not been called:
        // the end of a pass is not completion.
        s.At(20);
        EXPECT_EQ(Tween::Count(*s.tooth), 1);
        EXPECT_EQ(s.probe->arrived, 0);
        // Stop leaves the object where it is, neither finishing the move nor going back to the
        // start.
        Tween::Stop(*s.tooth);
        const glm::vec3 stopped = s.t().position();
        s.At(21);
        EXPECT_EQ(s.t().position(), stopped);
    }
}

TEST(Tween, IsLocalMovesInTheParentsSpace) {
    for (bool local : {true, false}) {
        SCOPED_TRACE(local ? "local" : "world");
        TweenScene s({0, 0, 0}, glm::vec3(10, 0, 0));
        // The parent sits at x = 10. A local target of 2 is world 12, while a world target of 2
        // needs a local x of 2 - 10 = -8.
        Tween::MoveTo(*s.tooth, {{"x", 2}, {"time", 0.5f}, {"islocal", local}, {"easetype", "linear"}});
        s.At(0.5);
        EXPECT_FLOAT_EQ(s.t().localPosition().x, local ? 2 : -8);
        EXPECT_FLOAT_EQ(s.t().position().x, local ? 12 : 2);
    }
}

TEST(Tween, ScaleToAVector) {
    TweenScene s;
    Tween::ScaleTo(*s.tooth, {{"scale", glm::vec3(2, 3, 1)}, {"time", 1}, {"easetype", "linear"}});
    s.At(0.5);
    EXPECT_NEAR(s.t().localScale().x, 1.5f, 1e-3);
    EXPECT_NEAR(s.t().localScale().y, 2, 1e-3);
    s.At(1);
    EXPECT_EQ(s.t().localScale(), glm::vec3(2, 3, 1));
}

TEST(Tween, SideBySideAndTakingOver) {
    TweenScene s;
    Tween::MoveTo(*s.tooth, {{"x", 4}, {"time", 1}, {"easetype", "linear"}});
    // A second move on another axis does not replace the first, since tweens compete only for the
    // axes they drive.
    Tween::MoveTo(*s.tooth, {{"y", 2}, {"time", 1}, {"easetype", "linear"}});
    Tween::ScaleTo(*s.tooth, {{"x", 3}, {"time", 1}, {"easetype", "linear"}});
    s.At(0.5);
    EXPECT_NEAR(s.t().position().x, 2, 1e-3);
    EXPECT_NEAR(s.t().position().y, 1, 1e-3);
    EXPECT_NEAR(s.t().localScale().x, 2, 1e-3);

    // A later move of x takes x over; the first move has nothing left to drive and ends.
    Tween::MoveTo(*s.tooth, {{"x", -2}, {"time", 1}, {"easetype", "linear"}});
    s.At(1);
    EXPECT_NEAR(s.t().position().x, 0, 1e-3);  // from 2 half way to -2
    EXPECT_FLOAT_EQ(s.t().position().y, 2);
    // The move of y and the scale ended at 1 s as well, which leaves only the move that took over.
    EXPECT_EQ(Tween::Count(*s.tooth), 1);
    s.At(1.5);
    EXPECT_FLOAT_EQ(s.t().position().x, -2);
}

TEST(Tween, DestroyedObjectEndsItsTweensQuietly) {
    TweenScene s;
    GameObject& other = s.h.Make("Other");
    // The default ease is enough here, as this tween never gets to its end. Its callback sits on
    // the object that is destroyed.
    Tween::MoveTo(*s.tooth, {{"x", 4}, {"time", 1}, {"oncomplete", "Arrived"}});
    Tween::MoveTo(other, {{"x", 4}, {"time", 1}, {"easetype", "linear"}});
    s.At(0.5);
    // Destroyed half way through. From here on the test reads only `other`, because `tooth` no
    // longer points to a usable object.
    s.h.runtime.Destroy(*s.tooth);
    s.At(2);
    EXPECT_FLOAT_EQ(other.transform().position().x, 4);  // the rest go on
    EXPECT_FALSE(s.h.log.Contains(LogLevel::Error, "")) << s.h.Log();
    EXPECT_FALSE(s.h.log.Contains(LogLevel::Warning, "")) << s.h.Log();
}

TEST(Tween, BadParametersWarn) {
    TweenScene s;
    // Two kinds of mistake in one call: an unknown name, and a known name with a value of the
    // wrong type. Neither stops the move itself.
    Tween::MoveTo(*s.tooth, {{"x", 1}, {"wobble", 3}, {"time", "soon"}});
    Tween::MoveTo(*s.tooth, {{"y", 1}, {"wobble", 3}});
    // Both calls pass 'wobble', but the warning appears once.
    EXPECT_EQ(s.h.log.Count("'wobble'"), 1) << s.h.Log();
    EXPECT_TRUE(s.h.log.Contains(LogLevel::Warning, "'time'"));
    s.At(1.5);  // the default time of 1 s
    EXPECT_EQ(s.t().position(), glm::vec3(1, 1, 0));

    // Once per runtime: the next run is told again.
    TweenScene next;
    Tween::MoveTo(*next.tooth, {{"x", 1}, {"wobble", 3}});
    EXPECT_EQ(next.h.log.Count("'wobble'"), 1) << next.h.Log();
}

TEST(Tween, PausedByTheTimeScaleUnlessToldOtherwise) {
    TweenScene s;
    GameObject& pausePanel = s.h.Make("PausePanel");
    Tween::MoveTo(*s.tooth, {{"x", 1}, {"time", 0.5f}, {"easetype", "linear"}});
    // Differs from the tween above only in ignoring the time scale, so any difference in the
    // result comes from that.
    Tween::MoveTo(pausePanel, {{"x", 1}, {"time", 0.5f}, {"easetype", "linear"}, {"ignoretimescale", true}});
    s.h.runtime.SetTimeScale(0);
    // Counts frames because At measures game time, which stands still at scale 0. The 15 frames
    // amount to 0.25 s, half of the 0.5 s move, so the panel is at 0.5.
    s.h.Frames(15);
    EXPECT_FLOAT_EQ(s.t().position().x, 0);
    EXPECT_NEAR(pausePanel.transform().position().x, 0.5f, 1e-3);
}

}  // namespace
}  // namespace tt
