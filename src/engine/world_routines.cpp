// Routines: started with an owner, resumed once their wait is over, in the
// order they started, and ended unresumed with their owner.
#include "engine/world.hpp"

#include <algorithm>

namespace engine {

// An empty owner id is allowed: each start_routine overload fills just one of the two ids, and
// routine_owner_alive tells them apart by that. An empty routine yields 0 and adds no entry.
routine_id world::start(slot_id owner_component, slot_id owner_object, routine r) {
  routine::handle h = r.release();
  if (!h) return 0;
  routine_id id = ++routine_serial_;
  routines_.push_back({id, owner_component, owner_object, h, false});
  // run up to the first wait now; the vector may grow meanwhile
  std::uint64_t outer = running_routine_;
  // The previous id is restored afterwards because a routine may start another one while it runs
  // itself.
  running_routine_ = id;
  h.resume();
  running_routine_ = outer;
  // Looked up again by serial, since the resumed code may have started more routines and moved the
  // entries.
  for (auto& e : routines_) {
    if (e.serial != id) continue;
    if (h.done() || e.dead) {
      h.destroy();
      e.h = {};
      e.dead = true;
    }
    break;
  }
  // The id is returned even if the routine already finished; stopping it then does nothing.
  return id;
}

routine_id world::start_routine(component* owner, routine r) {
  if (!owner || owner->destroyed_) return 0;
  return start(owner->id_, {}, std::move(r));
}

routine_id world::start_routine(game_object* owner, routine r) {
  if (!owner || owner->destroyed_) return 0;
  return start({}, owner->id_, std::move(r));
}

void world::stop_routine(routine_id id) {
  for (auto& e : routines_) {
    if (e.serial != id || e.dead) continue;
    e.dead = true;
    // A coroutine frame must not be destroyed while it executes. A routine stopping itself is only
    // marked dead here, and whoever resumed it destroys the frame once control returns.
    if (id != running_routine_ && e.h) {
      e.h.destroy();
      e.h = {};
    }
  }
}

void world::stop_routines(component* owner) {
  if (!owner) return;
  kill_routines_of({}, {owner->id_});
}

std::size_t world::routine_count() const {
  std::size_t n = 0;
  // Dead entries stay in the list until run_routines sweeps it, so its size would count too many.
  for (const auto& e : routines_)
    if (!e.dead) ++n;
  return n;
}

bool world::routine_owner_alive(const routine_entry& e) const {
  if (e.owner_component.world) return component_at(e.owner_component) != nullptr;
  return object_at(e.owner_object) != nullptr;
}

bool world::routine_ready(const routine_entry& e) const {
  const wait_state& w = e.h.promise().wait;
  // A wait set in frame 10 is first tested in frame 11, whatever its kind.
  if (w.set_frame >= frame_) return false;
  switch (w.kind) {
    case wait_kind::none:
    case wait_kind::next_frame:
      return true;
    case wait_kind::game_time:
      return time_ >= w.until;
    case wait_kind::real_time:
      return realtime_ >= w.until;
    case wait_kind::until:
      return !w.pred || w.pred();
  }
  return true;
}

void world::run_routines() {
  // The count is fixed up front, so routines started during this pass are first considered in the
  // next one.
  std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (routines_[i].dead || !routines_[i].h) continue;
    if (!routine_owner_alive(routines_[i])) {
      routines_[i].h.destroy();
      routines_[i].h = {};
      routines_[i].dead = true;
      continue;
    }
    if (!routine_ready(routines_[i])) continue;
    routine::handle h = routines_[i].h;
    std::uint64_t id = routines_[i].serial;
    running_routine_ = id;
    h.resume();
    running_routine_ = 0;
    // index i still names this routine: entries are only appended here
    if (h.done() || routines_[i].dead) {
      h.destroy();
      routines_[i].h = {};
      routines_[i].dead = true;
    }
  }
  // Swept after the loop because erasing earlier would shift the indices; the survivors keep their
  // start order.
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const routine_entry& e) { return e.dead; }),
                  routines_.end());
}

}  // namespace engine
