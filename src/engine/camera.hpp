// Cameras: the main camera, follow cameras with priority, a confining box and
// impulse shakes. Headless, they only keep their transforms and state.
//
// Each frame, in late_update (after every update, routine and tween), the
// camera brain on the main camera moves every live follow camera to its
// target (offset, damping, confiner, look-at), then puts the main camera
// where the live follow camera with the highest priority is. Equal
// priorities go to the one that became live most recently.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/collider.hpp"
#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"

namespace engine {

// Screen points: x and y in pixels from the bottom-left corner of the world's
// screen, z the depth in world units along the camera's forward.
class camera : public component_of<camera> {
public:
  float field_of_view = 60.0f;  // vertical, degrees
  bool orthographic = false;
  float orthographic_size = 5.0f;  // half the view height in world units

  // A point at depth 0 (the camera's own plane) maps to the screen centre.
  vec3 world_to_screen(const vec3& world_point) const;
  vec3 screen_to_world(const vec2& screen_point, float depth) const;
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
  ref<game_object> follow;   // the camera sits at its position + offset
  ref<game_object> look_at;  // the camera turns to face it; none keeps the rotation
  vec3 offset{0.0f, 0.0f, -10.0f};  // world space
  // Seconds to close all but 1 % of the gap to the target; 0 snaps. A new
  // follow target is joined at once rather than flown to.
  float damping = 0.0f;

  // Live: enabled on an active object.
  bool is_live() const { return is_active_and_enabled(); }

  void on_enable() override;

private:
  friend class camera_brain;
  std::uint64_t live_since_ = 0;
  slot_id followed_;  // the target of the last move
};

// Keeps follow cameras inside its bounding shape on the floor plan (x and z
// in the shape's own frame for a box, its world bounds otherwise); the height
// is left alone, since the camera rides above the room. An axis whose size is
// zero or less pins the camera to the box's centre line.
class camera_confiner : public component_of<camera_confiner> {
public:
  ref<collider> bounding_shape;  // none: confines nothing
  ref<follow_camera> confined;   // none: every follow camera
  // The shape is read afresh each frame; kept for callers that reset it.
  void invalidate_cache() { ++invalidations; }
  int invalidations = 0;

  vec3 confine(const vec3& position) const;

  void on_enable() override;
};

// On the main camera's object.
class camera_brain : public component_of<camera_brain> {
public:
  ref<follow_camera> live;  // where the main camera sat this frame

  void late_update() override;
};

// One screen effect of a profile (a vignette, a colour grade): a name and
// whether it is drawn. Headless, nothing draws; the switch is the state.
struct post_effect {
  std::string name;
  bool active = false;
  float intensity = 0.45f;
};

// A set of screen effects. Volumes may share one profile, as they share an
// asset in an editor: a switch made through one volume shows in all.
struct post_process_profile {
  std::vector<post_effect> effects;
  // The effect of that name, or none.
  post_effect* find(const std::string& name);
  // The effect of that name, added (switched off) when the profile has none.
  post_effect& get_or_add(const std::string& name);
};

// Screen effects (mutation hazards). Headless: a weight and a profile of
// named switches; a volume without a profile gets an empty one on first use.
class post_process_volume : public component_of<post_process_volume> {
public:
  float weight = 1.0f;
  std::shared_ptr<post_process_profile> profile;

  post_process_profile& profile_or_new();
};

}  // namespace engine
