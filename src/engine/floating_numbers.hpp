// Floating damage numbers. A style lives on a template object as a
// damage_number component; each shown number is a record here (headless,
// nothing is drawn). Numbers spawned with the same group name while an earlier
// one of that group still shows are combined into it: the values add and the
// number starts its life again.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "engine/world.hpp"

namespace engine {

class damage_number : public component_of<damage_number> {
public:
  float lifetime = 1.0f;  // seconds of game time a number shows
  bool combine = true;    // numbers of one group add up while shown
};

struct floating_number {
  float value = 0.0f;
  vec3 position{0.0f};
  ref<game_object> follow;       // none: stays where it was spawned
  ref<game_object> face_camera;  // the camera it turns to
  std::string group;             // empty: never combined
  vec2 drift_sideways{0.0f};     // range of the sideways drift
  vec2 drift_upwards{0.0f};      // range of the upward drift
  ref<game_object> style;        // the template the number came from
  double born = 0.0;
  float lifetime = 1.0f;
  int combined = 1;              // how many spawns this number shows
};

class floating_numbers : public system {
public:
  explicit floating_numbers(engine::world& w) : world_(w) {}
  // The world's number layer, added on first use.
  static floating_numbers& of(engine::world& w);

  // Shows `n` in the style of `style` (its object is recorded), or adds it to
  // a number of the same group that still shows. Returns the number shown.
  floating_number& spawn(const damage_number& style, floating_number n);

  // Numbers still showing, oldest first.
  const std::vector<floating_number>& showing();
  // Every spawn since the world began, combined or not.
  std::size_t spawn_count() const { return spawns_; }

  void tween(float dt) override;

private:
  void expire();
  engine::world& world_;
  std::vector<floating_number> shown_;
  std::size_t spawns_ = 0;
};

}  // namespace engine
