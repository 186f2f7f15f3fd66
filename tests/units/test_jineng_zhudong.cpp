/*
 * Triggers a unit's active skills and checks what they leave behind: a buff row, an attached or
 * flying shot, a time stamp, or a change of size that undoes itself. Lasting skills are followed
 * over simulated seconds, with reads around the moments of change. Sizes and reaches are noted
 * before a skill starts, because it multiplies the live fields. ActiveSkills places its units by
 * hand, while SkillsInLevel repeats longer effects with a hero in a running level, where
 * knock-downs and targeting come into play.
 */
#include <gtest/gtest.h>

#include "attack_fixture.hpp"
#include "roll_fixture.hpp"
#include "engine/tween.hpp"
#include "units/guai_gongji_buff.hpp"
#include "units/guai_gongji_wuqi.hpp"

namespace {

using engine::vec3;

class ActiveSkills : public ::testing::Test, public testing_support::attack_world {
protected:
  static std::vector<int> rows_on(const guaishuxing& u) {
    std::vector<int> out;
    // A unit without the buff component counts as having no rows, so a test may ask before the
    // first buff lands.
    if (const guai_gongji_buff* rt = u.gongji_buff.get())
      for (const auto& r : rt->buffshuju) out.push_back(r->zidan_num);
    return out;
  }
  static bool has_row(const guaishuxing& u, int row) {
    auto rows = rows_on(u);
    return std::find(rows.begin(), rows.end(), row) != rows.end();
  }
};

TEST_F(ActiveSkills, skill_buttons_by_race_and_class) {
  guaishuxing& hero = unit(9, vec3(0.0f));
  guaishuxing& foe = unit(50, vec3(0, 0, 5));
  hero.jineng_jipao_zhixing();
  EXPECT_TRUE(has_row(hero, 418));

  struct race_case {
    int zhongzu;
    int row;
    bool on_target;
  };
  // Race 5 puts its row on the target, races 6 and 7 put theirs on the caster, so the check has to
  // look at a different unit.
  for (const race_case& c : {race_case{5, 407, true}, race_case{6, 408, false}, race_case{7, 409, false}}) {
    hero.zhongzu = c.zhongzu;
    hero.mubiao_tra = foe.col.get();
    hero.jineng_zhongzu_zhixing();
    EXPECT_TRUE(has_row(c.on_target ? foe : hero, c.row)) << c.zhongzu;
  }
  // no target, or no race skill: nothing
  hero.zhongzu = 5;
  hero.mubiao_tra.reset();
  // Both units are counted, so a stray row on either would show. No frame runs before the second
  // count, so no row can expire and hide a new one.
  const auto before = rows_on(hero).size() + rows_on(foe).size();
  hero.jineng_zhongzu_zhixing();
  hero.zhongzu = 3;
  hero.jineng_zhongzu_zhixing();
  EXPECT_EQ(rows_on(hero).size() + rows_on(foe).size(), before);

  hero.bingzhong = 9;
  // Moves the clock on, so that a stamp of the current time cannot be mistaken for a field left at
  // zero.
  seconds(0.5f);
  hero.jineng_bingzhong_zhixing();
  EXPECT_FLOAT_EQ(hero.chuanci_jian_chixu0, w().time());
  hero.bingzhong = 11;
  hero.jineng_bingzhong_zhixing();
  EXPECT_FLOAT_EQ(hero.huiliqiu_chixu0, w().time());
  hero.bingzhong = 12;
  const float reach = hero.gongji_jinzhan_fanwei_max;
  hero.jineng_bingzhong_zhixing();
  // Class 12 enlarges by 1.8, and growing takes 1 s, so the reach is read after that.
  seconds(1.2f);
  EXPECT_FLOAT_EQ(hero.gongji_jinzhan_fanwei_max, reach * 1.8f);
}

TEST_F(ActiveSkills, enlargement_grows_holds_immune_and_restores_reaches_and_immunity) {
  guaishuxing& u = unit(50, vec3(0.0f));
  const vec3 s = u.object().local_scale();
  const float near = u.gongji_jinzhan_fanwei_min, far = u.gongji_yuancheng_fanwei_max;
  ASSERT_FALSE(u.xuanyun_bool);
  // The course is one second of growth, eight held and one of shrinking. At 1.1 s the unit is
  // grown and immune with doubled reaches; at 9.1 s immunity and reaches are back, while the size
  // is read at 10.3 s, once the shrinking is over.
  u.juhua_ren(2.0f);
  seconds(0.5f);
  EXPECT_FALSE(u.xuanyun_bool);
  seconds(0.6f);
  EXPECT_NEAR(u.object().local_scale().x, s.x * 2.0f, 1e-4f);
  EXPECT_TRUE(u.xuanyun_bool);
  EXPECT_FLOAT_EQ(u.gongji_jinzhan_fanwei_min, near * 2.0f);
  EXPECT_FLOAT_EQ(u.gongji_yuancheng_fanwei_max, far * 2.0f);
  seconds(8.0f);
  EXPECT_FALSE(u.xuanyun_bool);
  EXPECT_FLOAT_EQ(u.gongji_yuancheng_fanwei_max, far);
  seconds(1.2f);
  EXPECT_NEAR(u.object().local_scale().x, s.x, 1e-4f);

  // two at once scale the reaches twice and restore them twice; a unit
  // immune by its table stays immune
  u.xuanyun_bool = true;
  u.juhua_ren(1.5f);
  u.juhua_ren(2.0f);
  seconds(1.1f);
  // The factors multiply, 1.5 * 2 = 3. Both then end without clearing the immunity, because the
  // unit had it before the first began.
  EXPECT_FLOAT_EQ(u.gongji_yuancheng_fanwei_max, far * 3.0f);
  seconds(10.0f);
  EXPECT_FLOAT_EQ(u.gongji_yuancheng_fanwei_max, far);
  EXPECT_TRUE(u.xuanyun_bool);

  // a unit gone mid-enlargement leaves nothing behind
  guaishuxing& gone = unit(50, vec3(5, 0, 0));
  gone.juhua_ren(2.0f);
  seconds(1.1f);
  w().destroy(&gone.object());
  // Runs past the tenth second, when the enlargement would end, with the unit already gone.
  seconds(9.5f);
}

TEST_F(ActiveSkills, weapons_grow_and_come_back_without_touching_the_reaches) {
  guaishuxing& u = unit(50, vec3(0.0f));
  ASSERT_FALSE(u.wuqi_quanbu.empty());
  engine::game_object& weapon = u.wuqi_quanbu.front()->object();
  const float x = weapon.local_scale().x, reach = u.gongji_jinzhan_fanwei_max;
  u.juhua_wuqi(1.3f);
  // The weapon keeps to the same ten seconds, so it is read at 1.1 s and again at 10.2 s.
  seconds(1.1f);
  EXPECT_NEAR(weapon.local_scale().x, x * 1.3f, 1e-4f);
  EXPECT_FLOAT_EQ(u.gongji_jinzhan_fanwei_max, reach);
  seconds(9.1f);
  EXPECT_NEAR(weapon.local_scale().x, x, 1e-4f);
}

TEST_F(ActiveSkills, the_spinning_blade_is_attached_turns_then_leaves) {
  guaishuxing& u = unit(50, vec3(2, 0, 0));
  u.meiyoukaigua();
  auto shots = flying();
  ASSERT_EQ(shots.size(), 1u);
  engine::game_object& blade = shots.front()->object();
  EXPECT_EQ(blade.parent(), &u.object());
  EXPECT_EQ(blade.layer, jingtougenzong::lay_int_guai_wuqi);
  EXPECT_EQ(shots.front()->zidan_leixing->zidan_num, 138);
  // A ref turns null when its object is destroyed, so the asserts below can tell whether the blade
  // still exists; the plain reference could not.
  engine::ref<engine::game_object> b(&blade);
  seconds(5.9f);
  ASSERT_TRUE(b);
  const vec3 turned_at = b->position();  // the turn spins it in place
  seconds(0.2f);
  ASSERT_TRUE(b);
  // once turned it leaves for the point ten units ahead of itself, reached
  // just before its 10 s lifetime is up
  const vec3 goal = turned_at + b->forward() * 10.0f;
  seconds(3.8f);
  ASSERT_TRUE(b);
  EXPECT_TRUE(shots.front()->enabled());
  EXPECT_NEAR(glm::distance(b->position(), goal), 0.0f, 0.1f);
}

TEST_F(ActiveSkills, automatic_aiming_joins_the_current_step_and_stacks) {
  guaishuxing& u = unit(9, vec3(0.0f));
  u.comb_int = 2;
  // Records go into the list of the step in comb_int, here 2, so two calls leave two records there
  // and none under step 1.
  u.zidongmiaozhun_fuzhi();
  u.zidongmiaozhun_fuzhi();
  EXPECT_TRUE(u.zidongmiaozhun_bool);
  ASSERT_EQ(u.buff_Shujus_yidong[2].size(), 2u);
  EXPECT_EQ(u.buff_Shujus_yidong[2][0]->zidan_num, 139);
  EXPECT_TRUE(u.buff_Shujus_yidong[1].empty());
}

TEST_F(ActiveSkills, the_buff_orb_carries_its_record_to_the_target) {
  guaishuxing& hero = unit(9, vec3(0.0f));
  guaishuxing& pet = unit(50, vec3(0, 0, 6));
  pet.guai_npc_shuxing = 2;
  // Called after the side number is set, so that it works from the new side.
  pet.guai_npc_fenpei();
  auto carried = m->buff_fuzhi_num(418, vec3(0.0f));
  hero.xiaoqiu_shiluan(pet.col.get(), hero.shenti_zhongxin(), carried, 5);
  auto shots = flying();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots.front()->zidan_leixing->zidan_num, 116);
  ASSERT_EQ(shots.front()->buffshuju.size(), 1u);
  // The orb holds the very record it was given and not a copy, so a later change to that record
  // would show in the orb too.
  EXPECT_EQ(shots.front()->buffshuju[0], carried);
  EXPECT_EQ(shots.front()->object().layer, hero.wuqi_lay);
  // a missing template or target sends nothing
  hero.xiaoqiu_shiluan(nullptr, vec3(0.0f), carried, 5);
  hero.xiaoqiu_shiluan(pet.col.get(), vec3(0.0f), carried, 999);
  EXPECT_EQ(flying().size(), 1u);
}

TEST_F(ActiveSkills, the_range_ring_is_made_once_and_switched) {
  guaishuxing& u = unit(9, vec3(0.0f));
  u.gongji_fanwei(true);
  ASSERT_TRUE(u.quanquan);
  engine::game_object* ring = u.quanquan.get();
  EXPECT_EQ(ring->parent(), &u.object());
  EXPECT_FLOAT_EQ(ring->get_component<engine::particle_system>()->start_size_multiplier, 1.5f);
  u.gongji_fanwei(false);
  // Switching off hides the ring and keeps the object, so switching on again needs no new one.
  EXPECT_EQ(u.quanquan.get(), ring);
  EXPECT_FALSE(ring->active_self());
}

// ---------------------------------------------------------------- in a running level

class SkillsInLevel : public testing_support::roll_level {};

TEST_F(SkillsInLevel, a_knock_down_never_stops_an_enlargement_from_ending_on_time) {
  guaishuxing& h = ready_hero();
  h.bingzhong = 12;  // the troop-class skill enlarges
  const float s = h.object().local_scale().x;
  const float reach = h.gongji_yuancheng_fanwei_max;
  const bool immune = h.xuanyun_bool;
  // knocked down (row 22) while growing, while held and while shrinking back
  for (float at : {0.5f, 4.0f, 9.5f}) {
    // Waits are counted from the start of the skill, so the time spent knocked down does not shift
    // the later checks.
    const float t0 = w().time();
    h.jineng_bingzhong_zhixing();
    seconds(at);
    m().buff_shuxing_fuzhi_num(&h.object(), 22, vec3(1.0f, 0.0f, 0.0f));
    frames(1);
    ASSERT_TRUE(h.tuituita_bool) << at;
    // At 9.5 s the hold is over, so that round checks the final state alone. One hero serves all
    // three rounds, which means a size or reach left wrong would also spoil the next one.
    if (at < 8.0f) {
      seconds(t0 + 8.9f - w().time());
      ASSERT_FALSE(h.tuituita_bool) << at;
      EXPECT_NEAR(h.object().local_scale().x, s * 1.8f, 1e-3f) << at;
      EXPECT_TRUE(h.xuanyun_bool) << at;
      EXPECT_FLOAT_EQ(h.gongji_yuancheng_fanwei_max, reach * 1.8f) << at;
    }
    seconds(t0 + 10.2f - w().time());
    EXPECT_NEAR(h.object().local_scale().x, s, 1e-3f) << at;
    EXPECT_EQ(h.xuanyun_bool, immune) << at;
    EXPECT_FLOAT_EQ(h.gongji_yuancheng_fanwei_max, reach) << at;
  }
}

TEST_F(SkillsInLevel, the_target_ring_goes_with_its_hero) {
  guaishuxing& h = ready_hero();
  w().instantiate(*m().xunzhao_guai(50), vec3(0.0f, 0.0f, 5.0f), engine::identity_rotation());
  // Allows the hero up to 120 frames to find the monster and get its ring.
  for (int i = 0; i < 120 && !h.mubiao_quan; ++i) frames(1);
  ASSERT_TRUE(h.mubiao_quan);
  // Copied out first, since the hero's own field must not be read once the hero is destroyed.
  engine::ref<engine::game_object> ring = h.mubiao_quan;
  w().destroy(&h.object());
  frames(2);
  EXPECT_FALSE(ring);
}

}  // namespace
