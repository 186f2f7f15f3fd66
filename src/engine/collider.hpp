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

namespace detail {
// Advance whenever code changes a collider's shape size or its trigger
// flag, so the physics need not read every collider to notice one.
inline std::uint64_t collider_shape_clock = 1;
inline std::uint64_t collider_trigger_clock = 1;
}  // namespace detail

// A collider field read and assigned like the value it holds, each change
// advancing `Clock`.
template <class T, std::uint64_t& Clock>
class watched_value {
public:
  watched_value(const T& v = T{}) : v_(v) {}
  watched_value(const watched_value&) = default;
  watched_value& operator=(const watched_value& o) { return *this = o.v_; }
  watched_value& operator=(const T& v) {
    if (!(v == v_)) ++Clock;
    v_ = v;
    return *this;
  }
  operator const T&() const { return v_; }
  const T& value() const { return v_; }

private:
  T v_;
};

// A shape size field. A vector (shape_vec3) is assigned whole (`c.size =
// {...}` or an operator like `+=`); writing one coordinate alone
// (`c.size.x = 2`, or through a `vec3&` bound to it) goes unseen: debug
// builds log it and sanitizer builds stop when the physics finds it.
template <class T>
using shape_value = watched_value<T, detail::collider_shape_clock>;

class shape_vec3 : public vec3 {
public:
  shape_vec3(const vec3& v = vec3(0.0f)) : vec3(v) {}
  explicit shape_vec3(float f) : vec3(f) {}
  shape_vec3(const shape_vec3&) = default;
  shape_vec3& operator=(const shape_vec3& o) { return *this = static_cast<const vec3&>(o); }
  shape_vec3& operator=(const vec3& v) {
    if (!(v == static_cast<const vec3&>(*this))) ++detail::collider_shape_clock;
    vec3::operator=(v);
    return *this;
  }
  shape_vec3& operator+=(const vec3& v) { return *this = value() + v; }
  shape_vec3& operator-=(const vec3& v) { return *this = value() - v; }
  shape_vec3& operator*=(const vec3& v) { return *this = value() * v; }
  shape_vec3& operator*=(float f) { return *this = value() * f; }
  shape_vec3& operator/=(float f) { return *this = value() / f; }
  // writes that would change one coordinate unseen do not compile
  shape_vec3& operator++() = delete;
  shape_vec3& operator--() = delete;
  shape_vec3 operator++(int) = delete;
  shape_vec3 operator--(int) = delete;
  float operator[](int i) const { return vec3::operator[](i); }
  const vec3& value() const { return *this; }
};

class collider : public component {
public:
  collider();
  collider(const collider& other);

  watched_value<bool, detail::collider_trigger_clock> is_trigger = false;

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
  shape_vec3 center{0.0f};
  shape_vec3 size{1.0f};
  world_shape shape() const override;
};

class sphere_collider : public component_of<sphere_collider, collider> {
public:
  shape_vec3 center{0.0f};
  shape_value<float> radius = 0.5f;
  world_shape shape() const override;
};

class capsule_collider : public component_of<capsule_collider, collider> {
public:
  shape_vec3 center{0.0f};
  shape_value<float> radius = 0.5f;
  shape_value<float> height = 2.0f;  // end to end, caps included
  shape_value<int> direction = 1;    // axis: 0 x, 1 y, 2 z; anything else is taken as y
  world_shape shape() const override;
  int axis() const { return direction >= 0 && direction <= 2 ? direction.value() : 1; }
};

}  // namespace engine
