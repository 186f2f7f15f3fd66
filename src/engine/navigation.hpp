// Navigation: one mesh for the current room and the crowds of path agents on it.
//
// The crowd steers, the body moves. Each physics step (game time, so nothing
// runs at time scale 0), for every enabled nav_agent:
//  1. the crowd's agent is put where the object is, projected onto the mesh
//     (a jump of more than teleport_distance re-places it);
//  2. the crowd updates (paths, corners, avoidance, speed limits);
//  3. the resulting horizontal velocity is handed to apply_velocity, which
//     moves the object. This hook is the only place where crowd and body meet:
//     the physics system plugs its rigid bodies in there, keeping their
//     vertical velocity for gravity.
// An agent that may not move, or whose object is off the mesh, is not handed
// anything: its body keeps the velocity the game gives it.
//
// Meshes are built from a copy of the scene's geometry, either now (build) or
// on a worker thread (scan_async), installed in the next frame's animate (so
// runs stay deterministic; it waits for the worker if need be); the old
// mesh stays in use until the new one is installed.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "engine/handle.hpp"
#include "engine/nav_agent.hpp"
#include "engine/nav_mesh.hpp"
#include "engine/world.hpp"

class dtCrowd;

namespace engine {

struct navigation_settings {
  int max_agents = 128;              // per crowd (one crowd per avoidance mask) [> 0]
  float max_agent_radius = 2.0f;     // largest agent radius the crowd expects [> 0]
  vec3 query_half_extents{2.0f, 4.0f, 2.0f};  // how far from the mesh a point is still matched
  float teleport_distance = 1.0f;    // body moved farther than this in a step: re-place the agent
  float off_mesh_distance = 0.5f;    // body farther aside than this from the mesh: off the mesh
  int max_path_polys = 256;          // path queries (raised to the corridor minimum)
};

class navigation : public system {
public:
  using velocity_hook = std::function<void(game_object&, const vec3& desired_velocity)>;

  explicit navigation(navigation_settings settings = {});
  ~navigation() override;

  const navigation_settings& settings() const { return settings_; }

  // --- mesh
  // Builds now and installs the mesh; a scan still running is superseded.
  // False (logged, the old mesh kept) when the build fails.
  bool build(const nav_build_input& input, const nav_build_settings& settings = {});
  // Starts a build on a worker from this copy of the input.
  void scan_async(nav_build_input input, nav_build_settings settings = {});
  // True from scan_async until its mesh is installed (or its failure logged).
  bool scanning() const { return scan_ != nullptr; }
  // The running scan's stage and fraction; fraction 1 once nothing is running.
  nav_progress scan_progress() const;
  const nav_mesh* mesh() const { return mesh_.get(); }
  // Increases each time a mesh is installed.
  std::uint64_t mesh_serial() const { return mesh_serial_; }

  // --- queries (nothing found without a mesh)
  std::optional<vec3> closest_point(const vec3& p) const;
  bool is_on_mesh(const vec3& p) const;
  nav_path find_path(const vec3& from, const vec3& to) const;

  // --- agents (nav_agent enables and disables itself)
  void add(nav_agent& a);
  void remove(nav_agent& a);
  std::size_t agent_count() const { return agents_.size(); }

  // Receives each moving agent's velocity. The default moves the object's
  // position horizontally by velocity × step.
  velocity_hook apply_velocity;

  void physics_step(float dt) override;
  void animate(float dt) override;
  void on_object_destroyed(game_object& obj) override;

private:
  struct agent_entry {
    ref<nav_agent> agent;
    std::uint32_t mask = 0;
    int crowd_index = -1;
    std::uint64_t sent_serial = 0;  // destination serial + 1 handed to the crowd; 0: none yet
  };
  struct crowd_group;
  struct scan_job;

  // what a mesh was built from
  struct built_from {
    nav_build_input input;
    nav_build_settings settings;
  };
  void install(std::unique_ptr<nav_mesh> mesh, built_from from);
  crowd_group& group_for(std::uint32_t mask);
  void place(agent_entry& e, nav_agent& a);
  void sync_in(agent_entry& e, nav_agent& a);
  void send_destination(agent_entry& e, nav_agent& a);
  void set_params(agent_entry& e, nav_agent& a);
  void read_out(agent_entry& e, nav_agent& a, float dt);
  void drop(std::size_t i);
  void reap_superseded();

  navigation_settings settings_;
  std::unique_ptr<nav_mesh> mesh_;
  std::optional<built_from> mesh_from_;  // what mesh_ was built from
  std::uint64_t mesh_serial_ = 0;
  std::map<std::uint32_t, std::unique_ptr<crowd_group>> groups_;
  std::vector<agent_entry> agents_;
  std::unique_ptr<scan_job> scan_;
  std::vector<std::unique_ptr<scan_job>> superseded_;
  float step_dt_ = 0.0f;
  std::vector<float> straight_path_;  // scratch for remaining distances
};

}  // namespace engine
