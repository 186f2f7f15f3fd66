// Tweens: values animated over time with easing, run in world step 7.
//
//   auto& tw = engine::tween_system::of(world());
//   tw.scale(object(), vec3(2.0f), 1.0f).set_ease(engine::ease::out_back).on_complete([self] { ... });
//
// A tween with a target object dies quietly (no completion) once that object
// is destroyed, and kill_target stops every tween on an object. The start
// value is read when the tween starts, after its delay. Game time by default
// (time scale 0 freezes it); set_unscaled for real time. Tweens made during a
// frame's tween step first advance in the next frame.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "engine/render.hpp"
#include "engine/world.hpp"

namespace engine {

enum class ease {
  linear,
  in_quad,
  out_quad,
  in_out_quad,
  in_cubic,
  out_cubic,
  in_out_cubic,
  in_sine,
  out_sine,
  in_out_sine,
  in_back,
  out_back,
  in_out_back,
  in_flash,
  out_flash,
  in_out_flash,
};

// What a tween eases with unless told otherwise.
inline constexpr ease default_ease = ease::out_quad;

// Eased progress for t in [0, 1]: 0 at 0 and 1 at 1 (back eases overshoot on the way).
float evaluate(ease e, float t);

namespace detail {
struct tween_entry;
}

// A weak handle to one tween; calls on a finished or killed tween do nothing.
class tween_handle {
public:
  tween_handle() = default;
  explicit tween_handle(std::weak_ptr<detail::tween_entry> e) : entry_(std::move(e)) {}

  tween_handle& set_ease(ease e);
  // Seconds before the tween starts (in its own time: game or real).
  tween_handle& set_delay(float seconds);
  tween_handle& set_unscaled(bool unscaled = true);
  // Runs once, after the end value is applied; never for a killed tween or a
  // destroyed target.
  tween_handle& on_complete(std::function<void()> fn);
  // Any pointer that names what the tween animates (a material, a widget), for kill_key.
  tween_handle& set_key(const void* key);

  bool active() const;
  void kill();

private:
  detail::tween_entry* get() const;
  std::weak_ptr<detail::tween_entry> entry_;
};

class tween_system : public system {
public:
  explicit tween_system(engine::world& w) : world_(w) {}
  // The world's tween system, added on first use.
  static tween_system& of(engine::world& w);

  // World position.
  tween_handle move(game_object& obj, const vec3& to, float duration);
  tween_handle move_local(game_object& obj, const vec3& to, float duration);
  // Moves a body: the start is the object's world position, each step hands
  // the new position to `set_position` (a rigid body's move), or sets the
  // transform when none is given.
  tween_handle move_body(game_object& obj, const vec3& to, float duration,
                         std::function<void(const vec3&)> set_position = {});
  // Local scale.
  tween_handle scale(game_object& obj, const vec3& to, float duration);
  // Shakes the local scale by up to `amount` and returns to the start:
  // `vibrato` swings over the duration; `elasticity` 0..1 scales the back swings.
  tween_handle punch_scale(game_object& obj, const vec3& amount, float duration, int vibrato = 10,
                           float elasticity = 1.0f);
  // Turns by Euler angles (degrees) about the object's own axes; a full 360 works.
  tween_handle rotate_local_by(game_object& obj, const vec3& euler_degrees, float duration);
  // Turns the object to face `point` (world up).
  tween_handle look_at(game_object& obj, const vec3& point, float duration);

  // A value read and written through the caller's functions. With an owner the
  // tween dies with it; the functions must check their own targets.
  tween_handle to(game_object* owner, std::function<float()> get, std::function<void(float)> set, float to,
                  float duration);
  tween_handle to(game_object* owner, std::function<vec4()> get, std::function<void(const vec4&)> set,
                  const vec4& to, float duration);
  // A colour property of a material (keyed by the material, so kill_key(m.get())
  // stops it); ends quietly once the material is gone.
  tween_handle material_color(const material_ptr& m, const std::string& property, const vec4& to, float duration);
  // From `from` to `to`, handing each value to `on_update`.
  tween_handle value(game_object* owner, float from, float to, float duration, std::function<void(float)> on_update);

  // Stops every tween on `obj` (no completion); returns how many.
  int kill_target(const game_object& obj);
  int kill_key(const void* key);
  void kill_all();
  // Tweens not yet finished or killed.
  std::size_t count() const;

  void tween(float dt) override;
  void on_object_destroyed(game_object& obj) override;

private:
  using apply_fn = std::function<void(float)>;
  // Reads the start values and returns the function that applies eased progress.
  using begin_fn = std::function<apply_fn()>;

  tween_handle add(game_object* target, float duration, ease e, begin_fn begin);

  engine::world& world_;
  std::vector<std::shared_ptr<detail::tween_entry>> entries_;
};

}  // namespace engine
