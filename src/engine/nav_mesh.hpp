// Navigation meshes: what they are built from, how, and the path queries on them.
//
// A mesh covers one box of the level. Its input is plain geometry (boxes and
// triangles) copied out of the scene first, so a build never touches the scene
// and can run on a worker thread. Lengths are in world units, angles in degrees.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/bounds.hpp"
#include "engine/math.hpp"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

class world;

struct nav_build_settings {
  float cell_size = 0.25f;     // horizontal voxel size [> 0]
  float cell_height = 0.1f;    // vertical voxel size [> 0]
  float agent_radius = 0.6f;   // the mesh keeps this far from walls [>= 0]
  float agent_height = 2.0f;   // clearance an agent needs under a ceiling [> 0]
  float max_climb = 0.4f;      // highest step an agent walks up [>= 0]
  float max_slope = 45.0f;     // steepest walkable surface [0, 90)
  float min_region_size = 2.0f;    // islands smaller than this side length are dropped
  float merge_region_size = 5.0f;  // regions smaller than this merge into neighbours
  float max_edge_length = 12.0f;   // longest polygon edge along walls [> 0]
  float max_edge_error = 1.3f;     // contour simplification, in cells
  // Grid side limit in cells, so a bad box cannot ask for gigabytes.
  int max_cells_per_side = 4096;
};

// A solid box, axis-aligned or turned. Walkable boxes offer their top (and any
// surface within max_slope) to agents; the others only block.
struct nav_box {
  vec3 center{0.0f};
  vec3 half_extents{0.5f};
  quat rotation = identity_rotation();
  int layer = 0;
  bool walkable = true;
};

struct nav_build_input {
  // Only geometry inside this box is voxelised; its y range must hold the floor.
  engine::bounds area;
  std::vector<nav_box> boxes;
  // Extra walkable triangles, three corners each (a size not divisible by 3 is rejected).
  std::vector<vec3> triangles;
};

// Whether two builds would be handed exactly the same numbers.
bool same_build(const nav_build_input& a, const nav_build_settings& as, const nav_build_input& b,
                const nav_build_settings& bs);

// Copies the solid box colliders of active objects whose layer is in
// `layer_mask` and whose bounds touch `area`. Colliders on a layer outside
// `floor_mask` only block; triggers and disabled colliders are left out.
nav_build_input gather_nav_input(const world& w, const engine::bounds& area, std::uint32_t layer_mask,
                                 std::uint32_t floor_mask = ~0u);

// Build stages in order; a build reports the stage it is in.
const std::vector<std::string>& nav_build_stages();

struct nav_progress {
  std::string description;
  float fraction = 0.0f;  // 0 to 1
};

enum class nav_path_status { complete, partial, failed };

struct nav_path {
  nav_path_status status = nav_path_status::failed;
  std::vector<vec3> points;  // start first, destination (or the nearest reachable point) last
  float length() const;
};

// A built mesh with its query object. Queries run on the main thread only.
class nav_mesh {
public:
  ~nav_mesh();
  nav_mesh(const nav_mesh&) = delete;
  nav_mesh& operator=(const nav_mesh&) = delete;

  const engine::bounds& area() const { return area_; }
  const nav_build_settings& settings() const { return settings_; }
  int polygon_count() const { return polygons_; }

  // The nearest mesh point within `half_extents` of `p`, if any.
  std::optional<vec3> closest_point(const vec3& p, const vec3& half_extents) const;
  // True when a point of the mesh lies below or above `p` within `max_height`
  // and no further than `max_offset` aside.
  bool is_on_mesh(const vec3& p, float max_offset = 0.1f, float max_height = 2.0f) const;
  // Path between the points nearest to `from` and `to` (searched within
  // `half_extents`); partial when `to` cannot be reached.
  nav_path find_path(const vec3& from, const vec3& to, const vec3& half_extents, int max_polys = 256) const;

  // A mesh of its own, in the state a build from the same input leaves: made
  // from the packed data the build made, before Detour loaded it.
  std::unique_ptr<nav_mesh> copy() const;

  dtNavMesh* detour() const { return mesh_; }
  dtNavMeshQuery* query() const { return query_; }
  const dtQueryFilter& filter() const { return *filter_; }

private:
  friend struct nav_builder;
  nav_mesh();
  // load `packed` into Detour; false (with `error` set) if it will not load
  bool load(std::shared_ptr<const std::vector<unsigned char>> packed, std::string& error);
  std::shared_ptr<const std::vector<unsigned char>> packed_;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::unique_ptr<dtQueryFilter> filter_;
  engine::bounds area_;
  nav_build_settings settings_;
  int polygons_ = 0;
};

struct nav_build_result {
  std::unique_ptr<nav_mesh> mesh;  // none when the build failed
  std::string error;               // why it failed
};

// Builds synchronously. Safe on any thread (it reads only its arguments);
// `stage`, when given, is set to the index in nav_build_stages() being worked on.
nav_build_result build_nav_mesh(const nav_build_input& input, const nav_build_settings& settings,
                                std::atomic<int>* stage = nullptr);

}  // namespace engine
