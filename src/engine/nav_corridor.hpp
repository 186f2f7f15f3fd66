// A path corridor of our own (the crowd's agents have theirs).
//
// The Detour build we ship writes past the end of a corridor's buffer when it
// merges a moved start into a very small corridor, so every corridor the
// engine makes is given at least nav_min_corridor_slots polygons.
#pragma once
#include <memory>

#include "engine/math.hpp"

class dtPathCorridor;

namespace engine {

class nav_mesh;

inline constexpr int nav_min_corridor_slots = 16;

// The capacity actually used for a requested corridor size.
constexpr int nav_corridor_slots(int requested) {
  return requested < nav_min_corridor_slots ? nav_min_corridor_slots : requested;
}

class nav_corridor {
public:
  // `requested` polygons, raised to the minimum.
  explicit nav_corridor(int requested);
  ~nav_corridor();
  nav_corridor(const nav_corridor&) = delete;
  nav_corridor& operator=(const nav_corridor&) = delete;

  int capacity() const { return capacity_; }
  // Plans from `from` to `to` on `mesh`; false when either end is off the mesh.
  bool plan(const nav_mesh& mesh, const vec3& from, const vec3& to, const vec3& half_extents);
  // Moves the start along the mesh surface, shortening the corridor as it goes.
  void move_start(const nav_mesh& mesh, const vec3& to);
  vec3 position() const;
  int polygon_count() const;

private:
  std::unique_ptr<dtPathCorridor> corridor_;
  int capacity_;
};

}  // namespace engine
