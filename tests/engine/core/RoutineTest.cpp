#include <gtest/gtest.h>

#include "support/Harness.h"

namespace tt {
namespace {

// Records the frame on which each step of its routines ran.
class Stepper : public Behaviour<Stepper> {
  public:
    std::vector<std::string> steps;
    bool flag = false;
    int lateFrame = -1;

    void Mark(const std::string& what) {
        steps.push_back(what + "@" + std::to_string(runtime().time().frameCount));
    }
    void LateUpdate() override { lateFrame = int(runtime().time().frameCount); }

    Routine Seconds(float s) {
        Mark("begin");
        co_await WaitForSeconds(s);
        Mark("after");
    }
    Routine Frames() {
        Mark("begin");
        co_await NextFrame();
        Mark("next");
        co_await NextFrame();
        Mark("next");
    }
    Routine End() {
        co_await EndOfFrame();
        Mark("end");
    }
    Routine Physics() {
        co_await NextPhysicsStep();
        Mark("step" + std::to_string(runtime().time().physicsStepCount));
    }
    Routine Until() {
        co_await WaitUntil([this] { return flag; });
        Mark("flag");
    }
    Routine Child() {
        Mark("child");
        co_await WaitForSeconds(0.1f);
        Mark("child-done");
    }
    Routine Parent() {
        Mark("parent");
        co_await Child();
        Mark("parent-done");
    }
    Routine Forever() {
        for (;;) {
            co_await NextFrame();
            Mark("tick");
        }
    }
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("routine broke");
    }
    Routine StopsItself() {
        Mark("before");
        StopAllCoroutines();
        co_await NextFrame();
        Mark("never");
    }
    static void DeclareCalls(CallTable& t) { t.AddRoutine("Forever", &Stepper::Forever); }
};

struct RoutineFixture : ::testing::Test {
    test::Harness h;
    Stepper* s = nullptr;
    void SetUp() override {
        h.Scene("S", [&](Runtime& rt) { s = &rt.CreateObject("A").AddComponent<Stepper>(); });
        h.Frames(1);  // frame 1 done
    }
    std::string Steps() const {
        std::string out;
        for (auto& x : s->steps) out += x + " ";
        return out;
    }
};

TEST_F(RoutineFixture, RunsAtOnceToFirstWaitThenResumesOnTheFrameTimeIsReached) {
    s->StartCoroutine(s->Seconds(0.5f));
    EXPECT_EQ(Steps(), "begin@1 ");
    // Started at t = 1/60; 0.5 s later is reached on frame 31 (t = 31/60).
    h.Frames(29);
    EXPECT_EQ(Steps(), "begin@1 ");
    h.Frames(1);
    EXPECT_EQ(Steps(), "begin@1 after@31 ");
}

TEST_F(RoutineFixture, NextFrameEndOfFrameAndPhysicsStep) {
    s->StartCoroutine(s->Frames());
    s->StartCoroutine(s->End());
    s->StartCoroutine(s->Physics());
    h.Frames(3);
    // End of frame comes in the same frame (frame 2), after the late callbacks.
    EXPECT_EQ(Steps(), "begin@1 step1@2 next@2 end@2 next@3 ");
    EXPECT_EQ(s->lateFrame, 4);
}

TEST_F(RoutineFixture, ZeroSecondsWaitsOneFrameAndTimeScaleSlowsSeconds) {
    s->StartCoroutine(s->Seconds(0));
    h.Frames(1);
    EXPECT_EQ(Steps(), "begin@1 after@2 ");
    s->steps.clear();
    h.runtime.SetTimeScale(0);
    s->StartCoroutine(s->Seconds(0.1f));
    h.Frames(20);
    EXPECT_EQ(Steps(), "begin@2 ");
    h.runtime.SetTimeScale(1);
    h.Frames(6);
    EXPECT_EQ(Steps(), "begin@2 after@28 ");
}

TEST_F(RoutineFixture, ConditionAndNestedRoutine) {
    s->StartCoroutine(s->Until());
    s->StartCoroutine(s->Parent());
    h.Frames(2);
    s->flag = true;
    h.Frames(10);
    EXPECT_EQ(Steps(), "parent@1 child@1 flag@4 child-done@7 parent-done@7 ");
}

TEST_F(RoutineFixture, StopByNameAndOnDeactivateAndDestroy) {
    s->StartCoroutine("Forever");
    s->StartCoroutine(s->Forever(), "other");
    h.Frames(1);
    EXPECT_EQ(s->steps.size(), 2u);
    s->StopCoroutine("Forever");
    h.Frames(1);
    EXPECT_EQ(s->steps.size(), 3u);
    s->gameObject().SetActive(false);
    s->gameObject().SetActive(true);
    h.Frames(2);
    EXPECT_EQ(s->steps.size(), 3u);
    EXPECT_EQ(h.runtime.waitingRoutineCount(), 0);
    // Starting on an inactive object fails with a warning.
    s->gameObject().SetActive(false);
    Coroutine c = s->StartCoroutine(s->Forever());
    EXPECT_FALSE(c.IsRunning());
    EXPECT_TRUE(h.log.Contains(LogLevel::Warning, "inactive"));
    s->gameObject().SetActive(true);
    c = s->StartCoroutine(s->Forever());
    EXPECT_TRUE(c.IsRunning());
    h.runtime.Destroy(s->gameObject());
    h.Frames(1);
    EXPECT_FALSE(c.IsRunning());
    EXPECT_EQ(h.runtime.waitingRoutineCount(), 0);
}

TEST_F(RoutineFixture, ExceptionEndsTheRoutineAndIsLogged) {
    Coroutine c = s->StartCoroutine(s->Throws(), "Throws");
    h.Frames(2);
    EXPECT_FALSE(c.IsRunning());
    EXPECT_TRUE(h.log.Contains(LogLevel::Error, "Stepper on 'A' (routine Throws): routine broke")) << h.Log();
}

TEST_F(RoutineFixture, StoppingItselfEndsAtTheNextWait) {
    Coroutine c = s->StartCoroutine(s->StopsItself());
    EXPECT_FALSE(c.IsRunning());
    h.Frames(2);
    EXPECT_EQ(Steps(), "before@1 ");
}

TEST_F(RoutineFixture, AwaitingAStartedRoutine) {
    Coroutine child = s->StartCoroutine(s->Seconds(0.05f));
    auto waiter = [](Stepper* st, Coroutine c) -> Routine {
        co_await c;
        st->Mark("waited");
    };
    s->StartCoroutine(waiter(s, child));
    h.Frames(5);
    EXPECT_EQ(Steps(), "begin@1 after@4 waited@5 ");
}

}  // namespace
}  // namespace tt
