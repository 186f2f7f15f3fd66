/*
 * Moves clip time forward for a world's animators and turns the passing of that time into event
 * calls and end and exit callbacks. The system walks its list once a frame and skips sleepers; an
 * animator hands the step to its layers, which move fades first, then clip time, then fire what
 * was passed. Callbacks run in the middle of that walk and may play, stop or add layers, so state
 * flags are set before calling out and sizes are read again afterwards. A play must wake its
 * animator, since a sleeping one is not advanced.
 */
#include "engine/animation.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/game_object.hpp"
#include "engine/log.hpp"

namespace engine {
namespace {

// Float frame steps land a hair short of exact fractions; an event that far
// ahead counts as reached.
constexpr double event_slack = 1e-6;
// A tiny looping clip under a long frame would otherwise fire without bound.
constexpr double max_loops_per_frame = 64.0;
// Closing steps that keep playing new closing states on their own layer are
// cut off after this many rounds rather than looping for ever.
constexpr int max_exit_rounds = 8;

// Shared by all players. Ids start at 1, leaving 0 for a state that was never played.
std::atomic<std::uint64_t> g_state_serial{0};

// NaN, infinite and negative fades become 0, which play() treats as a hard cut.
float sane_fraction(float f) { return std::isfinite(f) && f > 0.0f ? f : 0.0f; }

}  // namespace

// A zero-length clip has no ratio to give, so it reads 0 until its end has fired and 1 from then
// on.
double clip_state::normalized_time() const {
  if (length_ > 0.0f) return time_ / length_;
  return end_fired_ ? 1.0 : 0.0;
}

// ---------------------------------------------------------------- layers

namespace detail {

clip_layers::clip_layers(int count) : count_(std::clamp(count, 1, max_layers)) {}

clip_layers::clip_layers(const clip_layers& other) : count_(other.count_) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(count_); ++i) {
    layers_[i].speed = other.layers_[i].speed;
    layers_[i].additive = other.layers_[i].additive;
    layers_[i].mask = other.layers_[i].mask;
  }
}

clip_layers::layer* clip_layers::at(int index, const char* what) {
  if (index < 0 || index >= max_layers) {
    if (!logged_bad_layer_) {
      logged_bad_layer_ = true;
      log_warn(std::string("animation layer ") + std::to_string(index) + " does not exist (" + what + ")");
    }
    return nullptr;
  }
  // Growing only moves the count, as the array already holds the layers: asking for layer 5 of a
  // two-layer player makes the count 6 and leaves layers 2 to 4 empty with default settings.
  count_ = std::max(count_, index + 1);
  return &layers_[static_cast<std::size_t>(index)];
}

// Unlike at(), this never raises the count, so asking about an unused layer neither creates it nor
// warns.
const clip_layers::layer* clip_layers::find(int index) const {
  if (index < 0 || index >= count_) return nullptr;
  return &layers_[static_cast<std::size_t>(index)];
}

std::shared_ptr<clip_state> clip_layers::play(int index, const clip_ptr& c, float fade, float speed,
                                              double start_normalized) {
  layer* l = at(index, "play");
  if (!l || !c) return nullptr;
  auto s = std::make_shared<clip_state>();
  s->clip_ = c;
  s->id_ = ++g_state_serial;
  s->layer_ = index;
  if (std::isfinite(c->length) && c->length >= 0.0f) {
    s->length_ = c->length;
  } else {
    log_warn("clip \"" + c->name + "\" has no usable length; played as length 0");
  }
  // A loop without length could never move on, so it is played as a one-shot that ends on its
  // first moving step.
  s->loop_ = c->loop && s->length_ > 0.0f;
  s->speed_ = speed;
  s->events_.reserve(c->events.size());
  for (const clip_event& e : c->events) {
    if (!std::isfinite(e.time)) {
      log_warn("clip \"" + c->name + "\" event \"" + e.function + "\" has no usable time; skipped");
      continue;
    }
    s->events_.push_back({std::clamp(e.time, 0.0f, 1.0f), e.function});
  }
  // Stable, so events at the same time fire in the clip's own order.
  std::stable_sort(s->events_.begin(), s->events_.end(),
                   [](const clip_event& a, const clip_event& b) { return a.time < b.time; });

  // A loop may start in a later pass: 2.25 begins a quarter into the third. A one-shot is capped
  // at its end, and a start that is not finite becomes 0.
  double start = std::isfinite(start_normalized) ? std::max(0.0, start_normalized) : 0.0;
  if (!s->loop_) start = std::min(start, 1.0);
  s->time_ = start * s->length_;
  s->events_done_ = start - event_slack;  // events right at the start still fire

  // The replaced state closes before the new one takes the layer, so its
  // closing step cannot undo what the caller sets up next. A closing step may
  // itself play on this layer; that state is replaced in turn.
  for (int round = 0; round < max_exit_rounds; ++round) {
    // With one old state that has an on_exit, the first round runs it and the second finds nothing
    // due, unless the callback played here again.
    auto left = leave(*l);
    if (left.empty()) break;
    fire_exits(left);
    l = at(index, "play");  // a closing step may have added layers
  }

  // A fade of 0.25 on a 2 second clip lasts 0.5 seconds, a rate of 2 per second. An old state
  // already down to weight 0.4 is gone after 0.2 seconds. Without clip length or an old state to
  // fade from, the new one starts at full weight.
  float fade_seconds = sane_fraction(fade) * s->length_;
  if (fade_seconds > 0.0f && !l->states.empty()) {
    float rate = 1.0f / fade_seconds;
    for (auto& old : l->states) {
      old->current_ = false;
      old->fade_target_ = 0.0f;
      old->fade_rate_ = rate;
    }
    s->weight_ = 0.0f;
    s->fade_target_ = 1.0f;
    s->fade_rate_ = rate;
  } else {
    // A pinned list or a caller may still hold these states, so they must read as not current
    // after the clear.
    for (auto& old : l->states) old->current_ = false;
    l->states.clear();
  }
  // current() looks only at the back of the list, so the new state must go last.
  l->states.push_back(s);
  return s;
}

// Sets exit_fired_ before any callback runs, so one that plays or stops on the same layer cannot
// make an exit run twice. States whose end has fired are left out, because advance_layer() runs
// their exit itself.
std::vector<std::shared_ptr<clip_state>> clip_layers::leave(layer& l) {
  std::vector<std::shared_ptr<clip_state>> due;
  for (auto& st : l.states) {
    if (st->current_ && !st->end_fired_ && !st->exit_fired_) {
      st->exit_fired_ = true;
      if (st->on_exit) due.push_back(st);
    }
    st->current_ = false;
  }
  return due;
}

// The list shares ownership, so the states live through their callbacks even when the layer has
// been cleared.
void clip_layers::fire_exits(const std::vector<std::shared_ptr<clip_state>>& left) {
  for (const auto& st : left) {
    auto on_exit = st->on_exit;  // the callback may replace it
    on_exit(*st);
  }
}

std::shared_ptr<clip_state> clip_layers::current(int index) const {
  const layer* l = find(index);
  if (!l || l->states.empty() || !l->states.back()->current_) return nullptr;
  return l->states.back();
}

void clip_layers::stop(int index) {
  layer* l = at(index, "stop");
  if (!l) return;
  // Taken off and cleared before the exits run, so a state that an on_exit plays on this layer
  // survives the stop.
  auto left = leave(*l);
  l->states.clear();
  fire_exits(left);
}

void clip_layers::stop_all() {
  // The count is read each round: a state that an on_exit plays on a later layer is stopped in
  // turn, one on this or an earlier layer plays on.
  for (int i = 0; i < count(); ++i) stop(i);
}

void clip_layers::advance(float dt, game_object& owner, animation_system& sys) {
  // Written this way round so that NaN is turned away along with zero and negative steps.
  if (!(dt > 0.0f)) return;
  // callbacks may add layers, so the count is read each time round
  for (int i = 0; i < count() && !owner.is_destroyed(); ++i) advance_layer(i, dt, owner, sys);
}

bool clip_layers::at_rest() const {
  for (int i = 0; i < count_; ++i) {
    const layer& l = layers_[static_cast<std::size_t>(i)];
    if (l.states.empty()) continue;
    // A second state is a replaced one that has yet to fade out and be removed.
    if (l.states.size() != 1) return false;
    // The end flag alone is not enough: the end can fire a hair early, and the state then needs
    // another step to reach its full length.
    const clip_state& s = *l.states.front();
    // an ended one-shot holds its last frame: its time is capped and nothing is left to fire
    if (!s.current_ || s.loop_ || !s.end_fired_ || s.fade_rate_ > 0.0f || s.time_ < s.length_ ||
        s.events_done_ < 1.0 + event_slack)
      return false;
  }
  return true;
}

void clip_layers::advance_layer(int index, float dt, game_object& owner, animation_system& sys) {
  layer& l = layers_[static_cast<std::size_t>(index)];
  // Read once, so a callback that changes the layer speed takes effect on the next advance.
  const float layer_speed = l.speed;
  // Fades ignore layer and state speed, so a held state still fades. At rate 2 a step of 0.1 moves
  // the weight by 0.2, and the last step lands exactly on the target, which the removal below
  // relies on.
  for (const auto& s : l.states) {
    if (s->fade_rate_ > 0.0f) {
      float step = s->fade_rate_ * dt;
      if (std::abs(s->fade_target_ - s->weight_) <= step) {
        s->weight_ = s->fade_target_;
        s->fade_rate_ = 0.0f;
      } else {
        s->weight_ += s->weight_ < s->fade_target_ ? step : -step;
      }
    }
  }
  // Callbacks may replace states or add layers. Until the first one runs the
  // list is untouched, so it is copied (keeping every state alive) only then.
  std::vector<std::shared_ptr<clip_state>> pinned;
  const std::vector<std::shared_ptr<clip_state>>* list = &l.states;
  // The copy is made before anything changes, so the loop index stays right. A state that a
  // callback plays on this layer is not in the copy and first moves on the next advance.
  const auto pin = [&] {
    if (list == &pinned) return;
    pinned = *list;
    list = &pinned;
  };
  for (std::size_t i = 0; i < list->size(); ++i) {
    clip_state* s = (*list)[i].get();
    double d = static_cast<double>(dt) * layer_speed * s->speed_;
    if (!(d > 0.0) || !std::isfinite(d)) continue;  // held (no playing backwards)
    s->time_ = s->loop_ ? s->time_ + d : std::min(s->time_ + d, static_cast<double>(s->length_));
    // Replaced states keep moving while they fade but fire nothing.
    if (!s->current_ || owner.is_destroyed()) continue;
    double reached = s->length_ > 0.0f ? s->time_ / s->length_ : 1.0;
    fire_events(*s, s->events_done_, reached, owner, sys, pin);
    if (!s->current_ || owner.is_destroyed() || s->end_fired_) continue;
    // A looping state also comes through here, once, at the end of its first pass, and then plays
    // on.
    if (reached >= 1.0 - event_slack) {
      // Set before on_end, so that a play from inside it does not treat this state as cut short.
      // Its on_exit then runs below, with the new state already on the layer.
      s->end_fired_ = true;
      if (s->on_end || (!s->exit_fired_ && s->on_exit)) pin();
      if (s->on_end) {
        auto on_end = s->on_end;  // the callback may replace it
        on_end(*s);
      }
      if (!s->exit_fired_) {
        s->exit_fired_ = true;
        if (s->on_exit) {
          auto on_exit = s->on_exit;
          on_exit(*s);
        }
      }
    }
  }
  // Works on the live list, not the pinned copy, so states played by callbacks are kept.
  auto& live = layers_[static_cast<std::size_t>(index)].states;
  live.erase(std::remove_if(live.begin(), live.end(),
                            [](const std::shared_ptr<clip_state>& s) {
                              return !s->current_ && s->fade_target_ <= 0.0f && s->weight_ <= 0.0f;
                            }),
             live.end());
}

// Fires the events after `from` up to `to` plus the slack. The upper edge becomes the next call's
// `from`, so an event taken early is not repeated. A loop going from 0.9 to 2.1 fires an event at
// 0.5 once, as 1.5, and an event at 0 twice, as 1 and 2.
template <class Pin>
void clip_layers::fire_events(clip_state& s, double from, double to, game_object& owner, animation_system& sys,
                              const Pin& pin) {
  const double upper = to + event_slack;
  if (upper <= from) return;
  // Moved on even for a clip without events, because at_rest() waits for it to pass the end.
  s.events_done_ = upper;
  if (s.events_.empty()) return;
  double first_loop = s.loop_ ? std::floor(std::max(from, 0.0)) : 0.0;
  double last_loop = s.loop_ ? std::floor(upper) : 0.0;
  if (last_loop - first_loop > max_loops_per_frame) {
    sys.log_once("loops:" + s.name(), "clip \"" + s.name() + "\" looped too often in one frame; some events skipped");
    // The oldest passes are the ones given up.
    first_loop = last_loop - max_loops_per_frame;
  }
  for (double k = first_loop; k <= last_loop; k += 1.0) {
    for (std::size_t i = 0; i < s.events_.size(); ++i) {
      double t = k + s.events_[i].time;
      if (t <= from || t > upper) continue;
      pin();  // the receiver may drop this state; the pinned list keeps it and its events alive
      sys.dispatch(owner, s.events_[i].function);
      if (!s.current_ || owner.is_destroyed()) return;
    }
  }
}

}  // namespace detail

// ---------------------------------------------------------------- animator

void animator::awake() { animation_system::of(world()).add(*this); }

// An animator not yet listed has nothing to wake; add() lists it as awake, so an earlier play is
// not missed.
void animator::wake() {
  if (listing_.system) listing_.system->wake(listing_.slot);
}

// ---------------------------------------------------------------- clip_player

state_ref clip_player::play(const clip_ptr& c, int layer, float fade, bool restart) {
  wake();
  if (!c) {
    animation_system::of(world()).log_once("noclip:" + object().name, "no clip to play on " + object().name);
    return {};
  }
  // A one-shot that has reached its end is not playing, so it starts afresh even with restart
  // false.
  if (!restart) {
    auto cur = layers_.current(layer);
    if (cur && cur->source_ptr() == c && cur->is_playing()) return state_ref(cur);
  }
  return state_ref(layers_.play(layer, c, fade, 1.0f, 0.0));
}

state_ref clip_player::play(const clip_transition& t, int layer, bool restart) {
  // Holding the old state keeps its address from being reused, so the comparison below is
  // reliable. A kept state also keeps whatever speed it was given since it began.
  auto before = layers_.current(layer);
  state_ref s = play(t.source, layer, t.fade, restart);
  clip_state* st = s.get();
  if (st && st != before.get()) st->set_speed(t.speed);
  return s;
}

// Needs no wake(): an emptied layer is at rest, and an on_exit that plays here wakes the player
// through play().
void clip_player::stop(int layer) { layers_.stop(layer); }
void clip_player::stop_all() { layers_.stop_all(); }

state_ref clip_player::current_state(int layer) const { return state_ref(layers_.current(layer)); }

bool clip_player::is_playing(int layer) const {
  auto cur = layers_.current(layer);
  return cur && cur->is_playing();
}

bool clip_player::is_playing(const clip* c, int layer) const {
  auto cur = layers_.current(layer);
  return c && cur && &cur->source() == c && cur->is_playing();
}

float clip_player::layer_speed(int layer) const {
  const auto* l = layers_.find(layer);
  return l ? l->speed : 1.0f;
}

void clip_player::set_layer_speed(int layer, float speed) {
  // Creates the layer if needed, so settings can be made before the first play, which leaves them
  // alone.
  if (auto* l = layers_.at(layer, "speed")) l->speed = speed;
}

bool clip_player::layer_additive(int layer) const {
  const auto* l = layers_.find(layer);
  return l && l->additive;
}

void clip_player::set_layer_additive(int layer, bool additive) {
  if (auto* l = layers_.at(layer, "additive")) l->additive = additive;
}

const body_mask_ptr& clip_player::layer_mask(int layer) const {
  // The function returns a reference, so the empty mask has to outlive the call.
  static const body_mask_ptr none;
  const auto* l = layers_.find(layer);
  return l ? l->mask : none;
}

void clip_player::set_layer_mask(int layer, body_mask_ptr mask) {
  if (auto* l = layers_.at(layer, "mask")) l->mask = std::move(mask);
}

void clip_player::advance(float dt, animation_system& sys) { layers_.advance(dt, object(), sys); }

// ---------------------------------------------------------------- state_machine

const machine_state* state_machine_controller::find(const std::string& name) const {
  for (const machine_state& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

void state_machine::set_controller(controller_ptr c) {
  wake();  // the entry state plays at the next advance
  controller_ = std::move(c);
  layers_.stop_all();
  names_.clear();
  // The next advance plays the new entry state, unless something is current on layer 0 by then.
  entered_ = false;
}

bool state_machine::play(const std::string& state, int layer, float normalized_time) {
  wake();
  const machine_state* ms = controller_ ? controller_->find(state) : nullptr;
  if (!ms || !ms->source) {
    animation_system::of(world()).log_once("state:" + state,
                                           "no animation state \"" + state + "\" on " + object().name);
    return false;
  }
  auto s = layers_.play(layer, ms->source, 0.0f, ms->speed, normalized_time);
  if (!s) return false;
  // A state came back, so `layer` is known to be in range and the casts cannot wrap.
  if (names_.size() <= static_cast<std::size_t>(layer)) names_.resize(static_cast<std::size_t>(layer) + 1);
  names_[static_cast<std::size_t>(layer)] = {state_ref(s), state};
  if (!ms->next.empty()) {
    // The callback may run after the controller was replaced, so it owns a copy of the next name
    // and does not point into the controller.
    ref<state_machine> self(this);
    std::string next = ms->next;
    s->on_end = [self, next, layer](clip_state&) {
      if (state_machine* m = self.get()) m->play(next, layer);
    };
  }
  return true;
}

std::string state_machine::current_state_name(int layer) const {
  auto cur = layers_.current(layer);
  if (!cur || layer < 0 || static_cast<std::size_t>(layer) >= names_.size()) return {};
  const auto& [st, name] = names_[static_cast<std::size_t>(layer)];
  // A name counts only while its own state is still the layer's current one.
  return st.get() == cur.get() ? name : std::string();
}

state_ref state_machine::current_state(int layer) const { return state_ref(layers_.current(layer)); }

bool state_machine::is_playing(int layer) const {
  auto cur = layers_.current(layer);
  return cur && cur->is_playing();
}

void state_machine::advance(float dt, animation_system& sys) {
  if (!entered_) {
    entered_ = true;
    // Something played before the first advance takes the place of the entry state.
    if (controller_ && !controller_->entry.empty() && !layers_.current(0)) play(controller_->entry, 0);
  }
  layers_.advance(dt * speed_, object(), sys);
}

// ---------------------------------------------------------------- system

animation_system& animation_system::of(engine::world& w) {
  if (auto* s = w.get_system<animation_system>()) return *s;
  return w.add_system<animation_system>(w);
}

void animation_system::add(animator& a) {
  a.listing_.system = this;
  // The slot is an index into animators_, so whatever moves entries must update it.
  a.listing_.slot = animators_.size();
  animators_.push_back({ref<animator>(&a), false});
}

void animation_system::wake(std::size_t slot) {
  if (slot < animators_.size()) animators_[slot].asleep = false;
}

void animation_system::animate(float dt) {
  const float real_dt = world_.unscaled_delta_time();
  bool saw_gone = false;
  // animators woken by a callback join the same frame, so the size is re-read
  for (std::size_t i = 0; i < animators_.size(); ++i) {
    if (animators_[i].asleep) continue;  // advancing it would change nothing
    animator* a = animators_[i].who.get();
    if (!a) {
      saw_gone = true;
      continue;
    }
    if (!a->is_active_and_enabled()) continue;
    // Entries are reached by index, since a callback that adds an animator can move the vector's
    // storage.
    a->advance(a->use_unscaled_time ? real_dt : dt, *this);
    if (a->at_rest()) animators_[i].asleep = true;
  }
  // Left until the walk is over, because dropping entries shifts the slots.
  if (saw_gone) drop_gone();
}

// Sleepers are not looked at each frame, so those that went away are dropped
// with the rest once a waking one is found gone.
void animation_system::drop_gone() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < animators_.size(); ++i) {
    animator* a = animators_[i].who.get();
    if (!a) continue;
    // Order is kept: if the second of three is gone, the third moves from slot 2 to 1 and learns
    // its new slot here, or wake() would reach the wrong entry.
    a->listing_.slot = kept;
    animators_[kept++] = animators_[i];
  }
  animators_.resize(kept);
}

void animation_system::dispatch(game_object& owner, const std::string& function) {
  bool handled = false;
  // Goes on after a receiver has handled the event, so several can answer it.
  for (event_receiver* r : owner.get_components<event_receiver>())
    if (r->receive_event(function)) handled = true;
  if (!handled)
    log_once("event:" + function, "no operation \"" + function + "\" for a clip event on " + owner.name);
}

void animation_system::log_once(const std::string& key, const std::string& line) {
  // Keys are kept for the whole system, so the same missing event on a second object is not logged
  // again.
  if (logged_.insert(key).second) log_warn(line);
}

}  // namespace engine
