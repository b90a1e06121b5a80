#pragma once
// Timed routines: C++20 coroutines owned by a behaviour.
//
//   Routine Blink() {
//       for (;;) { Toggle(); co_await WaitSeconds{0.5f}; }
//   }
//   StartRoutine(Blink());
//
// A started routine runs at once up to its first co_await. It can wait game seconds
// (WaitSeconds; 0 or less waits one frame), one frame (WaitFrame), a condition polled once a
// frame (WaitUntil), or another routine (co_await a RoutineId). Routines resume after the
// frame's Update calls. They end when their body returns, when stopped, or when their owner
// is destroyed or hidden; a routine that stops itself (or hides its owner) is torn down only
// after it suspends, never while it runs.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace easel {

struct WaitSeconds {
    float seconds = 0;
};
struct WaitFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

// Names a started routine; 0 is none. Ids are never reused, so a stale id is harmless.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(RoutineId, RoutineId) = default;
};

enum class WaitKind { None, Seconds, Frame, Until, Routine };

class Routine {
public:
    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        double resumeAt = 0;           // game time for WaitSeconds
        std::int64_t resumeFrame = 0;  // frame for WaitFrame
        std::function<bool()> until;
        RoutineId waitFor;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitFrame);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(RoutineId id);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

}  // namespace easel
