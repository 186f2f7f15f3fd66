// Colliders: shapes on scene objects. The physics system (physics.hpp) finds
// them when they are enabled, gives solid ones to the rigid-body simulation,
// answers queries against all of them and reports trigger contacts.
//
// A collider counts only while it is enabled and its object is active; its
// layer is its object's layer. Shape sizes are in the object's local space
// and scale with it (a capsule's radius takes the larger of its two cross
// scales, a sphere's the largest of all three).
#pragma once
#include <cstdint>

#include "engine/bounds.hpp"
#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/shapes.hpp"

namespace engine {

class rigid_body;

class collider : public component {
public:
  collider();
  collider(const collider& other);

  bool is_trigger = false;

  // The shape in world space, from the object's current transform.
  virtual world_shape shape() const = 0;
  // World-space bounds of the shape.
  virtual engine::bounds bounds() const { return shape().aabb(); }
  // The point of the collider nearest to p (p itself when inside).
  vec3 closest_point(const vec3& p) const { return shapes::closest_point(shape(), p); }
  int layer() const;
  // The rigid body this collider moves with: on its object or the nearest above.
  rigid_body* attached_rigid_body() const;
  // Creation order, the order query results come in.
  std::uint64_t serial() const { return serial_; }

  void on_enable() override;
  void on_destroy() override;

private:
  std::uint64_t serial_;
};

class box_collider : public component_of<box_collider, collider> {
public:
  vec3 center{0.0f};
  vec3 size{1.0f};
  world_shape shape() const override;
};

class sphere_collider : public component_of<sphere_collider, collider> {
public:
  vec3 center{0.0f};
  float radius = 0.5f;
  world_shape shape() const override;
};

class capsule_collider : public component_of<capsule_collider, collider> {
public:
  vec3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;  // end to end, caps included
  int direction = 1;    // axis: 0 x, 1 y, 2 z; anything else is taken as y
  world_shape shape() const override;
  int axis() const { return direction >= 0 && direction <= 2 ? direction : 1; }
};

}  // namespace engine
