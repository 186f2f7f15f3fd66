#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "attack_fixture.hpp"
#include "engine/indicators.hpp"
#include "engine/log.hpp"
#include "roll_fixture.hpp"
#include "runs/run_fixture.hpp"
#include "units/guai_gongji_buff.hpp"
#include "units/guaishuxing.hpp"

namespace {

using J = jingtougenzong;
using engine::vec3;
namespace L = jineng_lie;

// Shots over a floor like a level's: 1 thick, its top at height 0.
class Projectiles : public ::testing::Test, public testing_support::attack_world {
protected:
  Projectiles() {
    auto& ground = w().create_object("diban");
    ground.layer = J::lay_int_plan;
    ground.set_position(engine::vec3(0.0f, -0.5f, 0.0f));
    ground.add_component<engine::box_collider>().size = engine::vec3(400.0f, 1.0f, 400.0f);
  }

  // One shot of template 1 carrying `carried`.
  jingtougenzong::object_list fire_carrying(engine::vec3 from, engine::vec3 aim, std::shared_ptr<buff_shuju> rec,
                                            buff_shuju_list carried, engine::game_object* target = nullptr,
                                            mubiao_qun group = nullptr) {
    return m->lizi_jiguang_zidan_shanghai(m->gongji_moban(1), from, 10.0f, J::lay_int_play_wuqi, nullptr,
                                          std::move(group), target, aim, carried, nullptr, std::move(rec),
                                          engine::vec3(0.0f));
  }
};

bool has_record(guaishuxing& u, int row) {
  const guai_gongji_buff* rt = u.object().get_component<guai_gongji_buff>();
  return rt && std::any_of(rt->buffshuju.begin(), rt->buffshuju.end(),
                           [row](const auto& r) { return r && r->zidan_num == row; });
}

float flat_distance(engine::vec3 a, engine::vec3 b) { return glm::length(engine::vec2(a.x - b.x, a.z - b.z)); }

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

TEST_F(Projectiles, wall_rebound_codes_on_a_shot_skimming_the_floor) {
  struct rebound_case {
    std::vector<int> codes;
    float from_x;  // the wall's face is at x 3.5
    bool turned;
    std::size_t flying_on;
  };
  const std::vector<rebound_case> cases = {
      {{}, 0.0f, false, 0},     // no rebound: it ends at the wall
      {{1}, 0.0f, true, 0},     // rebounds and ends in the same step
      {{1, 2}, 0.0f, true, 1},  // a split copy leaves on the rebound course and flies on
      {{2}, 0.0f, false, 0},    // without code 1 no other code acts
      {{1}, 3.2f, false, 0},    // no rebound this near where it started
  };
  float z = 0.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.codes.size() << " codes from x " << c.from_x);
    z += 20.0f;
    engine::game_object& wl = wall(engine::vec3(4.0f, 1.0f, z), engine::vec3(1.0f, 4.0f, 10.0f));
    // fired from the floor, as a hazard is: it flies over the floor to the wall
    auto made = fire(1, engine::vec3(c.from_x, 0, z), engine::vec3(10, 0, z),
                     record({{L::speed, 8}, {L::lifetime, 5}, {L::rehit_interval, 1}}, c.codes));
    engine::ref<zidan_shuxing> zs(shot(made.at(0)));
    for (int i = 0; i < 120 && zs && !zs->collided; ++i) frames(1);
    ASSERT_TRUE(zs);
    EXPECT_TRUE(zs->collided);
    EXPECT_GT(zs->zhongxin().x, 3.0f);  // it ended at the wall, not where it started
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

TEST_F(Projectiles, a_blink_bolt_drops_to_the_ground_pauses_and_flies_on_to_strike) {
  guaishuxing& foe = unit(50, engine::vec3(0.0f, 0.0f, 14.0f));
  const float full = foe.dangqian_shengmingzhi;
  // the shipped blink bolt: two blinks, one per half-second period
  auto made = fire(1, engine::vec3(0, 1, 0), foe.col->bounds().center, m->buff_fuzhi_num(83, engine::vec3(0.0f)),
                   10.0f, J::lay_int_play_wuqi, nullptr, &foe.object());
  ASSERT_EQ(made.size(), 1u);
  engine::ref<zidan_shuxing> bolt(shot(made[0]));
  engine::vec3 before = made[0]->position();
  for (int i = 0; i < 60 && bolt && glm::distance(made[0]->position(), before) < 2.0f; ++i) {
    before = made[0]->position();
    frames(1);
  }
  ASSERT_TRUE(bolt);
  // 4 units on, towards its target, down on the ground; standing with its collider off
  const engine::vec3 landed = made[0]->position();
  EXPECT_NEAR(flat_distance(landed, before), 4.0f, 0.05f);
  EXPECT_GT(landed.z, before.z + 3.0f);
  EXPECT_LT(landed.y, 0.01f);
  EXPECT_FALSE(bolt->col->enabled());
  seconds(0.2f);
  EXPECT_NEAR(glm::distance(made[0]->position(), landed), 0.0f, 1e-4f);
  // back on at ground height, it flies over the floor and strikes
  seconds(0.2f);
  ASSERT_TRUE(bolt);
  EXPECT_TRUE(bolt->col->enabled());
  EXPECT_FALSE(bolt->collided);
  seconds(2.5f);
  EXPECT_FLOAT_EQ(full - foe.dangqian_shengmingzhi, 10.0f);
}

TEST_F(Projectiles, a_blink_without_a_target_keeps_the_height_and_each_blink_adds_a_second_of_life) {
  auto made = fire(1, engine::vec3(0, 1, 0), engine::vec3(0, 1, 10),
                   record({{L::speed, 2}, {L::lifetime, 1}, {L::blinks, 1}, {L::move_period, 0.2f}}));
  engine::ref<engine::game_object> p = made.at(0);
  seconds(0.3f);
  ASSERT_TRUE(p);
  EXPECT_GT(p->position().z, 4.0f);
  EXPECT_NEAR(p->position().y, 1.0f, 1e-4f);
  seconds(1.2f);  // past the record's lifetime of 1 s
  EXPECT_EQ(flying().size(), 1u);
  seconds(0.7f);
  EXPECT_TRUE(flying().empty());
}

TEST_F(Projectiles, a_split_copy_made_during_a_blink_can_blink_on_a_rebound) {
  // persistent, so it lives on after rebounding; codes 1 and 4: a wall makes it blink
  auto rec = record({{L::speed, 6}, {L::lifetime, 4}, {L::splits, 1}, {L::blinks, 1}, {L::move_period, 0.2f},
                     {L::persistent, 1}, {L::rehit_interval, 5}},
                    {1, 4});
  fire(1, engine::vec3(0, 1, 0), engine::vec3(0, 1, 10), rec);
  seconds(0.25f);  // the period tick: the blink pause starts, then the split
  auto two = flying();
  ASSERT_EQ(two.size(), 2u);
  zidan_shuxing* copy = two[0]->mubiao_yidong_shijian0 > w().time() ? two[0] : two[1];
  ASSERT_GT(copy->mubiao_yidong_shijian0, w().time());
  engine::ref<zidan_shuxing> c(copy);
  // a wall across the copy's course, a few units ahead
  const engine::vec3 at = copy->object().position() + copy->object().forward() * 4.0f;
  engine::game_object& wl = wall(engine::vec3(at.x, 1.0f, at.z), engine::vec3(4.0f, 4.0f, 1.0f));
  wl.set_rotation(engine::look_rotation(copy->object().forward()));
  // wait for the wall contact, then see the copy leap 4 units and stand still
  engine::vec3 last = copy->object().position();
  bool leapt = false;
  for (int i = 0; i < 120 && c && !leapt; ++i) {
    last = c->object().position();
    frames(1);
    if (c) leapt = flat_distance(c->object().position(), last) > 2.0f;
  }
  ASSERT_TRUE(c);
  EXPECT_TRUE(leapt);
  EXPECT_EQ(c->speed, 0.0f);
}

TEST_F(Projectiles, scatter_ignores_contacts_then_delivers_unrolled_only_with_a_target) {
  struct scatter_case {
    bool with_target;
    bool record_delivered;  // carried at chance 0: only the unrolled delivery puts it on
  };
  float x = 0.0f;
  for (const scatter_case& c : {scatter_case{true, true}, scatter_case{false, false}}) {
    SCOPED_TRACE(c.with_target);
    x += 20.0f;
    guaishuxing& u = unit(50, engine::vec3(x, 0.0f, 0.0f));
    const float full = u.dangqian_shengmingzhi;
    auto slow = m->buff_fuzhi_num(8, engine::vec3(0.0f));
    slow->set_lie(L::chance, 0.0f);
    // a still shot, inside the unit from the start
    fire_carrying(u.col->bounds().center, u.col->bounds().center + engine::vec3(0, 0, 1),
                  record({{L::lifetime, 2}, {L::scatter, 1}, {L::homing_time, 1}}), {slow},
                  c.with_target ? &u.object() : nullptr);
    frames(5);
    EXPECT_FLOAT_EQ(u.dangqian_shengmingzhi, full);  // the scatter phase lasts at least 0.1 s
    // out of reach until the phase is over for certain, then back
    u.rig->set_position(engine::vec3(x, 0.0f, 10.0f));
    seconds(0.4f);
    EXPECT_FLOAT_EQ(u.dangqian_shengmingzhi, full);
    u.rig->set_position(engine::vec3(x, 0.0f, 0.0f));
    seconds(0.2f);
    EXPECT_FLOAT_EQ(full - u.dangqian_shengmingzhi, 10.0f);
    EXPECT_EQ(has_record(u, 8), c.record_delivered);
  }
}

TEST_F(Projectiles, movement_modes_on_the_period_tick) {
  // seek finds a unit off its course and strikes it; without seek it flies past
  for (int mode : {4, 0}) {
    SCOPED_TRACE(mode);
    guaishuxing& u = unit(50, engine::vec3(2.5f, 0.0f, 2.0f));
    const float full = u.dangqian_shengmingzhi;
    auto made = fire(1, engine::vec3(0, 1, 0), engine::vec3(0, 1, 20),
                     record({{L::speed, 4}, {L::lifetime, 3}, {L::move_mode, static_cast<float>(mode)},
                             {L::move_period, 0.4f}}));
    seconds(0.45f);
    if (mode == 4) {
      ASSERT_TRUE(made[0]);
      EXPECT_EQ(shot(made[0])->beigongji_danwei.get(), u.col.get());
    }
    seconds(2.0f);
    EXPECT_EQ(full - u.dangqian_shengmingzhi, mode == 4 ? 10.0f : 0.0f);
    w().destroy(&u.object());
    for (zidan_shuxing* z : flying()) w().destroy(&z->object());
    frames(1);
  }
  // seek without a find crawls at a quarter speed until the next tick, half a period later
  {
    auto made = fire(1, engine::vec3(0, 1, -40), engine::vec3(0, 1, -20),
                     record({{L::speed, 4}, {L::lifetime, 5}, {L::move_mode, 4}, {L::move_period, 1.0f}}));
    engine::game_object& p = *made[0];
    seconds(1.3f);  // the ramp is over; the first tick at 1 s found nothing
    const float z0 = p.position().z;
    frames(6);
    EXPECT_NEAR((p.position().z - z0) / (6.0f / 60.0f), 1.0f, 0.05f);
    seconds(0.3f);  // the tick at 1.5 s found nothing either
    const float z1 = p.position().z;
    frames(6);
    EXPECT_NEAR((p.position().z - z1) / (6.0f / 60.0f), 1.0f, 0.05f);
    w().destroy(&p);
    frames(1);
  }
  // re-home reopens a closed homing window: it turns onto a target that moved aside
  for (int mode : {2, 0}) {
    SCOPED_TRACE(mode);
    guaishuxing& t = unit(50, engine::vec3(30.0f, 0.0f, 12.0f));
    auto made = fire(1, engine::vec3(30, 1, 0), t.col->bounds().center,
                     record({{L::speed, 3}, {L::lifetime, 5}, {L::move_mode, static_cast<float>(mode)},
                             {L::move_period, 0.3f}}),
                     0.0f, J::lay_int_play_wuqi, nullptr, &t.object());
    engine::game_object& p = *made[0];
    t.rig->set_position(engine::vec3(42.0f, 0.0f, 3.0f));
    seconds(1.5f);
    const float off = angle_between(p.forward(), t.col->bounds().center - p.position());
    if (mode == 2)
      EXPECT_LT(off, 5.0f);
    else
      EXPECT_NEAR(angle_between(p.forward(), engine::vec3(0, 0, 1)), 0.0f, 0.5f);
    w().destroy(&t.object());
    w().destroy(&p);
    frames(1);
  }
  // spin rolls it about its course by 45 degrees a tick; the course stays
  {
    auto made = fire(1, engine::vec3(-30, 1, 0), engine::vec3(-30, 1, 10),
                     record({{L::speed, 2}, {L::lifetime, 5}, {L::move_mode, 3}, {L::move_period, 0.25f}}));
    engine::game_object& p = *made[0];
    seconds(0.9f);  // three ticks
    EXPECT_NEAR(angle_between(p.forward(), engine::vec3(0, 0, 1)), 0.0f, 0.01f);
    EXPECT_NEAR(p.position().x, -30.0f, 1e-3f);
    EXPECT_NEAR(glm::degrees(std::acos(std::clamp(glm::dot(p.up(), engine::vec3(0, 1, 0)), -1.0f, 1.0f))), 135.0f,
                0.5f);
    w().destroy(&p);
    frames(1);
  }
  // wander picks a new aim point by the target, whole units off on x and z
  {
    guaishuxing& t = unit(50, engine::vec3(-60.0f, 0.0f, 15.0f));
    auto made = fire(1, engine::vec3(-60, 1, 0), t.col->bounds().center,
                     record({{L::speed, 1}, {L::lifetime, 5}, {L::move_mode, 1}, {L::move_period, 0.2f}}),
                     0.0f, J::lay_int_play_wuqi, nullptr, &t.object());
    const engine::vec3 centre = t.col->bounds().center;
    std::set<std::pair<float, float>> offsets;
    for (int tick = 0; tick < 6; ++tick) {
      seconds(0.2f);
      const engine::vec3 d = shot(made[0])->gongji_weizhi_v3 - centre;
      EXPECT_EQ(d.x, std::round(d.x));
      EXPECT_EQ(d.z, std::round(d.z));
      EXPECT_GE(std::min(d.x, d.z), -5.0f);
      EXPECT_LE(std::max(d.x, d.z), 4.0f);
      offsets.insert({d.x, d.z});
    }
    EXPECT_GT(offsets.size(), 1u);  // a new point each tick
  }
}

TEST_F(Projectiles, speed_up_and_surge_scale_the_flight) {
  struct speed_case {
    float speed_up, surge, drawn;  // `drawn`: the surge drawn at the tick at 1.4 s
    float before_tick, after_tick;  // speed factors once the 1 s ramp is over
  };
  const std::vector<speed_case> cases = {
      {1.0f, 0.0f, 0.0f, 2.0f, 2.0f},
      {0.0f, 1.0f, 0.5f, 1.0f, 1.5f},
      {0.0f, 0.0f, 0.0f, 1.0f, 1.0f},
  };
  float x = 0.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed_up << " " << c.surge);
    x += 20.0f;
    auto made = fire(1, engine::vec3(x, 1, 0), engine::vec3(x, 1, 10),
                     record({{L::speed, 5}, {L::lifetime, 3}, {L::speed_up, c.speed_up}, {L::surge, c.surge},
                             {L::move_period, 1.4f}}));
    engine::game_object& p = *made[0];
    auto rate = [&] {
      const float z0 = p.position().z;
      frames(6);
      return (p.position().z - z0) / (6.0f / 60.0f) / 5.0f;
    };
    seconds(1.1f);
    EXPECT_NEAR(rate(), c.before_tick, 0.02f);
    if (c.surge > 0.0f) rng().push_float(c.drawn);
    seconds(0.4f);
    EXPECT_NEAR(rate(), c.after_tick, 0.02f);
    w().destroy(&p);
    frames(1);
  }
}

TEST_F(Projectiles, growth_eases_to_its_target_and_never_starts_past_three_times_the_base) {
  struct growth_case {
    float growth, reached;
  };
  float x = 0.0f;
  for (const growth_case& c : {growth_case{1.0f, 2.0f}, growth_case{2.5f, 3.5f}}) {
    SCOPED_TRACE(c.growth);
    x += 20.0f;
    auto made = fire(1, engine::vec3(x, 1, 0), engine::vec3(x, 1, 10),
                     record({{L::lifetime, 6}, {L::growth, c.growth}, {L::move_period, 0.5f}}));
    engine::ref<zidan_shuxing> z(shot(made[0]));
    seconds(0.25f);  // growing from its first frame, over one period
    EXPECT_GT(z->object().local_scale().x, 1.2f);
    EXPECT_LT(z->object().local_scale().x, c.reached - 0.2f);
    seconds(0.35f);
    EXPECT_NEAR(z->object().local_scale().x, c.reached, 1e-3f);
    seconds(1.0f);  // later ticks aim at the same size
    EXPECT_NEAR(z->object().local_scale().x, c.reached, 1e-3f);
    // a larger growth value (as wall rebounds add) grows it again only while under 3 x
    ASSERT_TRUE(z);
    z->fangda = 5.0f;
    seconds(1.2f);
    ASSERT_TRUE(z);
    EXPECT_NEAR(z->object().local_scale().x, c.reached < 3.0f ? 6.0f : c.reached, 1e-3f);
  }
}

TEST_F(Projectiles, a_grouped_shot_passes_a_unit_in_its_way_showing_the_hit_there_once) {
  guaishuxing& in_way = unit(50, engine::vec3(0.0f, 0.0f, 5.0f));
  guaishuxing& target = unit(50, engine::vec3(0.0f, 0.0f, 10.0f));
  guaishuxing& next = unit(50, engine::vec3(8.0f, 0.0f, 14.0f));
  const float full = in_way.dangqian_shengmingzhi;
  auto group = xin_mubiao_qun();
  group->push_back(&target.object());
  group->push_back(&next.object());
  auto made = fire(1, engine::vec3(0, 1, 0), target.col->bounds().center,
                   record({{L::speed, 10}, {L::lifetime, 3}, {L::homing_time, 3}}), 10.0f, J::lay_int_play_wuqi,
                   nullptr, &target.object(), group);
  const std::string effect = shot(made.at(0))->hitPrefab->name;
  std::vector<engine::slot_id> seen;
  int near_in_way = 0;
  for (int i = 0; i < 90; ++i) {
    frames(1);
    for (engine::game_object* o : w().roots())
      if (o->name == effect && !o->is_destroyed() && std::find(seen.begin(), seen.end(), o->id()) == seen.end()) {
        seen.push_back(o->id());
        if (flat_distance(o->position(), in_way.object().position()) < 1.5f) ++near_in_way;
      }
  }
  EXPECT_FLOAT_EQ(in_way.dangqian_shengmingzhi, full);
  EXPECT_EQ(near_in_way, 1);
  EXPECT_FLOAT_EQ(full - target.dangqian_shengmingzhi, 10.0f);
}

TEST_F(Projectiles, a_non_unit_contact_strikes_the_area_of_each_carried_record_and_the_floor_is_none) {
  guaishuxing& by_start = unit(50, engine::vec3(0.0f, 0.0f, 1.5f));
  guaishuxing& by_wall = unit(50, engine::vec3(2.0f, 0.0f, 1.5f));
  guaishuxing& far_off = unit(50, engine::vec3(2.0f, 0.0f, -5.0f));
  const float full = by_start.dangqian_shengmingzhi;
  wall(engine::vec3(4.0f, 1.0f, 0.0f), engine::vec3(1.0f, 4.0f, 10.0f));
  auto blast = record({{L::radius, 2}, {L::damage, 20}});
  // from the floor, as a hazard fires; along x, between the units
  fire_carrying(engine::vec3(0, 0, 0), engine::vec3(10, 0, 0), record({{L::speed, 8}, {L::lifetime, 3}}), {blast});
  seconds(0.3f);
  EXPECT_FLOAT_EQ(by_start.dangqian_shengmingzhi, full);
  seconds(1.5f);
  EXPECT_TRUE(flying().empty());
  EXPECT_FLOAT_EQ(by_start.dangqian_shengmingzhi, full);
  EXPECT_FLOAT_EQ(full - by_wall.dangqian_shengmingzhi, 20.0f);
  EXPECT_FLOAT_EQ(far_off.dangqian_shengmingzhi, full);
}

// ---------------------------------------------------------------- reflection

// A monster bolt fired at the hero as the hero rolls, reflected with a bonus of 0.5.
class ReflectedProjectiles : public ::testing::Test, public testing_support::roll_world {
protected:
  engine::ref<zidan_shuxing> reflected_bolt(guaishuxing& shooter) {
    guaishuxing& h = hero();
    h.fantan_shu = 0.5f;
    frames(2);
    roll(h);
    // far enough to have flown a frame or two before the roll turns it
    auto made = fire(1, vec3(0.0f, 1.0f, 2.0f), vec3(0.0f),
                     record({{L::speed, 10.0f}, {L::lifetime, 4.0f}, {L::homing_time, 2.0f}}), 10.0f,
                     J::lay_int_guai_wuqi, &shooter.object(), &h.object());
    engine::ref<zidan_shuxing> bolt(shot(made.at(0)));
    for (int i = 0; i < 30 && bolt && !bolt->fantan_bool; ++i) frames(1);
    return bolt;
  }
};

TEST_F(ReflectedProjectiles, a_reflected_bolt_homes_on_its_shooter_and_strikes_harder) {
  guaishuxing& mon = monster(vec3(0.0f, 0.0f, 8.0f));
  const float full = mon.dangqian_shengmingzhi;
  engine::ref<zidan_shuxing> bolt = reflected_bolt(mon);
  ASSERT_TRUE(bolt);
  ASSERT_TRUE(bolt->fantan_bool);
  EXPECT_EQ(bolt->beigongji_danwei.get(), mon.col.get());
  seconds(1.8f);
  EXPECT_FLOAT_EQ(full - mon.dangqian_shengmingzhi, 15.0f);
  EXPECT_FALSE(bolt && bolt->enabled());
}

TEST_F(ReflectedProjectiles, a_reflected_bolt_has_half_its_life_left) {
  // too far to reach in two seconds: it ends on the way
  guaishuxing& mon = monster(vec3(0.0f, 0.0f, 60.0f));
  const float full = mon.dangqian_shengmingzhi;
  engine::ref<zidan_shuxing> bolt = reflected_bolt(mon);
  ASSERT_TRUE(bolt);
  ASSERT_TRUE(bolt->fantan_bool);
  seconds(1.8f);
  ASSERT_TRUE(bolt);
  EXPECT_TRUE(bolt->enabled());
  EXPECT_GT(bolt->object().position().z, 10.0f);  // on its way back
  seconds(0.4f);
  EXPECT_FALSE(bolt && bolt->enabled());
  EXPECT_FLOAT_EQ(mon.dangqian_shengmingzhi, full);
}

// ---------------------------------------------------------------- in a level

class ProjectilesInALevel : public testing_support::run_test {};

TEST_F(ProjectilesInALevel, hazard_shots_cast_from_floor_points_fly_and_strike) {
  struct hazard_case {
    const char* name;
    void (shengcheng_guai::*fire)();
    bool at_hero;  // else at a monster
    int record;    // the buff each shot carries
  };
  // the hero last: standing in the room starts its waves
  const std::vector<hazard_case> cases = {
      {"frenzy zone", &shengcheng_guai::tubian_kuangrezhanqu, false, 28},
      {"bullet storm", &shengcheng_guai::tubian_zidanfengbao, true, 26},
  };
  changjing_kaishi& c [[maybe_unused]] = level(1);
  shengcheng_guai& r = room(task_room, engine::vec3(100.0f, 0.0f, 0.0f));
  settle();
  guaishuxing& h = hero(engine::vec3(-100.0f, 0.0f, 0.0f));
  h.yuanshi_shengmingzhi = h.dangqian_shengmingzhi = 1e9f;
  for (const auto& hc : cases) {
    SCOPED_TRACE(hc.name);
    (r.*hc.fire)();
    frames(3);
    // a shot still flying low over the floor with open ground ahead
    zidan_shuxing* chosen = nullptr;
    for (zidan_shuxing* z : w().find_objects_of_type<zidan_shuxing>()) {
      if (!z->enabled() || z->object().is_destroyed()) continue;
      EXPECT_LT(z->object().position().y, 0.2f);
      const engine::vec3 from = z->zhongxin() + engine::vec3(0.0f, 0.5f, 0.0f);
      if (!engine::physics::of(w()).ray_cast(from, z->object().forward(), 5.0f,
                                             static_cast<std::uint32_t>(J::lay_weiqiang_zhuangshi)))
        chosen = z;
    }
    ASSERT_NE(chosen, nullptr) << "every shot ended at once";
    engine::ref<zidan_shuxing> shot_ref(chosen);
    engine::vec3 ahead = chosen->object().position() + chosen->object().forward() * 3.0f;
    ahead.y = 0.0f;
    guaishuxing& victim =
        hc.at_hero ? hero(ahead) : *r.guai_yuzhiti(ahead, m().xunzhao_guai(50))->get_component<guaishuxing>();
    victim.yidong_sudu = 0.0f;  // it stays in the shot's way
    engine::ref<guaishuxing> v(&victim);
    seconds(0.8f);
    ASSERT_TRUE(v);
    EXPECT_TRUE(has_record(*v, hc.record));
    EXPECT_FALSE(shot_ref && shot_ref->enabled());  // it ended on the unit
    h.object().set_position(engine::vec3(-100.0f, 0.0f, 0.0f));
    seconds(4.0f);
  }
}

}  // namespace
