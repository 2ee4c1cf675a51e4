#include "engine/core/Routine.h"

#include "engine/core/Runtime.h"

namespace tt {

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
    child.promise().state = parent.promise().state;
    child.promise().continuation = parent;
    return child;  // run the child at once, inside the parent's slot
}

bool Coroutine::IsRunning() const {
    return state_ && state_->serial == serial_;
}

void Coroutine::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    auto* st = h.promise().state;
    // The condition lives in the awaiting routine's slot while it waits.
    st->ownCondition = [s = state_, serial = serial_] { return s->serial != serial; };
    st->runtime->Schedule(*st, h, RoutineState::Wait::Condition, &st->ownCondition);
}

void WaitForSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    auto* st = h.promise().state;
    st->runtime->ScheduleSeconds(*st, h, seconds, false);
}
void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    auto* st = h.promise().state;
    st->runtime->ScheduleSeconds(*st, h, seconds, true);
}
void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    auto* st = h.promise().state;
    st->runtime->Schedule(*st, h, RoutineState::Wait::NextFrame);
}
void EndOfFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    auto* st = h.promise().state;
    st->runtime->Schedule(*st, h, RoutineState::Wait::EndOfFrame);
}
void NextPhysicsStep::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    auto* st = h.promise().state;
    st->runtime->Schedule(*st, h, RoutineState::Wait::PhysicsStep);
}
void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    auto* st = h.promise().state;
    st->runtime->Schedule(*st, h, RoutineState::Wait::Condition, &condition);
}

}  // namespace tt
