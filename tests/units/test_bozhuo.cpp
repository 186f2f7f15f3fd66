#include <gtest/gtest.h>

#include "attack_fixture.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "interface/xuetiao_shuxing.hpp"
#include "runs/changjing_kaishi.hpp"
#include "runs/shengcheng_guai.hpp"
#include "units/chongwu_bozhuo.hpp"
#include "units/guai_gongji_buff.hpp"
#include "units/jineng_lie.hpp"

namespace {

using engine::vec3;

// A hero and a monster of the content in a room, with the HUD's capture bars.
// The units' own frames are off: the tests drive the capture step.
class Capture : public ::testing::Test, public testing_support::attack_world {
protected:
  void SetUp() override {
    auto& lv = w().create_object("level");
    level = &lv.add_component<changjing_kaishi>();
    room = &w().create_object("room").add_component<shengcheng_guai>();
    level->dangqian_shengcheng = room;
    m->changjing = level;
    auto& ui_obj = w().create_object("ui");
    auto& ui = ui_obj.add_component<jiemian_kongzhi>();
    ui.set_enabled(false);  // only its bars: no start-up
    ui.xuetiao.resize(10);
    for (std::size_t i : {std::size_t{8}, std::size_t{9}}) {
      auto& b = w().create_object("bar" + std::to_string(i), &ui_obj);
      b.add_component<engine::image>();
      w().create_object("slider", &b).add_component<engine::slider>();
      ui.xuetiao[i] = &b.add_component<xuetiao_shuxing>();
    }
    hero = &unit(9, vec3(0.0f));
    hero->set_enabled(false);
    hero->gongji_yuancheng_fanwei_max = 4.0f;
    seconds(9.0f);  // past the first cooldown
  }

  guaishuxing& monster(float distance) {
    guaishuxing& g = unit(50, vec3(0.0f, 0.0f, distance));
    g.set_enabled(false);
    room->guaizong.emplace_back(&g.object());
    return g;
  }

  // Starts a capture of `g` whose required distance is exactly the reach.
  void start(guaishuxing& g) {
    hero->mubiao_tra = g.col.get();
    rng().push_float(1.0f);
    hero->bozhuo_kaishi();
  }

  // `n` frames of the capture step, the target kept `distance` from the hero.
  void hold(guaishuxing* g, float distance, int n) {
    for (int i = 0; i < n; ++i) {
      pin(*hero, vec3(0.0f));
      if (g && !g->object().is_destroyed()) pin(*g, vec3(0.0f, 0.0f, distance));
      frames(1);
      hero->bozhuo_jinxingzhong();
    }
  }

  static void pin(guaishuxing& u, vec3 at) {
    u.rig->set_position(at);
    u.rig->velocity = vec3(0.0f);
  }

  xuetiao_shuxing& bar(std::size_t i) { return *jiemian_kongzhi::jing->xuetiao[i]; }

  changjing_kaishi* level = nullptr;
  shengcheng_guai* room = nullptr;
  guaishuxing* hero = nullptr;
};

TEST_F(Capture, progress_grows_inside_the_band_by_how_close_and_drains_outside_it) {
  struct band_case {
    float offset;
    float after_one_second;
  };
  for (const band_case& c : {band_case{0.0f, 2.0f}, band_case{1.5f, 0.5f}, band_case{2.0f, 0.0f}}) {
    guaishuxing& g = monster(4.0f + c.offset);
    start(g);
    ASSERT_EQ(hero->dangqian_shoufu.get(), &g);
    EXPECT_FLOAT_EQ(hero->shoufu_juli_dangqian, 4.0f);
    hold(&g, 4.0f + c.offset, 60);
    EXPECT_NEAR(hero->shoufu_time0, c.after_one_second, 0.05f) << c.offset;
    EXPECT_NEAR(hero->shoufu_shibai_time0, c.after_one_second > 0.0f ? 0.0f : 1.0f, 0.05f) << c.offset;
    EXPECT_TRUE(bar(8).object().active_self());
    hero->bozhuo_shibai();
    hero->shoufu_cd0 = -100.0f;
  }
}

TEST_F(Capture, a_healthy_monster_becomes_a_pet_just_after_one_and_a_half_seconds_at_the_distance) {
  guaishuxing& g = monster(4.0f);
  g.yuanshi_shengmingzhi = g.dangqian_shengmingzhi = 100.0f;  // missing nothing: progress must pass 3
  room->dangqian_renwu = shengcheng_guai::task_capture_three;
  start(g);
  EXPECT_FLOAT_EQ(hero->shoufu_time, 3.0f);
  engine::game_object* beam = hero->bozhuo_guai.get();
  ASSERT_NE(beam, nullptr);
  EXPECT_TRUE(beam->active_self());
  hold(&g, 4.0f, 88);
  EXPECT_EQ(g.guai_npc_shuxing, 0) << "not yet at 1.47 s";
  // the beam from the hero ends at the required point, here on the target
  const engine::line_renderer* line = beam->get_component<engine::line_renderer>();
  ASSERT_EQ(line->points.size(), 2u);
  EXPECT_NEAR(glm::distance(line->points[0], g.shenti_zhongxin()), 0.0f, 0.05f);
  g.dangqian_shengmingzhi = 10.0f;
  hold(&g, 4.0f, 5);
  EXPECT_EQ(g.guai_npc_shuxing, 2);
  EXPECT_FLOAT_EQ(g.dangqian_shengmingzhi, g.yuanshi_shengmingzhi);
  EXPECT_TRUE(room->guaizong.empty());
  ASSERT_EQ(hero->chongwu_game.size(), 1u);
  EXPECT_EQ(hero->chongwu_game[0].get(), &g.object());
  EXPECT_FALSE(hero->dangqian_shoufu);
  EXPECT_EQ(room->buzhuo_guai, 1);
  EXPECT_FALSE(room->renwu_wancheng);
  EXPECT_EQ(g.wuqi_lay, jingtougenzong::lay_int_play_wuqi) << "the side assignment ran again";
  hold(nullptr, 0.0f, 1);
  EXPECT_FALSE(beam->active_self());
  EXPECT_FALSE(bar(8).object().active_self());
}

TEST_F(Capture, a_wounded_monster_needs_longer_and_the_third_capture_meets_the_room_task) {
  room->dangqian_renwu = shengcheng_guai::task_capture_three;
  for (int k = 0; k < 3; ++k) {
    guaishuxing& g = monster(4.0f);
    g.yuanshi_shengmingzhi = 500.0f;
    g.dangqian_shengmingzhi = 100.0f;  // missing 400: progress must pass 5
    start(g);
    EXPECT_FLOAT_EQ(hero->shoufu_time, 5.0f);
    hold(&g, 4.0f, 145);
    EXPECT_EQ(g.guai_npc_shuxing, 0);
    hold(&g, 4.0f, 10);
    EXPECT_EQ(g.guai_npc_shuxing, 2);
    EXPECT_EQ(room->renwu_wancheng, k == 2) << k;
    hero->shoufu_cd0 = -100.0f;
  }
}

TEST_F(Capture, failure_by_time_at_zero_progress_or_by_drifting_far) {
  // gained progress drains first; the failure timer then counts to 10 s
  guaishuxing& g = monster(4.0f);
  start(g);
  hold(&g, 4.0f, 30);  // progress 1
  hold(&g, 7.0f, 60);  // drained to 0 after 1 s
  EXPECT_NEAR(hero->shoufu_shibai_time0, 0.0f, 0.05f);
  hold(&g, 7.0f, 60 * 5);
  hold(&g, 4.0f, 20);  // back in the band: the failure timer keeps its count
  EXPECT_NEAR(hero->shoufu_shibai_time0, 5.0f, 0.05f);
  hold(&g, 4.0f, 40);  // progress 2, drained over the next 2 s
  hold(&g, 7.0f, 60 * 2 + 60 * 5 - 10);
  EXPECT_TRUE(hero->dangqian_shoufu);
  hold(&g, 7.0f, 20);
  EXPECT_FALSE(hero->dangqian_shoufu);
  EXPECT_EQ(hero->shoufu_time0, 0.0f);
  EXPECT_EQ(hero->shoufu_shibai_time0, 0.0f);
  EXPECT_EQ(g.guai_npc_shuxing, 0);

  // twice the outer reach off the required distance ends it at once
  hero->shoufu_cd0 = -100.0f;
  start(g);
  hold(&g, 4.0f + 8.0f, 1);
  EXPECT_FALSE(hero->dangqian_shoufu);
}

TEST_F(Capture, refusals_cooldown_from_the_end_pets_running_captures_and_five_pets) {
  guaishuxing& a = monster(4.0f);
  guaishuxing& b = monster(5.0f);
  start(a);
  hold(&a, 12.0f, 1);  // fails at once
  ASSERT_FALSE(hero->dangqian_shoufu);
  start(b);
  EXPECT_FALSE(hero->dangqian_shoufu) << "8 s from the end of the last capture";
  seconds(8.1f);
  hero->mubiao_tra = a.col.get();
  a.guai_npc_shuxing = 2;
  hero->bozhuo_kaishi();
  EXPECT_FALSE(hero->dangqian_shoufu) << "already a pet";
  a.guai_npc_shuxing = 0;
  start(a);
  EXPECT_EQ(hero->dangqian_shoufu.get(), &a);
  start(b);
  EXPECT_EQ(hero->dangqian_shoufu.get(), &a) << "one capture at a time";
  hero->bozhuo_shibai();

  // dead pets still count toward the five
  for (int k = 0; k < 5; ++k) hero->chongwu_game.emplace_back(nullptr);
  hero->shoufu_cd0 = -100.0f;
  start(b);
  EXPECT_FALSE(hero->dangqian_shoufu);
}

TEST_F(Capture, the_pet_buff_comes_after_one_second_and_never_for_a_capture_that_ended) {
  guaishuxing& g = monster(4.0f);
  start(g);
  hero->bozhuo_shibai();
  // a new capture within the second does not take the old one's buff
  hero->shoufu_cd0 = -100.0f;
  rng().push_int(600);
  start(g);
  const auto buffs = [&] {
    const guai_gongji_buff* rt = g.gongji_buff.get();
    return rt ? rt->buffshuju.size() : 0u;
  };
  const std::size_t before = buffs();
  frames(30);
  hero->bozhuo_shibai();
  frames(40);
  EXPECT_EQ(buffs(), before);

  hero->shoufu_cd0 = -100.0f;
  rng().push_float(1.0f);
  rng().push_int(600);
  hero->bozhuo_kaishi();
  frames(62);
  ASSERT_EQ(buffs(), before + 1);
  EXPECT_EQ(g.gongji_buff->buffshuju.back()->zidan_num, 600);
}

// The draw reaches the reward pool's short rows too: a pet keeps what it drew.
TEST_F(Capture, a_pet_keeps_its_pet_buff_for_good) {
  guaishuxing& g = monster(4.0f);
  const float blow = g.dangqian_shanghai;
  hero->mubiao_tra = g.col.get();
  rng().push_float(1.0f);
  rng().push_int(570);  // a reward row that lasts 3 s on a card: +20 % damage
  hero->bozhuo_kaishi();
  hold(&g, 4.0f, 100);
  ASSERT_EQ(g.guai_npc_shuxing, 2);
  seconds(10.0f);
  EXPECT_GT(g.dangqian_shanghai, blow) << "still hits harder long after";
  EXPECT_FLOAT_EQ(m->buff_fuzhi_num(570, vec3(0.0f))->lie(jineng_lie::duration), 3.0f) << "the card row is untouched";
}

TEST_F(Capture, a_target_that_dies_or_goes_ends_the_capture_and_hides_its_beams) {
  guaishuxing& g = monster(4.0f);
  start(g);
  hold(&g, 4.0f, 10);
  ASSERT_GT(hero->shoufu_time0, 0.0f);
  w().destroy(&g.object());
  hold(nullptr, 0.0f, 2);
  EXPECT_FALSE(hero->dangqian_shoufu);
  EXPECT_EQ(hero->shoufu_time0, 0.0f);
  EXPECT_FALSE(hero->bozhuo_guai->active_self());
  EXPECT_FALSE(hero->bozhuo_wanjia->active_self());

  guaishuxing& d = monster(4.0f);
  hero->shoufu_cd0 = -100.0f;
  start(d);
  d.guai_siwang(nullptr);
  hold(nullptr, 0.0f, 1);
  EXPECT_FALSE(hero->dangqian_shoufu) << "a dying monster cannot become a pet";
  EXPECT_TRUE(hero->chongwu_game.empty());
}

TEST_F(Capture, the_heros_own_frame_runs_the_step_and_fills_the_readiness_bar) {
  guaishuxing& g = monster(4.0f);
  hero->set_enabled(true);
  start(g);
  frames(5);
  EXPECT_GT(hero->shoufu_time0, 0.0f);
  hero->bozhuo_shibai();
  frames(60);
  // the cooldown runs from the last frame of the capture: 1 s of 8
  const engine::image* fill = bar(9).object().get_component<engine::image>();
  EXPECT_NEAR(fill->fill_amount(), 1.0f / 8.0f, 0.01f);
}

}  // namespace
