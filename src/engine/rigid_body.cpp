/*
 * Turns game code's pushes and moves into state that the next physics step picks up. Impulses and
 * velocity changes alter the velocity at once, while forces and accelerations add up and a move
 * target waits, until the take functions hand them over and clear them.
 */
#include "engine/rigid_body.hpp"

#include "engine/game_object.hpp"
#include "engine/physics.hpp"
#include "engine/world.hpp"

namespace engine {
namespace {
// Zero, negative and NaN masses all fail the comparison and give 1e-6, so add_force does not
// divide by zero.
float safe_mass(float m) { return m > 1e-6f ? m : 1e-6f; }
}  // namespace

// A copy starts with the source's settings and motion but no pending work.
rigid_body::rigid_body(const rigid_body& other)
    : component_of<rigid_body>(other),
      velocity(other.velocity),
      use_gravity(other.use_gravity),
      is_kinematic(other.is_kinematic),
      freeze_rotation(other.freeze_rotation),
      mass(other.mass),
      stop_at_bodies(other.stop_at_bodies) {}

void rigid_body::add_force(const vec3& f, force_mode mode) {
  switch (mode) {
    case force_mode::force:
      pending_acceleration_ += f / safe_mass(mass);
      break;
    case force_mode::acceleration:
      pending_acceleration_ += f;
      break;
    case force_mode::impulse:
      velocity += f / safe_mass(mass);
      break;
    case force_mode::velocity_change:
      velocity += f;
      break;
  }
}

void rigid_body::move_position(const vec3& p) { pending_move_ = p; }

vec3 rigid_body::position() const { return pending_move_ ? *pending_move_ : object().position(); }

// The pending move goes first, or position() would keep answering with the old target and a later
// take_pending_move() would still hand it out.
void rigid_body::set_position(const vec3& p) {
  pending_move_.reset();
  object().set_position(p);
}

void rigid_body::on_enable() { physics::of(world()).add_body(*this); }

void rigid_body::on_destroy() {
  if (auto* p = world().get_system<physics>()) p->remove_body(*this);
}

vec3 rigid_body::take_pending_acceleration() {
  vec3 a = pending_acceleration_;
  pending_acceleration_ = vec3(0.0f);
  return a;
}

std::optional<vec3> rigid_body::take_pending_move() {
  auto m = pending_move_;
  pending_move_.reset();
  return m;
}

}  // namespace engine
