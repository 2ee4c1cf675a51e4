/*
 * Tests coroutines by the frame on which their steps run. Stepper holds the routines and tasks,
 * and its Mark writes a label with the current frame number, so a run reads as a string such as
 * "begin@1 after@31 ". The fixture builds one object and steps one frame; a routine started first
 * thing in a test therefore begins on frame 1, and Frames then resumes what is waiting. A Routine
 * is started on a component, while a Task hands a result to the coroutine awaiting it. Timing,
 * nesting, stopping, exceptions and the release of coroutine frames are covered.
 */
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
    // Child runs at once up to its own wait, in the same frame as the first mark, and Parent goes
    // on in the frame where Child ends.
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
        // Does not cut the routine off here: it ends at the co_await below, so statements in
        // between would still run.
        StopAllCoroutines();
        co_await NextFrame();
        Mark("never");
    }
    static void DeclareCalls(CallTable& t) { t.AddRoutine("Forever", &Stepper::Forever); }

    // Routines with a result.
    Task<int> CountFrames(int n) {
        for (int i = 0; i < n; ++i) co_await NextFrame();
        co_return n;
    }
    Task<std::unique_ptr<std::string>> Named(std::string what) {
        co_await WaitForSeconds(0.05f);
        co_return std::make_unique<std::string>(what);
    }
    // Gives 1 + 2 + 1 = 4, the last 1 being the length of "x". The move-only pointer from Named
    // shows that a result need not be copyable.
    Task<int> Sum() {
        const int a = co_await CountFrames(1);
        const int b = co_await CountFrames(2);
        auto name = co_await Named("x");
        co_return a + b + int(name->size());
    }
    Routine TakesSum() { Mark("sum" + std::to_string(co_await Sum())); }
    Task<int> ThrowsAfterAFrame(const char* what) {
        co_await NextFrame();
        throw std::runtime_error(what);
    }
    Task<int> PassesOn() { co_return 1 + co_await ThrowsAfterAFrame("deep"); }
    Routine CatchesFromTask() {
        try {
            co_await PassesOn();
            Mark("no");
        } catch (const std::exception& e) {
            Mark(std::string("caught-") + e.what());
        }
        // The routine goes on waiting as usual after catching.
        co_await NextFrame();
        Mark("on");
    }
    Routine LeavesTaskErrorToTheGuard() {
        Mark("start");
        co_await ThrowsAfterAFrame("unhandled");
        Mark("never");
    }
    // Counts the frames holding one that were destroyed.
    std::shared_ptr<int> gone = std::make_shared<int>(0);
    struct Sentinel {
        std::shared_ptr<int> gone;
        ~Sentinel() { ++*gone; }
    };
    Task<bool> WaitsForever() {
        // Lives in the coroutine frame, and as the wait below has no end, its destructor runs when
        // the frame itself is destroyed. It is built in place, so no temporary adds to the count.
        Sentinel sentinel{gone};
        co_await WaitUntil([] { return false; });
        co_return true;
    }
    Routine AwaitsForever() {
        const bool r = co_await WaitsForever();
        Mark(r ? "true" : "false");
    }
    // Every kind of wait, each done once from inside a task.
    Task<std::string> EveryWait() {
        co_await WaitForSeconds(0.05f);
        Mark("seconds");
        co_await WaitForSecondsRealtime(0.05f);
        Mark("realtime");
        co_await NextFrame();
        Mark("frame");
        co_await EndOfFrame();
        Mark("end");
        co_await NextPhysicsStep();
        Mark("step");
        co_await WaitUntil([this] { return flag; });
        Mark("until");
        // Passes while flag is true, like the wait before it, so one value set before the start
        // lets both through.
        co_await WaitWhile([this] { return !flag; });
        Mark("while");
        co_await Child();
        co_return "done";
    }
    Routine EveryWaitInARoutine() {
        co_await WaitForSeconds(0.05f);
        Mark("seconds");
        co_await WaitForSecondsRealtime(0.05f);
        Mark("realtime");
        co_await NextFrame();
        Mark("frame");
        co_await EndOfFrame();
        Mark("end");
        co_await NextPhysicsStep();
        Mark("step");
        co_await WaitUntil([this] { return flag; });
        Mark("until");
        co_await WaitWhile([this] { return !flag; });
        Mark("while");
        co_await Child();
    }
    Routine TakesEveryWait() { Mark(co_await EveryWait()); }
};

struct RoutineFixture : ::testing::Test {
    test::Harness h;
    Stepper* s = nullptr;
    void SetUp() override {
        h.Scene("S", [&](Runtime& rt) { s = &rt.CreateObject("A").AddComponent<Stepper>(); });
        // Takes the clock to t = 1/60 s, from which the expected frame numbers are counted.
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
    // The phase decides the order within frame 2, not the order of starting: physics step, then
    // next frame, then end of frame.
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
    // The 20 frames at time scale 0 add no scaled time. From frame 22 the 0.1 s then take 6
    // frames, which gives frame 28.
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
    // flag is set after frame 3 and seen on frame 4. Child's 0.1 s from frame 1 end on frame 7,
    // where Parent goes on too, without an extra frame.
    EXPECT_EQ(Steps(), "parent@1 child@1 flag@4 child-done@7 parent-done@7 ");
}

TEST_F(RoutineFixture, StopByNameAndOnDeactivateAndDestroy) {
    s->StartCoroutine("Forever");
    s->StartCoroutine(s->Forever(), "other");
    h.Frames(1);
    EXPECT_EQ(s->steps.size(), 2u);
    s->StopCoroutine("Forever");
    h.Frames(1);
    // Stopping by name ends the routine started as "Forever"; the same one started as "other"
    // ticks on, so 2 + 1 = 3.
    EXPECT_EQ(s->steps.size(), 3u);
    // Deactivating ends the routines for good: after reactivation there are no more ticks.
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
    // Takes effect during the next frame, after which s must not be used; the Coroutine handle can
    // still be asked.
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
    // The Stepper and the child come in as parameters, which are copied into the coroutine frame;
    // captures would stay in the lambda object.
    auto waiter = [](Stepper* st, Coroutine c) -> Routine {
        co_await c;
        st->Mark("waited");
    };
    s->StartCoroutine(waiter(s, child));
    h.Frames(5);
    // The 0.05 s end on frame 4, but a wait on a started Coroutine resumes one frame later, unlike
    // awaiting a Routine directly as Parent does.
    EXPECT_EQ(Steps(), "begin@1 after@4 waited@5 ");
}

TEST_F(RoutineFixture, TaskResultsArePassedUpThroughNestedTasksWithoutExtraFrames) {
    s->StartCoroutine(s->TakesSum());
    // 1 + 2 frames, then 0.05 s from frame 4 (reached on frame 7); the results come up in that frame.
    h.Frames(5);
    EXPECT_EQ(Steps(), "");
    h.Frames(1);
    EXPECT_EQ(Steps(), "sum4@7 ");
    EXPECT_EQ(h.runtime.waitingRoutineCount(), 0);
}

TEST_F(RoutineFixture, EveryWaitInsideATaskResumesWhereItWouldInARoutine) {
    // Resets the steps, sets flag and gives the run 30 frames, so the second run begins exactly 30
    // frames after the first. The count of 0 shows that the run ended within them.
    auto run = [&](auto start) {
        s->steps.clear();
        s->flag = true;
        start();
        h.Frames(30);
        std::string out = Steps();
        EXPECT_EQ(h.runtime.waitingRoutineCount(), 0) << out;
        return out;
    };
    const std::string inRoutine = run([&] { s->StartCoroutine(s->EveryWaitInARoutine()); });
    const std::string inTask = run([&] { s->StartCoroutine(s->TakesEveryWait()); });
    // Same phases and the same frames counted from each start (30 frames apart).
    auto shifted = [](std::string steps, int by) {
        std::string out, word;
        // Goes one past the end so that a last word with no space after it is written too. Shifted
        // by 30, "seconds@34" becomes "seconds@4".
        for (std::size_t i = 0; i <= steps.size(); ++i) {
            if (i < steps.size() && steps[i] != ' ') {
                word += steps[i];
                continue;
            }
            if (word.empty()) continue;
            const auto at = word.find('@');
            out += word.substr(0, at + 1) + std::to_string(std::stoi(word.substr(at + 1)) - by) + " ";
            word.clear();
        }
        return out;
    };
    // The task run has one step more, its result, marked on the same frame as the last step before
    // it. The substr takes that frame number together with its trailing space.
    EXPECT_EQ(shifted(inTask, 30), inRoutine + "done@" + inRoutine.substr(inRoutine.rfind('@') + 1));
}

TEST_F(RoutineFixture, AnExceptionInATaskIsRethrownAtTheAwaitOrLoggedWhenNobodyCatchesIt) {
    s->StartCoroutine(s->CatchesFromTask(), "Catches");
    h.Frames(3);
    EXPECT_EQ(Steps(), "caught-deep@2 on@3 ");
    EXPECT_FALSE(h.log.Contains(LogLevel::Error, "deep")) << h.Log();

    s->steps.clear();
    Coroutine c = s->StartCoroutine(s->LeavesTaskErrorToTheGuard(), "Leaves");
    h.Frames(2);
    EXPECT_FALSE(c.IsRunning());
    EXPECT_EQ(Steps(), "start@4 ");
    EXPECT_TRUE(h.log.Contains(LogLevel::Error, "Stepper on 'A' (routine Leaves): unhandled")) << h.Log();
    EXPECT_EQ(h.runtime.waitingRoutineCount(), 0);
}

TEST_F(RoutineFixture, AnAwaitedTaskStopsWithItsRoutine) {
    // Stopped by name, by deactivating the object and by destroying it: the task's frame goes with
    // the routine awaiting it, and neither continues.
    const std::vector<std::function<void()>> stops = {
        [&] { s->StopCoroutine("Awaits"); },
        [&] { s->gameObject().SetActive(false); },
        [&] { h.runtime.Destroy(s->gameObject()); },
    };
    // Copied here because the last stop destroys the Stepper that holds the other pointer.
    std::shared_ptr<int> gone = s->gone;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        Coroutine c = s->StartCoroutine(s->AwaitsForever(), "Awaits");
        h.Frames(2);
        ASSERT_TRUE(c.IsRunning()) << i;
        stops[i]();
        // Destroy takes effect at the end of a frame, so this frame has to pass before the checks.
        h.Frames(1);
        EXPECT_FALSE(c.IsRunning()) << i;
        EXPECT_EQ(h.runtime.waitingRoutineCount(), 0) << i;
        EXPECT_EQ(*gone, int(i) + 1);
        // s is gone after the last stop, which is why Destroy must stay last in the list. After
        // the second stop the object has to be active again, or the next StartCoroutine would
        // fail.
        if (i + 1 < stops.size()) {
            EXPECT_EQ(Steps(), "") << i;
            s->gameObject().SetActive(true);
        }
    }
}

}  // namespace
}  // namespace tt
