#include <gtest/gtest.h>

#include <algorithm>

#include "attack_fixture.hpp"
#include "engine/log.hpp"
#include "runs/changjing_kaishi.hpp"
#include "runs/shengcheng_guai.hpp"
#include "units/guai_gongji_wuqi.hpp"
#include "units/guaishuxing.hpp"

namespace {

using J = jingtougenzong;

class Melee : public ::testing::Test, public testing_support::attack_world {
public:
  // A level with a current room holding task `task`.
  shengcheng_guai& room_with_task(int task) {
    auto& level = w().create_object("changjing").add_component<changjing_kaishi>();
    auto& room = w().create_object("fangjian").add_component<shengcheng_guai>();
    room.dangqian_renwu = task;
    room.renwu_wancheng = true;
    level.dangqian_shengcheng = &room;
    m->changjing = &level;
    return room;
  }

  // Waits until the unit's attack cooldown has run out.
  void ready(guaishuxing& u) {
    float left = u.gongji_sudu_jiance0 + u.gongsu_shuaxin() - w().time();
    seconds(std::max(left, 0.0f) + 0.05f);
  }

  std::size_t shots_of(const std::string& name) {
    std::size_t n = 0;
    for (zidan_shuxing* z : flying())
      if (z->object().name.find(name) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(Melee, the_hero_combo_advances_completes_and_falls_back_after_a_pause) {
  shengcheng_guai& room = room_with_task(4);
  guaishuxing& hero = unit(9, engine::vec3(0.0f));
  ASSERT_EQ(hero.donghua_attack_pounce.size(), 5u);
  std::vector<int> steps;
  for (int i = 0; i < 5; ++i) {
    ready(hero);
    hero.juese_gongji();
    steps.push_back(hero.comb_int);
    if (i < 4) {
      EXPECT_TRUE(room.renwu_wancheng);
    }
  }
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 0}));
  EXPECT_FALSE(room.renwu_wancheng);  // a full chain fails the room's task 4

  // a press during the cooldown does nothing and stamps nothing
  ready(hero);
  hero.juese_gongji();
  const float stamp = hero.gongji_sudu_jiance0;
  frames(2);
  hero.juese_gongji();
  EXPECT_EQ(hero.comb_int, 1);
  EXPECT_FLOAT_EQ(hero.gongji_sudu_jiance0, stamp);

  // more than 1 s after the busy time ran out the chain starts again
  seconds(hero.gongji_kaishi_yanchi_time + 1.2f);
  hero.juese_gongji();
  ASSERT_TRUE(hero.gongji_donghua_zhuangtai);
  EXPECT_NE(hero.gongji_donghua_zhuangtai->name().find("@Combo1"), std::string::npos);
  EXPECT_EQ(hero.comb_int, 1);
}

TEST_F(Melee, hero_combo_clips_fire_swing_shots_of_the_next_step_and_its_blades_never_strike) {
  guaishuxing& hero = unit(9, engine::vec3(0.0f));
  guaishuxing& grunt = unit(50, engine::vec3(0.0f, 0.0f, 1.2f), 180.0f);
  const float full = grunt.dangqian_shengmingzhi;
  // the blade alone, open and busy, touching the monster: nothing
  hero.gongji_pengzhuang_kaiqi("hero_swordsman@Combo1", true, 0);
  hero.gongji_kaishi_yanchi_time0 = w().time();
  hero.gongji_kaishi_yanchi_time = 5.0f;
  hero.chongzhi_mubiao();
  ASSERT_TRUE(hero.gongjiwuqi_zhu[0]->cap->enabled());
  frames(10);
  EXPECT_FLOAT_EQ(grunt.dangqian_shengmingzhi, full);
  hero.gongji_chongzhi_jieshu();
  hero.gongji_kaishi_yanchi_time = 0.0f;
  w().destroy(&grunt.object());

  // clip 1 plays at step 0 and its event shoots with step 1: the swordsman's
  // step 1 is a three-shot fan of sword waves
  ready(hero);
  hero.juese_gongji();
  EXPECT_EQ(hero.comb_int, 1);
  for (int i = 0; i < 60 && shots_of("zidan_jianqi") == 0; ++i) frames(1);
  EXPECT_EQ(shots_of("zidan_jianqi"), 3u);
  for (zidan_shuxing* z : flying()) EXPECT_FLOAT_EQ(z->speed_yuanshi, 22.0f);
}

TEST_F(Melee, a_monster_weapon_strikes_the_hero_once_per_swing) {
  guaishuxing& hero = unit(9, engine::vec3(0.0f));
  guaishuxing& grunt = unit(50, engine::vec3(0.0f, 0.0f, -1.3f));
  grunt.donghua_attack = {{engine::make_clip("grunt@Attack", 1.0f, false,
                                             {{0.25f, "_gongji_kaishi"}, {0.75f, "_gongji_jieshu"}}),
                           0.25f, 1.0f}};
  const float full = hero.dangqian_shengmingzhi;
  grunt.jinzhan_gongji();
  EXPECT_FALSE(grunt.gongjiwuqi_zhu[0]->cap->enabled());
  seconds(0.6f);
  EXPECT_TRUE(grunt.gongjiwuqi_zhu[0]->cap->enabled());  // opened by the swing
  seconds(1.2f);
  EXPECT_FALSE(grunt.gongjiwuqi_zhu[0]->cap->enabled());
  EXPECT_FLOAT_EQ(hero.dangqian_shengmingzhi, full - grunt.dangqian_shanghai);
  seconds(1.0f);
  grunt.jinzhan_gongji();
  seconds(2.0f);
  EXPECT_FLOAT_EQ(hero.dangqian_shengmingzhi, full - 2.0f * grunt.dangqian_shanghai);
}

TEST_F(Melee, a_chain_strikes_the_units_ahead_with_delayed_growing_hits) {
  guaishuxing& hero = unit(9, engine::vec3(0.0f));
  guaishuxing& near = unit(50, engine::vec3(0.0f, 0.0f, 3.0f));
  guaishuxing& far = unit(50, engine::vec3(0.0f, 0.0f, 6.0f));
  const float full = near.dangqian_shengmingzhi, d = hero.dangqian_shanghai;
  hero.geshandaniu(3);
  frames(1);
  EXPECT_FLOAT_EQ(near.dangqian_shengmingzhi, full - 0.4f * d);
  EXPECT_FLOAT_EQ(far.dangqian_shengmingzhi, full);
  seconds(0.15f);
  EXPECT_FLOAT_EQ(far.dangqian_shengmingzhi, full - 0.8f * d);
  seconds(1.0f);
  EXPECT_FLOAT_EQ(near.dangqian_shengmingzhi, full - 0.4f * d);
  EXPECT_FLOAT_EQ(far.dangqian_shengmingzhi, full - 0.8f * d);
}

TEST_F(Melee, a_split_or_chain_strikes_a_unit_once_however_many_colliders_it_has) {
  guaishuxing& hero = unit(9, engine::vec3(0.0f));
  guaishuxing& brute = unit(50, engine::vec3(0.0f, 0.0f, 3.0f));
  auto& extra = brute.object().add_component<engine::sphere_collider>();
  extra.center = engine::vec3(0.0f, 1.0f, 0.5f);
  const float full = brute.dangqian_shengmingzhi, d = hero.dangqian_shanghai;
  hero.fenlie_gongji(0.5f);
  EXPECT_FLOAT_EQ(brute.dangqian_shengmingzhi, full - 0.5f * d);
  hero.geshandaniu(3);
  seconds(0.5f);
  EXPECT_FLOAT_EQ(brute.dangqian_shengmingzhi, full - 0.5f * d - 0.4f * d);
}

TEST_F(Melee, a_combo_step_past_the_per_step_lists_adds_no_record_and_shoots_nothing) {
  guaishuxing& hero = unit(9, engine::vec3(0.0f));
  hero.comb_int = 7;
  EXPECT_TRUE(hero.meibu_buff().empty());
  auto rec = hero.meibu_shuxing();
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->lie(jineng_lie::speed), 0.0f);
  engine::log_capture logs;
  hero.jinzhan_youshou();
  frames(2);
  EXPECT_TRUE(flying().empty());
  EXPECT_EQ(logs.count("has no swing shot"), 1);
}

TEST_F(Melee, the_bow_shoots_the_plain_arrow_at_step_0_and_its_own_arrow_at_the_target_at_step_3) {
  guaishuxing& archer = unit(10, engine::vec3(0.0f));
  guaishuxing& target = unit(50, engine::vec3(4.0f, 0.0f, 8.0f));
  archer.mubiao_tra = target.col.get();
  guai_gongji_wuqi& bow = *archer.gongjiwuqi_zhu[0];
  archer.comb_int = 0;
  bow.gongjian_gong();
  ASSERT_EQ(shots_of("jian_putong"), 1u);
  archer.comb_int = 3;
  bow.gongjian_gong();
  ASSERT_TRUE(bow.gongjian);
  EXPECT_FALSE(bow.gongjian->active_self());  // the arrow copy shows only while it is shot
  zidan_shuxing* own = nullptr;
  for (zidan_shuxing* z : flying())
    if (z->object().name.find("jian_putong") == std::string::npos) own = z;
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->beigongji_danwei.get(), target.col.get());
  EXPECT_EQ(own->object().child_count(), 1u);  // its attack trail
}

}  // namespace
