#pragma once
// Routines: coroutines that wait a frame, game seconds, real seconds or a condition.
//
//   engine::Routine Blink(Light& l) {
//     co_await engine::WaitSeconds{0.5F};
//     l.on = false;
//   }
//   component.StartRoutine(Blink(light));
//
// A routine runs at once up to its first wait; the engine resumes it once per frame, after
// the frame step, when its wait is over. Game seconds follow the time scale, so a time
// scale of 0 holds such a routine; real seconds do not. A routine belongs to the component
// that started it and is stopped when that component is disabled or destroyed.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

enum class WaitKind : std::uint8_t { None, NextFrame, GameSeconds, RealSeconds, Until };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double amount = 0;        // seconds asked for
  double target = 0;        // absolute time it ends, set when the wait is first seen
  std::uint64_t frame = 0;  // frame in which the wait began
  bool armed = false;
  std::function<bool()> until;
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  bool Done() const { return !handle_ || handle_.done(); }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

namespace detail {
template <WaitKind K>
struct TimedWait {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitState{K, seconds, 0, 0, false, {}};
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitState{WaitKind::NextFrame, 0, 0, 0, false, {}};
  }
  void await_resume() const noexcept {}
};
using WaitSeconds = detail::TimedWait<WaitKind::GameSeconds>;
using WaitRealSeconds = detail::TimedWait<WaitKind::RealSeconds>;
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    h.promise().wait = WaitState{WaitKind::Until, 0, 0, 0, false, condition};
  }
  void await_resume() const noexcept {}
};

// Identifies a started routine so that its owner can stop it.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

}  // namespace engine
