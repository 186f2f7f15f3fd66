// A body the physics simulation moves. Its colliders are the solid colliders
// on its object and on the descendants that have no body of their own.
//
// The fields are the truth between physics steps: set velocity or the flags
// at any time and the next step uses them; after each step a dynamic body's
// object transform and velocity hold the simulated result. Moving the object
// by code teleports the body at the next step. A kinematic body is never
// moved by the simulation; it follows its object (or move_position) and
// pushes dynamic bodies.
#pragma once
#include <optional>

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace engine {

enum class force_mode {
  force,            // mass * distance / s^2, over the next step
  acceleration,     // distance / s^2, over the next step, mass ignored
  impulse,          // mass * distance / s, at once
  velocity_change,  // distance / s, at once, mass ignored
};

class rigid_body : public component_of<rigid_body> {
public:
  rigid_body() = default;
  rigid_body(const rigid_body& other);

  vec3 velocity{0.0f};
  bool use_gravity = true;
  bool is_kinematic = false;
  bool freeze_rotation = false;
  float mass = 1.0f;  // kept above zero by the simulation
  // A fast move stops at the first other body in its way as it does at a
  // wall, rather than going into it (a lunge); a walk pushes past them.
  bool stop_at_bodies = false;

  void add_force(const vec3& f, force_mode mode = force_mode::force);
  // Where the body goes at the next physics step (a kinematic body sweeps there).
  void move_position(const vec3& p);
  // The body's position: its object's, or the pending move_position target.
  vec3 position() const;
  // Teleports the body and its object now.
  void set_position(const vec3& p);

  void on_enable() override;
  void on_destroy() override;

  // --- used by the physics system
  vec3 take_pending_acceleration();
  std::optional<vec3> take_pending_move();

private:
  vec3 pending_acceleration_{0.0f};
  std::optional<vec3> pending_move_;
};

}  // namespace engine
