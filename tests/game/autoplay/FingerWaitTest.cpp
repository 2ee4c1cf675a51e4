#include <gtest/gtest.h>

#include "engine/core/Ref.h"
#include "engine/input/ScriptedPointer.h"
#include "game/autoplay/Finger.h"
#include "support/Harness.h"

namespace tt {
namespace {

// Runs one wait of the finger in a routine and tells how it ended and on which frame.
class Waiter : public Behaviour<Waiter> {
  public:
    autoplay::Finger* finger = nullptr;
    std::string outcome;
    long frame = -1;

    Routine Wait(std::function<bool()> ready, double seconds, bool quiet) {
        try {
            const bool held = quiet ? co_await finger->WaitAtMost(std::move(ready), seconds, "the lid")
                                    : co_await finger->WaitFor(std::move(ready), seconds, "the lid");
            outcome = held ? "held" : "ran out";
        } catch (const autoplay::WaitFault& e) {
            outcome = std::string("fault: ") + e.what();
        }
        frame = runtime().time().frameCount;
    }
};

struct FingerWait : ::testing::Test {
    test::Harness h;
    EngineSystems systems = h.InstallStandardSystems();
    autoplay::Finger finger{h.runtime, std::make_shared<ScriptedPointer>(*systems.input)};
    Waiter* waiter = nullptr;
    int calls = 0;

    void SetUp() override {
        h.Scene("S", [&](Runtime& rt) { waiter = &rt.CreateObject("A").AddComponent<Waiter>(); });
        waiter->finger = &finger;
        h.Frames(1);  // frame 1 done
    }
    // Holds or throws from the given call on.
    std::function<bool()> From(int call, std::function<bool()> then) {
        return [this, call, then] { return ++calls >= call && then(); };
    }
};

TEST_F(FingerWait, AnExceptionWhileWaitingIsAFaultNamingTheWaitNotARunOut) {
    waiter->StartCoroutine(waiter->Wait(
        From(3, []() -> bool { throw MissingReference("MissingReference: the lid is gone"); }), 5, false));
    h.Frames(5);
    EXPECT_EQ(waiter->outcome, "fault: while waiting for the lid: MissingReference: the lid is gone");
    EXPECT_EQ(waiter->frame, 3);  // checked at once on frame 1, then on frames 2 and 3
    // It reached the routine that waited: neither the scheduler's guard nor the stuck note saw it.
    EXPECT_FALSE(h.log.Contains(LogLevel::Error, "lid")) << h.Log();
    EXPECT_FALSE(h.log.Contains(LogLevel::Warning, "stuck")) << h.Log();
    EXPECT_EQ(h.runtime.waitingRoutineCount(), 0);
}

TEST_F(FingerWait, ARunOutWaitIsFalseAndNotedAsStuckUnlessItMayRunOut) {
    struct Case {
        bool quiet;
        const char* stuck;  // the note kept for the patient's report
    };
    for (Case c : {Case{true, ""}, Case{false, "the lid (after 0.1 s)"}}) {
        const bool noted = *c.stuck != 0;
        waiter->outcome.clear();
        h.log.Clear();
        waiter->StartCoroutine(waiter->Wait([] { return false; }, 0.1, c.quiet));
        h.Frames(10);
        EXPECT_EQ(waiter->outcome, "ran out") << c.quiet;
        EXPECT_EQ(h.log.Contains(LogLevel::Warning, "autoplay: stuck: the lid (after 0.1 s)"), noted)
            << c.quiet << h.Log();
        EXPECT_EQ(finger.lastStuck(), c.stuck);
    }
}

TEST_F(FingerWait, AConditionThatComesTrueEndsTheWaitOnThatFrame) {
    waiter->StartCoroutine(waiter->Wait(From(4, [] { return true; }), 5, false));
    h.Frames(5);
    EXPECT_EQ(waiter->outcome, "held");
    EXPECT_EQ(waiter->frame, 4);
}

}  // namespace
}  // namespace tt
