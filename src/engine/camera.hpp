// Cameras: the main camera, follow cameras with priority, a confining box and
// impulse shakes. Headless, they only keep their state.
#pragma once
#include <vector>

#include "engine/collider.hpp"
#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"

namespace engine {

class camera : public component_of<camera> {
public:
  float field_of_view = 60.0f;
  bool orthographic = false;
};

// A shake request, recorded so tests can see it.
struct impulse {
  vec3 velocity{0.0f};
  float time = 0.0f;
};

class impulse_source : public component_of<impulse_source> {
public:
  float force = 1.0f;
  vec3 default_velocity{0.0f, -1.0f, 0.0f};  // what generate_impulse() sends
  void generate_impulse(const vec3& velocity);
  void generate_impulse() { generate_impulse(default_velocity); }
  std::vector<impulse> fired;
};

class follow_camera : public component_of<follow_camera> {
public:
  int priority = 10;
  ref<game_object> follow;
  ref<game_object> look_at;
};

// Keeps the follow camera inside a box.
class camera_confiner : public component_of<camera_confiner> {
public:
  ref<collider> bounding_shape;
  void invalidate_cache() { ++invalidations; }
  int invalidations = 0;
};

// Screen effects (mutation hazards). Headless: a weight and named switches.
class post_process_volume : public component_of<post_process_volume> {
public:
  float weight = 1.0f;
};

}  // namespace engine
