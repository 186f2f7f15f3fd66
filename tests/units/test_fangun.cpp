// The dodge roll: entry and cooldown, direction, costs, the wall-safe point
// and the roll modifiers' effective values.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/jingtougenzong.hpp"
#include "engine/physics.hpp"
#include "roll_fixture.hpp"

namespace {

using J = jingtougenzong;
using engine::vec3;

class Roll : public ::testing::Test, public testing_support::roll_world {};

TEST_F(Roll, a_roll_runs_on_the_pass_through_layer_until_its_clip_ends) {
  guaishuxing& h = hero();
  frames(2);
  roll(h);
  EXPECT_TRUE(h.fangun_bool);
  EXPECT_NEAR(h.fangun_weizhi.z, 1.0f, 1e-5f);  // no stick: the facing
  ASSERT_TRUE(h.fangun_game);
  EXPECT_EQ(h.fangun_game->parent(), &h.object());
  ASSERT_TRUE(h.zidanfantan);
  EXPECT_EQ(h.zidanfantan->gshuxing.get(), &h);
  EXPECT_TRUE(h.zidanfantan->col->enabled());
  EXPECT_EQ(h.object().layer, J::lay_int_chuanyue);
  const auto& played = engine::audio(w()).played;
  EXPECT_TRUE(std::any_of(played.begin(), played.end(), [](const auto& s) { return s.clip == "hit_72"; }));

  const float start_z = h.object().position().z;
  seconds(1.0f);  // the roll clip is 0.6 s
  EXPECT_FALSE(h.fangun_bool);
  EXPECT_EQ(h.object().layer, J::lay_int_play);
  EXPECT_FALSE(h.zidanfantan->col->enabled());
  EXPECT_GT(h.object().position().z, start_z + 1.0f);
  // the same hitbox serves every later roll
  engine::game_object* box = h.fangun_game.get();
  roll(h);
  EXPECT_EQ(h.fangun_game.get(), box);
}

TEST_F(Roll, the_stick_sets_the_direction_and_the_cooldown_is_strict) {
  guaishuxing& h = hero();
  frames(2);
  stick->fangxiang = {1.0f, 0.0f};
  roll(h);
  EXPECT_NEAR(h.fangun_weizhi.x, 1.0f, 1e-5f);
  const float started = h.fangun_cd0;
  seconds(1.0f);
  ASSERT_FALSE(h.fangun_bool);

  // pressed exactly one cooldown after the last start: nothing
  h.fangun_cd = w().time() - h.fangun_cd0;
  h.juese_fangun();
  EXPECT_FALSE(h.fangun_bool);
  EXPECT_EQ(h.fangun_cd0, started);
  // a little later it rolls
  h.fangun_cd = std::nextafter(w().time() - h.fangun_cd0, 0.0f);
  h.juese_fangun();
  EXPECT_TRUE(h.fangun_bool);
  EXPECT_EQ(h.fangun_cd0, w().time());
}

TEST_F(Roll, a_roll_pays_the_mutation_cost_and_fails_the_no_roll_task) {
  shengcheng_guai& r = level_with_room();
  guaishuxing& h = hero();
  frames(2);
  level->ints_tubian = {20};
  r.dangqian_renwu = 1;
  r.renwu_wancheng = true;
  const float full = h.dangqian_shengmingzhi;
  roll(h);
  EXPECT_NEAR(h.dangqian_shengmingzhi, full - h.yuanshi_shengmingzhi / 10.0f, 1e-3f);
  EXPECT_EQ(r.chongfeng_int, 1);
  EXPECT_FALSE(r.renwu_wancheng);
}

TEST_F(Roll, the_roll_end_finds_a_wall_safe_point) {
  shengcheng_guai& r = level_with_room();
  guaishuxing& h = hero();
  frames(2);
  h.fangun_weizhi = vec3(0.0f, 0.0f, 1.0f);
  const float rad = h.capp->shape().radius;
  auto& area = w().create_object("area");
  auto& area_box = area.add_component<engine::box_collider>();
  area_box.size = vec3(30.0f, 10.0f, 30.0f);
  area_box.is_trigger = true;
  r.quyu1 = {&area_box};

  struct block {
    float z0, z1;
    int layer;
  };
  struct spot_case {
    const char* name;
    std::vector<block> blocks;
    vec3 expected;
  };
  constexpr int deco = 11;
  const std::vector<spot_case> cases = {
      {"free ground", {}, vec3(0.0f)},
      {"decoration ahead, free floor 3 ahead", {{-1.0f, 2.5f - rad, deco}}, vec3(0.0f, 0.0f, 3.0f)},
      {"a wall one ahead", {{-1.0f, 0.2f, deco}, {1.0f - rad + 0.1f, 2.0f, J::lay_int_weiqiang}}, vec3(0.0f)},
      {"blocked ahead, free behind", {{0.0f, 12.0f, deco}}, vec3(0.0f, 0.0f, -1.0f)},
  };
  for (const auto& c : cases) {
    std::vector<engine::game_object*> made;
    for (const auto& b : c.blocks) {
      auto& o = w().create_object("block");
      o.layer = b.layer;
      o.set_position(vec3(0.0f, 1.0f, 0.5f * (b.z0 + b.z1)));
      o.add_component<engine::box_collider>().size = vec3(4.0f, 2.0f, b.z1 - b.z0);
      made.push_back(&o);
    }
    h.object().set_position(vec3(0.0f));
    vec3 got = h.digui_weizhi();
    EXPECT_NEAR(glm::distance(got, c.expected), 0.0f, 1e-4f) << c.name;
    for (auto* o : made) w().destroy(o);
    frames(1);
  }
  // a room without area boxes keeps a blocked hero where it is
  r.quyu1.clear();
  auto& o = w().create_object("block");
  o.layer = deco;
  o.add_component<engine::box_collider>().size = vec3(4.0f, 4.0f, 1.0f);
  h.object().set_position(vec3(0.0f));
  EXPECT_EQ(h.digui_weizhi(), vec3(0.0f));
}

TEST_F(Roll, modifier_values_grow_with_use_up_to_the_cap) {
  // level-table rows 31.. with cap, step and divisor in columns 9-11
  auto table = [&](float cap, float step, int divisor) {
    std::string text(31, '\n');
    text += "roll\t0\t0\t0\t0\t0\t0\t0\t0\t" + std::to_string(cap) + "\t" + std::to_string(step) + "\t" +
            std::to_string(divisor) + "\n";
    Gettext(text, m->guanka_peibiao_str);
  };
  struct value_case {
    float base, cap, step;
    int divisor, counter;
    float expected;
  };
  const std::vector<value_case> cases = {
      {1.0f, 3.0f, 0.5f, 2, 7, 2.0f},     // c = 3, level 2
      {0.0f, 3.0f, 0.5f, 2, 99, 0.0f},    // never raised: stays 0
      {-1.0f, 3.0f, 0.5f, 2, 99, -1.0f},  // not above 0: as it is
      {1.0f, 3.0f, 0.5f, 2, 0, 1.0f},     // unused: the base
      {1.0f, 3.0f, 0.5f, 0, 50, 1.0f},    // divisor 0: the base
      {5.0f, 3.0f, 0.5f, 2, 0, 5.0f},     // the cards count in full, whatever the cap
      {1.0f, 3.0f, 0.5f, 1, 100, 4.0f},   // use adds at most the cap
  };
  for (const auto& c : cases) {
    table(c.cap, c.step, c.divisor);
    EXPECT_FLOAT_EQ(guaishuxing::fangun_xiuzheng(c.base, c.counter, 31), c.expected)
        << c.base << " " << c.counter << " " << c.divisor;
  }
}

TEST_F(Roll, each_modifier_reads_its_own_run_counter_and_level_row) {
  // shipped row 31: use adds at most 3, step 0.5, divisor 2; row 32 for the
  // free trail: at most 1
  guaishuxing& h = hero();
  h.xinzhao_shu = 1.0f;
  run().xinzhao_shu = 7;
  EXPECT_FLOAT_EQ(h.xinzhao_chushihua(), 2.0f);
  run().xinzhao_shu = 400;
  EXPECT_FLOAT_EQ(h.xinzhao_chushihua(), 4.0f);
  // the cards count in full, however far use has gone
  h.ziyou_shu = 5.0f;
  EXPECT_FLOAT_EQ(h.ziyou_chushihua(), 5.0f);
  run().ziyou_shu = 400;
  EXPECT_FLOAT_EQ(h.ziyou_chushihua(), 6.0f);
  EXPECT_FLOAT_EQ(h.fantan_chushihua(), 0.0f);
  // buffs only ever add to the base
  h.fantans_zhixing(0.5f);
  h.fantans_zhixing(0.25f);
  EXPECT_FLOAT_EQ(h.fantan_shu, 0.75f);
}

class RollInLevel : public testing_support::roll_level {};

TEST_F(RollInLevel, a_hero_without_a_roll_clip_never_gets_stuck_rolling) {
  guaishuxing& h = ready_hero();
  ASSERT_GT(h.donghua_walk.size(), 6u);
  h.donghua_walk[6].source.reset();  // no clip whose end would end the roll
  const float stamp = h.fangun_cd0;
  press("K");
  EXPECT_FALSE(h.fangun_bool);
  EXPECT_EQ(h.object().layer, J::lay_int_play);
  EXPECT_EQ(h.fangun_cd0, stamp) << "a roll that cannot play spends no cooldown";
  // it acts at once: the stick moves it sideways and its walk clip plays
  const float x0 = h.object().position().x;
  w().input().hold("D", true);
  seconds(0.5f);
  EXPECT_GT(h.object().position().x, x0 + 0.5f);
  ASSERT_TRUE(h.anim);
  EXPECT_TRUE(h.anim->is_playing(1));
  w().input().hold("D", false);
}

}  // namespace
