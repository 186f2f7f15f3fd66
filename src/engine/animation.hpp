// Clip playback, headless: only time, weights and events, no poses.
//
// Every play makes a fresh clip_state (its own identity). A layer has one
// current state; states it replaced fade out and are then dropped. In world
// step 6 each state advances by game seconds x layer speed x state speed
// (real seconds for players set to unscaled time), then:
//  - the current state's events whose normalised time it passed fire in time
//    order, several per frame and across loop wraps, each calling the
//    operation of that name on the receivers of the player's object;
//  - when the current state's normalised time first reaches 1, its on_end runs,
//    then its on_exit.
// A state that is replaced, faded out or stopped fires no events and no
// on_end; if it had not reached its end, its on_exit runs then instead, so
// on_exit runs exactly once per state whichever way it finishes. Time that
// does not move (time scale 0, speed 0) fires nothing.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/clip.hpp"
#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/world.hpp"

namespace engine {

class animation_system;

namespace detail {
class clip_layers;
}

class clip_state {
  // What every frame reads comes first, so advancing a state touches one cache line.
  friend class detail::clip_layers;
  double time_ = 0.0;
  double events_done_ = -1.0;  // normalised time up to which events have fired
  float length_ = 0.0f;
  float speed_ = 1.0f;
  float weight_ = 1.0f;
  float fade_rate_ = 0.0f;  // weight per second towards the target
  float fade_target_ = 1.0f;
  int layer_ = 0;
  bool loop_ = false;
  bool current_ = true;
  bool end_fired_ = false;
  bool exit_fired_ = false;
  std::vector<clip_event> events_;  // sorted by time, clamped to [0, 1]
  clip_ptr clip_;
  std::uint64_t id_ = 0;

public:
  const clip& source() const { return *clip_; }
  const clip_ptr& source_ptr() const { return clip_; }
  const std::string& name() const { return clip_->name; }
  std::uint64_t id() const { return id_; }
  int layer() const { return layer_; }

  // Seconds of clip time (never negative).
  float length() const { return length_; }
  bool looping() const { return loop_; }
  float speed() const { return speed_; }
  void set_speed(float s) { speed_ = s; }

  // Clip seconds since the start; keeps counting across loops.
  double time() const { return time_; }
  // time / length: 0.5 is half way through the first pass, 2.25 a quarter into the third.
  double normalized_time() const;
  float weight() const { return weight_; }

  bool is_current() const { return current_; }
  bool reached_end() const { return end_fired_; }
  // Current and still moving through its clip (a looping state never stops).
  bool is_playing() const { return current_ && (loop_ || !end_fired_); }

  // Runs once, when the state's normalised time first reaches 1 while it is
  // still current. Capture handles, not pointers, for anything but the state.
  std::function<void(clip_state&)> on_end;
  // Runs once when the state is done with: right after on_end, or when it is
  // replaced by a play on its layer or stopped before reaching its end (then
  // before the new state takes the layer). Not when its player goes away.
  // The closing step of anything a state opened belongs here.
  std::function<void(clip_state&)> on_exit;

};

// A weak handle to a playing state: reads as none once its player dropped it
// (faded out, stopped, or the player is gone).
class state_ref {
public:
  state_ref() = default;
  explicit state_ref(const std::shared_ptr<clip_state>& s) : state_(s) {}
  clip_state* get() const { return state_.lock().get(); }
  clip_state* operator->() const { return get(); }
  explicit operator bool() const { return !state_.expired(); }
  bool alive() const { return !state_.expired(); }
  // The same play (state identity), or both none.
  friend bool operator==(const state_ref& a, const state_ref& b) {
    clip_state* x = a.get();
    clip_state* y = b.get();
    return x == y;
  }

private:
  std::weak_ptr<clip_state> state_;
};

namespace detail {

// The layer engine shared by clip_player and state_machine.
class clip_layers {
public:
  static constexpr int max_layers = 8;

  struct layer {
    std::vector<std::shared_ptr<clip_state>> states;  // the current one last
    float speed = 1.0f;
    bool additive = false;
    body_mask_ptr mask;
  };

  explicit clip_layers(int count = 1);
  // A copy keeps the layer settings, not the states: states belong to one player.
  clip_layers(const clip_layers& other);
  clip_layers& operator=(const clip_layers&) = delete;

  int count() const { return count_; }
  // The layer, created on first use; null (logged once) outside 0..max_layers-1.
  layer* at(int index, const char* what);
  const layer* find(int index) const;

  // `fade` is a fraction of the new clip's length.
  std::shared_ptr<clip_state> play(int index, const clip_ptr& c, float fade, float speed, double start_normalized);
  std::shared_ptr<clip_state> current(int index) const;
  void stop(int index);
  void stop_all();

  // Advances every state; fires events and ends through `owner`'s receivers.
  void advance(float dt, game_object& owner, animation_system& sys);
  // True when advancing would change nothing: every layer is empty or holds
  // only a one-shot that has ended, faded in and fired all its events.
  bool at_rest() const;

private:
  void advance_layer(int index, float dt, game_object& owner, animation_system& sys);
  template <class Pin>
  void fire_events(clip_state& s, double from, double to, game_object& owner, animation_system& sys, const Pin& pin);
  // Takes the layer's states off it as current; returns those whose on_exit is due.
  static std::vector<std::shared_ptr<clip_state>> leave(layer& l);
  static void fire_exits(const std::vector<std::shared_ptr<clip_state>>& left);

  // In place rather than on the heap: every frame reads them.
  std::array<layer, max_layers> layers_;
  int count_ = 1;  // layers in use, from 0
  bool logged_bad_layer_ = false;
};

}  // namespace detail

// Base of the components the animation system drives.
class animator : public component {
public:
  // Play in real time, so interface animations run while the game is paused.
  bool use_unscaled_time = false;

  void awake() override;
  virtual void advance(float dt, animation_system& sys) = 0;
  // True when advancing would change nothing until something is played; the
  // system then passes this animator by until wake().
  virtual bool at_rest() const = 0;

protected:
  // Call before anything that can make an animator at rest move again.
  void wake();

private:
  friend class animation_system;
  // Where the system lists this animator. A copy is not listed until it wakes.
  struct listing {
    listing() = default;
    listing(const listing&) {}
    listing& operator=(const listing&) { return *this; }
    animation_system* system = nullptr;
    std::size_t slot = 0;
  } listing_;
};

// The clip player of units and weapons: layers, fades, per-state speed,
// layer speed, additive layers with a body mask.
class clip_player : public component_of<clip_player, animator> {
public:
  static constexpr int max_layers = detail::clip_layers::max_layers;

  explicit clip_player(int layer_count = 2) : layers_(layer_count) {}

  // A fresh state of `c` from its start. With restart false and the same clip
  // already playing as the layer's current state, that state is kept instead.
  state_ref play(const clip_ptr& c, int layer = 0, float fade = 0.0f, bool restart = true);
  // With the entry's fade and speed.
  state_ref play(const clip_transition& t, int layer = 0, bool restart = true);
  void stop(int layer);
  void stop_all();

  state_ref current_state(int layer) const;
  bool is_playing(int layer) const;
  // True when `c` is the layer's current state and still playing.
  bool is_playing(const clip* c, int layer) const;

  int layer_count() const { return layers_.count(); }
  float layer_speed(int layer) const;
  void set_layer_speed(int layer, float speed);
  bool layer_additive(int layer) const;
  void set_layer_additive(int layer, bool additive);
  const body_mask_ptr& layer_mask(int layer) const;
  void set_layer_mask(int layer, body_mask_ptr mask);

  void advance(float dt, animation_system& sys) override;
  bool at_rest() const override { return layers_.at_rest(); }

private:
  detail::clip_layers layers_;
};

// Named states of a simple object (interface and effect objects, traps).
struct machine_state {
  std::string name;
  clip_ptr source;
  float speed = 1.0f;
  std::string next;  // played when this state ends; empty: hold at the end
};

struct state_machine_controller {
  std::vector<machine_state> states;
  std::string entry;  // played on layer 0 when the machine first runs with nothing playing

  const machine_state* find(const std::string& name) const;
};

using controller_ptr = std::shared_ptr<const state_machine_controller>;

class state_machine : public component_of<state_machine, animator> {
public:
  state_machine() = default;
  explicit state_machine(controller_ptr c) : controller_(std::move(c)) {}

  const controller_ptr& controller() const { return controller_; }
  // Null clears the controller: nothing plays any more.
  void set_controller(controller_ptr c);

  // Restarts the named state on `layer` from `normalized_time` (0 = its start).
  // An unknown name is logged once and plays nothing.
  bool play(const std::string& state, int layer = 0, float normalized_time = 0.0f);
  // The name of the layer's current state, or empty.
  std::string current_state_name(int layer = 0) const;
  state_ref current_state(int layer = 0) const;
  bool is_playing(int layer = 0) const;

  float speed() const { return speed_; }
  void set_speed(float s) { speed_ = s; }

  void advance(float dt, animation_system& sys) override;
  bool at_rest() const override { return entered_ && layers_.at_rest(); }

private:
  controller_ptr controller_;
  detail::clip_layers layers_{1};
  std::vector<std::pair<state_ref, std::string>> names_;  // by layer: the state and its name
  float speed_ = 1.0f;
  bool entered_ = false;
};

// Step 6 of the frame: advances every animator in the order they woke.
class animation_system : public system {
public:
  explicit animation_system(engine::world& w) : world_(w) {}
  // The world's animation system, added on first use.
  static animation_system& of(engine::world& w);

  void add(animator& a);
  void animate(float dt) override;

  // Calls `function` on every event receiver of `owner`; logs once per name
  // when none of them has it.
  void dispatch(game_object& owner, const std::string& function);
  // Logs `line` the first time `key` is seen.
  void log_once(const std::string& key, const std::string& line);

private:
  friend class animator;
  struct entry {
    ref<animator> who;
    bool asleep = false;  // at rest after its last advance, and not woken since
  };
  void wake(std::size_t slot);
  void drop_gone();

  engine::world& world_;
  std::vector<entry> animators_;
  std::set<std::string> logged_;
};

}  // namespace engine
