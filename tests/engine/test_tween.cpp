/*
 * Drives the tween system through a simulated world and checks the values that tweens write and
 * the moments at which they complete. Most tests follow one path: start a tween on the fixture's
 * box, advance time with seconds() or frames(), then compare the box with the expected value.
 * Completion callbacks write to locals captured by reference, so those locals must stay alive
 * while the world is stepped. Endings are tested from several sides: running out, kills by target,
 * key or handle, and the destruction of the target.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/tween.hpp"
#include "fixture.hpp"

using engine::ease;
using engine::tween_system;
using engine::vec3;

namespace {

// Both members are references obtained through w(), which works in their initialisers because the
// world fixture is a base class and so is built first.
class TweenTest : public ::testing::Test, public testing_support::world_fixture {
protected:
  tween_system& tw = tween_system::of(w());
  engine::game_object& box = w().create_object("box");
};

void expect_vec(const vec3& got, const vec3& want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
  // Relies on the ease values running without gaps from 0 and on in_out_flash being the last; an
  // ease added after it would not be covered.
  for (int i = 0; i <= static_cast<int>(ease::in_out_flash); ++i) {
    auto e = static_cast<ease>(i);
    EXPECT_NEAR(engine::evaluate(e, 0.0f), 0.0f, 1e-5f) << i;
    EXPECT_NEAR(engine::evaluate(e, 1.0f), 1.0f, 1e-5f) << i;
  }
  EXPECT_GT(engine::evaluate(ease::out_back, 0.8f), 1.0f);  // overshoots before settling
  EXPECT_FLOAT_EQ(engine::evaluate(ease::in_out_quad, 0.5f), 0.5f);
}

TEST_F(TweenTest, ReachesItsEndValueThroughTheEaseAndCompletesOnce) {
  int done = 0;
  tw.scale(box, vec3(3.0f), 1.0f).set_ease(ease::in_quad).on_complete([&] { ++done; });
  seconds(0.5f);
  // With k = 0.25 for a quadratic ease-in at half time, the expected scale is 1 + 2 * 0.25 = 1.5.
  float k = engine::evaluate(ease::in_quad, 0.5f);
  expect_vec(box.local_scale(), vec3(1.0f + 2.0f * k), 1e-3f);
  EXPECT_EQ(done, 0);
  // Runs to 1.5 s, well past the 1 s duration, so a second completion would show up in done.
  seconds(1.0f);
  expect_vec(box.local_scale(), vec3(3.0f));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(tw.count(), 0u);
}

TEST_F(TweenTest, DelayThenStartValueReadWhenTheTweenStarts) {
  auto h = tw.move(box, vec3(10.0f, 0.0f, 0.0f), 0.5f).set_delay(0.5f).set_ease(ease::linear);
  seconds(0.25f);
  // The tween begins at 0.5 s, so at 0.75 s it is half way: 4 + (10 - 4) * 0.5 = 7. A start value
  // read at creation would give 5.
  box.set_position(vec3(4.0f, 0.0f, 0.0f));  // moved before the tween begins
  seconds(0.5f);
  EXPECT_NEAR(box.position().x, 7.0f, 0.05f);  // half way from 4, not from 0
  EXPECT_TRUE(h.active());
  seconds(0.5f);
  EXPECT_FLOAT_EQ(box.position().x, 10.0f);
  EXPECT_FALSE(h.active());
}

TEST_F(TweenTest, KillTargetStopsOnlyThatObjectsTweensWithoutCompletion) {
  auto& other = w().create_object("other");
  int done = 0;
  tw.move(box, vec3(5.0f), 1.0f).on_complete([&] { ++done; });
  tw.scale(box, vec3(2.0f), 1.0f).on_complete([&] { ++done; });
  // Adds 10 instead of 1 so that the total tells whose callback ran: 10 is the other object alone,
  // 11 or 12 would include the box.
  tw.move(other, vec3(5.0f), 1.0f).on_complete([&] { done += 10; });
  seconds(0.5f);
  vec3 held = box.position();
  EXPECT_EQ(tw.kill_target(box), 2);
  seconds(1.0f);
  expect_vec(box.position(), held);
  EXPECT_EQ(done, 10);
  expect_vec(other.position(), vec3(5.0f));
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweensQuietly) {
  int done = 0;
  float last = -1.0f;
  // The setter keeps its own copy of this handle and tests it on each call, because the tween may
  // outlive the box.
  engine::ref<engine::game_object> r(&box);
  tw.move_body(box, vec3(0.0f, 0.0f, 8.0f), 1.0f, [&, r](const vec3& p) {
      if (r) r->set_position(p);
    }).on_complete([&] { ++done; });
  tw.value(&box, 0.0f, 1.0f, 1.0f, [&](float v) { last = v; }).on_complete([&] { ++done; });
  seconds(0.3f);
  w().destroy(&box);
  frames(1);  // the destroy lands at the end of this frame
  // Read only after the frame in which the destroy lands, since the value tween may still write
  // during that frame.
  float seen = last;
  seconds(1.0f);
  EXPECT_EQ(done, 0);
  EXPECT_FLOAT_EQ(last, seen);
  EXPECT_EQ(tw.count(), 0u);
}

TEST_F(TweenTest, GameTimeTweensFreezeAtTimeScaleZeroRealTimeOnesDoNot) {
  auto& menu = w().create_object("menu");
  tw.move(box, vec3(1.0f), 0.5f);
  tw.scale(menu, vec3(2.0f), 0.5f).set_unscaled();
  w().set_time_scale(0.0f);
  seconds(1.0f);
  expect_vec(box.position(), vec3(0.0f));
  expect_vec(menu.local_scale(), vec3(2.0f));
  w().set_time_scale(1.0f);
  seconds(0.6f);
  expect_vec(box.position(), vec3(1.0f));
}

TEST_F(TweenTest, CompletionCanChainTheNextTweenOnTheSameObject) {
  // grow, hold, shrink back: the size-change pattern
  std::vector<float> phases;
  engine::ref<engine::game_object> r(&box);
  tw.scale(box, vec3(2.0f), 1.0f).on_complete([&, r] {
    phases.push_back(w().time());
    if (!r) return;
    // Scaling from 2 to 2 changes nothing visible and serves as an 8 s timer, which puts the
    // completions at 1, 1 + 8 = 9 and 9 + 1 = 10 s.
    tw.scale(*r, vec3(2.0f), 8.0f).on_complete([&, r] {
      phases.push_back(w().time());
      if (r) tw.scale(*r, vec3(1.0f), 1.0f).on_complete([&] { phases.push_back(w().time()); });
    });
  });
  seconds(11.0f);
  ASSERT_EQ(phases.size(), 3u);
  // The tolerances widen along the chain because each link can add its own frame of rounding.
  EXPECT_NEAR(phases[0], 1.0f, 0.02f);
  EXPECT_NEAR(phases[1], 9.0f, 0.04f);
  EXPECT_NEAR(phases[2], 10.0f, 0.06f);
  expect_vec(box.local_scale(), vec3(1.0f));
}

TEST_F(TweenTest, PunchAndFullTurnReturnToWhereTheyStarted) {
  box.set_local_scale(vec3(0.8f));
  float widest = 0.0f;
  tw.punch_scale(box, vec3(0.3f), 0.4f, 3, 1.0f);
  // Looks at every frame because the punch ends where it began, so only values in between show
  // that it moved.
  for (int i = 0; i < 30; ++i) {
    frames(1);
    widest = std::max(widest, box.local_scale().x);
  }
  EXPECT_GT(widest, 0.9f);
  expect_vec(box.local_scale(), vec3(0.8f));

  // Start and end orientation are the same here, so the tween has to advance by angle; blending
  // between the two orientations would not turn the box at all.
  tw.rotate_local_by(box, vec3(0.0f, 360.0f, 0.0f), 2.0f).set_ease(ease::linear);
  seconds(1.0f);
  expect_vec(box.forward(), vec3(0.0f, 0.0f, -1.0f), 0.02f);  // half a turn
  seconds(1.5f);
  expect_vec(box.forward(), vec3(0.0f, 0.0f, 1.0f));
}

TEST_F(TweenTest, HandleAndKeyKills) {
  int material = 0;  // stands in for a material the colour tween writes
  engine::vec4 colour(1.0f, 0.0f, 0.0f, 1.0f);
  auto get = [&] { return colour; };
  auto set = [&](const engine::vec4& c) { colour = c; };
  // With no target object, only the key or the handle can stop this tween early. The key is just
  // an address used as an identity.
  tw.to(nullptr, get, set, engine::vec4(1.0f), 0.75f).set_key(&material);
  seconds(0.2f);
  EXPECT_EQ(tw.kill_key(&material), 1);
  engine::vec4 held = colour;
  auto h = tw.to(nullptr, get, set, engine::vec4(0.0f), 0.75f);
  h.kill();
  seconds(1.0f);
  EXPECT_EQ(colour, held);
  EXPECT_EQ(tw.count(), 0u);
}

}  // namespace
