/*
 * Wraps a Detour path corridor: plan finds a polygon route and loads it, then move_start slides
 * the start along it and position reads the result back. Moving before a successful plan does
 * nothing.
 */
#include "engine/nav_corridor.hpp"

#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <vector>

#include "engine/lib_clock.hpp"
#include "engine/nav_mesh.hpp"

namespace engine {

nav_corridor::nav_corridor(int requested)
    : corridor_(std::make_unique<dtPathCorridor>()), capacity_(nav_corridor_slots(requested)) {
  corridor_->init(capacity_);
}

nav_corridor::~nav_corridor() = default;

bool nav_corridor::plan(const nav_mesh& mesh, const vec3& from, const vec3& to, const vec3& half_extents) {
  lib_clock::scope lib;
  dtNavMeshQuery* q = mesh.query();
  dtPolyRef start = 0, end = 0;
  vec3 a{0.0f}, b{0.0f};
  q->findNearestPoly(&from.x, &half_extents.x, &mesh.filter(), &start, &a.x);
  q->findNearestPoly(&to.x, &half_extents.x, &mesh.filter(), &end, &b.x);
  // A reference stays 0 when no polygon lies within half_extents of the point. Returning here
  // leaves an earlier corridor as it was.
  if (!start || !end) return false;
  // The corridor insists on one spare slot.
  const int most = capacity_ - 1;
  std::vector<dtPolyRef> polys(static_cast<std::size_t>(most));
  int count = 0;
  // A partial route is not a failure: plan then returns true with a corridor that stops short of
  // the goal.
  if (dtStatusFailed(q->findPath(start, end, &a.x, &b.x, &mesh.filter(), polys.data(), &count, most)) ||
      count == 0)
    return false;
  // reset must come first, since it cuts the corridor down to the start polygon and sets the
  // target to the start.
  corridor_->reset(start, &a.x);
  corridor_->setCorridor(&b.x, polys.data(), count);
  return true;
}

void nav_corridor::move_start(const nav_mesh& mesh, const vec3& to) {
  if (corridor_->getPathCount() == 0) return;
  lib_clock::scope lib;
  corridor_->movePosition(&to.x, mesh.query(), &mesh.filter());
}

vec3 nav_corridor::position() const {
  const float* p = corridor_->getPos();
  return {p[0], p[1], p[2]};
}

int nav_corridor::polygon_count() const { return corridor_->getPathCount(); }

}  // namespace engine
