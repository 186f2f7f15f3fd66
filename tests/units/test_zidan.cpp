#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "attack_fixture.hpp"
#include "engine/indicators.hpp"
#include "engine/log.hpp"
#include "units/guaishuxing.hpp"

namespace {

using J = jingtougenzong;
namespace L = jineng_lie;

class Projectiles : public ::testing::Test, public testing_support::attack_world {};

float angle_between(engine::vec3 a, engine::vec3 b) {
  a.y = b.y = 0.0f;
  return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

zidan_shuxing* shot(const engine::ref<engine::game_object>& o) { return o->get_component<zidan_shuxing>(); }

TEST_F(Projectiles, a_fan_fires_column_35_plus_one_shots_with_candidate_targets_and_one_split_strike) {
  guaishuxing& hero = unit(9, engine::vec3(0.0f));
  guaishuxing& a = unit(50, engine::vec3(0.0f, 0.0f, 4.0f));
  guaishuxing& b = unit(50, engine::vec3(1.5f, 0.0f, 5.0f));
  guaishuxing& c = unit(50, engine::vec3(-1.5f, 0.0f, 6.0f));
  const float full = a.dangqian_shengmingzhi;
  auto rec = record({{L::speed, 10}, {L::lifetime, 3}, {L::extra_shots, 2}, {L::split_strike, 0.5f}});
  // away from every unit no shot has a target: the fan shows, 0 then 30 degrees either side
  auto open = fire(1, engine::vec3(0, 1, 0), engine::vec3(0, 1, -20), rec);
  ASSERT_EQ(open.size(), 3u);
  engine::vec3 back(0, 0, -1);
  EXPECT_NEAR(angle_between(open[0]->forward(), back), 0.0f, 0.5f);
  EXPECT_NEAR(angle_between(open[1]->forward(), back), 30.0f, 0.5f);
  EXPECT_NEAR(angle_between(open[2]->forward(), back), 30.0f, 0.5f);
  EXPECT_LT(open[1]->forward().x * open[2]->forward().x, 0.0f);
  for (const auto& o : open) w().destroy(o.get());
  frames(1);
  auto made = fire(1, engine::vec3(0, 1, 0), engine::vec3(0, 1, 6), rec, 10.0f, J::lay_int_play_wuqi,
                   &hero.object(), &a.object());
  ASSERT_EQ(made.size(), 3u);
  // the first keeps the given target; the others take the 2nd and 3rd nearest around the aim point
  EXPECT_EQ(shot(made[0])->beigongji_danwei.get(), a.col.get());
  EXPECT_EQ(shot(made[1])->beigongji_danwei.get(), b.col.get());
  EXPECT_EQ(shot(made[2])->beigongji_danwei.get(), a.col.get());
  // the shooter's split strike came once for the fan, not once per shot
  for (guaishuxing* u : {&a, &b, &c}) EXPECT_FLOAT_EQ(u->dangqian_shengmingzhi, full - 0.5f * hero.dangqian_shanghai);
  EXPECT_EQ(hero.dangqian_shengmingzhi, hero.yuanshi_shengmingzhi);

  auto single = fire(1, engine::vec3(0, 1, 0), engine::vec3(0, 1, 6), record({{L::speed, 10}, {L::lifetime, 3}}));
  ASSERT_EQ(single.size(), 1u);
  EXPECT_FALSE(shot(single[0])->beigongji_danwei);
}

TEST_F(Projectiles, the_group_cap_counts_the_entries_already_there_and_the_chain_falls_off) {
  guaishuxing& a = unit(50, engine::vec3(0.0f, 0.0f, 5.0f));
  guaishuxing& b = unit(50, engine::vec3(3.0f, 0.0f, 6.0f));
  guaishuxing& c = unit(50, engine::vec3(-3.0f, 0.0f, 7.0f));
  {
    auto held = xin_mubiao_qun();
    held->push_back(&b.object());
    held->push_back(&w().create_object("not a candidate"));
    fire(1, engine::vec3(0, 1, 0), a.col->bounds().center, record({{L::speed, 10}, {L::group_targets, 3}}), 10.0f,
         J::lay_int_play_wuqi, nullptr, &a.object(), held);
    ASSERT_EQ(held->size(), 3u);
    EXPECT_EQ(held->back().get(), &a.object());  // the nearest candidate not yet held
    for (const auto& z : flying()) w().destroy(&z->object());
    frames(1);
  }
  const float full = a.dangqian_shengmingzhi;
  auto group = xin_mubiao_qun();
  fire(1, engine::vec3(0, 1, 0), a.col->bounds().center,
       record({{L::speed, 12}, {L::lifetime, 6}, {L::homing_time, 6}, {L::group_targets, 3}}), 10.0f,
       J::lay_int_play_wuqi, nullptr, &a.object(), group);
  ASSERT_EQ(group->size(), 3u);
  seconds(6.0f);
  // 100 %, 80 %, 60 %, then the projectile ends
  std::vector<float> taken = {full - a.dangqian_shengmingzhi, full - b.dangqian_shengmingzhi,
                              full - c.dangqian_shengmingzhi};
  std::sort(taken.begin(), taken.end());
  EXPECT_FLOAT_EQ(taken[0], 6.0f);
  EXPECT_FLOAT_EQ(taken[1], 8.0f);
  EXPECT_FLOAT_EQ(taken[2], 10.0f);
  EXPECT_TRUE(flying().empty());
}

TEST_F(Projectiles, homing_turns_onto_a_moving_target_only_within_its_window) {
  for (float window : {3.0f, 0.0f}) {
    SCOPED_TRACE(window);
    guaishuxing& t = unit(50, engine::vec3(0.0f, 0.0f, 12.0f));
    auto made = fire(1, engine::vec3(0, 1, 0), engine::vec3(0, 1, 12),
                     record({{L::speed, 3}, {L::lifetime, 5}, {L::homing_time, window}}), 0.0f, J::lay_int_play_wuqi,
                     nullptr, &t.object());
    ASSERT_EQ(made.size(), 1u);
    engine::game_object& p = *made[0];
    EXPECT_NEAR(angle_between(p.forward(), engine::vec3(0, 0, 1)), 0.0f, 0.5f);  // faces its target at once
    t.rig->set_position(engine::vec3(12.0f, 0.0f, 3.0f));
    seconds(1.0f);
    engine::vec3 to_target = t.col->bounds().center - p.position();
    if (window > 0.0f)
      EXPECT_LT(angle_between(p.forward(), to_target), 5.0f);
    else
      EXPECT_NEAR(angle_between(p.forward(), engine::vec3(0, 0, 1)), 0.0f, 0.5f);
    w().destroy(&t.object());
    w().destroy(&p);
    frames(1);
  }
}

TEST_F(Projectiles, a_projectile_splits_into_its_copies_on_its_period_and_copies_do_not_tick) {
  auto made = fire(1, engine::vec3(0, 1, 0), engine::vec3(0, 1, 10),
                   record({{L::speed, 4}, {L::lifetime, 5}, {L::splits, 2}, {L::move_period, 0.2f}}));
  ASSERT_EQ(made.size(), 1u);
  engine::ref<engine::game_object> parent = made[0];
  seconds(0.3f);
  auto after_one = flying();
  ASSERT_EQ(after_one.size(), 2u);
  zidan_shuxing* copy = after_one[0]->object().id() == parent->id() ? after_one[1] : after_one[0];
  EXPECT_EQ(copy->fenshen, 0);
  float off = angle_between(copy->object().forward(), parent->forward());
  EXPECT_GE(off, 29.0f);
  EXPECT_LT(off, 90.0f);
  seconds(0.3f);
  EXPECT_EQ(flying().size(), 3u);
  seconds(1.0f);
  EXPECT_EQ(flying().size(), 3u);  // the parent has no splits left, the copies never tick
}

TEST_F(Projectiles, wall_rebound_codes) {
  struct rebound_case {
    std::vector<int> codes;
    bool turned;
    std::size_t flying_on;
  };
  const std::vector<rebound_case> cases = {
      {{}, false, 0},     // no rebound: it ends at the wall
      {{1}, true, 0},     // rebounds and ends in the same step
      {{1, 2}, true, 1},  // a split copy leaves on the rebound course and flies on
      {{2}, false, 0},    // without code 1 no other code acts
  };
  float z = 0.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codes.size());
    z += 20.0f;
    engine::game_object& wl = wall(engine::vec3(4.0f, 1.0f, z), engine::vec3(1.0f, 4.0f, 10.0f));
    auto made = fire(1, engine::vec3(0, 1, z), engine::vec3(10, 1, z),
                     record({{L::speed, 8}, {L::lifetime, 5}, {L::rehit_interval, 1}}, c.codes));
    engine::ref<zidan_shuxing> zs(shot(made.at(0)));
    for (int i = 0; i < 120 && zs && !zs->collided; ++i) frames(1);
    ASSERT_TRUE(zs);
    EXPECT_TRUE(zs->collided);
    EXPECT_EQ(zs->object().forward().x < 0.0f, c.turned);
    seconds(0.2f);
    auto rest = flying();
    ASSERT_EQ(rest.size(), c.flying_on);
    if (!rest.empty()) {
      engine::vec3 before = rest[0]->object().position();
      seconds(0.5f);
      EXPECT_LT(rest[0]->object().position().x, before.x);  // away from the wall
      EXPECT_FALSE(rest[0]->collided);
      w().destroy(&rest[0]->object());
    }
    w().destroy(&wl);
    frames(1);
  }
}

TEST_F(Projectiles, the_rehit_interval_and_persistent_undying_projectiles) {
  struct rehit_case {
    bool persistent;
    float lifetime;
    float expect_damage;
  };
  // hits at once and then every 0.5 s while persistent; once otherwise
  const std::vector<rehit_case> cases = {{true, 1.2f, 30.0f}, {false, 1.2f, 10.0f}};
  float x = 0.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.persistent);
    guaishuxing& u = unit(50, engine::vec3(x += 20.0f, 0.0f, 0.0f));
    const float full = u.dangqian_shengmingzhi;
    fire(1, u.col->bounds().center, u.col->bounds().center + engine::vec3(0, 0, 1),
         record({{L::lifetime, c.lifetime}, {L::persistent, c.persistent ? 1.0f : 0.0f}, {L::rehit_interval, 0.5f}}));
    seconds(2.0f);
    EXPECT_FLOAT_EQ(full - u.dangqian_shengmingzhi, c.expect_damage);
    EXPECT_TRUE(flying().empty());
  }
  // persistent and undying: its lifetime never ends it
  fire(1, engine::vec3(0, 1, -30), engine::vec3(0, 1, -20),
       record({{L::lifetime, 0.2f}, {L::persistent, 1}, {L::undying, 1}}));
  seconds(2.0f);
  EXPECT_EQ(flying().size(), 1u);
}

TEST_F(Projectiles, a_warned_attack_strikes_after_its_warning_and_outlives_its_shooter) {
  guaishuxing& hero = unit(9, engine::vec3(0.0f));
  guaishuxing& archer = unit(52, engine::vec3(0.0f, 0.0f, -6.0f));
  const float full = hero.dangqian_shengmingzhi;
  auto rec = record({{L::speed, 10}, {L::lifetime, 3}, {L::warning_time, 1}, {L::size, 1}});
  m->lizi_jiguang_zidan_shanghai_tishi(m->gongji_moban(1), engine::vec3(0, 1, -3), 25.0f, J::lay_int_guai_wuqi,
                                       &archer.object(), nullptr, &hero.object(), hero.col->bounds().center, {},
                                       nullptr, rec, engine::vec3(0.0f), 1);
  w().destroy(&archer.object());
  seconds(0.5f);
  EXPECT_TRUE(flying().empty());
  auto decals = w().find_objects_of_type<engine::circle_indicator>();
  ASSERT_EQ(decals.size(), 1u);
  engine::game_object* circle = decals[0]->circle.get();
  ASSERT_NE(circle, nullptr);
  EXPECT_FLOAT_EQ(circle->local_scale().x, 2.0f * (1.0f + 1.0f));
  float fill = engine::part_material(circle)->number("_FillProgress");
  EXPECT_GT(fill, 0.3f);
  EXPECT_LT(fill, 0.7f);
  EXPECT_FLOAT_EQ(hero.dangqian_shengmingzhi, full);
  seconds(1.5f);
  EXPECT_FLOAT_EQ(hero.dangqian_shengmingzhi, full - 25.0f);
  EXPECT_TRUE(w().find_objects_of_type<engine::circle_indicator>().empty());
}

TEST_F(Projectiles, a_delayed_release_waits_inert_then_flies) {
  auto made = fire(1, engine::vec3(0, 1, 0), engine::vec3(0, 1, 10),
                   record({{L::speed, 6}, {L::lifetime, 5}, {L::release_delay, 0.5f}}));
  engine::ref<engine::game_object> p = made.at(0);
  seconds(0.4f);
  EXPECT_FALSE(shot(p)->enabled());
  EXPECT_NEAR(p->position().z, 0.0f, 1e-4f);
  seconds(1.0f);
  EXPECT_TRUE(shot(p)->enabled());
  EXPECT_GT(p->position().z, 1.0f);
}

TEST_F(Projectiles, a_cast_with_a_template_out_of_range_does_nothing_and_says_so) {
  text_table& t = m->jineng_shanghaishuxing_peibiao_str;
  ASSERT_GT(t.row_size(119), static_cast<std::size_t>(L::cast_template));
  t.rows[119][L::cast_template] = "999";
  engine::log_capture logs;
  m->jiaotu(119, engine::vec3(0.0f), engine::vec3(0, 0, 1), J::lay_int_guai_wuqi);
  seconds(2.0f);
  EXPECT_EQ(logs.count("nothing is cast"), 1);
  EXPECT_TRUE(flying().empty());
  EXPECT_TRUE(w().find_objects_of_type<engine::circle_indicator>().empty());
}

}  // namespace
