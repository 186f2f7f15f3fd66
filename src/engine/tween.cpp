/*
 * Animates values over time from one list of shared entries. Each factory method packs its work
 * into a begin closure, which reads the start value and returns the apply closure for the later
 * steps; add() stores it in a new entry and returns a weak handle, whose setters change that entry
 * in place. tween() counts down delays, starts entries, applies eased progress and runs
 * completions, then sweeps out the dead ones. Killing only sets a flag, so the list keeps its
 * order and indices while callbacks run.
 */
#include "engine/tween.hpp"

#include <algorithm>
#include <cmath>

#include "engine/game_object.hpp"

namespace engine {

namespace detail {
// State of one tween. The system's list owns it and handles point to it weakly. begin is used up
// at the first step and leaves apply in its place.
struct tween_entry {
  ref<game_object> target;
  // Tells a tween made without a target from one whose target is gone: both can give a null ref,
  // but only the second must end.
  bool has_target = false;
  const void* key = nullptr;
  float duration = 0.0f;
  float delay = 0.0f;
  // Time since the delay ran out, on the tween's own clock.
  float elapsed = 0.0f;
  ease easing = default_ease;
  bool unscaled = false;
  bool started = false;
  bool dead = false;
  std::function<std::function<void(float)>()> begin;
  std::function<void(float)> apply;
  std::function<void()> complete;
};
}  // namespace detail

namespace {

constexpr float pi = 3.14159265358979f;
constexpr float back_overshoot = 1.70158f;
// A whole number, so the cosine is back at 1 when t is 1 and a flash ends on its full eased value.
// With 4, the factor first drops to 0 at t = 0.125 and is 1 again at 0.25.
constexpr float flashes = 4.0f;

// Negative, NaN and infinite times become 0, so a bad duration finishes on its first step instead
// of never reaching its end.
float seconds_or_zero(float s) { return std::isfinite(s) && s > 0.0f ? s : 0.0f; }

// The eased value blinks back to the start `flashes` times on its way.
float flash(float base, float t) { return base * (0.5f + 0.5f * std::cos(2.0f * pi * flashes * t)); }

}  // namespace

float evaluate(ease e, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float c1 = back_overshoot;
  const float c2 = back_overshoot * 1.525f;
  const float c3 = back_overshoot + 1.0f;
  switch (e) {
    case ease::linear: return t;
    case ease::in_quad: return t * t;
    case ease::out_quad: return 1.0f - (1.0f - t) * (1.0f - t);
    case ease::in_out_quad: return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case ease::in_cubic: return t * t * t;
    case ease::out_cubic: return 1.0f - std::pow(1.0f - t, 3.0f);
    case ease::in_out_cubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case ease::in_sine: return 1.0f - std::cos(t * pi / 2.0f);
    case ease::out_sine: return std::sin(t * pi / 2.0f);
    case ease::in_out_sine: return -(std::cos(pi * t) - 1.0f) / 2.0f;
    // Back eases leave the 0..1 range: at t = 0.5 this is about 0.338 - 0.425 = -0.088, so setters
    // must accept values beyond both ends.
    case ease::in_back: return c3 * t * t * t - c1 * t * t;
    case ease::out_back: return 1.0f + c3 * std::pow(t - 1.0f, 3.0f) + c1 * std::pow(t - 1.0f, 2.0f);
    case ease::in_out_back:
      return t < 0.5f ? (std::pow(2.0f * t, 2.0f) * ((c2 + 1.0f) * 2.0f * t - c2)) / 2.0f
                      : (std::pow(2.0f * t - 2.0f, 2.0f) * ((c2 + 1.0f) * (t * 2.0f - 2.0f) + c2) + 2.0f) / 2.0f;
    case ease::in_flash: return flash(t * t, t);
    case ease::out_flash: return flash(1.0f - (1.0f - t) * (1.0f - t), t);
    case ease::in_out_flash: return flash(evaluate(ease::in_out_quad, t), t);
  }
  // Reached only by a value that is no enumerator; progress is then linear.
  return t;
}

// ---------------------------------------------------------------- handle

detail::tween_entry* tween_handle::get() const { return entry_.lock().get(); }

// The curve is evaluated afresh each step, so a change midway makes the value jump onto the new
// curve.
tween_handle& tween_handle::set_ease(ease e) {
  if (auto* t = get()) t->easing = e;
  return *this;
}

// Set on a tween already under way, the delay pauses it, since tween() counts it down before
// adding to elapsed.
tween_handle& tween_handle::set_delay(float seconds) {
  if (auto* t = get()) t->delay = seconds_or_zero(seconds);
  return *this;
}

tween_handle& tween_handle::set_unscaled(bool unscaled) {
  if (auto* t = get()) t->unscaled = unscaled;
  return *this;
}

tween_handle& tween_handle::on_complete(std::function<void()> fn) {
  if (auto* t = get()) t->complete = std::move(fn);
  return *this;
}

tween_handle& tween_handle::set_key(const void* key) {
  if (auto* t = get()) t->key = key;
  return *this;
}

// A killed entry stays in the list until the next sweep, so the pointer alone does not prove that
// the tween still runs.
bool tween_handle::active() const {
  auto* t = get();
  return t && !t->dead;
}

void tween_handle::kill() {
  if (auto* t = get()) t->dead = true;
}

// ---------------------------------------------------------------- kinds

tween_system& tween_system::of(engine::world& w) {
  if (auto* s = w.get_system<tween_system>()) return *s;
  return w.add_system<tween_system>(w);
}

// Nothing is read from the target here; begin runs at the first step. The list keeps the entry
// alive, so a caller may drop the handle.
tween_handle tween_system::add(game_object* target, float duration, ease e, begin_fn begin) {
  auto entry = std::make_shared<detail::tween_entry>();
  entry->target = ref<game_object>(target);
  entry->has_target = target != nullptr;
  entry->duration = seconds_or_zero(duration);
  entry->easing = e;
  entry->begin = std::move(begin);
  entries_.push_back(entry);
  return tween_handle(entry);
}

// begin uses r unchecked because tween() has tested the target just before; the apply closure
// tests it again at each step. glm::mix does not clamp, so an overshooting ease carries the object
// past `to`.
tween_handle tween_system::move(game_object& obj, const vec3& to, float duration) {
  ref<game_object> r(&obj);
  return add(&obj, duration, default_ease, [r, to]() -> apply_fn {
    vec3 from = r->position();
    return [r, from, to](float k) {
      if (game_object* o = r.get()) o->set_position(glm::mix(from, to, k));
    };
  });
}

tween_handle tween_system::move_local(game_object& obj, const vec3& to, float duration) {
  ref<game_object> r(&obj);
  return add(&obj, duration, default_ease, [r, to]() -> apply_fn {
    vec3 from = r->local_position();
    return [r, from, to](float k) {
      if (game_object* o = r.get()) o->set_local_position(glm::mix(from, to, k));
    };
  });
}

// A given `set_position` replaces the transform write, and it is not called once the object is
// gone.
tween_handle tween_system::move_body(game_object& obj, const vec3& to, float duration,
                                     std::function<void(const vec3&)> set_position) {
  ref<game_object> r(&obj);
  return add(&obj, duration, default_ease, [r, to, set_position]() -> apply_fn {
    vec3 from = r->position();
    return [r, from, to, set_position](float k) {
      game_object* o = r.get();
      if (!o) return;
      vec3 p = glm::mix(from, to, k);
      if (set_position)
        set_position(p);
      else
        o->set_position(p);
    };
  });
}

tween_handle tween_system::scale(game_object& obj, const vec3& to, float duration) {
  ref<game_object> r(&obj);
  return add(&obj, duration, default_ease, [r, to]() -> apply_fn {
    vec3 from = r->local_scale();
    return [r, from, to](float k) {
      if (game_object* o = r.get()) o->set_local_scale(glm::mix(from, to, k));
    };
  });
}

// Easing is linear because k serves as the clock for both the sine and its fade. With vibrato 1
// and elasticity 0.5, k = 0.25 adds 0.75 of `amount`, and k = 0.75 subtracts 0.5 * 0.25 = 0.125 of
// it.
tween_handle tween_system::punch_scale(game_object& obj, const vec3& amount, float duration, int vibrato,
                                       float elasticity) {
  ref<game_object> r(&obj);
  const float swings = static_cast<float>(std::max(1, vibrato));
  const float back = std::clamp(elasticity, 0.0f, 1.0f);
  return add(&obj, duration, ease::linear, [r, amount, swings, back]() -> apply_fn {
    vec3 from = r->local_scale();
    return [r, from, amount, swings, back](float k) {
      game_object* o = r.get();
      if (!o) return;
      float wave = std::sin(2.0f * pi * swings * k);
      if (wave < 0.0f) wave *= back;
      // The fade is 0 at k = 1, so the last step restores `from` exactly, whatever rounding the
      // sine leaves.
      o->set_local_scale(from + amount * (wave * (1.0f - k)));
    };
  });
}

// Scales the angles instead of blending two rotations: after a full 360 both ends would be the
// same and nothing would move. Multiplying on the right turns about the object's own axes.
tween_handle tween_system::rotate_local_by(game_object& obj, const vec3& euler_degrees, float duration) {
  ref<game_object> r(&obj);
  return add(&obj, duration, default_ease, [r, euler_degrees]() -> apply_fn {
    quat from = r->local_rotation();
    return [r, from, euler_degrees](float k) {
      if (game_object* o = r.get()) o->set_local_rotation(from * euler(euler_degrees * k));
    };
  });
}

// The goal rotation is fixed when the tween starts; movement of the object after that does not
// change it.
tween_handle tween_system::look_at(game_object& obj, const vec3& point, float duration) {
  ref<game_object> r(&obj);
  return add(&obj, duration, default_ease, [r, point]() -> apply_fn {
    quat from = r->rotation();
    vec3 dir = point - r->position();
    // A point within about a millionth of a unit gives no usable direction, so the object keeps
    // its rotation while the tween runs its course.
    quat to = glm::dot(dir, dir) > 1e-12f ? look_rotation(dir) : from;
    return [r, from, to](float k) {
      if (game_object* o = r.get()) o->set_rotation(glm::slerp(from, to, k));
    };
  });
}

tween_handle tween_system::to(game_object* owner, std::function<float()> get, std::function<void(float)> set, float to,
                              float duration) {
  return add(owner, duration, default_ease, [get, set, to]() -> apply_fn {
    // An empty apply makes tween() drop the entry without running its completion.
    if (!get || !set) return {};
    float from = get();
    return [set, from, to](float k) { set(from + (to - from) * k); };
  });
}

tween_handle tween_system::to(game_object* owner, std::function<vec4()> get, std::function<void(const vec4&)> set,
                              const vec4& to, float duration) {
  return add(owner, duration, default_ease, [get, set, to]() -> apply_fn {
    if (!get || !set) return {};
    vec4 from = get();
    return [set, from, to](float k) { set(glm::mix(from, to, k)); };
  });
}

// The material is held weakly, so a tween does not keep it alive. With no target object,
// kill_target cannot reach this tween; the key is there for that.
tween_handle tween_system::material_color(const material_ptr& m, const std::string& property, const vec4& to,
                                          float duration) {
  std::weak_ptr<material> weak = m;
  return add(nullptr, duration, default_ease, [weak, property, to]() -> apply_fn {
    material_ptr mat = weak.lock();
    if (!mat) return {};
    vec4 from = mat->color(property);
    return [weak, property, from, to](float k) {
      if (material_ptr live = weak.lock()) live->colors[property] = glm::mix(from, to, k);
    };
  }).set_key(m.get());
}

tween_handle tween_system::value(game_object* owner, float from, float to, float duration,
                                 std::function<void(float)> on_update) {
  return add(owner, duration, default_ease, [from, to, on_update]() -> apply_fn {
    if (!on_update) return {};
    return [on_update, from, to](float k) { on_update(from + (to - from) * k); };
  });
}

// ---------------------------------------------------------------- kill and step

int tween_system::kill_target(const game_object& obj) {
  int n = 0;
  for (auto& e : entries_)
    if (!e->dead && e->has_target && e->target.id() == obj.id()) {
      e->dead = true;
      ++n;
    }
  return n;
}

// Null is the default key, so without the early return a null argument would kill the tweens that
// have no key.
int tween_system::kill_key(const void* key) {
  int n = 0;
  if (!key) return 0;
  for (auto& e : entries_)
    if (!e->dead && e->key == key) {
      e->dead = true;
      ++n;
    }
  return n;
}

void tween_system::kill_all() {
  for (auto& e : entries_) e->dead = true;
}

std::size_t tween_system::count() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead; }));
}

void tween_system::on_object_destroyed(game_object& obj) { kill_target(obj); }

void tween_system::tween(float dt) {
  const float real_dt = world_.unscaled_delta_time();
  const std::size_t n = entries_.size();  // tweens made by callbacks wait for the next frame
  for (std::size_t i = 0; i < n; ++i) {
    std::shared_ptr<detail::tween_entry> e = entries_[i];  // callbacks may add entries
    if (e->dead) continue;
    if (e->has_target) {
      game_object* o = e->target.get();
      if (!o || o->is_destroyed()) {
        e->dead = true;
        continue;
      }
    }
    float d = e->unscaled ? real_dt : dt;
    // Written to reject NaN too. A zero step starts nothing, so even a tween of zero duration
    // waits while its clock stands still.
    if (!(d > 0.0f)) continue;
    if (e->delay > 0.0f) {
      e->delay -= d;
      if (e->delay > 0.0f) continue;
      // The part of the step beyond the delay goes to the tween: with 0.1 s left and a step of
      // 0.25 s, delay becomes -0.15 and d becomes 0.15.
      d = -e->delay;
      e->delay = 0.0f;
    }
    if (!e->started) {
      e->started = true;
      e->apply = e->begin();
      // Releases what the begin closure captured; it is not called again.
      e->begin = nullptr;
      if (!e->apply) {
        e->dead = true;
        continue;
      }
    }
    e->elapsed += d;
    float t = e->duration > 0.0f ? std::min(1.0f, e->elapsed / e->duration) : 1.0f;
    e->apply(evaluate(e->easing, t));
    if (e->dead || t < 1.0f) continue;  // a setter may kill its own tween
    // Marked before the callback, so active() is already false inside it. Moving the function to a
    // local keeps it alive if the callback sets another through the handle.
    e->dead = true;
    if (auto done = std::move(e->complete)) done();
  }
  // The one place where entries leave the list, which keeps entries_[i] valid in the loop above.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->dead; }),
                 entries_.end());
}

}  // namespace engine
