// Controls, the pointer path, the joystick, input axes and the scene loader.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/log.hpp"
#include "engine/scene_loader.hpp"
#include "engine/widgets.hpp"
#include "fixture.hpp"

namespace {

class Widgets : public ::testing::Test, public testing_support::world_fixture {};

// The log pointer must be set before the first pointer event, because the handlers use it
// unchecked. Sharing one string between objects shows the order of events across them.
struct listener : engine::component_of<listener>, engine::pointer_receiver {
  std::string* log = nullptr;
  void on_pointer_enter() override { *log += "enter "; }
  void on_pointer_exit() override { *log += "exit "; }
  void on_pointer_click() override { *log += "click "; }
};

TEST_F(Widgets, APointerClickReachesOnlyActiveInteractableControls) {
  std::string log;
  auto& panel = w().create_object("panel");
  auto& a = w().create_object("a", &panel);
  auto& b = w().create_object("b", &panel);
  a.add_component<listener>().log = &log;
  b.add_component<listener>().log = &log;
  int clicks = 0;
  auto& btn = a.add_component<engine::button>();
  btn.on_click.push_back([&](engine::game_object& o) {
    EXPECT_EQ(&o, &a);
    ++clicks;
  });
  engine::pointer_click(a);
  // The pointer already rests on a, so the second click brings no further enter.
  engine::pointer_click(a);
  EXPECT_EQ(log, "enter click click ");
  EXPECT_EQ(clicks, 2);
  // Moving to b first leaves a, which gives exit from a, then enter and click from b.
  engine::pointer_click(b);
  EXPECT_EQ(log, "enter click click exit enter click ");

  btn.interactable = false;
  engine::pointer_click(a);
  EXPECT_EQ(clicks, 2);
  // Restored first, so that the inactive panel is the only thing left that can block the click.
  // The button's own object stays switched on; its parent hides it.
  btn.interactable = true;
  panel.set_active(false);
  engine::pointer_click(a);
  EXPECT_EQ(clicks, 2) << "a hidden control takes no click";
}

TEST_F(Widgets, ToggleSliderAndImageKeepTheirValuesInRange) {
  auto& o = w().create_object("o");
  auto& t = o.add_component<engine::toggle>();
  std::vector<bool> seen;
  t.on_value_changed.push_back([&](engine::game_object&, bool on) { seen.push_back(on); });
  engine::pointer_click(o);
  engine::pointer_click(o);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));

  auto& s = w().create_object("s").add_component<engine::slider>();
  std::vector<float> values;
  s.on_value_changed.push_back([&](engine::game_object&, float v) { values.push_back(v); });
  // The first drag is clamped to 1 and heard, and the second gives 1 again and stays silent. NaN
  // then becomes 0 and is heard, while the last call stores 0.5 without telling anyone.
  engine::pointer_drag(s.object(), 2.0f);
  engine::pointer_drag(s.object(), 2.0f);
  s.set_value(std::numeric_limits<float>::quiet_NaN());
  s.set_value_without_notify(0.5f);
  EXPECT_EQ(values, (std::vector<float>{1.0f, 0.0f})) << "clamped, unchanged values are not heard";
  EXPECT_FLOAT_EQ(s.value(), 0.5f);

  auto& img = w().create_object("i").add_component<engine::image>();
  img.set_fill_amount(-1.0f);
  EXPECT_FLOAT_EQ(img.fill_amount(), 0.0f);
  img.set_fill_amount(std::numeric_limits<float>::infinity());
  EXPECT_FLOAT_EQ(img.fill_amount(), 1.0f);
  // NaN fails every comparison, so an ordinary clamp would let it through; it needs its own case.
  img.set_fill_amount(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(img.fill_amount(), 0.0f);
}

TEST_F(Widgets, JoystickDirectionHasADeadZoneAndLengthAtMost1) {
  auto& j = w().create_object("j").add_component<engine::joystick>();
  // Direction is the drag divided by this range: 0.1 / 2 = 0.05 falls inside the dead zone, 1 / 2
  // = 0.5 is kept as it is, and -10 / 2 = -5 is cut to length 1.
  j.handle_range = 2.0f;
  j.dead_zone = 0.1f;
  j.drag({0.1f, 0.0f});
  EXPECT_EQ(j.direction(), engine::vec2(0.0f));
  j.drag({1.0f, 0.0f});
  EXPECT_EQ(j.direction(), engine::vec2(0.5f, 0.0f));
  j.drag({0.0f, -10.0f});
  EXPECT_EQ(j.direction(), engine::vec2(0.0f, -1.0f));
  // One bad component clears the whole direction, even though the other is valid.
  j.drag({std::numeric_limits<float>::quiet_NaN(), 1.0f});
  EXPECT_EQ(j.direction(), engine::vec2(0.0f));
  // A range of 0 would mean dividing by zero; the result is no direction instead.
  j.handle_range = 0.0f;
  j.drag({1.0f, 1.0f});
  EXPECT_EQ(j.direction(), engine::vec2(0.0f));
}

TEST_F(Widgets, KeysDriveTheAxesOverAnInjectedValueAndRawFollowsTheSnapshot) {
  auto& in = w().input();
  in.set_axis("Horizontal", 0.5f);
  EXPECT_EQ(in.get_axis_raw("Horizontal"), 0.0f) << "seen from the next snapshot";
  frames(1);
  EXPECT_EQ(in.get_axis_raw("Horizontal"), 0.5f);
  in.hold("LeftArrow", true);
  frames(1);
  EXPECT_EQ(in.get_axis_raw("Horizontal"), -1.0f);
  // The smoothed value drops from the positive side to 0 and then takes one step of 0.05 towards
  // -1, while the raw value is at -1 at once.
  EXPECT_NEAR(in.get_axis("Horizontal"), -0.05f, 1e-6f) << "a reversal snaps through 0 first";
  in.hold("D", true);
  frames(1);
  EXPECT_EQ(in.get_axis_raw("Horizontal"), 0.0f) << "opposite keys cancel";
  in.hold("LeftArrow", false);
  in.hold("D", false);
  // With the keys released, a value that is not finite reads as 0 instead of reaching the game.
  in.set_axis("Vertical", std::numeric_limits<float>::infinity());
  frames(1);
  EXPECT_EQ(in.get_axis_raw("Vertical"), 0.0f);
}

TEST_F(Widgets, SceneLoaderShowsItsScreenUntilTheSceneStands) {
  auto& screen = w().create_object("loading");
  // The loader holds a plain pointer to the screen, so the screen must survive the removal of the
  // old scene's objects.
  w().dont_destroy_on_load(screen);
  screen.set_active(false);
  w().register_scene("next", [](engine::world& w) { w.create_object("built"); });
  auto& loader = engine::scene_loader_of(w());
  loader.loading_screen = &screen;
  engine::log_capture logs;
  // An unknown name is refused before the screen is touched.
  EXPECT_FALSE(loader.load("missing"));
  EXPECT_FALSE(screen.active_self());
  EXPECT_TRUE(loader.load("next"));
  EXPECT_TRUE(screen.active_self());
  EXPECT_FLOAT_EQ(loader.progress(), 0.0f);
  // The load is only requested above. This frame builds the scene at its end, and the screen stays
  // up until the following frame hides it.
  frames(1);
  EXPECT_NE(w().find("built"), nullptr) << "built at the end of the frame";
  EXPECT_TRUE(screen.active_self());
  frames(1);
  EXPECT_FALSE(screen.active_self());
  EXPECT_EQ(loader.last_loaded(), "next");
  // The last loaded name is already "next", so completion cannot be detected by waiting for that
  // name to change.
  EXPECT_TRUE(loader.load("next")) << "reloading the same scene also completes";
  frames(2);
  EXPECT_FALSE(loader.loading());
}

}  // namespace
