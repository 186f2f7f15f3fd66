// Axis-aligned box in world space.
#pragma once
#include "engine/math.hpp"

namespace engine {

// Stores centre and half-size and derives the corners on each call; points on a face count as
// inside, and a negative extent contains nothing.
struct bounds {
  vec3 center{0.0f};
  vec3 extents{0.0f};  // half-size
  vec3 size() const { return extents * 2.0f; }
  vec3 min() const { return center - extents; }
  vec3 max() const { return center + extents; }
  bool contains(const vec3& p) const {
    vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
};

}  // namespace engine
