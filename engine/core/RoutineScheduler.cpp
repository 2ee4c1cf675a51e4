/*
 * Parks coroutines at named waits and continues them from the matching phase of the runtime's
 * frame. Start takes a slot, runs the routine to its first wait, and the wait calls Schedule or
 * ScheduleSeconds, which files the slot, a ticket and the handle in a queue or heap. The Resume
 * passes take those entries out and go through Resume, which hands the slot to Free when the
 * routine ends. Entries are not removed when a routine stops; a zero serial or a changed ticket
 * marks them stale, and this must be checked before the handle is touched.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace tt {

namespace {
bool TimedLater(const auto& a, const auto& b) {
    // The standard heap keeps its greatest item in front, so "later" as the ordering puts the
    // earliest there. Equal times fall back to order: with both due at 12.5, order 3 comes out
    // before order 4.
    return a.when != b.when ? a.when > b.when : a.order > b.order;
}
}  // namespace

RoutineScheduler::RoutineScheduler(Runtime& runtime) : runtime_(runtime) {
    nextFrame_.reserve(256);
    nextFrameSpare_.reserve(256);
    secondsHeap_.reserve(256);
}

RoutineScheduler::~RoutineScheduler() {
    EndAll();
}

void RoutineScheduler::EndAll() {
    // Routine frames may hold handles and capture components: end them before the objects go.
    for (auto& r : routines_)
        if (r->serial && r->outer) {
            r->outer.destroy();
            r->outer = {};
            r->serial = 0;
        }
}

long RoutineScheduler::frame() const {
    return runtime_.time().frameCount;
}

Coroutine RoutineScheduler::Start(Component& owner, Routine routine, std::string name) {
    RoutineState* st;
    if (!freeRoutines_.empty()) {
        st = freeRoutines_.back();
        freeRoutines_.pop_back();
    } else {
        routines_.push_back(std::make_unique<RoutineState>());
        st = routines_.back().get();
    }
    st->scheduler = this;
    st->owner = &owner;
    st->name = std::move(name);
    st->outer = routine.Release();
    st->outer.promise().state = st;
    st->serial = nextSerial_++;
    st->stopRequested = false;
    st->wait = RoutineState::Wait::None;
    owner.routines_.push_back(st);
    // Made before the first resume: a routine that finishes at once has its serial set to 0 by
    // Free, and the handle must carry the serial it was started with.
    Coroutine handle(st, st->serial);
    Resume(*st, st->outer);
    return handle;
}

// The handle may belong to a nested routine while the slot belongs to the started one, so the end
// is judged by st.outer, not by h.
void RoutineScheduler::Resume(RoutineState& st, std::coroutine_handle<> h) {
    st.running = true;
    st.wait = RoutineState::Wait::None;
    h.resume();
    // Cleared before the calls to Free below, which would otherwise just note a stop request and
    // return.
    st.running = false;
    if (st.outer.done()) {
        // Reported before Free, which clears the owner and destroys the frame that holds the
        // promise.
        if (auto err = st.outer.promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& e) {
                runtime_.ReportException(
                    st.owner, "routine " + (st.name.empty() ? std::string("(unnamed)") : st.name), e.what());
            } catch (...) {
                runtime_.ReportException(st.owner, "routine " + st.name, "unknown exception");
            }
        }
        Free(st);
    } else if (st.stopRequested) {
        Free(st);
    }
}

void RoutineScheduler::Free(RoutineState& st) {
    if (!st.serial) return;
    if (st.running) {  // stopped from inside itself: end it once it yields
        st.stopRequested = true;
        return;
    }
    st.serial = 0;
    // Makes entries still queued for this slot stale, also after the slot is taken by another
    // routine.
    ++st.ticket;
    if (st.owner) std::erase(st.owner->routines_, &st);
    Routine::Handle h = st.outer;
    st.outer = {};
    st.owner = nullptr;
    st.ownCondition = nullptr;
    st.condition = nullptr;
    freeRoutines_.push_back(&st);
    // Comes last, when the slot is already free and unlinked, because those destructors may call
    // back into the scheduler.
    if (h) h.destroy();  // may run destructors of the routine's locals
}

void RoutineScheduler::Stop(Component& owner, std::string_view name) {
    bool all = name.empty();
    // "\x01" is the empty-name stop: routines started without a name.
    std::string_view match = name == "\x01" ? std::string_view() : name;
    // A copy, since Free erases from the owner's list during the loop.
    auto list = owner.routines_;
    for (RoutineState* st : list)
        if (all || st->name == match) Free(*st);
}

void RoutineScheduler::Stop(const Coroutine& routine) {
    if (routine.IsRunning()) Free(*routine.state_);
}

void RoutineScheduler::ScheduleSeconds(RoutineState& st, std::coroutine_handle<> h, float seconds,
                                       bool realtime) {
    ++st.ticket;
    st.wait = realtime ? RoutineState::Wait::Realtime : RoutineState::Wait::Seconds;
    auto& heap = realtime ? realtimeHeap_ : secondsHeap_;
    const Time& time = runtime_.time();
    double now = realtime ? time.unscaledTime : time.time;
    // A negative wait counts as zero. At time 10 a wait of 2.5 is due at 12.5, on the scaled or
    // the unscaled clock to match the heap.
    heap.push_back({now + std::max(0.0f, seconds), timedOrder_++, &st, st.ticket, h, frame()});
    std::push_heap(heap.begin(), heap.end(), [](auto& a, auto& b) { return TimedLater(a, b); });
}

void RoutineScheduler::Schedule(RoutineState& st, std::coroutine_handle<> h, RoutineState::Wait wait,
                                const std::function<bool()>* condition) {
    ++st.ticket;
    st.wait = wait;
    // The condition is kept by pointer, so the object it points to must last until the wait ends.
    st.condition = condition;
    st.queuedFrame = frame();
    QueuedEntry e{&st, st.ticket, h};
    switch (wait) {
        case RoutineState::Wait::NextFrame:
            nextFrame_.push_back(e);
            break;
        case RoutineState::Wait::EndOfFrame:
            endOfFrame_.push_back(e);
            break;
        case RoutineState::Wait::PhysicsStep:
            physicsStep_.push_back(e);
            break;
        case RoutineState::Wait::Condition:
            conditions_.push_back(e);
            break;
        default:
            break;
    }
}

void RoutineScheduler::ResumePhysicsStepWaits() {
    ResumeQueue(physicsStep_, physicsStepSpare_);
}

void RoutineScheduler::ResumeFrameWaits() {
    ResumeQueue(nextFrame_, nextFrameSpare_);
    ResumeConditions();
    ResumeTimed(secondsHeap_, runtime_.time().time);
    ResumeTimed(realtimeHeap_, runtime_.time().unscaledTime);
}

void RoutineScheduler::ResumeEndOfFrameWaits() {
    ResumeQueue(endOfFrame_, endOfFrameSpare_);
}

void RoutineScheduler::ResumeQueue(std::vector<QueuedEntry>& queue, std::vector<QueuedEntry>& spare) {
    if (queue.empty()) return;
    std::swap(queue, spare);  // waits made while resuming go to the next pass
    for (auto& e : spare)
        if (e.state->serial && e.state->ticket == e.ticket) Resume(*e.state, e.handle);
    spare.clear();
}

void RoutineScheduler::ResumeConditions() {
    if (conditions_.empty()) return;
    std::swap(conditions_, conditionsSpare_);
    for (auto& e : conditionsSpare_) {
        RoutineState& st = *e.state;
        if (!st.serial || st.ticket != e.ticket) continue;
        // A wait made in frame 7 goes back in the queue here and is first tested in frame 8.
        if (st.queuedFrame == frame()) {  // waits begun this frame are first checked next frame
            conditions_.push_back(e);
            continue;
        }
        bool holds = false;
        // A condition that fails under Guard ends its routine; one that is null or false stays
        // parked.
        bool ok =
            runtime_.Guard(st.owner, "routine condition", [&] { holds = st.condition && (*st.condition)(); });
        if (!ok)
            Free(st);
        else if (holds)
            Resume(st, e.handle);
        else
            conditions_.push_back(e);
    }
    conditionsSpare_.clear();
}

void RoutineScheduler::ResumeTimed(std::vector<TimedEntry>& heap, double now) {
    auto later = [](auto& a, auto& b) { return TimedLater(a, b); };
    while (!heap.empty() && heap.front().when <= now) {
        std::pop_heap(heap.begin(), heap.end(), later);
        TimedEntry e = heap.back();
        heap.pop_back();
        if (!e.state->serial || e.state->ticket != e.ticket) continue;
        if (e.queuedFrame == frame()) {  // a zero wait begun this frame ends next frame
            // Set aside, not pushed straight back: still due, it would return to the front and
            // this loop would not end.
            timedCarry_.push_back(e);
            continue;
        }
        Resume(*e.state, e.handle);
    }
    for (auto& e : timedCarry_) {
        heap.push_back(e);
        std::push_heap(heap.begin(), heap.end(), later);
    }
    timedCarry_.clear();
}

// Counts slots in use, so a routine that is running at the moment is included.
int RoutineScheduler::waitingCount() const {
    int n = 0;
    for (auto& r : routines_)
        if (r->serial) ++n;
    return n;
}

}  // namespace tt
