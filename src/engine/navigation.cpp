/*
 * Keeps a navigation mesh and moves agents along it through Detour crowds, with one crowd for each
 * avoidance mask. A physics step writes object positions, changed destinations and speed limits
 * into the crowds, updates them, then reads velocities back and hands them to the movement hook.
 * Each agent entry holds the mask and crowd index that find its agent in Detour; an index dies
 * when its crowd is initialised again. For that reason every new mesh, built at once or scanned on
 * a worker, goes through one install step that restarts the crowds and places the agents anew.
 */
#include "engine/navigation.hpp"
#include "engine/rigid_body.hpp"

#include <DetourCrowd.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <system_error>

#include "engine/game_object.hpp"
#include "engine/lib_clock.hpp"
#include "engine/log.hpp"
#include "engine/nav_corridor.hpp"

namespace engine {

namespace {

vec3 to_vec(const float* p) { return {p[0], p[1], p[2]}; }

// Height is left out, so an object whose origin sits above the floor is not taken to be away from
// the mesh.
float flat_distance(const vec3& a, const vec3& b) { return glm::length(vec2{a.x - b.x, a.z - b.z}); }

bool requesting(const dtCrowdAgent& ag) {
  return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Brings an angle into [-180, 180), so a turn takes the short way round: 270 becomes -90, and -340
// becomes 20. The added 360 is needed because fmod keeps the sign of a negative input.
float wrap_degrees(float d) {
  d = std::fmod(d + 180.0f, 360.0f);
  if (d < 0.0f) d += 360.0f;
  return d - 180.0f;
}

// Only the horizon differs between configurations, which is why slot_for can tell slots apart by
// that number alone.
dtObstacleAvoidanceParams avoidance_params(float horizon) {
  dtObstacleAvoidanceParams p{};
  p.velBias = 0.4f;
  p.weightDesVel = 2.0f;
  p.weightCurVel = 0.75f;
  p.weightSide = 0.75f;
  p.weightToi = 2.5f;
  p.horizTime = horizon;
  p.gridSize = 33;
  p.adaptiveDivs = 7;
  p.adaptiveRings = 2;
  p.adaptiveDepth = 3;
  return p;
}

}  // namespace

// One crowd per avoidance mask: agents in different crowds never see each other.
struct navigation::crowd_group {
  dtCrowd* crowd = dtAllocCrowd();
  std::vector<float> horizons;  // avoidance configurations in use, by slot

  ~crowd_group() { dtFreeCrowd(crowd); }
  // Runs again for each installed mesh. Detour then drops the crowd's agents and avoidance
  // configurations, so the horizon list is emptied with them and slot_for registers each horizon
  // afresh.
  bool init(const navigation_settings& s, nav_mesh& mesh) {
    horizons.clear();
    return crowd && crowd->init(s.max_agents, s.max_agent_radius, mesh.detour());
  }
  // The avoidance slot for this horizon; the nearest one once all are taken.
  unsigned char slot_for(float horizon) {
    for (std::size_t i = 0; i < horizons.size(); ++i)
      if (std::abs(horizons[i] - horizon) < 1e-4f) return static_cast<unsigned char>(i);
    // Slots are not given back before the next init, so each distinct horizon seen since then
    // counts against Detour's limit.
    if (horizons.size() < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS) {
      horizons.push_back(horizon);
      dtObstacleAvoidanceParams p = avoidance_params(horizon);
      crowd->setObstacleAvoidanceParams(static_cast<int>(horizons.size() - 1), &p);
      return static_cast<unsigned char>(horizons.size() - 1);
    }
    // With all slots taken, a horizon of 1.4 would share the slot of 1.0 rather than that of 2.0.
    // On a tie the lower slot wins.
    std::size_t best = 0;
    for (std::size_t i = 1; i < horizons.size(); ++i)
      if (std::abs(horizons[i] - horizon) < std::abs(horizons[best] - horizon)) best = i;
    return static_cast<unsigned char>(best);
  }
};

// A build on a worker thread together with all it reads and writes. The worker holds a plain
// pointer to the job, so the job must stay at one heap address and outlive the thread.
struct navigation::scan_job {
  nav_build_input input;
  nav_build_settings settings;
  nav_build_result result;
  std::atomic<int> stage{0};
  // Stored with release after result is written; the acquire load in reap_superseded pairs with
  // it.
  std::atomic<bool> done{false};
  bool started_frame_over = false;  // main thread only
  std::thread worker;

  // Blocks until the build is over. Without the join, destroying a joinable std::thread would end
  // the program.
  ~scan_job() {
    if (worker.joinable()) worker.join();
  }
};

navigation::navigation(navigation_settings settings) : settings_(settings) {
  settings_.max_agents = std::max(1, settings_.max_agents);
  settings_.max_path_polys = nav_corridor_slots(settings_.max_path_polys);
  // The one place where the crowd and the body meet: the crowd's horizontal
  // velocity becomes the body's, its vertical velocity stays gravity's. An
  // object without a dynamic body is moved directly.
  apply_velocity = [this](game_object& obj, const vec3& v) {
    if (rigid_body* rb = obj.get_component<rigid_body>(); rb && !rb->is_kinematic) {
      rb->velocity = vec3{v.x, rb->velocity.y, v.z};
      return;
    }
    // step_dt_ is set at the start of physics_step, so this move is scaled by the step being run.
    obj.set_position(obj.position() + vec3{v.x, 0.0f, v.z} * step_dt_);
  };
}

navigation::~navigation() {
  // Dropping the jobs here and on the next line joins their workers, so destruction waits for
  // builds still running.
  scan_.reset();
  superseded_.clear();
  groups_.clear();  // crowds hold queries into the mesh
  mesh_.reset();
}

// ---------------------------------------------------------------- mesh

bool navigation::build(const nav_build_input& input, const nav_build_settings& settings) {
  // Destroying the running job here would block until its worker ends, so it is set aside for
  // reap_superseded. Its result is never installed, even if the build below fails.
  if (scan_) superseded_.push_back(std::move(scan_));
  // The same numbers build the same mesh: a scan is often followed by a build
  // of what it just scanned, which takes a copy of the mesh instead.
  if (mesh_ && mesh_from_ && same_build(input, settings, mesh_from_->input, mesh_from_->settings)) {
    if (std::unique_ptr<nav_mesh> copy = mesh_->copy()) {
      // Installing the copy still restarts the crowds and raises the mesh serial, just as a fresh
      // build would. If no copy can be made, the full build below runs.
      install(std::move(copy), built_from{input, settings});
      return true;
    }
  }
  nav_build_result r = build_nav_mesh(input, settings);
  if (!r.mesh) {
    log_warn("Navigation build failed: " + r.error);
    return false;
  }
  install(std::move(r.mesh), built_from{input, settings});
  return true;
}

void navigation::scan_async(nav_build_input input, nav_build_settings settings) {
  if (scan_) superseded_.push_back(std::move(scan_));
  auto job = std::make_unique<scan_job>();
  job->input = std::move(input);
  job->settings = settings;
  // Moving the unique_ptr into scan_ later does not move the job itself, so this pointer stays
  // valid for the worker.
  scan_job* j = job.get();
  try {
    job->worker = std::thread([j] {
      j->result = build_nav_mesh(j->input, j->settings, &j->stage);
      j->done.store(true, std::memory_order_release);
    });
  } catch (const std::system_error& e) {
    log_warn(std::string("Navigation scan has no worker thread, building now: ") + e.what());
    // The job ends up finished but without a thread. It still goes into scan_, so animate installs
    // it at the same point as a threaded scan.
    j->result = build_nav_mesh(j->input, j->settings, &j->stage);
    j->done.store(true, std::memory_order_release);
  }
  scan_ = std::move(job);
}

nav_progress navigation::scan_progress() const {
  if (!scan_) return {"Done", 1.0f};
  const auto& stages = nav_build_stages();
  // The fraction counts finished stages, so it stays below 1 while a scan exists: stage 2 of 4
  // gives 0.5, and the last stage gives 0.75.
  int s = std::clamp(scan_->stage.load(), 0, static_cast<int>(stages.size()) - 1);
  return {stages[static_cast<std::size_t>(s)], static_cast<float>(s) / static_cast<float>(stages.size())};
}

// Only finished jobs are erased, so the join in their destructor has next to nothing to wait for.
void navigation::reap_superseded() {
  std::erase_if(superseded_,
                [](const std::unique_ptr<scan_job>& j) { return j->done.load(std::memory_order_acquire); });
}

void navigation::animate(float) {
  reap_superseded();
  if (!scan_) return;
  // The scan runs beside the frame it started in and is installed on the next
  // one, waiting for it if need be: a mesh that arrived whenever the worker
  // finished would make two runs with the same seed play differently.
  if (!scan_->started_frame_over) {
    scan_->started_frame_over = true;
    return;
  }
  // Taking the job out of scan_ first makes scanning() false by the time the mesh is installed.
  // The join also makes the worker's result visible here, so done need not be checked.
  std::unique_ptr<scan_job> job = std::move(scan_);
  if (job->worker.joinable()) job->worker.join();
  if (job->result.mesh)
    install(std::move(job->result.mesh), built_from{std::move(job->input), job->settings});
  else
    log_warn("Navigation scan failed: " + job->result.error);
}

// The old mesh is kept alive until each crowd has been initialised on the new one, because the
// crowds' queries point into it until then.
void navigation::install(std::unique_ptr<nav_mesh> mesh, built_from from) {
  std::unique_ptr<nav_mesh> old = std::move(mesh_);
  mesh_ = std::move(mesh);
  mesh_from_ = std::move(from);
  ++mesh_serial_;
  for (auto& [mask, g] : groups_)
    if (!g->init(settings_, *mesh_)) log_error("Navigation crowd could not be created");
  old.reset();
  for (agent_entry& e : agents_) {
    // Cleared even when the component is gone: a stale index could later remove another agent that
    // was given the same slot in the restarted crowd.
    e.crowd_index = -1;
    if (nav_agent* a = e.agent.get()) place(e, *a);
  }
}

// ---------------------------------------------------------------- queries

std::optional<vec3> navigation::closest_point(const vec3& p) const {
  if (!mesh_) return std::nullopt;
  return mesh_->closest_point(p, settings_.query_half_extents);
}

bool navigation::is_on_mesh(const vec3& p) const {
  return mesh_ && mesh_->is_on_mesh(p, settings_.off_mesh_distance, settings_.query_half_extents.y);
}

nav_path navigation::find_path(const vec3& from, const vec3& to) const {
  if (!mesh_) return {};
  return mesh_->find_path(from, to, settings_.query_half_extents, settings_.max_path_polys);
}

// ---------------------------------------------------------------- agents

navigation::crowd_group& navigation::group_for(std::uint32_t mask) {
  // A group is made when its mask first turns up and stays after its last agent leaves. Code that
  // looks up groups_[e.mask] directly relies on place having made the group, which a crowd index
  // of 0 or more proves.
  auto& g = groups_[mask];
  if (!g) {
    g = std::make_unique<crowd_group>();
    if (mesh_ && !g->init(settings_, *mesh_)) log_error("Navigation crowd could not be created");
  }
  return *g;
}

// Adding an agent twice has no effect. Without a mesh the entry is still listed, with index -1,
// and install places it later.
void navigation::add(nav_agent& a) {
  ref<nav_agent> r(&a);
  for (const agent_entry& e : agents_)
    if (e.agent == r) return;
  agent_entry e;
  e.agent = r;
  e.mask = a.avoidance_mask;
  place(e, a);
  agents_.push_back(e);
}

void navigation::remove(nav_agent& a) {
  ref<nav_agent> r(&a);
  for (std::size_t i = 0; i < agents_.size(); ++i)
    if (agents_[i].agent == r) return drop(i);
}

// Frees the crowd slot before the entry that records it is erased. Later entries shift down by
// one, so loops that call this run from the back.
void navigation::drop(std::size_t i) {
  agent_entry& e = agents_[i];
  if (e.crowd_index >= 0)
    if (auto it = groups_.find(e.mask); it != groups_.end()) {
      lib_clock::scope lib;
      it->second->crowd->removeAgent(e.crowd_index);
    }
  agents_.erase(agents_.begin() + static_cast<std::ptrdiff_t>(i));
}

void navigation::on_object_destroyed(game_object& obj) {
  for (std::size_t i = agents_.size(); i-- > 0;) {
    nav_agent* a = agents_[i].agent.get();
    // Entries whose component has already gone are swept out on the same pass.
    if (!a || &a->object() == &obj) drop(i);
  }
}

// Forgets the old crowd index without freeing it, so the caller must have removed the agent or
// restarted the crowd first.
void navigation::place(agent_entry& e, nav_agent& a) {
  e.crowd_index = -1;
  // Zero never equals a destination serial + 1, so the next send_destination passes the
  // destination on again.
  e.sent_serial = 0;
  a.on_mesh_ = a.has_path_ = a.partial_ = false;
  a.velocity_ = vec3{0.0f};
  if (!mesh_) return;
  crowd_group& g = group_for(e.mask);
  // Just enough for addAgent to accept the agent; set_params replaces these values below and again
  // on each step.
  dtCrowdAgentParams p{};
  p.radius = a.radius;
  p.height = a.height;
  p.collisionQueryRange = 1.0f;
  p.pathOptimizationRange = 1.0f;
  vec3 pos = a.object().position();
  e.crowd_index = lib_clock::timed([&] { return g.crowd->addAgent(&pos.x, &p); });
  // The agent stays listed but physics_step skips it. It is tried again when a mesh is installed,
  // its mask changes or it is added anew.
  if (e.crowd_index < 0) {
    log_warn("Navigation crowd is full; agent on '" + a.object().name + "' left out");
    return;
  }
  set_params(e, a);
}

// Small moves slide the crowd's agent along the surface; a long jump, or an agent not on the mesh,
// calls for a new search. With the default teleport_distance of 1, an object 0.2 aside slides and
// one 3 aside is placed again. An agent with no mesh in reach is retried each step, so it recovers
// once it comes near.
void navigation::sync_in(agent_entry& e, nav_agent& a) {
  dtCrowd* crowd = groups_[e.mask]->crowd;
  dtCrowdAgent* ag = crowd->getEditableAgent(e.crowd_index);
  vec3 p = a.object().position();
  if (ag->state == DT_CROWDAGENT_STATE_INVALID || flat_distance(p, to_vec(ag->npos)) > settings_.teleport_distance) {
    dtPolyRef ref = 0;
    vec3 nearest{0.0f};
    lib_clock::scope lib;
    mesh_->query()->findNearestPoly(&p.x, &settings_.query_half_extents.x, crowd->getFilter(0), &ref, &nearest.x);
    if (ref) {
      // The old path, nearby walls and velocity all belong to the former place, so they are
      // dropped before the agent walks on from here.
      ag->corridor.reset(ref, &nearest.x);
      ag->boundary.reset();
      dtVcopy(ag->npos, &nearest.x);
      dtVset(ag->vel, 0.0f, 0.0f, 0.0f);
      ag->state = DT_CROWDAGENT_STATE_WALKING;
      e.sent_serial = 0;  // plan again from here
    } else {
      ag->state = DT_CROWDAGENT_STATE_INVALID;
    }
  } else if (ag->state == DT_CROWDAGENT_STATE_WALKING) {
    lib_clock::scope lib;
    // The corridor stops at the mesh edge even if the object went past it, and the gap left over
    // is what decides on_mesh_ below.
    ag->corridor.movePosition(&p.x, mesh_->query(), crowd->getFilter(0));
    dtVcopy(ag->npos, ag->corridor.getPos());
  }
  a.on_mesh_ = ag->state == DT_CROWDAGENT_STATE_WALKING &&
               flat_distance(p, to_vec(ag->npos)) <= settings_.off_mesh_distance;
}

void navigation::send_destination(agent_entry& e, nav_agent& a) {
  // Serials are stored plus one so that 0 can mean nothing sent: destination serial 3 is stored as
  // 4.
  if (e.sent_serial == a.destination_serial_ + 1) return;
  dtCrowd* crowd = groups_[e.mask]->crowd;
  const dtCrowdAgent* ag = crowd->getAgent(e.crowd_index);
  // Returns without recording the serial, so the destination is sent once the agent is back on the
  // mesh.
  if (ag->state != DT_CROWDAGENT_STATE_WALKING) return;
  // Replanning while a plan is still being found would starve a chase.
  if (e.sent_serial != 0 && requesting(*ag)) return;
  // Recorded before the request is made, so a destination with no mesh near it is not searched for
  // again every step.
  e.sent_serial = a.destination_serial_ + 1;
  lib_clock::scope lib;
  if (!a.has_destination_) {
    crowd->resetMoveTarget(e.crowd_index);
    return;
  }
  dtPolyRef ref = 0;
  vec3 nearest{0.0f};
  mesh_->query()->findNearestPoly(&a.destination_.x, &settings_.query_half_extents.x, crowd->getFilter(0), &ref,
                                  &nearest.x);
  // On failure the target is cleared, or the agent would walk on to its previous destination.
  if (!ref || !crowd->requestMoveTarget(e.crowd_index, ref, &nearest.x)) crowd->resetMoveTarget(e.crowd_index);
}

// Turns the component's fields into crowd limits, using the path state that read_out left on the
// previous step.
void navigation::set_params(agent_entry& e, nav_agent& a) {
  crowd_group& g = *groups_[e.mask];
  const dtCrowdAgent* ag = g.crowd->getAgent(e.crowd_index);
  float speed = a.can_move ? std::max(0.0f, a.max_speed) : 0.0f;
  if (a.has_path_ && a.when_close_to_destination == close_to_destination::stop && a.reached_end_of_path())
    speed = 0.0f;
  // With max_speed 4 and slowdown_distance 2, an agent 0.5 from the end gets 4 × 0.25 = 1. The
  // floor of a tenth keeps it from creeping ever slower without arriving.
  if (a.has_path_ && a.slowdown_distance > 0.0f && a.remaining_ < a.slowdown_distance)
    speed *= std::max(0.1f, a.remaining_ / a.slowdown_distance);
  if (a.slow_when_not_facing_target && a.can_rotate && ag->ncorners > 0) {
    vec3 to_corner = to_vec(ag->cornerVerts) - to_vec(ag->npos);
    vec3 fwd = a.object().forward();
    vec2 d{to_corner.x, to_corner.z}, f{fwd.x, fwd.z};
    // The dot product is the cosine of the angle to the next corner: 60 degrees off halves the
    // speed, and facing away leaves a tenth. Some speed must remain, since read_out turns an agent
    // only while it has velocity. The length checks avoid normalising a zero vector.
    if (glm::length(d) > 1e-3f && glm::length(f) > 1e-3f)
      speed *= std::max(0.1f, glm::dot(glm::normalize(d), glm::normalize(f)));
  }
  // max_neighbours works as an on/off switch here. An agent that does not avoid still sits in the
  // crowd, where others steer round it.
  bool avoid = a.max_neighbours > 0 && a.avoidance_mask != 0;
  dtCrowdAgentParams p{};
  p.radius = std::max(0.0f, a.radius);
  p.height = std::max(0.01f, a.height);
  p.maxAcceleration = std::max(0.0f, a.acceleration);
  p.maxSpeed = speed;
  // Far enough to see what the next horizon's worth of walking could reach.
  float horizon = std::max(a.agent_time_horizon, a.obstacle_time_horizon);
  // Uses the full max_speed, not the reduced one, so the range does not shrink as the agent slows.
  // Radius 0.5, speed 4 and horizon 2 give max(2, 1 + 8) = 9.
  p.collisionQueryRange = std::max(p.radius * 4.0f, p.radius * 2.0f + a.max_speed * horizon);
  p.pathOptimizationRange = std::max(p.radius * 30.0f, 1.0f);
  p.separationWeight = 0.0f;  // avoidance alone: separation fights the facing slow-down
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (avoid) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  // The lower bound keeps the horizon above zero, as Detour divides by it.
  p.obstacleAvoidanceType = g.slot_for(std::max(0.01f, a.agent_time_horizon));
  p.queryFilterType = 0;
  lib_clock::scope lib;
  g.crowd->updateAgentParameters(e.crowd_index, &p);
}

void navigation::read_out(agent_entry& e, nav_agent& a, float dt) {
  dtCrowd* crowd = groups_[e.mask]->crowd;
  const dtCrowdAgent* ag = crowd->getAgent(e.crowd_index);
  a.has_path_ = ag->state == DT_CROWDAGENT_STATE_WALKING && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
  a.partial_ = a.has_path_ && ag->partial;
  a.remaining_ = 0.0f;
  if (a.has_path_) {
    vec3 from = to_vec(ag->npos);
    // The crowd keeps only the next few corners. If the last one carries the end flag, they cover
    // the whole way and can be summed: from (0,0,0) over (3,0,0) to (3,0,4) is 3 + 4 = 7.
    if (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
      for (int i = 0; i < ag->ncorners; ++i) {
        vec3 c = to_vec(&ag->cornerVerts[i * 3]);
        a.remaining_ += glm::distance(from, c);
        from = c;
      }
    } else if (ag->ncorners == 0) {
      a.remaining_ = glm::distance(from, to_vec(ag->targetPos));
    } else {
      // The end lies beyond the known corners, so the rest of the corridor is straightened to
      // measure it. The buffer takes three floats per point and is shared by all agents, so its
      // contents last only for this call.
      std::vector<float>& pts = straight_path_;
      pts.resize(static_cast<std::size_t>(settings_.max_path_polys) * 3);
      int n = 0;
      lib_clock::scope lib;
      mesh_->query()->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                       ag->corridor.getPathCount(), pts.data(), nullptr, nullptr, &n,
                                       settings_.max_path_polys);
      for (int i = 0; i < n; ++i) {
        vec3 c = to_vec(&pts[static_cast<std::size_t>(i) * 3]);
        a.remaining_ += glm::distance(from, c);
        from = c;
      }
    }
  }
  // Path state and remaining distance are already updated by now, so they stay current for an
  // agent that is not being moved.
  if (!a.can_move || !a.on_mesh_) {
    a.velocity_ = vec3{0.0f};
    return;
  }
  a.velocity_ = vec3{ag->vel[0], 0.0f, ag->vel[2]};
  game_object& obj = a.object();
  if (apply_velocity) apply_velocity(obj, a.velocity_);
  // Face where the path leads, not where avoidance pushes: an agent backing off
  // to let another pass would otherwise turn round and slow itself to a halt.
  vec3 facing = a.velocity_;
  if (ag->ncorners > 0 && glm::length(a.velocity_) > 0.05f) {
    vec3 to_corner = to_vec(ag->cornerVerts) - to_vec(ag->npos);
    if (glm::length(vec2{to_corner.x, to_corner.z}) > 0.05f) facing = to_corner;
  }
  if (a.can_rotate && glm::length(facing) > 0.05f) {
    vec3 f = obj.forward();
    float current = (std::abs(f.x) + std::abs(f.z) > 1e-5f) ? yaw_of(f) : 0.0f;
    // Wrapping makes a turn from 170 to -170 degrees one of 20 rather than -340.
    float turn = wrap_degrees(yaw_of(facing) - current);
    // At a rotation_speed of 360 and a step of 0.02 the limit is 7.2 degrees, so a quarter turn
    // takes 13 steps.
    float limit = std::max(0.0f, a.rotation_speed) * dt;
    turn = std::clamp(turn, -limit, limit);
    // Multiplying from the left turns about the world's up axis, which keeps any tilt the object
    // has.
    obj.set_rotation(glm::angleAxis(glm::radians(turn), vec_up) * obj.rotation());
  }
}

void navigation::physics_step(float dt) {
  step_dt_ = dt;
  // Must come first: the loop below dereferences each handle without checking it.
  for (std::size_t i = agents_.size(); i-- > 0;) {
    nav_agent* a = agents_[i].agent.get();
    if (!a || a->object().is_destroyed()) drop(i);
  }
  if (!mesh_) return;
  for (agent_entry& e : agents_) {
    nav_agent& a = *e.agent;
    if (e.mask != a.avoidance_mask) {
      if (e.crowd_index >= 0) {
        lib_clock::scope lib;
        // The removal needs the old mask to find the right crowd, so it comes before the mask is
        // overwritten.
        groups_[e.mask]->crowd->removeAgent(e.crowd_index);
      }
      e.mask = a.avoidance_mask;
      place(e, a);
    }
    if (e.crowd_index < 0) continue;
    sync_in(e, a);
    send_destination(e, a);
    set_params(e, a);
  }
  // Runs after all agents are synced, so avoidance works with this step's positions for everyone
  // in a crowd.
  for (auto& [mask, g] : groups_) {
    lib_clock::scope lib;
    g->crowd->update(dt, nullptr);
  }
  // The hook may be game code: take the list first and re-check each agent.
  std::vector<ref<nav_agent>> moving;
  moving.reserve(agents_.size());
  for (const agent_entry& e : agents_)
    if (e.crowd_index >= 0) moving.push_back(e.agent);
  std::size_t hint = 0;
  for (const ref<nav_agent>& r : moving) {
    nav_agent* a = r.get();
    if (!a) continue;
    // the list only changes if a hook removed an agent, so look where it was first
    while (hint < agents_.size() && !(agents_[hint].agent == r)) ++hint;
    // Reached when earlier entries were removed and this agent now lies before the hint, so the
    // whole list is searched. An agent found nowhere was removed by a hook and is skipped.
    if (hint == agents_.size()) {
      auto it = std::find_if(agents_.begin(), agents_.end(), [&](const agent_entry& e) { return e.agent == r; });
      if (it == agents_.end()) continue;
      hint = static_cast<std::size_t>(it - agents_.begin());
    }
    // Checked again because a hook may have installed another mesh, after which the agent may have
    // no crowd slot.
    if (agents_[hint].crowd_index >= 0) read_out(agents_[hint], *a, dt);
  }
}

// ---------------------------------------------------------------- nav_agent

nav_agent::nav_agent(const nav_agent& o)
    : component_of<nav_agent>(o),
      max_speed(o.max_speed),
      acceleration(o.acceleration),
      radius(o.radius),
      height(o.height),
      rotation_speed(o.rotation_speed),
      can_move(o.can_move),
      can_rotate(o.can_rotate),
      slow_when_not_facing_target(o.slow_when_not_facing_target),
      end_reached_distance(o.end_reached_distance),
      slowdown_distance(o.slowdown_distance),
      pick_next_waypoint_distance(o.pick_next_waypoint_distance),
      when_close_to_destination(o.when_close_to_destination),
      avoidance_layer(o.avoidance_layer),
      avoidance_mask(o.avoidance_mask),
      max_neighbours(o.max_neighbours),
      agent_time_horizon(o.agent_time_horizon),
      obstacle_time_horizon(o.obstacle_time_horizon),
      destination_(o.destination_),
      has_destination_(o.has_destination_),
      destination_serial_(o.has_destination_ ? 1 : 0) {}

// Ignores non-finite points and keeps the former destination. Repeating the same point leaves the
// serial alone, so game code can call this every frame without causing a new plan.
void nav_agent::set_destination(const vec3& p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
  if (has_destination_ && glm::distance(p, destination_) < 1e-4f) return;
  destination_ = p;
  has_destination_ = true;
  ++destination_serial_;
}

void nav_agent::clear_destination() {
  if (!has_destination_) return;
  has_destination_ = false;
  // The new serial is what makes send_destination run again and reset the crowd's target.
  ++destination_serial_;
}

void nav_agent::on_enable() {
  if (navigation* n = world().get_system<navigation>()) n->add(*this);
}

void nav_agent::on_disable() {
  if (navigation* n = world().get_system<navigation>()) n->remove(*this);
}

}  // namespace engine
