/*
 * Checks the manager's geometry helpers against results that can be worked out by hand. Many are
 * static and called on the class, while enemy masks, sight lines, target lists and seeded random
 * values go through the instance the fixture adds to the world. The physics tests place colliders
 * by layer, since layers decide what blocks a sight line and what counts as a target. Angles are
 * in degrees, except that GetCirclePoint takes radians. Exact comparison is used where the
 * arithmetic allows it and a small tolerance where trigonometry or the camera comes in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/jingtougenzong.hpp"
#include "engine/camera.hpp"
#include "engine/physics.hpp"
#include "fixture.hpp"
#include "interface/ui_kongzhi.hpp"
#include "units/guaishuxing.hpp"

namespace {

using J = jingtougenzong;
using engine::vec3;

class Geometry : public ::testing::Test, public testing_support::world_fixture {
protected:
  Geometry() {
    auto& o = w().create_object("jingtougenzong");
    m = &o.add_component<J>();
  }

  engine::box_collider& box(const std::string& name, vec3 at, vec3 size, int layer) {
    auto& o = w().create_object(name);
    o.layer = layer;
    o.set_position(at);
    auto& b = o.add_component<engine::box_collider>();
    b.size = size;
    return b;
  }
  // The radius stays at the collider's default; distances in these tests are measured to the
  // centres.
  engine::sphere_collider& ball(const std::string& name, vec3 at, int layer) {
    auto& o = w().create_object(name);
    o.layer = layer;
    o.set_position(at);
    return o.add_component<engine::sphere_collider>();
  }
  engine::physics& phys() { return engine::physics::of(w()); }

  J* m = nullptr;
};

TEST_F(Geometry, side_codes_and_masks) {
  // Layer 15 is the one whose enemies are on the hero side. The others tried here, even 7, get the
  // monster mask, and the weapon side code follows the same split.
  for (int layer : {0, 12, 13, 14, 15, 7}) {
    SCOPED_TRACE(layer);
    EXPECT_EQ(m->diwo_layer(layer, 0), layer == 15 ? J::lay_play : J::lay_guai);
    EXPECT_EQ(J::wuqi_lay(layer), layer == 15 ? 0 : 1);
  }
  struct swap_case {
    int num, guanxi, expected;
  };
  // With guanxi 1, code 0 becomes 1 while 1 and 2 both become 0, so swapping 2 twice gives 1 and
  // not 2. Codes 3 and -1 pass through, and with guanxi 0 or 2 the codes tried come back as they
  // were.
  for (auto c : std::vector<swap_case>{{0, 1, 1}, {1, 1, 0}, {2, 1, 0}, {3, 1, 3}, {-1, 1, -1}, {0, 0, 0}, {2, 2, 2}})
    EXPECT_EQ(J::diwo_huhuan(c.num, c.guanxi), c.expected) << c.num << "," << c.guanxi;
}

TEST_F(Geometry, box_test_is_strict_on_every_axis) {
  // These are half-extents, each compared with the distance on its own axis: 0.99 passes against
  // 1, while exactly 1, 2 and 3 fail on x, y and z.
  const vec3 offset(1.0f, 2.0f, 3.0f);
  struct box_case {
    vec3 a, b;
    bool inside;
  };
  const std::vector<box_case> cases = {
      {{0, 0, 0}, {0.5f, -1.5f, 2.5f}, true},  {{0, 0, 0}, {1.0f, 0, 0}, false}, {{0, 0, 0}, {0, -2.0f, 0}, false},
      {{0, 0, 0}, {0, 0, 3.0f}, false},         {{5, 5, 5}, {5.99f, 5, 5}, true}, {{0, 0, 0}, {0, 0, -3.01f}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(J::fanwei_jiance_bool(c.a, c.b, offset), c.inside) << c.b.x << c.b.y << c.b.z;
  EXPECT_FALSE(J::fanwei_jiance_bool(vec3(0), vec3(0), vec3(0))) << "a zero box holds nothing";
}

TEST_F(Geometry, sector_test_uses_flat_angle_and_full_distance) {
  // Distance is taken in three dimensions but the angle on the ground: a target at height 30 fails
  // a reach of 5 though it is about 2 away on the floor. When the offset or the facing has no
  // ground part there is no angle to test, and reach alone decides. The point (4, 3.9) is about
  // 45.7 degrees off, just past half of 90.
  const vec3 origin(0.0f, 0.0f, 0.0f), forward(0.0f, 0.0f, 1.0f);
  struct sector_case {
    vec3 target;
    vec3 facing;
    float reach, opening;
    bool inside;
  };
  const std::vector<sector_case> cases = {
      {{0, 0, 4}, forward, 5, 80, true},
      {{0, 0, 5}, forward, 5, 80, false},                 // distance must be strictly less
      {{0, 0, -4}, forward, 5, 80, false},                // behind
      {{0, 0, 4}, forward, 6, 0, true},                   // an angle equal to half the opening passes
      {{4, 0, 3.9f}, forward, 6, 90, false},              // just outside it
      {{0, 3, 0}, forward, 5, 10, true},                  // straight above: any facing
      {{0, 3, 0}, vec3(0, 0, -1), 5, 10, true},
      {{0, 6, 0}, forward, 5, 10, false},                 // above but too far
      {{0.1f, 30, 2}, forward, 5, 80, false},             // height counts for the distance
      {{3, 0, 0}, vec3(0, 1, 0), 5, 10, true},            // a facing straight up has no flat direction
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(J::shanxing_fanweijiance(c.target, origin, c.facing, c.reach, c.opening), c.inside) << "case " << i;
  }
}

TEST_F(Geometry, triangular_levels_and_their_top) {
  struct level_case {
    int num, level;
  };
  // Level k ends at k(k + 1) / 2: level 3 covers 4 to 6, and 98 * 99 / 2 = 4851 closes level 98.
  // 4951 would open level 100, but the result stops at 99; zero and negative numbers give 0.
  for (auto c : std::vector<level_case>{
           {-5, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {6, 3}, {7, 4}, {4851, 98}, {4950, 99}, {4951, 99}, {1 << 30, 99}})
    EXPECT_EQ(J::lianxu_shuzhi(c.num), c.level) << c.num;
}

TEST_F(Geometry, bearings_axes_and_vector_formulas) {
  // bearing from (1, 5, 1) to a point straight along +z is 90 degrees; turned by 90 it points to -x
  vec3 p = J::quxian_jiaodu_sheji_new(vec3(1, 5, 1), 90.0f, vec3(1, 0, 4), 2.0f);
  // The total is 180 degrees, so x is 1 + 2 * cos 180 = -1 and z is 1 + 2 * sin 180 = 1. The
  // height of the start, 5, is not kept.
  EXPECT_NEAR(p.x, -1.0f, 1e-5f);
  EXPECT_EQ(p.y, 0.0f);
  EXPECT_NEAR(p.z, 1.0f, 1e-5f);
  // In the flat version the bearing to (3, 0) is 0; turned by -90 it gives (cos, sin) = (0, -1).
  glm::vec2 q = J::quxian_jiaodu_sheji_new(glm::vec2(0, 0), -90.0f, glm::vec2(3, 0), 1.0f);
  EXPECT_NEAR(q.x, 0.0f, 1e-5f);
  EXPECT_NEAR(q.y, -1.0f, 1e-5f);

  // 0, 1 and 2 pick x, y and z; the numbers outside that range fall back to x.
  for (auto [n, axis] : std::vector<std::pair<int, vec3>>{{0, {1, 0, 0}}, {1, {0, 1, 0}}, {2, {0, 0, 1}}, {3, {1, 0, 0}}, {-1, {1, 0, 0}}})
    EXPECT_EQ(J::direction_cap(n), axis) << n;

  glm::vec2 c = J::GetCirclePoint(2.0f, glm::radians(90.0f));
  EXPECT_NEAR(c.x, 0.0f, 1e-5f);
  EXPECT_NEAR(c.y, 2.0f, 1e-5f);

  EXPECT_NEAR(J::Angle_360(vec3(1, 0, 0), vec3(0, 1, 0)), 90.0f, 1e-4f);
  // The turn is counted round the full circle, so a vector pointing down gives 270 and not 90. A
  // zero vector has no direction and gives 360.
  EXPECT_NEAR(J::Angle_360(vec3(1, 0, 0), vec3(0, -1, 0)), 270.0f, 1e-4f);
  EXPECT_NEAR(J::Angle_360(vec3(0), vec3(0, 1, 0)), 360.0f, 1e-4f);

  // The flight direction is the first point minus the second, (0.707, 0, 0.707) at unit length.
  // Mirroring it in a normal along z flips the z part and leaves x alone.
  vec3 r = J::fanshe_zidan(vec3(2, 0, 2), vec3(0, 0, 0), vec3(0, 0, -1));
  EXPECT_NEAR(r.x, 0.70710678f, 1e-5f);
  EXPECT_NEAR(r.z, -0.70710678f, 1e-5f);
  EXPECT_EQ(J::fanshe_zidan(vec3(1e-6f, 0, 0), vec3(0), vec3(1, 0, 0)), vec3(0)) << "too short to have a direction";
}

TEST_F(Geometry, random_points_in_a_box_and_random_values) {
  // The width 5.7 is cut to 5, so the lowest x offset is -4 and 10 - 4 = 6. The second draw serves
  // z: -20 + 1 = -19. The height comes out as 0, whatever the centre's 4.
  engine::bounds b{vec3(10.0f, 4.0f, -20.0f), vec3(5.7f, 1.0f, 3.2f)};
  rng().push_int(-9);  // clamped to the lowest offset, -(5 - 1)
  rng().push_int(1);
  vec3 p = J::changfangxing_suijidian(b);
  EXPECT_EQ(p, vec3(6.0f, 0.0f, -19.0f));
  // an axis narrower than 2 keeps the centre instead of drawing from an empty range
  engine::bounds thin{vec3(3.0f, 1.0f, 7.0f), vec3(1.9f, 1.0f, 0.2f)};
  EXPECT_EQ(J::changfangxing_suijidian(thin), vec3(3.0f, 0.0f, 7.0f));

  // A second manager outside the world, with a generator of its own. The values agree as long as
  // both have drawn equally often, so neither may draw before the loop.
  J other;
  for (int i = 0; i < 5; ++i) {
    float v = m->GetRandomValue(-2.0f, 3.0f);
    EXPECT_GE(v, -2.0f);
    EXPECT_LE(v, 3.0f);
    EXPECT_EQ(v, other.GetRandomValue(-2.0f, 3.0f)) << "both seeded with 1000";
  }
}

TEST_F(Geometry, line_of_sight_is_blocked_only_by_walls_and_decoration) {
  struct wall_case {
    int layer;
    bool clear;
  };
  float z = 0.0f;
  for (auto c : std::vector<wall_case>{{J::lay_int_weiqiang, false}, {11, false}, {J::lay_int_guai, true}, {J::lay_int_plan, true}}) {
    SCOPED_TRACE(c.layer);
    // Blockers stand 10 apart and a ray spans 3 to either side, so earlier blockers stay out of
    // its way.
    z += 10.0f;
    box("blocker", vec3(0, 1, z), vec3(4, 4, 0.5f), c.layer);
    EXPECT_EQ(m->shexian_zhuangqiang(vec3(0, 1, z - 3), vec3(0, 1, z + 3)), c.clear);
    EXPECT_TRUE(m->shexian_zhuangqiang(vec3(0, 1, z - 3), vec3(0, 1, z - 1))) << "the wall lies beyond the point";
  }
  // This point is the middle of the first wall, yet a ray without length meets nothing.
  EXPECT_TRUE(m->shexian_zhuangqiang(vec3(0, 1, 10), vec3(0, 1, 10))) << "coincident points: nothing between";
}

TEST_F(Geometry, candidates_are_visible_distinct_and_nearest_first_with_ties_in_reverse_order) {
  const vec3 here(0, 1, 0);
  auto& near_a = ball("near_a", vec3(2, 1, 0), J::lay_int_guai);
  auto& near_b = ball("near_b", vec3(-2, 1, 0), J::lay_int_guai);  // as near as near_a
  auto& far = ball("far", vec3(0, 1, 5), J::lay_int_guai);
  auto& hidden = ball("hidden", vec3(0, 1, -5), J::lay_int_guai);
  // Leaves the ball at z = -5 within the query's range but out of sight.
  box("wall", vec3(0, 1, -3), vec3(4, 4, 0.5f), J::lay_int_weiqiang);
  ball("hero_side", vec3(1, 1, 1), J::lay_int_play);

  // a real overlap by the monster mask: creation order, hero side left out
  auto found = phys().overlap_sphere(here, 8.0f, m->diwo_layer(J::lay_int_play_wuqi, 0));
  ASSERT_EQ(found, (std::vector<engine::collider*>{&near_a, &near_b, &far, &hidden}));
  found.push_back(&far);  // the same collider twice
  found.insert(found.begin(), &near_b);

  // The array is now near_b, near_a, near_b, far, hidden, far. Read from the end, near_b at index
  // 2 comes before near_a at index 1, and the copy at index 0 is dropped as a duplicate.
  auto list = m->geshandaniu_game(found, here);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].col.get(), &near_b) << "equal distances keep the reverse array order";
  EXPECT_EQ(list[1].col.get(), &near_a);
  EXPECT_EQ(list[2].col.get(), &far);
  EXPECT_FLOAT_EQ(list[0].juli, 2.0f);
  EXPECT_FLOAT_EQ(list[2].juli, 5.0f);
  EXPECT_EQ(list[2].mubiao.get(), &far.object());
  EXPECT_TRUE(m->geshandaniu_game({}, here).empty());
}

TEST_F(Geometry, a_ray_by_the_wall_mask_passes_units_and_stops_at_walls) {
  ball("unit", vec3(0, 1, 3), J::lay_int_guai);
  auto& wall = box("wall", vec3(0, 1, 6), vec3(4, 4, 0.5f), J::lay_int_weiqiang);
  // The query takes a mask of layers, unlike the lay_int_ constants, which are single numbers for
  // an object's layer field.
  auto hit = phys().ray_cast(vec3(0, 1, 0), vec3(0, 0, 1), 20.0f, J::lay_weiqiang_zhuangshi);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->col, &wall);
  EXPECT_FALSE(m->shexian_zhuangqiang(vec3(0, 1, 0), vec3(0, 1, 10)));
  EXPECT_TRUE(m->shexian_zhuangqiang(vec3(0, 1, 0), vec3(0, 1, 5)));
}

TEST_F(Geometry, half_width_and_particle_spawn_point_follow_the_capsule_axis) {
  auto& tpl = w().create_template("lying");
  auto& cap = tpl.add_component<engine::capsule_collider>();
  cap.direction = 2;
  cap.radius = 0.5f;
  cap.height = 3.0f;
  cap.center = vec3(0, 1, 0);
  tpl.add_component<guaishuxing>();
  auto& o = w().instantiate(tpl, vec3(0), engine::identity_rotation());
  auto& u = *o.get_component<guaishuxing>();
  // Lying along z or x, the capsule's half-width is half its length, 3 / 2; standing, it is the
  // radius, 0.5. A missing capsule gives 0.
  EXPECT_FLOAT_EQ(J::cap_fangxiang(u.capp.get()), 1.5f);
  EXPECT_FLOAT_EQ(u.cap_fangxiang(), 1.5f);
  u.capp->direction = 1;
  EXPECT_FLOAT_EQ(J::cap_fangxiang(u.capp.get()), 0.5f);
  u.capp->direction = 0;
  EXPECT_FLOAT_EQ(J::cap_fangxiang(u.capp.get()), 1.5f);
  EXPECT_EQ(J::cap_fangxiang(nullptr), 0.0f);

  // standing capsule: bounds centre (0, 1, 0), half-height 1, half-width 0.5
  u.capp->direction = 1;
  u.capp->height = 2.0f;
  // The point is 0.3 above the feet, 1 - 0.7, and 0.2 in front of the axis, 0.4 * 0.5.
  vec3 p = J::lizi_chusheng_weizhi(u);
  EXPECT_NEAR(p.x, 0.0f, 1e-5f);
  EXPECT_NEAR(p.y, 1.0f - (1.0f - 0.3f), 1e-5f);
  EXPECT_NEAR(p.z, 0.4f * 0.5f, 1e-5f);
}

TEST_F(Geometry, screen_points_round_trip_through_the_main_camera) {
  w().screen().width = 1920;
  w().screen().height = 1080;
  auto& cam_obj = w().create_object("cam");
  cam_obj.set_position(vec3(0, 0, -10));
  // The static conversions take no camera argument, so the manager's main camera has to be set
  // before they are called.
  m->zhucam = &cam_obj.add_component<engine::camera>();
  glm::vec2 centre = J::WorldPointToScreenPoint(vec3(0, 0, 0));
  EXPECT_NEAR(centre.x, 960.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 540.0f, 1e-3f);
  glm::vec2 s = J::WorldPointToScreenPoint(vec3(2, 1, 5));
  EXPECT_GT(s.x, 960.0f);
  EXPECT_GT(s.y, 540.0f);
  // 15 is the depth from the camera, 5 - (-10). Another depth would give another point on the same
  // line of sight.
  vec3 back = J::ScreenPointToWorldPoint(s, 15.0f);
  EXPECT_NEAR(back.x, 2.0f, 1e-3f);
  EXPECT_NEAR(back.y, 1.0f, 1e-3f);
  EXPECT_NEAR(back.z, 5.0f, 1e-3f);

  // an overlay canvas: screen and interface points are the same
  auto& ui_obj = w().create_object("ui");
  ui_obj.add_component<ui_kongzhi>();
  EXPECT_EQ(J::UIPointToScreenPoint(vec3(300, 200, 0)), glm::vec2(300, 200));
  auto& rect = w().create_object("rect");
  rect.set_position(vec3(100, 50, 0));
  // Local points count from the rect's own position: 130 - 100 and 70 - 50.
  EXPECT_EQ(J::ScreenPointToUILocalPoint(rect, glm::vec2(130, 70)), glm::vec2(30, 20));
  EXPECT_EQ(J::ScreenPointToUIPoint(rect, glm::vec2(130, 70)), vec3(130, 70, 0));
}

}  // namespace
