/*
 * Enabling a collider registers it with the world's physics, and destroying it takes it out again.
 * Each shape() call builds the world shape afresh: the centre goes through the object's transform,
 * while sizes take the absolute scale, so a mirrored object keeps positive sizes.
 */
#include "engine/collider.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/game_object.hpp"
#include "engine/physics.hpp"
#include "engine/rigid_body.hpp"
#include "engine/world.hpp"

namespace engine {
namespace {
std::uint64_t next_collider_serial() {
  // The atomic counter gives each collider a distinct number, starting at 1, even when they are
  // created on several threads.
  static std::atomic<std::uint64_t> serial{0};
  return ++serial;
}
}  // namespace

collider::collider() : serial_(next_collider_serial()) {}

// A copy is a new collider, so it comes after its source in creation order.
collider::collider(const collider& other)
    : component(other), is_trigger(other.is_trigger), serial_(next_collider_serial()) {}

int collider::layer() const { return object().layer; }

rigid_body* collider::attached_rigid_body() const { return object().get_component_in_parent<rigid_body>(); }

void collider::on_enable() { physics::of(world()).add_collider(*this); }

void collider::on_destroy() {
  // The world may have no physics system at this point, hence the null check.
  if (auto* p = world().get_system<physics>()) p->remove_collider(*this);
}

world_shape box_collider::shape() const {
  const game_object& o = object();
  vec3 scale = glm::abs(o.lossy_scale());
  return world_shape::box(o.transform_point(center), o.rotation(), size * scale * 0.5f);
}

world_shape sphere_collider::shape() const {
  const game_object& o = object();
  vec3 s = glm::abs(o.lossy_scale());
  float r = std::abs(radius) * std::max({s.x, s.y, s.z});
  return world_shape::sphere(o.transform_point(center), r);
}

world_shape capsule_collider::shape() const {
  const game_object& o = object();
  vec3 s = glm::abs(o.lossy_scale());
  int ax = axis();
  // The two axes across the capsule: for y (1) these are z (2) and x (0).
  float r = std::abs(radius) * std::max(s[(ax + 1) % 3], s[(ax + 2) % 3]);
  // Height 2 and radius 0.5 at scale 1 give 1 - 0.5 = 0.5, so the core runs 0.5 each way and the
  // caps end at 1. A height below the diameter clamps to 0, which leaves a sphere.
  float half_core = std::max(0.0f, std::abs(height) * s[ax] * 0.5f - r);
  vec3 local_axis{0.0f};
  local_axis[ax] = 1.0f;
  vec3 c = o.transform_point(center);
  vec3 dir = o.rotation() * local_axis;
  return world_shape::capsule(c - dir * half_core, c + dir * half_core, r);
}

}  // namespace engine
