#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"

namespace tt {

// The slot of one started routine and of the routines it awaits, which run inside it.
struct RoutineState {
    enum class Wait { None, Seconds, Realtime, NextFrame, EndOfFrame, PhysicsStep, Condition };
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    std::string name;
    Routine::Handle outer;     // the started routine; owns nested ones through its frame
    std::uint64_t serial = 0;  // 0 when the slot is free
    std::uint32_t ticket = 0;  // changes with every wait, so stale queue entries are skipped
    Wait wait = Wait::None;
    const std::function<bool()>* condition = nullptr;
    long queuedFrame = 0;
    bool running = false;
    bool stopRequested = false;
    std::function<bool()> ownCondition;  // for waits that have no condition object of their own
};

// Runs the routines of every component: starts them, parks each at the wait it names and continues
// it when the runtime's frame reaches that wait's phase. The runtime owns one and calls its passes in
// frame order; waits made during a pass are seen by the next one.
class RoutineScheduler {
  public:
    explicit RoutineScheduler(Runtime& runtime);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait. The owner must be able to run it (active, not
    // being destroyed); the runtime checks that.
    Coroutine Start(Component& owner, Routine routine, std::string name);
    // Empty name: every routine of the owner; "\x01": those started without a name.
    void Stop(Component& owner, std::string_view name);
    void Stop(const Coroutine& routine);
    // Ends every routine frame without resuming it (the runtime going away, before its objects).
    void EndAll();
    int waitingCount() const;

    // Used by the waits.
    void ScheduleSeconds(RoutineState& state, std::coroutine_handle<> h, float seconds, bool realtime);
    void Schedule(RoutineState& state, std::coroutine_handle<> h, RoutineState::Wait wait,
                  const std::function<bool()>* condition = nullptr);

    // The frame's phases.
    void ResumePhysicsStepWaits();
    // After the per-frame callbacks: next frame, then conditions, then scaled and unscaled seconds.
    void ResumeFrameWaits();
    void ResumeEndOfFrameWaits();

  private:
    struct TimedEntry {
        double when;
        std::uint64_t order;
        RoutineState* state;
        std::uint32_t ticket;
        std::coroutine_handle<> handle;
        long queuedFrame;
    };
    struct QueuedEntry {
        RoutineState* state;
        std::uint32_t ticket;
        std::coroutine_handle<> handle;
    };

    long frame() const;
    void ResumeQueue(std::vector<QueuedEntry>& queue, std::vector<QueuedEntry>& spare);
    void ResumeTimed(std::vector<TimedEntry>& heap, double now);
    void ResumeConditions();
    void Resume(RoutineState& state, std::coroutine_handle<> h);
    void Free(RoutineState& state);

    Runtime& runtime_;
    std::vector<std::unique_ptr<RoutineState>> routines_;
    std::vector<RoutineState*> freeRoutines_;
    std::uint64_t nextSerial_ = 1;
    std::uint64_t timedOrder_ = 0;
    std::vector<TimedEntry> secondsHeap_, realtimeHeap_, timedCarry_;
    std::vector<QueuedEntry> nextFrame_, nextFrameSpare_, endOfFrame_, endOfFrameSpare_, physicsStep_,
        physicsStepSpare_, conditions_, conditionsSpare_;
};

}  // namespace tt
