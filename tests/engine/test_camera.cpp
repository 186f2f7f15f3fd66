#include <gtest/gtest.h>

#include "engine/camera.hpp"
#include "fixture.hpp"

namespace {

using engine::vec2;
using engine::vec3;

class camera_test : public ::testing::Test, public testing_support::world_fixture {
protected:
  camera_test() : main_obj(w().create_object("main")) {
    main_cam = &main_obj.add_component<engine::camera>();
    brain = &main_obj.add_component<engine::camera_brain>();
  }
  engine::follow_camera& vcam(const char* name, int priority, const vec3& at = vec3(0.0f)) {
    auto& o = w().create_object(name);
    o.set_position(at);
    auto& c = o.add_component<engine::follow_camera>();
    c.priority = priority;
    return c;
  }
  static void expect_near(const vec3& a, const vec3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
  }

  engine::game_object& main_obj;
  engine::camera* main_cam;
  engine::camera_brain* brain;
};

TEST_F(camera_test, the_main_camera_sits_at_the_live_camera_with_the_highest_priority) {
  auto& low = vcam("low", 5, {1, 0, 0});
  auto& high = vcam("high", 10, {2, 0, 0});
  frames(1);
  EXPECT_EQ(brain->live.get(), &high);
  expect_near(main_obj.position(), {2, 0, 0});

  low.priority = 20;  // the hero view opening
  frames(1);
  EXPECT_EQ(brain->live.get(), &low);
  expect_near(main_obj.position(), {1, 0, 0});

  low.object().set_active(false);
  frames(1);
  EXPECT_EQ(brain->live.get(), &high);

  // equal priorities: the one that became live last wins
  low.priority = 10;
  low.object().set_active(true);
  frames(1);
  EXPECT_EQ(brain->live.get(), &low);

  w().destroy(&low.object());
  frames(2);
  EXPECT_EQ(brain->live.get(), &high);
  high.set_enabled(false);
  frames(1);
  EXPECT_FALSE(brain->live);
  expect_near(main_obj.position(), {2, 0, 0});  // stays where it was
}

TEST_F(camera_test, follows_with_offset_damping_and_look_at) {
  auto& hero = w().create_object("hero");
  hero.set_position({5, 0, 5});
  auto& cam = vcam("cine", 10);
  cam.offset = {0, 10, -6};
  cam.damping = 0.5f;
  cam.follow = &hero;
  cam.look_at = &hero;
  frames(1);
  // a new target is joined at once
  expect_near(cam.object().position(), {5, 10, -1});
  expect_near(main_obj.position(), {5, 10, -1});
  expect_near(main_obj.forward(), glm::normalize(vec3(0, -10, 6)));

  hero.set_position({15, 0, 5});
  frames(1);
  float x = cam.object().position().x;
  EXPECT_GT(x, 5.0f);
  EXPECT_LT(x, 15.0f);
  seconds(0.5f);  // one damping time leaves about 1 %
  EXPECT_NEAR(cam.object().position().x, 15.0f, 0.15f);
  seconds(1.0f);
  EXPECT_NEAR(cam.object().position().x, 15.0f, 1e-3f);

  // paused: a damped camera holds still
  w().set_time_scale(0.0f);
  hero.set_position({30, 0, 5});
  frames(3);
  EXPECT_NEAR(cam.object().position().x, 15.0f, 1e-3f);
  w().set_time_scale(1.0f);

  // the hero gone: the camera stays where the screen flow puts it
  w().destroy(&hero);
  frames(1);
  cam.object().set_position({-3, 4, 0});
  frames(1);
  expect_near(main_obj.position(), {-3, 4, 0});
}

TEST_F(camera_test, the_confiner_keeps_the_camera_inside_the_room_box) {
  auto& hero = w().create_object("hero");
  auto& cam = vcam("cine", 10);
  cam.offset = {0, 12, -4};
  cam.follow = &hero;
  auto& box_obj = w().create_object("box");
  box_obj.set_position({100, 0, 0});
  auto& box = box_obj.add_component<engine::box_collider>();
  box.is_trigger = true;
  box.center = {0, 0, 10};
  box.size = {20, 2, 10};  // x 90..110, z 5..15 in the world
  auto& confiner = w().create_object("confiner").add_component<engine::camera_confiner>();

  struct step {
    vec3 hero;
    vec3 camera;
  };
  confiner.bounding_shape = &box;
  for (const step& s : {step{{100, 0, 14}, {100, 12, 10}}, step{{0, 0, 0}, {90, 12, 5}},
                        step{{200, 0, 40}, {110, 12, 15}}, step{{105, 0, 12}, {105, 12, 8}}}) {
    hero.set_position(s.hero);
    frames(1);
    expect_near(main_obj.position(), s.camera);  // height untouched
  }

  // a box turned a quarter: its local x runs along world -z
  box_obj.set_euler({0, 90, 0});
  confiner.invalidate_cache();
  hero.set_position({300, 0, -300});
  frames(1);
  vec3 local = box_obj.inverse_transform_point(main_obj.position());
  EXPECT_NEAR(local.x, 10.0f, 1e-3f);
  EXPECT_NEAR(local.z, 15.0f, 1e-3f);
  box_obj.set_euler({0, 0, 0});

  // a room smaller than the margin: pinned to the centre line, no flip
  box.size = {-4, 2, -4};
  hero.set_position({0, 0, 0});
  frames(1);
  expect_near(main_obj.position(), {100, 12, 10});

  // cleared: free again; aimed at another camera: this one is free too
  confiner.bounding_shape = nullptr;
  frames(1);
  expect_near(main_obj.position(), {0, 12, -4});
  confiner.bounding_shape = &box;
  auto& other = vcam("other", 1);
  confiner.confined = &other;
  frames(1);
  expect_near(main_obj.position(), {0, 12, -4});
}

TEST_F(camera_test, world_and_screen_points_round_trip) {
  w().screen().width = 1280;
  w().screen().height = 720;
  main_obj.set_position({3, 10, -5});
  main_obj.set_euler({50, 30, 0});
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    main_cam->orthographic = ortho;
    main_cam->orthographic_size = 8.0f;
    // straight ahead lands on the screen centre
    vec3 ahead = main_cam->world_to_screen(main_obj.position() + main_obj.forward() * 7.0f);
    expect_near(ahead, {640, 360, 7});
    // right and up on screen follow the camera's right and up
    vec3 r = main_cam->world_to_screen(main_obj.position() + main_obj.forward() * 7.0f + main_obj.right());
    vec3 u = main_cam->world_to_screen(main_obj.position() + main_obj.forward() * 7.0f + main_obj.up());
    EXPECT_GT(r.x, 640.0f);
    EXPECT_GT(u.y, 360.0f);
    for (vec3 p : {vec3(0, 0, 0), vec3(4, 1, 6), vec3(-8, 0, 20), vec3(3, 2, 30)}) {
      vec3 s = main_cam->world_to_screen(p);
      expect_near(main_cam->screen_to_world(vec2(s.x, s.y), s.z), p, 1e-2f);
    }
  }
  // perspective: the screen's half height spans the half field of view
  main_cam->orthographic = false;
  main_cam->field_of_view = 90.0f;
  main_obj.set_position({0, 0, 0});
  main_obj.set_euler({0, 0, 0});
  expect_near(main_cam->world_to_screen({0, 5, 5}), {640, 720, 5});
  // a point in the camera's own plane does not divide by zero
  vec3 flat = main_cam->world_to_screen({2, 0, 0});
  EXPECT_TRUE(std::isfinite(flat.x) && std::isfinite(flat.y));
}

}  // namespace
