/*
 * Connects each kind of wait to the scheduler: co_await hands over the routine's slot and its
 * suspended handle, and the wait files them under the phase or time that should resume it.
 */
#include "engine/core/Routine.h"

#include "engine/core/RoutineScheduler.h"

namespace tt {

bool Coroutine::IsRunning() const {
    // The serial tells this run from a later one in the same slot.
    return state_ && state_->serial == serial_;
}

void Coroutine::Park(RoutineState& st, std::coroutine_handle<> h) const {
    // The condition lives in the awaiting routine's slot while it waits.
    st.ownCondition = [s = state_, serial = serial_] { return s->serial != serial; };
    st.scheduler->Schedule(st, h, RoutineState::Wait::Condition, &st.ownCondition);
}

void WaitForSeconds::Park(RoutineState& st, std::coroutine_handle<> h) const {
    st.scheduler->ScheduleSeconds(st, h, seconds, false);
}
void WaitForSecondsRealtime::Park(RoutineState& st, std::coroutine_handle<> h) const {
    st.scheduler->ScheduleSeconds(st, h, seconds, true);
}
void NextFrame::Park(RoutineState& st, std::coroutine_handle<> h) const {
    st.scheduler->Schedule(st, h, RoutineState::Wait::NextFrame);
}
void EndOfFrame::Park(RoutineState& st, std::coroutine_handle<> h) const {
    st.scheduler->Schedule(st, h, RoutineState::Wait::EndOfFrame);
}
void NextPhysicsStep::Park(RoutineState& st, std::coroutine_handle<> h) const {
    st.scheduler->Schedule(st, h, RoutineState::Wait::PhysicsStep);
}
void WaitUntil::Park(RoutineState& st, std::coroutine_handle<> h) const {
    // Passing a pointer works because the awaited object lives in the suspended coroutine's frame
    // until it resumes.
    st.scheduler->Schedule(st, h, RoutineState::Wait::Condition, &condition);
}

}  // namespace tt
