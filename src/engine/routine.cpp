/*
 * Records what a suspended routine is waiting for and frees coroutine frames that were never
 * released. Each wait type's await_suspend goes through set_wait, which fills the wait state in
 * the routine's promise.
 */
#include "engine/routine.hpp"

#include <exception>
#include <stdexcept>

#include "engine/log.hpp"
#include "engine/world.hpp"

namespace engine {

void routine::promise_type::unhandled_exception() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    log_error(std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    log_error("routine ended by an unknown exception");
  }
}

routine& routine::operator=(routine&& o) noexcept {
  if (this != &o) {
    // The frame held so far is destroyed before the new one is taken; emptying `o` then leaves a
    // single owner.
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

routine::~routine() {
  if (h_) h_.destroy();
}

namespace {
void set_wait(routine::handle h, wait_kind kind, double until, std::function<bool()> pred = {}) {
  world* w = world::current();
  auto& st = h.promise().wait;
  st.kind = kind;
  st.until = until;
  st.pred = std::move(pred);
  // Marks the frame the wait began in, or 0 without a world.
  st.set_frame = w ? w->frame_count() : 0;
}
double now_game() { return world::current() ? world::current()->time_precise() : 0.0; }
double now_real() { return world::current() ? world::current()->realtime_precise() : 0.0; }
}  // namespace

// Deadlines are absolute: 0.5 seconds asked for at game time 10 gives 10.5.
void wait_seconds::await_suspend(routine::handle h) const {
  set_wait(h, wait_kind::game_time, now_game() + seconds);
}
void wait_realtime::await_suspend(routine::handle h) const {
  set_wait(h, wait_kind::real_time, now_real() + seconds);
}
void next_frame::await_suspend(routine::handle h) const { set_wait(h, wait_kind::next_frame, 0.0); }
void wait_until::await_suspend(routine::handle h) const { set_wait(h, wait_kind::until, 0.0, pred); }

}  // namespace engine
