// Coroutines on C++20 coroutines: a routine yields waits and the world resumes it on its host component.
//
//   Coroutine Routine() {
//       co_yield nullptr;                      // next frame
//       co_yield WaitForSeconds(0.8f);         // scaled time; never ends while the time scale is 0
//       co_yield WaitForSecondsRealtime(1.0f); // unscaled time
//       co_yield WaitForEndOfFrame();          // after LateUpdate of this frame, FIFO
//       co_yield WaitUntil([&] { return ready; });
//       co_yield Other();                      // starts Other on the same host and waits for it
//   }
//
// GCC 12 destroys the captures of a temporary lambda inside a co_yield expression twice: capture only
// trivially destructible things there (this, references, raw pointers), or build the wait outside
// the co_yield (a named local moved in, or a function returning it).
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/coroutine/frame_pool.h"

namespace quorvel {

class Behaviour;
struct RoutineState;

struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
};
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
};
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};

// What a suspended routine waits for; read by the world's scheduler.
struct WaitSpec {
    enum class Kind { NextFrame, Seconds, RealSeconds, EndOfFrame, FixedUpdate, Until, While, Routine };
    Kind kind = Kind::NextFrame;
    double until = 0.0;  // a time on the scaled or unscaled clock
    std::function<bool()> predicate;
    std::shared_ptr<RoutineState> routine;
};

class Coroutine;

// A started routine. Empty when the routine was never started or its host was gone.
class CoroutineHandle {
  public:
    CoroutineHandle() = default;
    explicit CoroutineHandle(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}
    bool IsRunning() const;
    bool IsDone() const { return !IsRunning(); }
    explicit operator bool() const { return static_cast<bool>(state_); }
    const std::shared_ptr<RoutineState>& state() const { return state_; }
    bool operator==(const CoroutineHandle& other) const { return state_ == other.state_; }

  private:
    std::shared_ptr<RoutineState> state_;
};

class Coroutine {
  public:
    struct promise_type {
        WaitSpec wait;
        RoutineState* state = nullptr;  // set when started
        std::exception_ptr error;
        bool pendingChild = false;  // a nested Coroutine to start when we suspend
        std::coroutine_handle<promise_type> child;

        // Frames come from the pool: a routine started every beat allocates nothing once warm.
        static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { FramePool::Free(frame, size); }

        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always yield_value(std::nullptr_t) {
            wait = WaitSpec{};
            return {};
        }
        std::suspend_always yield_value(WaitForSeconds w) {
            wait = WaitSpec{WaitSpec::Kind::Seconds, w.seconds, {}, {}};
            return {};
        }
        std::suspend_always yield_value(WaitForSecondsRealtime w) {
            wait = WaitSpec{WaitSpec::Kind::RealSeconds, w.seconds, {}, {}};
            return {};
        }
        std::suspend_always yield_value(WaitForEndOfFrame) {
            wait = WaitSpec{WaitSpec::Kind::EndOfFrame, 0.0, {}, {}};
            return {};
        }
        std::suspend_always yield_value(WaitForFixedUpdate) {
            wait = WaitSpec{WaitSpec::Kind::FixedUpdate, 0.0, {}, {}};
            return {};
        }
        std::suspend_always yield_value(WaitUntil w) {
            wait = WaitSpec{WaitSpec::Kind::Until, 0.0, std::move(w.predicate), {}};
            return {};
        }
        std::suspend_always yield_value(WaitWhile w) {
            wait = WaitSpec{WaitSpec::Kind::While, 0.0, std::move(w.predicate), {}};
            return {};
        }
        std::suspend_always yield_value(CoroutineHandle h) {
            wait = WaitSpec{WaitSpec::Kind::Routine, 0.0, {}, h.state()};
            return {};
        }
        std::suspend_always yield_value(Coroutine&& nested);
    };

    Coroutine() = default;
    explicit Coroutine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Coroutine(Coroutine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() {
        if (handle_) handle_.destroy();
    }

    // Hands the frame over to the scheduler.
    std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

  private:
    std::coroutine_handle<promise_type> handle_;
};

inline std::suspend_always Coroutine::promise_type::yield_value(Coroutine&& nested) {
    wait = WaitSpec{WaitSpec::Kind::Routine, 0.0, {}, {}};
    pendingChild = true;
    child = nested.Release();
    return {};
}

// Scheduler-side record of one started routine.
struct RoutineState {
    enum class Status { Suspended, Running, Done, Stopped };
    std::coroutine_handle<Coroutine::promise_type> handle;
    std::weak_ptr<Behaviour> host;
    Behaviour* hostRaw = nullptr;
    Status status = Status::Suspended;
    long long yieldFrame = 0;
    bool inEndOfFrameQueue = false;
    std::string_view name;  // set when started by name: what StopCoroutine(name) matches

    bool alive() const { return status == Status::Suspended || status == Status::Running; }
    ~RoutineState() {
        if (handle) handle.destroy();
    }
};

inline bool CoroutineHandle::IsRunning() const {
    return state_ && state_->alive();
}

}  // namespace quorvel
