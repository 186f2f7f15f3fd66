// Waiting routines as C++20 coroutines.
//
//   engine::routine blink(engine::ref<lamp> self) {
//     co_await engine::wait_seconds(0.5f);
//     if (!self) co_return;   // re-check handles after every wait
//     ...
//   }
//   world.start_routine(this, blink(this));
//
// A routine runs at once up to its first wait; afterwards the world resumes it
// in step 5 of a frame, in the order routines were started, never in the same
// frame its wait began. It dies unresumed with its owner.
//
// Review rules (the compiler does not check them): take coroutine parameters by
// value, never by reference; no capturing lambda coroutines; never co_await in
// the same expression as a capturing lambda (build the lambda first).
#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>

namespace engine {

enum class wait_kind { none, game_time, real_time, next_frame, until };

struct wait_state {
  wait_kind kind = wait_kind::none;
  double until = 0.0;
  std::function<bool()> pred;
  std::uint64_t set_frame = 0;
};

class routine {
public:
  struct promise_type {
    wait_state wait;
    routine get_return_object() { return routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
  using handle = std::coroutine_handle<promise_type>;

  routine() = default;
  explicit routine(handle h) : h_(h) {}
  routine(routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  routine& operator=(routine&& o) noexcept;
  routine(const routine&) = delete;
  routine& operator=(const routine&) = delete;
  ~routine();

  // Hands the coroutine to the scheduler.
  handle release() {
    handle h = h_;
    h_ = {};
    return h;
  }

private:
  handle h_;
};

// Waits `seconds` of game time (held while the time scale is 0).
struct wait_seconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(routine::handle h) const;
  void await_resume() const noexcept {}
};

// Waits `seconds` of real time, whatever the time scale.
struct wait_realtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(routine::handle h) const;
  void await_resume() const noexcept {}
};

struct next_frame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(routine::handle h) const;
  void await_resume() const noexcept {}
};

// Waits until `pred` is true, tested once per frame.
struct wait_until {
  std::function<bool()> pred;
  bool await_ready() const noexcept { return false; }
  void await_suspend(routine::handle h) const;
  void await_resume() const noexcept {}
};

using routine_id = std::uint64_t;

}  // namespace engine
