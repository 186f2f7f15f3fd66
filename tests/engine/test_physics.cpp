#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "engine/physics.hpp"
#include "engine/world.hpp"
#include "fixture.hpp"

using engine::box_collider;
using engine::capsule_collider;
using engine::collider;
using engine::game_object;
using engine::physics;
using engine::query_triggers;
using engine::rigid_body;
using engine::sphere_collider;
using engine::vec3;

namespace {

std::vector<std::string>* g_log = nullptr;

// Writes "listener enter other" for each trigger callback.
struct contact_log : engine::component_of<contact_log> {
  bool destroy_other_on_stay = false;
  void note(const char* what, collider& other) {
    if (g_log) g_log->push_back(object().name + " " + what + " " + other.object().name);
  }
  void on_trigger_enter(collider& c) override { note("enter", c); }
  void on_trigger_stay(collider& c) override {
    note("stay", c);
    if (destroy_other_on_stay) world().destroy(&c.object());
  }
  void on_trigger_exit(collider& c) override { note("exit", c); }
};

class PhysicsTest : public ::testing::Test, public testing_support::world_fixture {
protected:
  std::vector<std::string> log;
  void SetUp() override { g_log = &log; }
  void TearDown() override { g_log = nullptr; }

  physics& phys() { return physics::of(w()); }
  // One frame holding exactly one physics step.
  void step() { w().step(engine::world::fixed_delta_time); }

  game_object& box(const std::string& name, vec3 pos, vec3 size, int layer = 0, bool trigger = false) {
    game_object& o = w().create_object(name);
    o.set_position(pos);
    o.layer = layer;
    auto& c = o.add_component<box_collider>();
    c.size = size;
    c.is_trigger = trigger;
    return o;
  }
  game_object& ball(const std::string& name, vec3 pos, float radius, int layer = 0, bool trigger = false) {
    game_object& o = w().create_object(name);
    o.set_position(pos);
    o.layer = layer;
    auto& c = o.add_component<sphere_collider>();
    c.radius = radius;
    c.is_trigger = trigger;
    return o;
  }
  static std::vector<std::string> names(const std::vector<collider*>& cs) {
    std::vector<std::string> out;
    for (collider* c : cs) out.push_back(c->object().name);
    return out;
  }
};

using strings = std::vector<std::string>;

TEST_F(PhysicsTest, ShapesGiveWorldBoundsAndClosestPoints) {
  game_object& o = w().create_object("capsule");
  o.set_position({1, 2, 3});
  o.set_local_scale({2, 1, 1});
  auto& cap = o.add_component<capsule_collider>();
  cap.radius = 0.5f;
  cap.height = 3.0f;
  cap.direction = 2;  // along z; x scale 2 widens the radius to 1
  engine::bounds b = cap.bounds();
  EXPECT_NEAR(b.extents.x, 1.0f, 1e-5f);
  EXPECT_NEAR(b.extents.z, 1.5f, 1e-5f);
  EXPECT_NEAR(b.center.y, 2.0f, 1e-5f);
  // nearest point from far along x lies on the side of the core
  vec3 p = cap.closest_point({10, 2, 3.2f});
  EXPECT_NEAR(p.x, 2.0f, 1e-5f);
  EXPECT_NEAR(p.z, 3.2f, 1e-5f);
  // a point inside is its own closest point
  EXPECT_EQ(cap.closest_point({1, 2, 3}), vec3(1, 2, 3));

  game_object& turned = box("turned", {0, 0, 0}, {2, 2, 2});
  turned.set_euler({0, 45, 0});
  engine::bounds tb = turned.get_component<collider>()->bounds();
  EXPECT_NEAR(tb.extents.x, std::sqrt(2.0f), 1e-5f);
  EXPECT_NEAR(tb.extents.y, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, BodyFallsUnderGravityAndRestsOnTheFloor) {
  box("floor", {0, -0.5f, 0}, {20, 1, 20});
  game_object& ball_obj = ball("ball", {0, 5, 0}, 0.5f);
  auto& rb = ball_obj.add_component<rigid_body>();
  rb.freeze_rotation = true;

  seconds(0.5f);
  // about half of g * t^2 down, and falling
  EXPECT_NEAR(ball_obj.position().y, 5.0f - 0.5f * 9.81f * 0.25f, 0.15f);
  EXPECT_LT(rb.velocity.y, -4.0f);

  seconds(2.5f);
  EXPECT_NEAR(ball_obj.position().y, 0.5f, 0.05f);
  EXPECT_NEAR(rb.velocity.y, 0.0f, 0.1f);
  EXPECT_EQ(ball_obj.rotation(), engine::identity_rotation());

  // no physics at time scale 0
  ball_obj.set_position({0, 3, 0});
  w().set_time_scale(0.0f);
  seconds(0.5f);
  EXPECT_EQ(ball_obj.position(), vec3(0, 3, 0));
  // moved by code: the body falls from where it was put
  w().set_time_scale(1.0f);
  step();
  EXPECT_LT(ball_obj.position().y, 3.0f);
  EXPECT_GT(ball_obj.position().y, 2.9f);
}

// A body given to an object that already has colliders below it (which sat
// still all along) takes them; a body taken away leaves them standing, now
// as solid ground.
TEST_F(PhysicsTest, BodyAddedAboveStillCollidersTakesThemAndDroppedLeavesThem) {
  box("floor", {0, -0.5f, 0}, {20, 1, 20});
  game_object& holder = w().create_object("holder");
  holder.set_position({0, 3, 0});
  game_object& shell = ball("shell", {0, 3, 0}, 0.5f);
  shell.set_parent(&holder);
  seconds(0.2f);
  EXPECT_EQ(holder.position().y, 3.0f);

  auto& rb = holder.add_component<rigid_body>();
  rb.freeze_rotation = true;
  seconds(2.0f);
  EXPECT_NEAR(holder.position().y, 0.5f, 0.05f);  // resting on its shell, not fallen through

  w().destroy(&rb);
  seconds(0.1f);
  game_object& drop = ball("drop", {0, 3, 0}, 0.5f);
  drop.add_component<rigid_body>().freeze_rotation = true;
  seconds(2.0f);
  EXPECT_NEAR(drop.position().y, 1.5f, 0.05f);  // on top of the shell left behind
}

// A body put on an inactive object never joins the physics, yet a collider
// below that moves takes it as its body; once that body is destroyed the
// collider is ground again, without waiting for some other body to come.
TEST_F(PhysicsTest, ColliderOfABodyThatNeverJoinedIsGroundAgainOnceItIsGone) {
  game_object& holder = w().create_object("holder");
  game_object& ground = box("ground", {0, -0.5f, 0}, {20, 1, 20});
  ground.set_parent(&holder);
  step();
  holder.set_active(false);
  auto& never = holder.add_component<rigid_body>();
  ground.set_local_position({0, -0.5f, 0.01f});
  (void)phys().overlap_sphere({0, 0, 0}, 0.1f);
  w().destroy(&never);
  step();
  holder.set_active(true);
  step();
  step();
  game_object& drop = ball("drop", {0, 3, 0}, 0.5f);
  drop.add_component<rigid_body>().freeze_rotation = true;
  seconds(2.0f);
  EXPECT_NEAR(drop.position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, ChildColliderCarriesItsBodyAndBadVelocityIsRefused) {
  box("floor", {0, -0.5f, 0}, {20, 1, 20});
  game_object& body = w().create_object("body");
  body.set_position({0, 5, 0});
  auto& rb = body.add_component<rigid_body>();
  rb.freeze_rotation = true;
  game_object& foot = ball("foot", {0, 4, 0}, 0.5f);
  foot.set_parent(&body);
  seconds(3.0f);
  // the child's sphere stands on the floor and holds the body a unit above it
  EXPECT_NEAR(foot.position().y, 0.5f, 0.05f);
  EXPECT_NEAR(body.position().y, 1.5f, 0.05f);

  engine::log_capture cap;
  rb.velocity = vec3(NAN, 0, 0);
  step();
  EXPECT_EQ(cap.count("non-finite velocity"), 1);
  EXPECT_TRUE(std::isfinite(body.position().x));
  EXPECT_NEAR(body.position().y, 1.5f, 0.05f);
}

TEST_F(PhysicsTest, VelocityChangeKinematicMovesAndGravityOff) {
  game_object& a = ball("a", {0, 10, 0}, 0.5f);
  auto& ra = a.add_component<rigid_body>();
  ra.use_gravity = false;
  ra.mass = 4.0f;
  ra.add_force({3, 0, 0}, engine::force_mode::velocity_change);
  ra.add_force({0, 0, 8}, engine::force_mode::impulse);  // mass 4: 2 units/s
  EXPECT_EQ(ra.velocity, vec3(3, 0, 2));
  for (int i = 0; i < 50; ++i) step();
  EXPECT_NEAR(a.position().x, 3.0f, 1e-3f);
  EXPECT_NEAR(a.position().y, 10.0f, 1e-4f);
  EXPECT_NEAR(a.position().z, 2.0f, 1e-3f);

  // a kinematic body goes where it is sent and gravity does not touch it
  game_object& k = box("k", {0, 2, 0}, {1, 1, 1});
  auto& rk = k.add_component<rigid_body>();
  rk.is_kinematic = true;
  rk.move_position({1, 2, 0});
  EXPECT_EQ(rk.position(), vec3(1, 2, 0));
  step();
  EXPECT_EQ(k.position(), vec3(1, 2, 0));
  for (int i = 0; i < 10; ++i) step();
  EXPECT_EQ(k.position(), vec3(1, 2, 0));
}

TEST_F(PhysicsTest, QueriesFilterByMaskAndReturnCreationOrder) {
  ball("far", {50, 0, 0}, 1.0f, 3);
  ball("a", {2, 0, 0}, 0.5f, 3);
  box("b", {-1, 0, 0}, {1, 1, 1}, 5);
  game_object& c = w().create_object("c");
  c.layer = 3;
  c.add_component<capsule_collider>();
  ball("d", {0, 1, 0}, 0.5f, 3, /*trigger=*/true);
  game_object& hidden = ball("hidden", {0, 0, 0}, 0.5f, 3);
  hidden.set_active(false);
  game_object& off = ball("off", {0, 0, 0}, 0.5f, 3);
  off.get_component<collider>()->set_enabled(false);

  constexpr std::uint32_t l3 = 1u << 3, l5 = 1u << 5;
  struct row {
    std::uint32_t mask;
    query_triggers triggers;
    strings expected;
  } rows[] = {
      {l3, query_triggers::collide, {"a", "c", "d"}},
      {l3, query_triggers::ignore, {"a", "c"}},
      {l5, query_triggers::collide, {"b"}},
      {engine::all_layers, query_triggers::collide, {"a", "b", "c", "d"}},
      {0, query_triggers::collide, {}},
  };
  for (const row& r : rows) {
    EXPECT_EQ(names(phys().overlap_sphere({0, 0, 0}, 2.0f, r.mask, r.triggers)), r.expected) << r.mask;
    EXPECT_EQ(names(phys().overlap_box({0, 0, 0}, {2, 2, 2}, engine::identity_rotation(), r.mask, r.triggers)),
              r.expected);
    EXPECT_EQ(names(phys().overlap_capsule({0, -1, 0}, {0, 1, 0}, 1.6f, r.mask, r.triggers)), r.expected);
  }

  // an earlier object's slot reused by a new one: the new one still comes last
  w().destroy(&c);
  frames(1);
  game_object& late = ball("late", {0, 0, 0}, 0.5f, 3);
  EXPECT_EQ(names(phys().overlap_sphere({0, 0, 0}, 2.0f, l3)), (strings{"a", "d", "late"}));
  // moved this frame: queries see it at once
  late.set_position({30, 0, 0});
  EXPECT_EQ(names(phys().overlap_sphere({0, 0, 0}, 2.0f, l3)), (strings{"a", "d"}));
  auto* sc = late.get_component<sphere_collider>();
  sc->radius = 29.0f;  // resized: also at once
  EXPECT_EQ(names(phys().overlap_sphere({0, 0, 0}, 2.0f, l3)), (strings{"a", "d", "late"}));
  EXPECT_TRUE(phys().overlap_sphere({0, 0, 0}, -1.0f).empty());
}

TEST_F(PhysicsTest, RotatedBoxOverlapFollowsTheTurnedFaces) {
  // A cube of half-size 1 turned 45 degrees: its corner on +x is at sqrt(2),
  // and (1, 0, 1) is inside its bounding box but outside the cube itself.
  const engine::quat turn = engine::euler(0, 45, 0);
  const float corner = std::sqrt(2.0f);
  int n = 0;
  struct row {
    const char* what;
    vec3 at;
    bool is_box;
    bool expected;
  } rows[] = {
      {"ball just inside the corner", {corner + 0.049f, 0, 0}, false, true},
      {"ball just past the corner", {corner + 0.06f, 0, 0}, false, false},
      {"ball in the bounds, off the cube", {1, 0, 1}, false, false},
      {"ball near a turned face", {0.74f, 0, 0.74f}, false, true},
      {"box face past the corner", {corner + 0.51f, 0, 0}, true, false},
      {"box face over the corner", {corner + 0.49f, 0, 0}, true, true},
      {"box above the top face", {0, 1.51f, 0}, true, false},
  };
  for (const row& r : rows) {
    std::string name = "probe" + std::to_string(n++);
    game_object& o = r.is_box ? box(name, r.at, {1, 1, 1}) : ball(name, r.at, 0.05f);
    auto hits = phys().overlap_box({0, 0, 0}, {1, 1, 1}, turn);
    EXPECT_EQ(hits.size(), r.expected ? 1u : 0u) << r.what;
    w().destroy(&o);
    frames(1);
  }
  // a vertical capsule against the corner edge
  game_object& cap = w().create_object("cap");
  auto& cc = cap.add_component<capsule_collider>();
  cc.radius = 0.05f;
  cap.set_position({corner + 0.04f, 0, 0});
  EXPECT_EQ(phys().overlap_box({0, 0, 0}, {1, 1, 1}, turn).size(), 1u);
  cap.set_position({corner + 0.07f, 0, 0});
  EXPECT_TRUE(phys().overlap_box({0, 0, 0}, {1, 1, 1}, turn).empty());
  // lying along z past the edge: only its middle comes near the box
  cc.direction = 2;
  cc.height = 6.0f;
  cap.set_position({corner + 0.04f, 0, 0});
  EXPECT_EQ(phys().overlap_box({0, 0, 0}, {1, 1, 1}, turn).size(), 1u);
  cap.set_position({corner + 0.07f, 0, 0});
  EXPECT_TRUE(phys().overlap_box({0, 0, 0}, {1, 1, 1}, turn).empty());
}

TEST_F(PhysicsTest, RayCastClosestStopsAtTheWallRayCastAllSeesBoth) {
  ball("unit", {0, 0, 10}, 0.5f, 13);
  box("wall", {0, 0, 5}, {4, 4, 1}, 9);
  game_object& trig = box("zone", {0, 0, 2}, {4, 4, 1}, 13, /*trigger=*/true);

  auto hit = phys().ray_cast({0, 0, 0}, {0, 0, 2}, 100.0f, engine::all_layers, query_triggers::ignore);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->col->object().name, "wall");
  EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
  EXPECT_NEAR(hit->point.z, 4.5f, 1e-4f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-5f);

  auto all = phys().ray_cast_all({0, 0, 0}, {0, 0, 1});
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].col->object().name, "unit");
  EXPECT_NEAR(all[0].distance, 9.5f, 1e-4f);
  EXPECT_NEAR(all[0].normal.z, -1.0f, 1e-4f);
  EXPECT_EQ(all[1].col->object().name, "wall");
  EXPECT_EQ(all[2].col->object().name, "zone");

  // the unit alone by mask; the wall's face cut off by distance
  auto unit_only = phys().ray_cast({0, 0, 0}, {0, 0, 1}, 100.0f, 1u << 13, query_triggers::ignore);
  ASSERT_TRUE(unit_only);
  EXPECT_EQ(unit_only->col->object().name, "unit");
  EXPECT_FALSE(phys().ray_cast({0, 0, 0}, {0, 0, 1}, 4.4f, 1u << 9));
  // a ray that starts inside the wall does not hit it
  auto from_inside = phys().ray_cast_all({0, 0, 5}, {0, 0, 1});
  ASSERT_EQ(from_inside.size(), 1u);
  EXPECT_EQ(from_inside[0].col->object().name, "unit");
  // a zero direction hits nothing; a disabled collider is not hit
  EXPECT_FALSE(phys().ray_cast({0, 0, 0}, {0, 0, 0}));
  trig.get_component<collider>()->set_enabled(false);
  EXPECT_EQ(phys().ray_cast_all({0, 0, 0}, {0, 0, 1}).size(), 2u);
}

// A solid box made a trigger at run time starts reporting what is inside
// it, and stops once it is solid again.
TEST_F(PhysicsTest, ColliderTurnedTriggerAtRunTimeIsHeard) {
  game_object& zone = box("zone", {0, 0, 0}, {2, 2, 2});
  zone.add_component<contact_log>();
  game_object& m = ball("m", {0, 0, 0}, 0.5f);
  m.add_component<rigid_body>().is_kinematic = true;
  step();
  EXPECT_TRUE(log.empty());
  zone.get_component<box_collider>()->is_trigger = true;
  step();
  step();
  EXPECT_EQ(log, (strings{"zone enter m", "zone stay m"}));
  log.clear();
  zone.get_component<box_collider>()->is_trigger = false;
  step();
  EXPECT_EQ(log, (strings{"zone exit m"}));
}

// A floor that is a trigger holds nothing; turned solid it holds what falls
// on it, and turned back it lets that through again.
TEST_F(PhysicsTest, FloorTurnedSolidAndBackHoldsThenDrops) {
  game_object& floor = box("floor", {0, -0.5f, 0}, {20, 1, 20}, 0, /*trigger=*/true);
  game_object& drop = ball("drop", {0, 2, 0}, 0.5f);
  auto& rb = drop.add_component<rigid_body>();
  rb.freeze_rotation = true;
  seconds(1.0f);
  EXPECT_LT(drop.position().y, -1.0f);

  // the same ball again: nothing new joins the physics meanwhile
  floor.get_component<box_collider>()->is_trigger = false;
  drop.set_position({0, 2, 0});
  rb.velocity = vec3(0);
  seconds(1.5f);
  EXPECT_NEAR(drop.position().y, 0.5f, 0.05f);

  floor.get_component<box_collider>()->is_trigger = true;
  seconds(1.0f);
  EXPECT_LT(drop.position().y, -1.0f);
}

// A floor that stays put is not looked at again until something it depends
// on changes; each change alone must still reach the simulation (a floor
// made a still body of its own holds the ball as the body, not as a left
// over static one, which the sanitizer build would catch).
TEST_F(PhysicsTest, StillFloorFollowsItsLayerFlagsAndTheLayerMatrix) {
  struct change {
    const char* what;
    void (*apply)(game_object& floor, physics& p);
    bool drops;
  };
  const change cases[] = {
      {"layer", [](game_object& f, physics&) { f.layer = 9; }, true},
      {"collider off", [](game_object& f, physics&) { f.get_component<collider>()->set_enabled(false); }, true},
      {"object off", [](game_object& f, physics&) { f.set_active(false); }, true},
      {"parent off", [](game_object& f, physics&) { f.parent()->set_active(false); }, true},
      {"matrix pair", [](game_object&, physics& p) { p.set_layer_collision(8, 0, false); }, true},
      {"matrix row", [](game_object&, physics& p) { p.set_layer_mask(8, engine::all_layers & ~1u); }, true},
      {"moved", [](game_object& f, physics&) { f.set_position(f.position() + vec3(0, -5, 0)); }, true},
      {"given a body", [](game_object& f, physics&) { f.add_component<rigid_body>(); }, true},
      {"given a still body", [](game_object& f, physics&) { f.add_component<rigid_body>().is_kinematic = true; },
       false},
  };
  float x = 0.0f;
  for (const change& c : cases) {
    SCOPED_TRACE(c.what);
    phys().set_layer_collision(9, 0, false);
    game_object& holder = w().create_object("holder");
    game_object& floor = box("floor", {x, -0.5f, 0}, {4, 1, 4}, 8);
    floor.set_parent(&holder);
    game_object& drop = ball("drop", {x, 2, 0}, 0.5f);
    drop.add_component<rigid_body>().freeze_rotation = true;
    seconds(1.5f);
    ASSERT_NEAR(drop.position().y, 0.5f, 0.05f);
    c.apply(floor, phys());
    seconds(1.0f);
    if (c.drops)
      EXPECT_LT(drop.position().y, -1.0f);
    else
      EXPECT_NEAR(drop.position().y, 0.5f, 0.05f);
    phys().set_layer_mask(8, engine::all_layers);
    phys().set_layer_collision(8, 0, true);
    x += 10.0f;
  }
}

TEST_F(PhysicsTest, TriggerEnterStayExitComeInPairOrder) {
  game_object& zone = box("zone", {0, 0, 0}, {2, 2, 2}, 0, /*trigger=*/true);
  zone.add_component<contact_log>();
  // m2 is created before m1 and lies farther: creation order decides
  auto mover = [&](const std::string& name, vec3 at) -> game_object& {
    game_object& m = ball(name, at, 0.5f);
    auto& rb = m.add_component<rigid_body>();
    rb.is_kinematic = true;
    m.add_component<contact_log>();
    return m;
  };
  game_object& m2 = mover("m2", {10, 0, 0});
  game_object& m1 = mover("m1", {-10, 0, 0});
  step();
  EXPECT_TRUE(log.empty());

  m1.set_position({-0.5f, 0, 0});
  m2.set_position({0.5f, 0, 0});
  step();
  EXPECT_EQ(log, (strings{"zone enter m2", "m2 enter zone", "zone enter m1", "m1 enter zone"}));
  log.clear();
  step();
  EXPECT_EQ(log, (strings{"zone stay m2", "m2 stay zone", "zone stay m1", "m1 stay zone"}));
  log.clear();

  // leaving, and a disabled collider, both end with an exit
  m2.set_position({10, 0, 0});
  m1.get_component<collider>()->set_enabled(false);
  step();
  EXPECT_EQ(log, (strings{"zone exit m2", "m2 exit zone", "zone exit m1", "m1 exit zone"}));
  log.clear();
  m1.get_component<collider>()->set_enabled(true);
  step();
  EXPECT_EQ(log, (strings{"zone enter m1", "m1 enter zone"}));
  log.clear();

  // a deactivated object: only the side still active hears the exit
  m1.set_active(false);
  step();
  EXPECT_EQ(log, (strings{"zone exit m1"}));
  log.clear();

  // no contact without a body, nor between colliders of one body
  box("static solid", {0, 0, 0}, {1, 1, 1}).add_component<contact_log>();
  game_object& carrier = ball("carrier", {20, 0, 0}, 0.5f);
  carrier.add_component<rigid_body>().is_kinematic = true;
  game_object& blade = box("blade", {20, 0, 0}, {1, 1, 1}, 0, true);
  blade.set_parent(&carrier);
  blade.add_component<contact_log>();
  step();
  EXPECT_TRUE(log.empty()) << log.front();
}

// The step refreshes only what it moved before it looks for pairs, and a
// collider's body is looked up again only when the hierarchy or the bodies
// change: each way a collider gains a body or is carried must still be seen.
TEST_F(PhysicsTest, TriggersSeeWhatTheStepCarriedAndBodiesGainedWithoutAMove) {
  game_object& zone = box("zone", {0, 0, 0}, {2, 2, 2}, 0, /*trigger=*/true);
  zone.add_component<contact_log>();

  // carried into the zone by its own velocity: heard in that same step
  game_object& flyer = ball("flyer", {-1.8f, 0, 0}, 0.5f);
  auto& rb = flyer.add_component<rigid_body>();
  rb.use_gravity = false;
  step();
  EXPECT_TRUE(log.empty());
  rb.velocity = vec3(30, 0, 0);
  step();
  EXPECT_EQ(log, (strings{"zone enter flyer"}));
  rb.velocity = vec3(0);
  flyer.set_position({-30, 0, 0});
  step();
  log.clear();

  // bodiless inside the zone: nothing, until it hangs under a body (keeping
  // its place) or gets one of its own
  game_object& hung = ball("hung", {0.2f, 0, 0}, 0.3f);
  game_object& own = ball("own", {-0.2f, 0, 0}, 0.3f);
  game_object& holder = w().create_object("holder");
  holder.set_position({0.2f, 0, 0});
  holder.add_component<rigid_body>().is_kinematic = true;
  step();
  EXPECT_TRUE(log.empty()) << log.front();
  hung.set_parent(&holder, true);
  step();
  EXPECT_EQ(log, (strings{"zone enter hung"}));
  log.clear();
  own.add_component<rigid_body>().is_kinematic = true;
  step();
  EXPECT_EQ(log, (strings{"zone stay hung", "zone enter own"}));
  log.clear();
  // and loses it again when taken out from under the body
  hung.set_parent(nullptr, true);
  step();
  EXPECT_EQ(log, (strings{"zone exit hung", "zone stay own"}));
}

// A body keeps what it last found in the trigger tree while it stays near
// where it looked: a trigger creeping up on a still body, and a body creeping
// from one trigger into another, must still be heard on the very step the
// shapes touch or part.
TEST_F(PhysicsTest, SlowMovesIntoAndOutOfTriggersAreHeardOnTheStepTheShapesTouch) {
  game_object& b = ball("ball", {0, 0, 0}, 0.5f);
  b.add_component<rigid_body>().is_kinematic = true;
  b.add_component<contact_log>();
  game_object& a = box("a", {4, 0, 0}, {1, 1, 1}, 0, true);
  game_object& c = box("c", {0, 0, 4}, {1, 1, 1}, 0, true);
  step();
  ASSERT_TRUE(log.empty());
  auto touching = [&](game_object& t) {
    const vec3 p = b.position();
    return glm::length(t.get_component<collider>()->closest_point(p) - p) <= 0.5f;
  };
  int heard = 0;
  for (int i = 0; i < 100; ++i) {
    const bool a_was = touching(a), c_was = touching(c);
    if (i < 50)
      a.set_position(a.position() - vec3(0.07f, 0, 0));
    else
      b.set_position(b.position() + vec3(0, 0, 0.07f));
    log.clear();
    step();
    strings want;
    auto expect = [&](game_object& t, bool was) {
      const bool now = touching(t);
      if (now || was) want.push_back("ball " + std::string(now && was ? "stay " : now ? "enter " : "exit ") + t.name);
    };
    expect(a, a_was);
    expect(c, c_was);
    ASSERT_EQ(log, want) << "step " << i;
    heard += static_cast<int>(want.size());
  }
  EXPECT_GT(heard, 20);
  EXPECT_TRUE(touching(c));
  EXPECT_FALSE(touching(a));
}

TEST_F(PhysicsTest, LayerMatrixExcludesPairsBothWays) {
  physics& p = phys();
  p.set_layer_collision(8, 9, false);
  EXPECT_FALSE(p.layers_collide(9, 8));
  EXPECT_TRUE(p.layers_collide(8, 8));
  // one row naming the other is not enough
  p.set_layer_mask(10, engine::all_layers);
  p.set_layer_mask(11, engine::all_layers & ~(1u << 10));
  EXPECT_FALSE(p.layers_collide(10, 11));

  box("floor 8", {0, -0.5f, 0}, {4, 1, 4}, 8);
  box("floor 10", {10, -0.5f, 0}, {4, 1, 8}, 10);
  game_object& a = ball("a", {0, 2, 0}, 0.5f, 9);
  a.add_component<rigid_body>();
  game_object& b = ball("b", {10, 2, 0}, 0.5f, 11);
  b.add_component<rigid_body>();
  game_object& c = ball("c", {10, 2, 3}, 0.5f, 10);
  c.add_component<rigid_body>();
  seconds(1.5f);
  EXPECT_LT(a.position().y, -1.0f);  // through the floor of a layer it ignores
  EXPECT_LT(b.position().y, -1.0f);
  EXPECT_NEAR(c.position().y, 0.5f, 0.05f);

  // triggers: excluded, then the object changes layer and the pair starts
  game_object& zone = box("zone", {30, 0, 0}, {2, 2, 2}, 8, true);
  zone.add_component<contact_log>();
  game_object& m = ball("m", {30, 0, 0}, 0.5f, 9);
  m.add_component<rigid_body>().is_kinematic = true;
  step();
  EXPECT_TRUE(log.empty());
  m.layer = 8;
  step();
  EXPECT_EQ(log, (strings{"zone enter m"}));
  // layers beyond 31 are logged and taken as layer 0
  engine::log_capture cap;
  m.layer = 40;
  p.set_layer_collision(0, 8, false);
  step();
  EXPECT_EQ(log.back(), "zone exit m");
  EXPECT_EQ(cap.count("layer 40"), 1);
}

TEST_F(PhysicsTest, DestroyingMidOverlapDropsThePairSafely) {
  game_object& zone = box("zone", {0, 0, 0}, {4, 4, 4}, 0, true);
  auto& zlog = zone.add_component<contact_log>();
  zlog.destroy_other_on_stay = true;
  game_object& a = ball("a", {0, 0, 0}, 0.5f);
  a.add_component<rigid_body>().use_gravity = false;
  a.add_component<contact_log>();
  game_object& b = ball("b", {2, 0, 0}, 0.5f);
  b.add_component<rigid_body>().use_gravity = false;
  engine::ref<collider> held = a.get_component<collider>();

  step();
  EXPECT_EQ(log, (strings{"zone enter a", "a enter zone", "zone enter b"}));
  log.clear();
  step();  // zone destroys both on stay; they still hear this batch
  EXPECT_EQ(log, (strings{"zone stay a", "a stay zone", "zone stay b"}));
  log.clear();
  step();
  step();
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(held);
  EXPECT_TRUE(phys().overlap_sphere({0, 0, 0}, 5.0f, engine::all_layers, query_triggers::ignore).empty());

  // the zone itself destroyed while a body sits in it, then a new one made
  game_object& c = ball("c", {0, 0, 0}, 0.5f);
  c.add_component<rigid_body>().use_gravity = false;
  c.add_component<contact_log>();
  zlog.destroy_other_on_stay = false;
  step();
  w().destroy(&zone);
  step();
  step();
  EXPECT_EQ(log, (strings{"zone enter c", "c enter zone", "zone stay c", "c stay zone"}));
  EXPECT_EQ(phys().collider_count(), 1u);

  // one collider of an object destroyed alone: the object moves on with the other
  game_object& pair = box("pair", {10, 0, 0}, {1, 1, 1});
  pair.add_component<sphere_collider>().radius = 0.5f;
  step();
  w().destroy(pair.get_component<box_collider>());
  step();
  step();
  pair.set_position({20, 0, 0});
  std::vector<collider*> found = phys().overlap_sphere({20, 0, 0}, 0.1f);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], pair.get_component<sphere_collider>());
  EXPECT_TRUE(phys().overlap_sphere({10, 0, 0}, 0.1f).empty());
}

}  // namespace

// Queries must see every collider where it is now, whatever moved it: its
// own object, a parent several levels up, a new parent, a new scale or size,
// with or without the world values cached in between. Random edits of a small
// forest, each followed by point queries checked against the true shapes.
TEST_F(PhysicsTest, QueriesFollowEveryKindOfMoveAndResize) {
  physics& p = phys();
  std::mt19937 rng(12345);
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  auto coord = [&](float r) { return std::uniform_real_distribution<float>(-r, r)(rng); };
  std::vector<engine::ref<game_object>> objs;
  auto grow = [&](game_object* parent) {
    game_object& o = w().create_object("o" + std::to_string(objs.size()));
    if (parent) o.set_parent(parent, false);
    o.set_local_position({coord(20.0f), coord(20.0f), coord(20.0f)});
    switch (pick(4)) {
      case 0: o.add_component<sphere_collider>().radius = 0.5f + coord(0.3f); break;
      case 1: o.add_component<box_collider>().size = vec3(1.0f + coord(0.5f)); break;
      case 2: o.add_component<capsule_collider>().direction = static_cast<int>(pick(3)); break;
      default: break;  // a plain object in the chain
    }
    objs.emplace_back(&o);
  };
  for (int i = 0; i < 40; ++i) grow(objs.empty() || pick(4) == 0 ? nullptr : objs[pick(objs.size())].get());

  auto check = [&](int round) {
    for (auto& ref : objs) {
      game_object* o = ref.get();
      if (!o) continue;
      for (collider* c : o->get_components<collider>()) {
        if (!c->is_active_and_enabled()) continue;
        const vec3 at = c->shape().aabb().center;
        std::vector<collider*> found = p.overlap_sphere(at, 1e-3f);
        std::vector<collider*> truth;
        for (auto& other_ref : objs) {
          game_object* other = other_ref.get();
          if (!other) continue;
          for (collider* oc : other->get_components<collider>())
            if (oc->is_active_and_enabled() && glm::length(oc->closest_point(at) - at) <= 1e-3f) truth.push_back(oc);
        }
        std::sort(truth.begin(), truth.end(), [](auto* a, auto* b) { return a->serial() < b->serial(); });
        ASSERT_EQ(names(found), names(truth)) << "round " << round << " at " << o->name;
      }
    }
    // probes just off the shapes: a query must answer by the shapes, not by
    // the tree's leaves, which may be larger
    for (int i = 0; i < 20; ++i) {
      game_object* near = objs[pick(objs.size())].get();
      if (!near) continue;
      const vec3 at = near->position() + vec3(coord(1.5f), coord(1.5f), coord(1.5f));
      std::vector<collider*> found = p.overlap_sphere(at, 0.05f);
      std::vector<collider*> truth;
      for (auto& other_ref : objs) {
        game_object* other = other_ref.get();
        if (!other) continue;
        for (collider* oc : other->get_components<collider>())
          if (oc->is_active_and_enabled() && glm::length(oc->closest_point(at) - at) <= 0.05f) truth.push_back(oc);
      }
      std::sort(truth.begin(), truth.end(), [](auto* a, auto* b) { return a->serial() < b->serial(); });
      ASSERT_EQ(names(found), names(truth)) << "round " << round << " probe " << i;
    }
  };
  for (int round = 0; round < 400; ++round) {
    game_object* o = objs[pick(objs.size())].get();
    if (!o) continue;
    switch (pick(11)) {
      case 0: o->set_local_position({coord(20.0f), coord(20.0f), coord(20.0f)}); break;
      case 9: o->set_local_position(o->local_position() + vec3(coord(0.2f), coord(0.2f), coord(0.2f))); break;
      case 10:  // shrinks well inside what it was
        if (auto* s = o->get_component<sphere_collider>()) s->radius = s->radius * 0.3f;
        if (auto* b = o->get_component<box_collider>()) b->size = b->size * 0.3f;
        break;
      case 1: o->set_local_euler({coord(180.0f), coord(180.0f), coord(180.0f)}); break;
      case 2: o->set_local_scale(vec3(1.0f + coord(0.5f), 1.0f + coord(0.5f), 1.0f + coord(0.5f))); break;
      case 3: {
        game_object* np = pick(3) == 0 ? nullptr : objs[pick(objs.size())].get();
        o->set_parent(np, pick(2) == 0);
        break;
      }
      case 4: (void)o->position(); break;  // fills the cache here and above
      case 5:
        if (auto* s = o->get_component<sphere_collider>()) s->radius = 0.3f + coord(0.2f) + 0.5f;
        if (auto* b = o->get_component<box_collider>()) b->size += vec3(coord(0.3f));
        if (auto* c = o->get_component<capsule_collider>()) c->center = vec3(coord(1.0f), coord(1.0f), 0.0f);
        break;
      case 6: o->set_active(!o->active_self()); break;
      case 7: grow(o); break;
      default: w().step(engine::world::fixed_delta_time); break;
    }
    if (round % 3 == 0) check(round);
  }
  check(400);
}
