#pragma once
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace tt {

class Runtime;
class RoutineScheduler;
class Component;
struct RoutineState;

// What the frame of every routine carries: the slot it runs in, the routine awaiting it and how it
// ended. Routines of any result type share it, so every wait works in all of them.
struct RoutinePromise {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;  // the routine awaiting this one, if any
    std::exception_ptr error;

    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto next = h.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <class P>
concept RoutinePromiseType = std::derived_from<P, RoutinePromise>;

namespace routine_detail {

template <class Owner, class T>
struct Promise : RoutinePromise {
    std::optional<T> value;
    Owner get_return_object() { return Owner(std::coroutine_handle<Promise>::from_promise(*this)); }
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
};
template <class Owner>
struct Promise<Owner, void> : RoutinePromise {
    Owner get_return_object() { return Owner(std::coroutine_handle<Promise>::from_promise(*this)); }
    void return_void() noexcept {}
};

// Owns a routine's frame until it is started or awaited; awaiting it runs it inside the awaiting
// routine's slot and continues with its result when it ends, or rethrows what ended it.
template <class Owner, class T>
class Frame {
  public:
    using promise_type = Promise<Owner, T>;
    using Handle = std::coroutine_handle<promise_type>;

    Frame() = default;
    explicit Frame(Handle h) : handle_(h) {}
    Frame(Frame&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Frame& operator=(Frame&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    ~Frame() { Reset(); }

    bool valid() const { return bool(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <RoutinePromiseType P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            child.promise().state = parent.promise().state;
            child.promise().continuation = parent;
            return child;  // run the child at once, inside the parent's slot
        }
        T await_resume() const {
            if constexpr (std::is_void_v<T>) {
                if (child && child.promise().error) std::rethrow_exception(child.promise().error);
            } else {
                if (!child) throw std::logic_error("awaited a routine that has no frame");
                if (child.promise().error) std::rethrow_exception(child.promise().error);
                return std::move(*child.promise().value);
            }
        }
    };
    Awaiter operator co_await() & noexcept { return {handle_}; }
    Awaiter operator co_await() && noexcept { return {handle_}; }

  private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

}  // namespace routine_detail

// A time-sliced routine: a C++20 coroutine owned by a component and resumed by the runtime at the
// frame phase its current wait names. It runs at once up to its first wait when started.
//
//   Routine Blink() {
//       co_await WaitForSeconds(0.5f);
//       co_await NextFrame();
//       co_await Other();                  // runs another routine and waits for it
//       bool seen = co_await LookAround();  // a Task<bool>: waits for it and takes its result
//   }
class Routine : public routine_detail::Frame<Routine, void> {
  public:
    using Frame::Frame;
};

// A routine with a result, run by awaiting it from another routine (never started on its own):
//
//   Task<bool> Arrive() { co_await WaitForSeconds(1); co_return true; }
//
// It waits like any routine and is stopped with the routine awaiting it. An exception that ends it
// is rethrown at the co_await; there is no result then.
template <class T>
class [[nodiscard]] Task : public routine_detail::Frame<Task<T>, T> {
  public:
    using routine_detail::Frame<Task<T>, T>::Frame;
};

// Waits, used with co_await inside a routine. Each parks the routine in its slot at the phase it
// names; Park is the only part a wait writes.
template <class W>
struct RoutineWait {
    bool await_ready() const noexcept { return false; }
    template <RoutinePromiseType P>
    void await_suspend(std::coroutine_handle<P> h) {
        static_cast<W&>(*this).Park(*h.promise().state, h);
    }
    void await_resume() const noexcept {}
};

// A started routine, to ask whether it still runs or to stop it; empty when the start failed.
class Coroutine {
  public:
    Coroutine() = default;
    bool IsRunning() const;
    explicit operator bool() const { return state_ != nullptr; }

    // Awaiting a started routine waits until it has ended.
    bool await_ready() const { return !IsRunning(); }
    template <RoutinePromiseType P>
    void await_suspend(std::coroutine_handle<P> h) const {
        Park(*h.promise().state, h);
    }
    void await_resume() const {}

  private:
    friend class RoutineScheduler;
    void Park(RoutineState& awaiting, std::coroutine_handle<> h) const;
    Coroutine(RoutineState* state, std::uint64_t serial) : state_(state), serial_(serial) {}
    RoutineState* state_ = nullptr;
    std::uint64_t serial_ = 0;
};

struct WaitForSeconds : RoutineWait<WaitForSeconds> {  // scaled game time
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    void Park(RoutineState& st, std::coroutine_handle<> h) const;
};
struct WaitForSecondsRealtime : RoutineWait<WaitForSecondsRealtime> {  // unscaled time
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    void Park(RoutineState& st, std::coroutine_handle<> h) const;
};
struct NextFrame : RoutineWait<NextFrame> {
    void Park(RoutineState& st, std::coroutine_handle<> h) const;
};
struct EndOfFrame : RoutineWait<EndOfFrame> {
    void Park(RoutineState& st, std::coroutine_handle<> h) const;
};
struct NextPhysicsStep : RoutineWait<NextPhysicsStep> {
    void Park(RoutineState& st, std::coroutine_handle<> h) const;
};
// Checked once a frame, after the per-frame callbacks; continues in the first frame it holds.
struct WaitUntil : RoutineWait<WaitUntil> {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    void Park(RoutineState& st, std::coroutine_handle<> h) const;
};
struct WaitWhile : WaitUntil {
    explicit WaitWhile(std::function<bool()> c) : WaitUntil([c = std::move(c)] { return !c(); }) {}
};

}  // namespace tt
