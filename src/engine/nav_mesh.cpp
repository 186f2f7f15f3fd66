/*
 * Bakes boxes and triangles into a Detour navigation mesh and answers nearest-point and path
 * queries on it. A build checks its input, gathers a triangle soup, marks faces by slope, then
 * runs Recast from voxels through regions and contours to polygons. Each stage reads what earlier
 * ones made, so their order is fixed, and the first failure returns an error text without a mesh.
 * The packed result is kept unchanged and shared, so that a mesh can be copied without building
 * again. Inputs can also be compared bit for bit or gathered from the colliders of a world.
 */
#include "engine/nav_mesh.hpp"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/collider.hpp"
#include "engine/lib_clock.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {

// The build sets this bit on walkable polygons and the query filter demands it, so both sides must
// use the same value.
constexpr unsigned short walkable_flag = 1;
// Size of the search node pool. A path search that uses it up gives the best partial route found
// so far.
constexpr int query_nodes = 2048;

bool finite(const vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Frees a Recast object on each of the build's early returns. The pointer may be null after a
// failed allocation, so users test p first.
template <class T, void (*Free)(T*)>
struct rc_owner {
  T* p;
  explicit rc_owner(T* q) : p(q) {}
  ~rc_owner() { Free(p); }
  rc_owner(const rc_owner&) = delete;
  rc_owner& operator=(const rc_owner&) = delete;
};

// Triangle soup in Recast's layout.
struct soup {
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;  // per triangle; RC_NULL_AREA blocks

  int add_vertex(const vec3& v) {
    verts.insert(verts.end(), {v.x, v.y, v.z});
    // The index is the vertex count less one: the first vertex makes three floats, and 3 / 3 - 1
    // is 0.
    return static_cast<int>(verts.size() / 3 - 1);
  }
};

// Box faces wound so cross(b - a, c - a) points out of the box: the slope test
// reads a face's normal that way.
void add_box(soup& s, const nav_box& b) {
  // Corners 0 to 3 form the bottom ring and 4 to 7 the ring above it. Top face 4, 6, 5 has edges
  // (2, 0, 2) and (2, 0, 0) in unit corners, whose cross product (0, 4, 0) points up. Swapping two
  // corners would turn the face down and make it unwalkable.
  static constexpr int faces[12][3] = {{0, 1, 2}, {0, 2, 3}, {4, 6, 5}, {4, 7, 6}, {0, 5, 1}, {0, 4, 5},
                                       {1, 6, 2}, {1, 5, 6}, {2, 7, 3}, {2, 6, 7}, {3, 4, 0}, {3, 7, 4}};
  int base = 0;
  for (int i = 0; i < 8; ++i) {
    vec3 local{(i == 1 || i == 2 || i == 5 || i == 6) ? 1.0f : -1.0f, i >= 4 ? 1.0f : -1.0f,
               (i == 2 || i == 3 || i == 6 || i == 7) ? 1.0f : -1.0f};
    // Scaling by the half extents comes before the rotation, so a tilted box keeps its shape.
    int idx = s.add_vertex(b.center + b.rotation * (local * b.half_extents));
    // The soup may already hold other shapes, so the face indices are offset by this box's first
    // corner.
    if (i == 0) base = idx;
  }
  for (const auto& f : faces) {
    s.tris.insert(s.tris.end(), {base + f[0], base + f[1], base + f[2]});
    // Boxes that are not walkable still go into the soup: their voxels take up space and block
    // whatever they cover.
    s.areas.push_back(b.walkable ? RC_WALKABLE_AREA : RC_NULL_AREA);
  }
}

// Walkable by slope: Recast tests the face normal, so keep only the faces it
// accepts for the walkable boxes and triangles.
void mark_walkable(soup& s, float max_slope) {
  // The upward part of a unit normal is the cosine of the slope. With max_slope 45 the limit is
  // about 0.707, so a 30 degree ramp (0.866) passes and a wall (0) does not.
  const float limit = std::cos(glm::radians(max_slope));
  for (std::size_t t = 0; t < s.areas.size(); ++t) {
    // A blocked face stays blocked however flat it is.
    if (s.areas[t] == RC_NULL_AREA) continue;
    const float* a = &s.verts[s.tris[t * 3] * 3];
    const float* b = &s.verts[s.tris[t * 3 + 1] * 3];
    const float* c = &s.verts[s.tris[t * 3 + 2] * 3];
    vec3 e0{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e1{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    vec3 n = glm::cross(e0, e1);
    float len = glm::length(n);
    // A triangle with no area has len 0; testing that first avoids a division by zero and blocks
    // the triangle.
    s.areas[t] = (len > 0.0f && n.y / len > limit) ? RC_WALKABLE_AREA : RC_NULL_AREA;
  }
}

std::string check_input(const nav_build_input& in, const nav_build_settings& st) {
  // The tests are written as !(x > 0) rather than x <= 0 so that NaN, which fails every
  // comparison, is refused too.
  if (!(st.cell_size > 0.0f) || !(st.cell_height > 0.0f) || !(st.agent_height > 0.0f) ||
      !(st.agent_radius >= 0.0f) || !(st.max_climb >= 0.0f) || !(st.max_slope >= 0.0f && st.max_slope < 90.0f) ||
      !(st.max_edge_length > 0.0f))
    return "bad build settings";
  if (!finite(in.area.center) || !finite(in.area.extents) || in.area.extents.x <= 0.0f ||
      in.area.extents.y <= 0.0f || in.area.extents.z <= 0.0f)
    return "empty or invalid area";
  // Extents are half sizes, hence the doubling: extents.x 50 with cell_size 0.25 gives 400 cells.
  // Testing in float here catches huge areas before the cell counts become ints.
  float cells_x = in.area.extents.x * 2.0f / st.cell_size, cells_z = in.area.extents.z * 2.0f / st.cell_size;
  if (cells_x > st.max_cells_per_side || cells_z > st.max_cells_per_side) return "area too large for the cell size";
  if (in.triangles.size() % 3 != 0) return "triangle list not a multiple of three corners";
  for (const nav_box& b : in.boxes)
    if (!finite(b.center) || !finite(b.half_extents) || !std::isfinite(b.rotation.w) ||
        !std::isfinite(b.rotation.x) || !std::isfinite(b.rotation.y) || !std::isfinite(b.rotation.z))
      return "box with a non-finite value";
  for (const vec3& v : in.triangles)
    if (!finite(v)) return "triangle with a non-finite corner";
  // An empty text means the input passed.
  return {};
}

}  // namespace

// The position in this list is the number build stores through at(), 0 to 6, so a stage added or
// moved here needs the same change there.
const std::vector<std::string>& nav_build_stages() {
  static const std::vector<std::string> stages = {"Voxelising", "Filtering",       "Building regions",
                                                  "Tracing contours", "Building polygons", "Building detail",
                                                  "Creating mesh"};
  return stages;
}

float nav_path::length() const {
  // A path with no points or just one has length 0.
  float sum = 0.0f;
  for (std::size_t i = 1; i < points.size(); ++i) sum += glm::distance(points[i - 1], points[i]);
  return sum;
}

// Owns the build so nav_mesh's constructor can stay private.
struct nav_builder {
  static nav_build_result build(const nav_build_input& in, const nav_build_settings& st, std::atomic<int>* stage);
};

nav_build_result build_nav_mesh(const nav_build_input& input, const nav_build_settings& settings,
                                std::atomic<int>* stage) {
  return nav_builder::build(input, settings, stage);
}

nav_build_result nav_builder::build(const nav_build_input& in, const nav_build_settings& st, std::atomic<int>* stage) {
  // The counter is optional and atomic, so another thread can poll it during the build. After a
  // failure it stays at the stage that failed; rejected input leaves it untouched.
  auto at = [&](int s) {
    if (stage) stage->store(s);
  };
  nav_build_result out;
  if (std::string e = check_input(in, st); !e.empty()) {
    out.error = e;
    return out;
  }
  at(0);
  rcConfig cfg{};
  cfg.cs = st.cell_size;
  cfg.ch = st.cell_height;
  cfg.walkableSlopeAngle = st.max_slope;
  // Each rounding goes against the agent, so the mesh doesn't promise room or climb that is not
  // there. A height of 2.0 over cells of 0.3 becomes 7, a climb of 0.4 over 0.3 becomes 1, and a
  // radius of 0.5 over 0.2 becomes 3.
  cfg.walkableHeight = static_cast<int>(std::ceil(st.agent_height / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(st.max_climb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(st.agent_radius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(st.max_edge_length / cfg.cs);
  cfg.maxSimplificationError = st.max_edge_error;
  // Region sizes are side lengths in world units, while Recast wants an area in cells: a size of 2
  // with cells of 0.5 gives 4 * 4 = 16.
  cfg.minRegionArea = static_cast<int>(std::lround(std::pow(st.min_region_size / cfg.cs, 2.0f)));
  cfg.mergeRegionArea = static_cast<int>(std::lround(std::pow(st.merge_region_size / cfg.cs, 2.0f)));
  // Six is also the most vertices Detour takes per polygon; more would make the packing step fail.
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  vec3 lo = in.area.min(), hi = in.area.max();
  std::memcpy(cfg.bmin, &lo.x, sizeof cfg.bmin);
  std::memcpy(cfg.bmax, &hi.x, sizeof cfg.bmax);
  // Needs the bounds and cell size set above, and fills in the grid's width and height.
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  soup s;
  for (const nav_box& b : in.boxes) add_box(s, b);
  for (std::size_t i = 0; i + 2 < in.triangles.size(); i += 3) {
    for (int k = 0; k < 3; ++k) s.tris.push_back(s.add_vertex(in.triangles[i + k]));
    // Starts as walkable and is then judged by slope. The normal follows the corner order, so a
    // floor triangle wound to face down ends up blocked.
    s.areas.push_back(RC_WALKABLE_AREA);
  }
  // Has to run after the whole soup is gathered and before the voxels take over its areas.
  mark_walkable(s, st.max_slope);

  // Timing starts after our own soup work and runs until the function returns.
  lib_clock::scope lib;
  // False turns off Recast's logging and timers.
  rcContext ctx(false);
  rc_owner<rcHeightfield, rcFreeHeightField> hf(rcAllocHeightfield());
  if (!hf.p || !rcCreateHeightfield(&ctx, *hf.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    out.error = "could not allocate the voxel grid";
    return out;
  }
  if (!s.areas.empty() &&
      !rcRasterizeTriangles(&ctx, s.verts.data(), static_cast<int>(s.verts.size() / 3), s.tris.data(),
                            s.areas.data(), static_cast<int>(s.areas.size()), *hf.p, cfg.walkableClimb)) {
    out.error = "could not voxelise the geometry";
    return out;
  }
  at(1);
  // This filter goes first because it can turn blocked spans walkable, for low steps within the
  // climb height. The two after it only remove spans, so ledges and low ceilings have the last
  // word.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf.p);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf.p);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf.p);
  rc_owner<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  // Erosion pulls the surface back from walls and edges by the agent's radius, so a path can treat
  // the agent as a point.
  if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf.p, *chf.p) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p)) {
    out.error = "could not filter the voxels";
    return out;
  }
  at(2);
  // The regions are grown from the distance field, so that must be built first. The 0 is the
  // border width, which only a mesh made of several tiles needs.
  if (!rcBuildDistanceField(&ctx, *chf.p) ||
      !rcBuildRegions(&ctx, *chf.p, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    out.error = "could not build regions";
    return out;
  }
  at(3);
  rc_owner<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
  if (!cset.p || !rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset.p)) {
    out.error = "could not trace contours";
    return out;
  }
  at(4);
  rc_owner<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh.p || !rcBuildPolyMesh(&ctx, *cset.p, cfg.maxVertsPerPoly, *pmesh.p)) {
    out.error = "could not build polygons";
    return out;
  }
  // Recast counts an empty result as success. Without this test the packing step would fail
  // instead, with a misleading message.
  if (pmesh.p->npolys == 0) {
    out.error = "no walkable surface in the area";
    return out;
  }
  at(5);
  rc_owner<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  // The detail mesh samples heights from the compact heightfield, so chf has to live on past the
  // polygon stage.
  if (!dmesh.p ||
      !rcBuildPolyMeshDetail(&ctx, *pmesh.p, *chf.p, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh.p)) {
    out.error = "could not build the detail mesh";
    return out;
  }
  at(6);
  // Recast leaves the flags to its caller. A polygon with flags 0 is invisible to the query
  // filter.
  for (int i = 0; i < pmesh.p->npolys; ++i)
    pmesh.p->flags[i] = pmesh.p->areas[i] == RC_WALKABLE_AREA ? walkable_flag : 0;

  // params only points into pmesh and dmesh, so both must stay alive until dtCreateNavMeshData has
  // packed them.
  dtNavMeshCreateParams params{};
  params.verts = pmesh.p->verts;
  params.vertCount = pmesh.p->nverts;
  params.polys = pmesh.p->polys;
  params.polyAreas = pmesh.p->areas;
  params.polyFlags = pmesh.p->flags;
  params.polyCount = pmesh.p->npolys;
  params.nvp = pmesh.p->nvp;
  params.detailMeshes = dmesh.p->meshes;
  params.detailVerts = dmesh.p->verts;
  params.detailVertsCount = dmesh.p->nverts;
  params.detailTris = dmesh.p->tris;
  params.detailTriCount = dmesh.p->ntris;
  // These three are in world units, unlike the cell counts in cfg.
  params.walkableHeight = st.agent_height;
  params.walkableRadius = st.agent_radius;
  params.walkableClimb = st.max_climb;
  // Vertices are stored as cell offsets from bmin, so the bounds, cs and ch must be the ones the
  // voxels were made with.
  rcVcopy(params.bmin, pmesh.p->bmin);
  rcVcopy(params.bmax, pmesh.p->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  // Vertex indices are 16 bits wide, which limits how many vertices a single tile can hold.
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    out.error = "could not pack the mesh (too many vertices?)";
    return out;
  }
  auto packed = std::make_shared<const std::vector<unsigned char>>(data, data + size);
  // Detour's allocator made this buffer, so dtFree must release it, once the bytes are copied.
  dtFree(data);
  std::unique_ptr<nav_mesh> mesh(new nav_mesh());
  if (!mesh->load(std::move(packed), out.error)) return out;
  mesh->area_ = in.area;
  mesh->settings_ = st;
  mesh->polygons_ = pmesh.p->npolys;
  out.mesh = std::move(mesh);
  return out;
}

// Detour writes its links into the data it is given, so it gets a copy and
// the packed data stays as the build made it, for copies of the mesh.
bool nav_mesh::load(std::shared_ptr<const std::vector<unsigned char>> packed, std::string& error) {
  packed_ = std::move(packed);
  const int size = static_cast<int>(packed_->size());
  auto* data = static_cast<unsigned char*>(dtAlloc(packed_->size(), DT_ALLOC_PERM));
  if (!data) {
    error = "could not load the mesh (out of memory)";
    return false;
  }
  std::memcpy(data, packed_->data(), packed_->size());
  mesh_ = dtAllocNavMesh();
  // DT_TILE_FREE_DATA hands the buffer to the mesh, which frees it when it is destroyed.
  if (!mesh_ || dtStatusFailed(mesh_->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);  // init takes ownership only on success
    error = "could not load the mesh";
    return false;
  }
  query_ = dtAllocNavMeshQuery();
  // Nothing is freed on this failure: the mesh owns the data by now, and the destructor releases
  // mesh_ and query_.
  if (!query_ || dtStatusFailed(query_->init(mesh_, query_nodes))) {
    error = "could not create the mesh query";
    return false;
  }
  return true;
}

// The copy shares the packed bytes but gets its own Detour mesh and query, so both can be searched
// at the same time. Returns null when there is nothing packed or loading fails.
std::unique_ptr<nav_mesh> nav_mesh::copy() const {
  if (!packed_) return nullptr;
  std::unique_ptr<nav_mesh> m(new nav_mesh());
  std::string error;
  if (!m->load(packed_, error)) {
    log_warn("Navigation mesh could not be copied: " + error);
    return nullptr;
  }
  m->area_ = area_;
  m->settings_ = settings_;
  m->polygons_ = polygons_;
  return m;
}

namespace {

// Compares bits, not values: 0.0 and -0.0 differ, while a NaN equals itself.
bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool same_bits(const vec3& a, const vec3& b) { return same_bits(a.x, b.x) && same_bits(a.y, b.y) && same_bits(a.z, b.z); }

}  // namespace

// Order counts: the same boxes listed in another order are a different build.
bool same_build(const nav_build_input& a, const nav_build_settings& as, const nav_build_input& b,
                const nav_build_settings& bs) {
  auto same_settings = [](const nav_build_settings& x, const nav_build_settings& y) {
    return same_bits(x.cell_size, y.cell_size) && same_bits(x.cell_height, y.cell_height) &&
           same_bits(x.agent_radius, y.agent_radius) && same_bits(x.agent_height, y.agent_height) &&
           same_bits(x.max_climb, y.max_climb) && same_bits(x.max_slope, y.max_slope) &&
           same_bits(x.min_region_size, y.min_region_size) && same_bits(x.merge_region_size, y.merge_region_size) &&
           same_bits(x.max_edge_length, y.max_edge_length) && same_bits(x.max_edge_error, y.max_edge_error) &&
           x.max_cells_per_side == y.max_cells_per_side;
  };
  if (!same_settings(as, bs)) return false;
  if (!same_bits(a.area.center, b.area.center) || !same_bits(a.area.extents, b.area.extents)) return false;
  // Equal sizes let the loops below index both lists with one counter.
  if (a.boxes.size() != b.boxes.size() || a.triangles.size() != b.triangles.size()) return false;
  for (std::size_t i = 0; i < a.boxes.size(); ++i) {
    const nav_box &x = a.boxes[i], &y = b.boxes[i];
    if (!same_bits(x.center, y.center) || !same_bits(x.half_extents, y.half_extents) ||
        !same_bits(x.rotation.x, y.rotation.x) || !same_bits(x.rotation.y, y.rotation.y) ||
        !same_bits(x.rotation.z, y.rotation.z) || !same_bits(x.rotation.w, y.rotation.w) || x.layer != y.layer ||
        x.walkable != y.walkable)
      return false;
  }
  for (std::size_t i = 0; i < a.triangles.size(); ++i)
    if (!same_bits(a.triangles[i], b.triangles[i])) return false;
  return true;
}

nav_mesh::nav_mesh() : filter_(std::make_unique<dtQueryFilter>()) {
  filter_->setIncludeFlags(walkable_flag);
  filter_->setExcludeFlags(0);
}

nav_mesh::~nav_mesh() {
  // The query points into the mesh, so it goes first.
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

std::optional<vec3> nav_mesh::closest_point(const vec3& p, const vec3& half_extents) const {
  if (!finite(p) || !finite(half_extents)) return std::nullopt;
  lib_clock::scope lib;
  dtPolyRef ref = 0;
  vec3 out{0.0f};
  // Finding no polygon within the box is still a success for Detour, so the reference has to be
  // tested as well.
  if (dtStatusFailed(query_->findNearestPoly(&p.x, &half_extents.x, filter_.get(), &ref, &out.x)) || !ref)
    return std::nullopt;
  return out;
}

bool nav_mesh::is_on_mesh(const vec3& p, float max_offset, float max_height) const {
  auto q = closest_point(p, vec3{max_offset, max_height, max_offset});
  if (!q) return false;
  // The search covers a square box, but the offset is meant as a circle. With max_offset 1, a
  // nearest point 0.8 away on both x and z gives 1.28 and is refused. The small slack absorbs
  // rounding, which matters when max_offset is 0.
  vec2 d{q->x - p.x, q->z - p.z};
  return glm::dot(d, d) <= max_offset * max_offset + 1e-6f && std::abs(q->y - p.y) <= max_height;
}

// Although const, a search writes to the node pool inside query_, so two threads must not search
// one mesh at once; copy() gives each its own. Each failure returns a path without points.
nav_path nav_mesh::find_path(const vec3& from, const vec3& to, const vec3& half_extents, int max_polys) const {
  nav_path path;
  if (!finite(from) || !finite(to) || !finite(half_extents)) return path;
  // Caps both the polygons and the corners; at least one slot is needed for the start polygon.
  max_polys = max_polys < 1 ? 1 : max_polys;
  lib_clock::scope lib;
  dtPolyRef start = 0, end = 0;
  vec3 a{0.0f}, b{0.0f};
  // Both ends snap to the mesh, so the path runs from a to b, not from the exact points given.
  query_->findNearestPoly(&from.x, &half_extents.x, filter_.get(), &start, &a.x);
  query_->findNearestPoly(&to.x, &half_extents.x, filter_.get(), &end, &b.x);
  if (!start || !end) return path;
  std::vector<dtPolyRef> polys(static_cast<std::size_t>(max_polys));
  int count = 0;
  dtStatus st = query_->findPath(start, end, &a.x, &b.x, filter_.get(), polys.data(), &count, max_polys);
  if (dtStatusFailed(st) || count == 0) return path;
  // A partial path ends on the polygon nearest the goal: aim at its nearest point.
  if (polys[count - 1] != end) query_->closestPointOnPoly(polys[count - 1], &b.x, &b.x, nullptr);
  std::vector<float> corners(static_cast<std::size_t>(max_polys) * 3);
  int ncorners = 0;
  // Pulls the polygon route tight into the few corners where the path bends, plus its two ends.
  if (dtStatusFailed(query_->findStraightPath(&a.x, &b.x, polys.data(), count, corners.data(), nullptr, nullptr,
                                               &ncorners, max_polys)))
    return path;
  for (int i = 0; i < ncorners; ++i) path.points.push_back({corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]});
  // Complete means the last polygon is the goal's and the search reported no shortfall. With
  // max_polys 4, a route of 10 polygons keeps its first 4 and comes out partial.
  bool reached = polys[count - 1] == end && !dtStatusDetail(st, DT_PARTIAL_RESULT) &&
                 !dtStatusDetail(st, DT_BUFFER_TOO_SMALL);
  path.status = reached ? nav_path_status::complete : nav_path_status::partial;
  return path;
}

// Fills in only boxes; the triangle list stays empty.
nav_build_input gather_nav_input(const world& w, const engine::bounds& area, std::uint32_t layer_mask,
                                 std::uint32_t floor_mask) {
  nav_build_input in;
  in.area = area;
  vec3 lo = area.min(), hi = area.max();
  for (const box_collider* c : w.find_objects_of_type<box_collider>()) {
    if (c->is_trigger || !c->is_active_and_enabled()) continue;
    const game_object& o = c->object();
    // The range test comes first because shifting by a negative count or by 32 is undefined. Layer
    // 3 is tested against bit 8.
    if (o.layer < 0 || o.layer > 31 || !(layer_mask & (1u << o.layer))) continue;
    engine::bounds b = c->bounds();
    vec3 blo = b.min(), bhi = b.max();
    // The upright bounds serve only for this overlap test, in which boxes that merely touch the
    // area are kept.
    if (blo.x > hi.x || bhi.x < lo.x || blo.y > hi.y || bhi.y < lo.y || blo.z > hi.z || bhi.z < lo.z) continue;
    nav_box box;
    box.center = o.transform_point(c->center);
    // A mirrored scale would give negative extents, which reverse the winding in add_box and turn
    // the top face down. With size 2 and scale -3 the half extent is 3.
    box.half_extents = glm::abs(c->size * 0.5f * o.lossy_scale());
    box.rotation = o.rotation();
    box.layer = o.layer;
    // A box outside floor_mask is still gathered, as an obstacle.
    box.walkable = (floor_mask & (1u << o.layer)) != 0;
    in.boxes.push_back(box);
  }
  return in;
}

}  // namespace engine
