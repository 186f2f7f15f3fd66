// A path agent: the settings a unit gives its movement, and what the crowd
// reports back. The navigation system (navigation.hpp) drives every enabled
// agent; on its own the component does nothing. An agent joins the system when
// it is enabled, so the system must be added to the world first.
#pragma once
#include <cstdint>

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace engine {

enum class close_to_destination {
  stop,                      // stop once within end_reached_distance
  continue_to_exact_point,   // keep going until the destination itself
};

class nav_agent : public component_of<nav_agent> {
public:
  nav_agent() = default;
  // A copy takes the settings, never the crowd slot or the results.
  nav_agent(const nav_agent& o);

  // --- movement
  float max_speed = 3.5f;      // units per second [>= 0]
  float acceleration = 30.0f;  // units per second squared [>= 0]
  float radius = 0.5f;         // body radius for avoidance [>= 0]
  float height = 2.0f;         // body height [> 0]
  float rotation_speed = 360.0f;  // degrees per second the agent turns its object
  bool can_move = true;        // false: the agent stops and the game moves the body
  bool can_rotate = true;      // turn the object to face where it walks
  bool slow_when_not_facing_target = true;  // slow down while turning towards the path

  // --- reach
  float end_reached_distance = 0.2f;  // path end counts as reached within this [>= 0]
  float slowdown_distance = 0.6f;     // start slowing this far from the end [>= 0]
  // Kept for the unit's settings; the crowd picks its own corners along the path.
  float pick_next_waypoint_distance = 2.0f;
  close_to_destination when_close_to_destination = close_to_destination::stop;

  // --- local avoidance
  // Agents avoid each other only when they share the same mask; an empty mask
  // or no neighbours turns avoidance off.
  std::uint32_t avoidance_layer = 1u;
  std::uint32_t avoidance_mask = 1u;
  int max_neighbours = 5;             // the crowd caps this at 6
  float agent_time_horizon = 0.3f;    // seconds ahead other agents are avoided
  float obstacle_time_horizon = 1.0f; // seconds ahead walls are looked for

  // --- destination
  void set_destination(const vec3& p);
  void clear_destination();
  bool has_destination() const { return has_destination_; }
  vec3 destination() const { return destination_; }

  // --- results of the last crowd step
  // Horizontal velocity the agent asked of its body (zero while stopped or off the mesh).
  vec3 velocity() const { return velocity_; }
  bool is_on_mesh() const { return on_mesh_; }
  bool has_path() const { return has_path_; }
  bool path_partial() const { return partial_; }
  // Along the path to its end; 0 without a path.
  float remaining_distance() const { return remaining_; }
  bool reached_end_of_path() const { return has_path_ && remaining_ <= end_reached_distance; }

  void on_enable() override;
  void on_disable() override;

private:
  friend class navigation;
  vec3 destination_{0.0f};
  bool has_destination_ = false;
  std::uint64_t destination_serial_ = 0;  // bumps on every change
  vec3 velocity_{0.0f};
  bool on_mesh_ = false;
  bool has_path_ = false;
  bool partial_ = false;
  float remaining_ = 0.0f;
};

}  // namespace engine
