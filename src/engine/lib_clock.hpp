// Time spent inside the physics and navigation libraries, for benchmarks that
// split a frame into our own work and the libraries' work. Off by default: a
// normal run pays one well-predicted branch per timed call.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>

namespace engine::lib_clock {

// A navigation scan may run on a worker thread: each thread keeps its own sum,
// and a benchmark reads the main thread's.
inline std::atomic<bool> on{false};              // take readings at all
inline thread_local std::uint64_t total_ns = 0;  // summed over every outermost timed call
inline thread_local int depth_ = 0;              // nested calls are counted once

inline void start(bool enabled) { on.store(enabled, std::memory_order_relaxed); }
inline void reset() { total_ns = 0; }

// Times its own lifetime when the clock is on; nested scopes add nothing.
class scope {
public:
  scope() noexcept {
    if (on.load(std::memory_order_relaxed)) [[unlikely]] {
      if (depth_++ == 0) t0_ = std::chrono::steady_clock::now();
      counted_ = true;
    }
  }
  ~scope() {
    if (counted_) [[unlikely]] {
      if (--depth_ == 0)
        total_ns += static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0_).count());
    }
  }
  scope(const scope&) = delete;
  scope& operator=(const scope&) = delete;

private:
  std::chrono::steady_clock::time_point t0_{};
  bool counted_ = false;
};

// Runs fn as one timed library call and hands back what it returns.
template <class Fn>
decltype(auto) timed(Fn&& fn) {
  scope s;
  return fn();
}

}  // namespace engine::lib_clock
