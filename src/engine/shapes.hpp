// Collision shapes in world space and the exact tests the physics queries and
// trigger checks run after the broad phase. Touching counts as overlapping.
#pragma once
#include <optional>

#include "engine/bounds.hpp"
#include "engine/math.hpp"

namespace engine {

// A sphere is a capsule whose two end points coincide.
struct world_shape {
  enum class kind { capsule, box };
  kind type = kind::capsule;
  // capsule and sphere: the core segment and the radius around it
  vec3 a{0.0f};
  vec3 b{0.0f};
  float radius = 0.0f;
  // box: centre, world axes (columns) and half-size along them
  vec3 center{0.0f};
  glm::mat3 axes{1.0f};
  vec3 half{0.0f};

  static world_shape sphere(const vec3& c, float r);
  static world_shape capsule(const vec3& a, const vec3& b, float r);
  static world_shape box(const vec3& c, const quat& rotation, const vec3& half_size);

  engine::bounds aabb() const;
};

struct shape_ray_hit {
  float distance = 0.0f;
  vec3 point{0.0f};
  vec3 normal{0.0f};
};

namespace shapes {

vec3 closest_on_segment(const vec3& p, const vec3& a, const vec3& b);
// The point of the shape nearest to p; p itself when p is inside.
vec3 closest_point(const world_shape& s, const vec3& p);
float segment_segment_distance_sq(const vec3& p1, const vec3& q1, const vec3& p2, const vec3& q2);
// Distance from the segment to a box (0 when they meet).
float segment_box_distance(const vec3& a, const vec3& b, const world_shape& box);
bool boxes_overlap(const world_shape& x, const world_shape& y);
bool overlap(const world_shape& x, const world_shape& y);
// Unit direction; a ray that starts inside or on the shape does not hit it.
std::optional<shape_ray_hit> ray(const world_shape& s, const vec3& origin, const vec3& dir, float max_distance);

}  // namespace shapes
}  // namespace engine
