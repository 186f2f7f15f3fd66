/*
 * Builds spheres, capsules and boxes in world space and answers nearest-point, overlap and ray
 * questions about them. Capsule work reduces to distances from a core segment compared with the
 * radius, while box work moves points into the box's own frame and checks ranges per axis. Two
 * boxes are instead compared along candidate separating axes. The tests rely on what the factories
 * set up: orthonormal axes, and a radius and half-sizes that are not negative.
 */
#include "engine/shapes.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

world_shape world_shape::sphere(const vec3& c, float r) { return capsule(c, c, r); }

world_shape world_shape::capsule(const vec3& a, const vec3& b, float r) {
  world_shape s;
  s.type = kind::capsule;
  s.a = a;
  s.b = b;
  s.radius = std::max(0.0f, r);
  s.center = (a + b) * 0.5f;
  return s;
}

world_shape world_shape::box(const vec3& c, const quat& rotation, const vec3& half_size) {
  world_shape s;
  s.type = kind::box;
  s.center = c;
  // The quaternion is normalised so the matrix is a pure rotation; to_box_local uses its transpose
  // as the inverse, which holds only then.
  s.axes = glm::mat3_cast(glm::normalize(rotation));
  // A negative size would put -half above half and turn the clamps and slab ranges inside out.
  s.half = glm::abs(half_size);
  return s;
}

bounds world_shape::aabb() const {
  if (type == kind::capsule) {
    vec3 lo = glm::min(a, b) - vec3(radius), hi = glm::max(a, b) + vec3(radius);
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  }
  // Each world axis gathers the reach of all three box axes. Half-sizes (2, 1, 0) turned 45
  // degrees about z reach 0.707 * 2 + 0.707 * 1, about 2.12, along both x and y.
  vec3 e{0.0f};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) e[i] += std::abs(axes[j][i]) * half[j];
  return {center, e};
}

namespace shapes {
namespace {

constexpr float kEps = 1e-6f;

vec3 to_box_local(const world_shape& box, const vec3& p) { return glm::transpose(box.axes) * (p - box.center); }

float point_box_distance_sq_local(const vec3& p, const vec3& half) {
  vec3 d = glm::max(glm::abs(p) - half, vec3(0.0f));
  return glm::dot(d, d);
}

// Does the local segment a-b pass through the box [-half, half]?
bool segment_hits_box_local(const vec3& a, const vec3& b, const vec3& half) {
  vec3 d = b - a;
  // The segment is a + d * t for t from 0 to 1; each axis cuts that range down to the part between
  // its two faces, and an empty range means a miss.
  float t0 = 0.0f, t1 = 1.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < kEps) {
      if (a[i] < -half[i] || a[i] > half[i]) return false;
      continue;
    }
    float u = (-half[i] - a[i]) / d[i], v = (half[i] - a[i]) / d[i];
    if (u > v) std::swap(u, v);
    t0 = std::max(t0, u);
    t1 = std::min(t1, v);
    if (t0 > t1) return false;
  }
  return true;
}

std::optional<shape_ray_hit> ray_sphere(const vec3& c, float r, const vec3& o, const vec3& d) {
  // Solves t * t + 2 * b * t + cc = 0, which needs d to be a unit vector. From (-3, 0, 0) along +x
  // to a unit sphere at the origin, b = -3, cc = 8 and disc = 1, so t = 2.
  vec3 m = o - c;
  float b = glm::dot(m, d);
  float cc = glm::dot(m, m) - r * r;
  if (cc > 0.0f && b > 0.0f) return std::nullopt;
  float disc = b * b - cc;
  if (disc < 0.0f) return std::nullopt;
  float t = -b - std::sqrt(disc);
  if (t < 0.0f) return std::nullopt;
  shape_ray_hit h;
  h.distance = t;
  h.point = o + d * t;
  vec3 n = h.point - c;
  float len = glm::length(n);
  h.normal = len > kEps ? n / len : -d;
  return h;
}

std::optional<shape_ray_hit> ray_capsule(const world_shape& s, const vec3& o, const vec3& d) {
  vec3 axis = s.b - s.a;
  float len = glm::length(axis);
  // The end spheres and the cylinder side are tested separately and the nearest hit is kept. A
  // start inside the capsule could still meet an end sphere from within, so ray() rules that out
  // first.
  std::optional<shape_ray_hit> best = ray_sphere(s.a, s.radius, o, d);
  auto keep = [&](const std::optional<shape_ray_hit>& h) {
    if (h && (!best || h->distance < best->distance)) best = h;
  };
  if (len > kEps) {
    keep(ray_sphere(s.b, s.radius, o, d));
    vec3 u = axis / len;
    // Dropping the part along the axis leaves a circle test in the plane across it; t is
    // unchanged, so it still measures distance along the full ray.
    vec3 dp = d - u * glm::dot(d, u);
    vec3 m = o - s.a;
    vec3 mp = m - u * glm::dot(m, u);
    float qa = glm::dot(dp, dp);
    if (qa > kEps) {
      float qb = glm::dot(dp, mp);
      float qc = glm::dot(mp, mp) - s.radius * s.radius;
      float disc = qb * qb - qa * qc;
      if (disc >= 0.0f) {
        float t = (-qb - std::sqrt(disc)) / qa;
        vec3 p = o + d * t;
        float along = glm::dot(p - s.a, u);
        if (t >= 0.0f && along >= 0.0f && along <= len) {
          shape_ray_hit h;
          h.distance = t;
          h.point = p;
          h.normal = glm::normalize(p - (s.a + u * along));
          keep(h);
        }
      }
    }
  }
  return best;
}

std::optional<shape_ray_hit> ray_box(const world_shape& s, const vec3& o, const vec3& d) {
  vec3 lo = to_box_local(s, o);
  vec3 ld = glm::transpose(s.axes) * d;
  // Latest entry and earliest exit over the three slabs; a hit needs the entry no later than the
  // exit. Rotation keeps lengths, so the local t is also the world distance.
  float t_enter = -INFINITY, t_exit = INFINITY;
  int enter_axis = -1;
  float enter_sign = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(ld[i]) < kEps) {
      if (lo[i] < -s.half[i] || lo[i] > s.half[i]) return std::nullopt;
      continue;
    }
    float u = (-s.half[i] - lo[i]) / ld[i], v = (s.half[i] - lo[i]) / ld[i];
    // Going up an axis the ray enters by the -half face, whose normal is negative; a swapped pair
    // means it enters by the +half face.
    float sign = -1.0f;
    if (u > v) {
      std::swap(u, v);
      sign = 1.0f;
    }
    if (u > t_enter) {
      t_enter = u;
      enter_axis = i;
      enter_sign = sign;
    }
    t_exit = std::min(t_exit, v);
  }
  // starting inside (or on a face) is not a hit
  if (enter_axis < 0 || t_enter <= 0.0f || t_enter > t_exit) return std::nullopt;
  shape_ray_hit h;
  h.distance = t_enter;
  h.point = o + d * t_enter;
  h.normal = s.axes[enter_axis] * enter_sign;
  return h;
}

}  // namespace

vec3 closest_on_segment(const vec3& p, const vec3& a, const vec3& b) {
  vec3 ab = b - a;
  float l2 = glm::dot(ab, ab);
  if (l2 < kEps * kEps) return a;
  float t = std::clamp(glm::dot(p - a, ab) / l2, 0.0f, 1.0f);
  return a + ab * t;
}

vec3 closest_point(const world_shape& s, const vec3& p) {
  if (s.type == world_shape::kind::capsule) {
    vec3 q = closest_on_segment(p, s.a, s.b);
    vec3 d = p - q;
    float len = glm::length(d);
    if (len <= s.radius) return p;
    return q + d * (s.radius / len);
  }
  vec3 l = glm::clamp(to_box_local(s, p), -s.half, s.half);
  return s.center + s.axes * l;
}

// Closest points of two segments (Ericson, Real-Time Collision Detection 5.1.9).
float segment_segment_distance_sq(const vec3& p1, const vec3& q1, const vec3& p2, const vec3& q2) {
  vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.0f, t = 0.0f;
  if (a <= kEps && e <= kEps) {
    return glm::dot(r, r);
  }
  if (a <= kEps) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = glm::dot(d1, r);
    if (e <= kEps) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = glm::dot(d1, d2);
      float denom = a * e - b * b;
      // Parallel segments have no single nearest pair, so s starts at 0 and t follows from it.
      s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      // Once t is pinned to an end, s no longer fits it and is solved again as (b * t - c) / a,
      // with t being 0 or 1.
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  vec3 diff = (p1 + d1 * s) - (p2 + d2 * t);
  return glm::dot(diff, diff);
}

// Outside the box the nearest pair is an end point against the box, or the
// segment against one of the twelve box edges.
float segment_box_distance(const vec3& a, const vec3& b, const world_shape& box) {
  vec3 la = to_box_local(box, a), lb = to_box_local(box, b);
  const vec3& h = box.half;
  // Must come first: a segment piercing the middle of two opposite faces touches no edge and would
  // otherwise report a positive distance.
  if (segment_hits_box_local(la, lb, h)) return 0.0f;
  float best = std::min(point_box_distance_sq_local(la, h), point_box_distance_sq_local(lb, h));
  for (int axis = 0; axis < 3; ++axis) {
    int u = (axis + 1) % 3, v = (axis + 2) % 3;
    for (int su = -1; su <= 1; su += 2)
      for (int sv = -1; sv <= 1; sv += 2) {
        vec3 e0{0.0f}, e1{0.0f};
        e0[axis] = -h[axis];
        e1[axis] = h[axis];
        e0[u] = e1[u] = h[u] * static_cast<float>(su);
        e0[v] = e1[v] = h[v] * static_cast<float>(sv);
        best = std::min(best, segment_segment_distance_sq(la, lb, e0, e1));
      }
  }
  return std::sqrt(best);
}

// Separating axes: the three face normals of each box and their nine cross
// products (Ericson 4.4.1).
bool boxes_overlap(const world_shape& x, const world_shape& y) {
  float ra, rb;
  glm::mat3 R, AbsR;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = glm::dot(x.axes[i], y.axes[j]);
      // Two near-parallel edges give a cross product close to zero, and rounding alone could then
      // look like a gap; the small addition keeps such an axis from separating the boxes.
      AbsR[i][j] = std::abs(R[i][j]) + kEps;
    }
  vec3 tw = y.center - x.center;
  vec3 t{glm::dot(tw, x.axes[0]), glm::dot(tw, x.axes[1]), glm::dot(tw, x.axes[2])};
  const vec3& a = x.half;
  const vec3& b = y.half;
  for (int i = 0; i < 3; ++i) {
    ra = a[i];
    rb = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
    if (std::abs(t[i]) > ra + rb) return false;
  }
  for (int i = 0; i < 3; ++i) {
    ra = a[0] * AbsR[0][i] + a[1] * AbsR[1][i] + a[2] * AbsR[2][i];
    rb = b[i];
    if (std::abs(t[0] * R[0][i] + t[1] * R[1][i] + t[2] * R[2][i]) > ra + rb) return false;
  }
  // The axis is x.axes[i] cross y.axes[j], written out in x's frame. Its length need not be 1,
  // since both sides of the comparison scale with it.
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
      rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
      if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

bool overlap(const world_shape& x, const world_shape& y) {
  using k = world_shape::kind;
  if (x.type == k::capsule && y.type == k::capsule) {
    float r = x.radius + y.radius;
    return segment_segment_distance_sq(x.a, x.b, y.a, y.b) <= r * r;
  }
  if (x.type == k::capsule) return segment_box_distance(x.a, x.b, y) <= x.radius;
  if (y.type == k::capsule) return segment_box_distance(y.a, y.b, x) <= y.radius;
  return boxes_overlap(x, y);
}

std::optional<shape_ray_hit> ray(const world_shape& s, const vec3& origin, const vec3& dir, float max_distance) {
  std::optional<shape_ray_hit> h;
  if (s.type == world_shape::kind::capsule) {
    // starting inside or on the surface is not a hit
    vec3 q = closest_on_segment(origin, s.a, s.b);
    if (glm::length(origin - q) <= s.radius) return std::nullopt;
    h = ray_capsule(s, origin, dir);
  } else {
    h = ray_box(s, origin, dir);
  }
  // A hit at exactly max_distance still counts.
  if (h && h->distance > max_distance) return std::nullopt;
  return h;
}

}  // namespace shapes
}  // namespace engine
