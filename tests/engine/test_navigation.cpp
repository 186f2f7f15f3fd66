/*
 * Builds small rooms out of box colliders, bakes navigation meshes from them and checks path
 * queries, walking agents, corridors and background scans. Data takes one route: colliders placed
 * in the world are gathered into a build input, a build or scan turns that input into the mesh in
 * use, and queries and agents then read that mesh. Gathering comes after the boxes are placed,
 * because a later move shows only in a new gather. The mesh serial tells the tests how many meshes
 * have been installed. Most tests share a fixture that owns the world and its navigation system.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/collider.hpp"
#include "engine/log.hpp"
#include "engine/nav_corridor.hpp"
#include "engine/navigation.hpp"
#include "fixture.hpp"

namespace {

using engine::vec3;

constexpr int floor_layer = 6;
constexpr int wall_layer = 11;
constexpr int prop_layer = 9;
// Layers are bit positions, so a box is a candidate when the bit of its layer is set here. Layer 3
// is deliberately absent: the gathering test needs a box that the mask rejects.
constexpr std::uint32_t room_mask = (1u << floor_layer) | (1u << wall_layer) | (1u << prop_layer);
constexpr std::uint32_t floor_mask = 1u << floor_layer;

// Returns the collider rather than the object, so a caller can make it a trigger or switch it off
// in the same statement. The object is still reachable through the collider.
engine::box_collider& box(engine::world& w, const std::string& name, vec3 center, vec3 size, int layer) {
  engine::game_object& o = w.create_object(name);
  o.layer = layer;
  o.set_position(center);
  auto& c = o.add_component<engine::box_collider>();
  c.size = size;
  return c;
}

// A 20 x 20 room at `origin`: floor top at y 0, four walls, and optionally a
// 3 x 3 pillar in the middle.
void room(engine::world& w, vec3 origin, bool pillar) {
  // A centre at y -0.5 with height 1 puts the top face at y 0, the height that the path end points
  // use.
  box(w, "floor", origin + vec3{0, -0.5f, 0}, {20, 1, 20}, floor_layer);
  // Each wall is centred 10 out and 1 thick, so its inner face is at 9.5. The length of 21 reaches
  // 10.5 both ways, which closes the corners.
  box(w, "wall_n", origin + vec3{0, 1.5f, 10}, {21, 3, 1}, wall_layer);
  box(w, "wall_s", origin + vec3{0, 1.5f, -10}, {21, 3, 1}, wall_layer);
  box(w, "wall_e", origin + vec3{10, 1.5f, 0}, {1, 3, 21}, wall_layer);
  box(w, "wall_w", origin + vec3{-10, 1.5f, 0}, {1, 3, 21}, wall_layer);
  // Covers -1.5 to 1.5 in x and z and stands from y 0 to 2. inside_pillar repeats the 1.5, so
  // change both together.
  if (pillar) box(w, "pillar", origin + vec3{0, 1.0f, 0}, {3, 2, 3}, prop_layer);
}

// The second vector is a half size: the area runs 11 each way in x and z, and from y -1 to 3.
// Rooms 40 apart therefore stay separate, since the second one's area begins at x 29.
engine::bounds area(vec3 origin) { return {origin + vec3{0, 1, 0}, {11, 2, 11}}; }

// The agent gets its destination straight away, even if no mesh lies under it yet; the rebuilding
// test depends on that. At speed 4 a 12 unit walk needs at least 3 seconds, which the time limits
// leave room for.
engine::nav_agent& agent(engine::world& w, const std::string& name, vec3 at, vec3 to) {
  engine::game_object& o = w.create_object(name);
  o.set_position(at);
  auto& a = o.add_component<engine::nav_agent>();
  a.max_speed = 4.0f;
  a.radius = 0.5f;
  a.end_reached_distance = 0.3f;
  a.slowdown_distance = 0.6f;
  a.set_destination(to);
  return a;
}

class NavigationTest : public ::testing::Test, public testing_support::world_fixture {
protected:
  // Base classes are constructed before members, so w() is already usable in this initializer.
  engine::navigation& nav = w().add_system<engine::navigation>();

  // These wrappers hide the free functions of the same name inside the class, hence the leading ::
  // in their bodies.
  engine::box_collider& box(const std::string& name, vec3 center, vec3 size, int layer) {
    return ::box(w(), name, center, size, layer);
  }
  void room(vec3 origin, bool pillar) { ::room(w(), origin, pillar); }
  engine::nav_build_input gather(vec3 origin) {
    return engine::gather_nav_input(w(), area(origin), room_mask, floor_mask);
  }
  engine::nav_agent& agent(const std::string& name, vec3 at, vec3 to) { return ::agent(w(), name, at, to); }

  // Steps until every agent has reached the end of its path (or the time runs
  // out), calling `each` after every frame.
  template <class Fn>
  bool walk(const std::vector<engine::nav_agent*>& agents, float max_seconds, Fn&& each) {
    // Time is counted at 60 frames a second, so a limit of 15 seconds allows 900 frames.
    for (int f = 0; f < static_cast<int>(max_seconds * 60.0f); ++f) {
      frames(1);
      // Runs before the arrival check, so the frame on which the last agent arrives is inspected
      // too.
      each();
      bool all = true;
      // With an empty list the flag stays true and walk succeeds after one frame.
      for (auto* a : agents) all = all && a->reached_end_of_path();
      if (all) return true;
    }
    // Running out of time is reported, not asserted, so callers must check the result.
    return false;
  }
};

// Looks at x and z only and assumes a pillar centred on the world origin. With margin 0.5 a point
// counts as inside while both distances are below 2.0; exactly 2.0 is outside.
bool inside_pillar(vec3 p, float margin) { return std::abs(p.x) < 1.5f + margin && std::abs(p.z) < 1.5f + margin; }

TEST_F(NavigationTest, GatheringTakesSolidBoxesOnTheMaskInsideTheArea) {
  room({0, 0, 0}, true);
  // Each of these four boxes breaks one condition and meets the others: a layer outside the mask,
  // a trigger, x 50 beyond the area's 11, and a disabled collider.
  box("other_layer", {0, 0.5f, 5}, {1, 1, 1}, 3);
  box("trigger", {3, 0.5f, -5}, {1, 1, 1}, wall_layer).is_trigger = true;
  box("far_away", {50, 0.5f, 0}, {1, 1, 1}, wall_layer);
  box("switched_off", {-5, 0.5f, 5}, {1, 1, 1}, wall_layer).set_enabled(false);

  engine::nav_build_input in = gather({0, 0, 0});
  ASSERT_EQ(in.boxes.size(), 6u);  // floor, four walls, pillar
  int walkable = 0;
  // Walkable comes from the floor mask, so of the six boxes just the floor may count.
  for (const auto& b : in.boxes) walkable += b.walkable ? 1 : 0;
  EXPECT_EQ(walkable, 1);

  ASSERT_TRUE(nav.build(in));
  EXPECT_GT(nav.mesh()->polygon_count(), 0);
  // what was left out does not block
  EXPECT_TRUE(nav.is_on_mesh({0, 0, 5}));
  EXPECT_TRUE(nav.is_on_mesh({3, 0, -5}));
  EXPECT_TRUE(nav.is_on_mesh({-5, 0, 5}));
  // walls and the pillar do, with the agent radius kept clear
  EXPECT_FALSE(nav.is_on_mesh({0, 0, 0}));
  // x 9.7 is within the east wall, whose inner face is at 9.5.
  EXPECT_FALSE(nav.is_on_mesh({9.7f, 0, 0}));
  // The point asked for is within the pillar, so the answer has to be pushed out until x or z is
  // at least 2.0 from the centre.
  auto near_pillar = nav.closest_point({0, 0, 1.0f});
  ASSERT_TRUE(near_pillar.has_value());
  EXPECT_FALSE(inside_pillar(*near_pillar, 0.5f));
  EXPECT_NEAR(near_pillar->y, 0.0f, 0.2f);
}

TEST_F(NavigationTest, PathsGoAroundThePillarAndFailOffTheMesh) {
  room({0, 0, 0}, true);
  ASSERT_TRUE(nav.build(gather({0, 0, 0})));

  engine::nav_path p = nav.find_path({-6, 0, 0}, {6, 0, 0});
  ASSERT_EQ(p.status, engine::nav_path_status::complete);
  // The straight line crosses the pillar, so at least one corner must come between start and end,
  // and the length must exceed the direct 12.
  ASSERT_GE(p.points.size(), 3u);
  EXPECT_GT(p.length(), 12.0f);
  EXPECT_NEAR(glm::distance(p.points.back(), vec3(6, 0, 0)), 0.0f, 0.2f);
  // Samples every leg in steps of a twentieth, because corners that are clear of the pillar do not
  // prove that the line between them is. The margin of 0.4 leaves a little slack against the 0.5
  // asked of closest_point.
  for (std::size_t i = 1; i < p.points.size(); ++i)
    for (float t = 0; t <= 1.0f; t += 0.05f)
      EXPECT_FALSE(inside_pillar(glm::mix(p.points[i - 1], p.points[i], t), 0.4f));

  // x 40 is far from the floor, which ends at 10. A NaN coordinate has to end in the same failed
  // status rather than a path of NaN points.
  EXPECT_EQ(nav.find_path({-6, 0, 0}, {40, 0, 0}).status, engine::nav_path_status::failed);
  EXPECT_EQ(nav.find_path({NAN, 0, 0}, {6, 0, 0}).status, engine::nav_path_status::failed);
}

TEST_F(NavigationTest, AgentWalksAroundThePillarAndStopsWithinItsEndDistance) {
  room({0, 0, 0}, true);
  ASSERT_TRUE(nav.build(gather({0, 0, 0})));
  engine::nav_agent& a = agent("walker", {-6, 0, 0}, {6, 0, 0});
  a.rotation_speed = 360.0f;

  // The callback only records a breach, and the flag is asserted once after the walk, so one bad
  // route does not print a failure for each frame.
  bool clean = true;
  bool arrived = walk({&a}, 15.0f, [&] {
    vec3 p = a.object().position();
    if (inside_pillar(p, 0.3f) || std::abs(p.x) > 9.5f || std::abs(p.z) > 9.5f) clean = false;
  });
  ASSERT_TRUE(arrived);
  EXPECT_TRUE(clean);
  // Another second after arrival shows that the agent stays put: still at its end, within 0.3 +
  // 0.1 of the target and almost without speed.
  seconds(1.0f);
  EXPECT_TRUE(a.reached_end_of_path());
  EXPECT_LE(glm::distance(a.object().position(), vec3(6, 0, 0)), a.end_reached_distance + 0.1f);
  EXPECT_LT(glm::length(a.velocity()), 0.2f);
  // it turned to face the way it walked (+x)
  EXPECT_GT(a.object().forward().x, 0.5f);
}

TEST_F(NavigationTest, NothingMovesAtTimeScaleZeroOrWhenTheAgentMayNotMove) {
  room({0, 0, 0}, false);
  ASSERT_TRUE(nav.build(gather({0, 0, 0})));
  engine::nav_agent& a = agent("walker", {-6, 0, 0}, {6, 0, 0});
  int hook_calls = 0;
  // The replacement hook calls this copy, so counting does not stop the agent from being moved.
  // Both lambda captures are references to locals, so no frame may run with the hook installed
  // once the test body has returned.
  auto default_hook = nav.apply_velocity;
  nav.apply_velocity = [&](engine::game_object& o, const vec3& v) {
    ++hook_calls;
    default_hook(o, v);
  };

  w().set_time_scale(0.0f);
  frames(60);
  EXPECT_EQ(hook_calls, 0);
  // Compared exactly: at time scale 0 not even a tiny correction may reach the object.
  EXPECT_EQ(a.object().position(), vec3(-6, 0, 0));

  w().set_time_scale(1.0f);
  a.can_move = false;
  frames(60);
  EXPECT_EQ(hook_calls, 0);
  EXPECT_EQ(glm::length(a.velocity()), 0.0f);

  a.can_move = true;
  frames(60);
  EXPECT_GT(hook_calls, 0);
  // A second at full speed 4 would bring it to about x -2. Asking for just one unit leaves slack
  // for getting under way.
  EXPECT_GT(a.object().position().x, -5.0f);
}

TEST_F(NavigationTest, AgentMovedByTheGameIsPlacedAgainAndCarriesOn) {
  room({0, 0, 0}, false);
  ASSERT_TRUE(nav.build(gather({0, 0, 0})));
  engine::nav_agent& a = agent("walker", {-6, 0, -6}, {6, 0, 6});
  // Half a second of walking first, so the agent already has a place on the mesh and a route that
  // the teleport makes out of date.
  frames(30);
  a.object().set_position({5, 0, -6});  // a teleport
  ASSERT_TRUE(walk({&a}, 10.0f, [] {}));
  EXPECT_LE(glm::distance(a.object().position(), vec3(6, 0, 6)), 0.5f);
}

// Not a fixture test, because each row needs a world of its own; agents left from the first row
// would disturb the second.
TEST(Navigation, AgentsSharingAMaskAvoidEachOtherOthersDoNot) {
  struct row {
    std::uint32_t mask_b;
    bool avoid;
  };
  for (row r : {row{1u, true}, row{2u, false}}) {
    SCOPED_TRACE(r.mask_b);
    testing_support::world_fixture f;
    auto& nav = f.w().add_system<engine::navigation>();
    box(f.w(), "floor", {0, -0.5f, 0}, {20, 1, 20}, floor_layer);
    ASSERT_TRUE(nav.build(engine::gather_nav_input(f.w(), area({0, 0, 0}), room_mask, floor_mask)));
    // nearly head on (an exactly mirrored pair has no side to pass on)
    auto& a = agent(f.w(), "a", {-5, 0, 0}, {5, 0, 0});
    auto& b = agent(f.w(), "b", {5, 0, 0.2f}, {-5, 0, 0.2f});
    // At speed 3 the 10 units take a little over 3 seconds, so the 480 frames below leave time for
    // a detour.
    a.max_speed = b.max_speed = 3.0f;
    // Agent a keeps its default mask in both rows, so whether the two share a bit depends on b
    // alone.
    b.avoidance_mask = r.mask_b;
    // Larger than the starting distance of about 10, so the first frame already replaces it.
    float closest = 100.0f;
    for (int i = 0; i < 8 * 60; ++i) {
      f.frames(1);
      closest = std::min(closest, glm::distance(a.object().position(), b.object().position()));
    }
    if (r.avoid) {
      // The two radii add up to 1.0, and 0.7 tolerates some squeezing. Without avoidance the lanes
      // are just 0.2 apart, so the agents pass within 0.3.
      EXPECT_GT(closest, 0.7f);
    } else {
      EXPECT_LT(closest, 0.3f);
    }
    EXPECT_TRUE(a.reached_end_of_path());
    EXPECT_TRUE(b.reached_end_of_path());
  }
}

// The lower limit of 16 must hold at all three entries: the helper, the corridor's constructor and
// the navigation settings. Larger requests such as 300 pass unchanged.
TEST(NavCorridor, SmallCapacitiesAreRaisedToTheMinimum) {
  EXPECT_EQ(engine::nav_corridor_slots(0), 16);
  EXPECT_EQ(engine::nav_corridor_slots(2), 16);
  EXPECT_EQ(engine::nav_corridor_slots(16), 16);
  EXPECT_EQ(engine::nav_corridor_slots(300), 300);
  EXPECT_EQ(engine::nav_corridor(1).capacity(), 16);
  engine::navigation tiny(engine::navigation_settings{.max_path_polys = 3});
  EXPECT_EQ(tiny.settings().max_path_polys, 16);
}

// Staggered walls make a path of many small polygons: the case that overran
// tiny corridors.
TEST_F(NavigationTest, LongWindingPathsStayInsideTheirCorridors) {
  box("floor", {0, -0.5f, 0}, {40, 1, 12}, floor_layer);
  for (int i = 0; i < 9; ++i) {
    float x = -16.0f + 4.0f * static_cast<float>(i);
    // Baffles are 9 long on a floor 12 wide. Those at z 1.5 cover -3 to 6 and those at -1.5 cover
    // -6 to 3, so the 3 unit gap switches sides at each one and the path has to zigzag.
    float z = (i % 2 == 0) ? 1.5f : -1.5f;
    box("baffle", {x, 1.5f, z}, {0.5f, 3, 9}, wall_layer);
  }
  engine::bounds a{{0, 1, 0}, {20, 2, 6}};
  engine::nav_build_settings fine;
  fine.max_edge_length = 1.0f;  // many small polygons
  ASSERT_TRUE(nav.build(engine::gather_nav_input(w(), a, room_mask, floor_mask), fine));

  vec3 from{-19, 0, 0}, to{19, 0, 0};
  engine::nav_corridor full(256);
  ASSERT_TRUE(full.plan(*nav.mesh(), from, to, {2, 4, 2}));
  // Proves the premise: the route needs more than 16 polygons, so it cannot fit in the small
  // corridor below. Without this the rest could pass without testing the limit.
  ASSERT_GT(full.polygon_count(), 16);

  engine::nav_path p = nav.find_path(from, to);
  ASSERT_EQ(p.status, engine::nav_path_status::complete);
  // Asking for 2 gives 16 slots. Planning must still succeed, although the whole route does not
  // fit.
  engine::nav_corridor small(2);
  ASSERT_TRUE(small.plan(*nav.mesh(), from, to, {2, 4, 2}));
  // whole legs at once: one move crosses many polygons
  for (std::size_t i = 1; i < p.points.size(); ++i) small.move_start(*nav.mesh(), p.points[i]);
  EXPECT_LE(small.polygon_count(), small.capacity());

  engine::nav_agent& walker = agent("walker", from, to);
  // 40 seconds at speed 4 allow 160 units, against 38 in a straight line, which leaves room for
  // the zigzag.
  ASSERT_TRUE(walk({&walker}, 40.0f, [] {}));
  EXPECT_LE(glm::distance(walker.object().position(), to), 0.5f);
}

TEST_F(NavigationTest, RebuildingForAnotherRoomMovesTheMeshAndItsAgents) {
  vec3 b_origin{40, 0, 0};
  room({0, 0, 0}, true);
  room(b_origin, false);
  ASSERT_TRUE(nav.build(gather({0, 0, 0})));
  std::uint64_t first = nav.mesh_serial();
  engine::nav_agent& in_b = agent("in_b", b_origin + vec3{-5, 0, 0}, b_origin + vec3{5, 0, 0});
  frames(30);
  // The mesh covers only the first room, so the agent in the second must wait exactly where it was
  // put.
  EXPECT_FALSE(in_b.is_on_mesh());
  EXPECT_EQ(in_b.object().position(), b_origin + vec3(-5, 0, 0));

  ASSERT_TRUE(nav.build(gather(b_origin)));
  EXPECT_GT(nav.mesh_serial(), first);
  EXPECT_FALSE(nav.is_on_mesh({5, 0, 5}));
  EXPECT_TRUE(nav.is_on_mesh(b_origin + vec3{0, 0, 0}));  // no pillar in this room
  // The destination was set before this mesh existed and is not set again; the agent has to pick
  // up the new mesh by itself.
  ASSERT_TRUE(walk({&in_b}, 10.0f, [] {}));

  // a failed build keeps the mesh in use
  engine::log_capture log;
  engine::nav_build_input bad = gather(b_origin);
  // One NaN coordinate is enough to make the build fail. The failure must be logged once and must
  // leave the installed mesh answering queries.
  bad.boxes[0].center.x = NAN;
  EXPECT_FALSE(nav.build(bad));
  EXPECT_EQ(log.count("Navigation build failed"), 1);
  EXPECT_TRUE(nav.is_on_mesh(b_origin));
}

// A room's scan is followed by a build of what it scanned: that build takes a
// copy of the mesh, which must be the mesh a build would make, and anything
// changed in between must build anew.
TEST_F(NavigationTest, BuildingFromTheSameSceneAgainGivesTheSameMeshAndAChangedSceneANewOne) {
  room({0, 0, 0}, true);
  const engine::nav_build_input input = gather({0, 0, 0});
  ASSERT_TRUE(nav.build(input));
  ASSERT_TRUE(nav.build(input));  // the copy; the first mesh is freed here
  // The serial counts installed meshes, copied ones included, so code that watches it notices a
  // rebuild from equal input as well.
  EXPECT_EQ(nav.mesh_serial(), 2u);
  // Built directly, apart from the navigation system, as a reference to compare the copy with.
  engine::nav_build_result fresh = engine::build_nav_mesh(input, {});
  ASSERT_TRUE(fresh.mesh);
  EXPECT_EQ(nav.mesh()->polygon_count(), fresh.mesh->polygon_count());
  const vec3 ext{2, 4, 2};
  for (vec3 to : {vec3{6, 0, 0}, vec3{0, 0, 6}, vec3{-7, 0, -7}, vec3{4, 0, 5}}) {
    engine::nav_path a = nav.find_path({-6, 0, 1}, to);
    engine::nav_path b = fresh.mesh->find_path({-6, 0, 1}, to, ext);
    ASSERT_EQ(a.status, engine::nav_path_status::complete);
    // Points are compared exactly, since a copy has to give the very same path and not just a
    // similar one.
    EXPECT_EQ(a.points, b.points);
  }
  engine::nav_agent& walker = agent("walker", {-6, 0, 0}, {6, 0, 0});
  ASSERT_TRUE(walk({&walker}, 10.0f, [] {}));

  // the pillar moved away: a copy would keep the way round it
  for (auto* c : w().find_objects_of_type<engine::box_collider>())
    if (c->object().name == "pillar") c->object().set_position({500, 0, 0});
  // The pillar at x 500 is outside the area, so this input has one box fewer than the last. The
  // straight line is free again and measures 12.
  ASSERT_TRUE(nav.build(gather({0, 0, 0})));
  EXPECT_NEAR(nav.find_path({-6, 0, 0}, {6, 0, 0}).length(), 12.0f, 0.3f);
  // and a scan of the changed room followed by the build takes the scan's mesh
  room({40, 0, 0}, true);
  nav.scan_async(gather({40, 0, 0}));
  frames(2);
  ASSERT_FALSE(nav.scanning());
  ASSERT_TRUE(nav.build(gather({40, 0, 0})));
  // From 34 to 46 is 12 in a straight line. A longer path shows that the mesh knows the pillar at
  // x 40.
  EXPECT_GT(nav.find_path({34, 0, 0}, {46, 0, 0}).length(), 12.5f);
}

// Logs the scan's progress once a frame, as a room change does, then builds
// once more synchronously.
engine::routine scan_and_log(engine::navigation* nav, std::vector<std::string>* lines, engine::nav_build_input input) {
  nav->scan_async(input);
  while (true) {
    engine::nav_progress p = nav->scan_progress();
    // Rounded rather than cut off, so 0.996 reads as 100%.
    lines->push_back(p.description + " - " + std::to_string(static_cast<int>(std::lround(p.fraction * 100))) + "%");
    // Checked after logging, so the finished state is always the last line.
    if (p.fraction >= 1.0f) break;
    co_await engine::next_frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  nav->build(input);
}

TEST_F(NavigationTest, AsyncScanKeepsTheOldMeshUntilItsOwnIsInstalled) {
  vec3 b_origin{40, 0, 0};
  room({0, 0, 0}, true);
  room(b_origin, false);
  ASSERT_TRUE(nav.build(gather({0, 0, 0})));
  std::uint64_t before = nav.mesh_serial();

  // the scene is copied first: moving colliders afterwards changes nothing
  nav.scan_async(gather(b_origin));
  // Moves the colliders of both rooms after the gather. If the scan read the live scene, the
  // second room would be missing from its mesh.
  for (auto* c : w().find_objects_of_type<engine::box_collider>()) c->object().set_position({500, 0, 0});
  EXPECT_TRUE(nav.scanning());
  EXPECT_LT(nav.scan_progress().fraction, 1.0f);
  EXPECT_TRUE(nav.is_on_mesh({5, 0, 5}));
  // The cap on frames turns a scan that never finishes into a failed assertion instead of an
  // endless loop.
  for (int i = 0; i < 5000 && nav.scanning(); ++i) {
    frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(nav.scanning());
  EXPECT_EQ(nav.mesh_serial(), before + 1);
  EXPECT_TRUE(nav.is_on_mesh(b_origin));
  EXPECT_FALSE(nav.is_on_mesh({5, 0, 5}));
  EXPECT_EQ(nav.scan_progress().fraction, 1.0f);
}

TEST_F(NavigationTest, AScanIsInstalledOnTheFrameAfterItStartsHoweverLongTheWorkerTakes) {
  room({0, 0, 0}, false);
  // same frame count every time, so runs with one seed play alike
  for (int round = 0; round < 3; ++round) {
    nav.scan_async(gather({0, 0, 0}));
    frames(1);
    // Still scanning after one frame even if the worker is already done, and installed after the
    // second even if it is slow. Callers can rely on the frame count.
    EXPECT_TRUE(nav.scanning());
    frames(1);
    EXPECT_FALSE(nav.scanning());
    EXPECT_EQ(nav.mesh_serial(), static_cast<std::uint64_t>(round + 1));
  }
}

TEST_F(NavigationTest, ALaterScanSupersedesOneStillRunningAndFailuresAreLogged) {
  vec3 b_origin{40, 0, 0};
  room({0, 0, 0}, false);
  room(b_origin, false);
  engine::log_capture log;
  nav.scan_async(gather({0, 0, 0}));
  nav.scan_async(gather(b_origin));
  for (int i = 0; i < 5000 && nav.scanning(); ++i) {
    frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // A serial of 1 shows that the first scan's mesh was never installed, not even briefly before
  // the second.
  EXPECT_EQ(nav.mesh_serial(), 1u);
  EXPECT_TRUE(nav.is_on_mesh(b_origin));

  engine::nav_build_input empty;
  // An input without boxes cannot give a mesh. The scan must end, log once and leave both serial
  // and mesh as they were.
  nav.scan_async(empty);
  for (int i = 0; i < 5000 && nav.scanning(); ++i) {
    frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(log.count("Navigation scan failed"), 1);
  EXPECT_EQ(nav.mesh_serial(), 1u);
  EXPECT_TRUE(nav.is_on_mesh(b_origin));
}

TEST_F(NavigationTest, ARoutineCanFollowTheScanAndFinishWithASynchronousBuild) {
  room({0, 0, 0}, true);
  std::vector<std::string> lines;
  engine::game_object& owner = w().create_object("owner");
  // The routine holds pointers to nav and lines, so the loop below runs it to its end before this
  // function returns.
  w().start_routine(&owner, scan_and_log(&nav, &lines, gather({0, 0, 0})));
  for (int i = 0; i < 5000 && w().routine_count() > 0; ++i) frames(1);
  ASSERT_EQ(w().routine_count(), 0u);
  // At least one line from before the finish and the final one.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.back(), "Done - 100%");
  EXPECT_EQ(nav.mesh_serial(), 2u);  // the scan's mesh, then the synchronous one
  EXPECT_TRUE(nav.is_on_mesh({5, 0, 5}));
}

}  // namespace
