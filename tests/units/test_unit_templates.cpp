/*
 * Checks that the unit table, the unit templates and the collision layers agree. One test spawns a
 * unit from each filled row and treats anything logged as a failure, one compares layer pairs with
 * a table, and one confirms with a live weapon that the layers decide who gets hit.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/log.hpp"
#include "units/guai_gongji_wuqi.hpp"
#include "unit_fixture.hpp"

namespace {

using J = jingtougenzong;

class UnitTemplates : public ::testing::Test, public testing_support::unit_world {};

TEST_F(UnitTemplates, every_unit_row_has_its_own_template_that_sets_up_cleanly) {
  // Capturing starts before the first lookup, so messages from both lookup and spawning are
  // collected and reported at the end.
  engine::log_capture logs;
  int made = 0;
  for (std::size_t row = 1; row < m->guai_shuxing_str.size(); ++row) {
    if (m->guai_shuxing_str.row_size(row) <= 1) continue;
    SCOPED_TRACE(row);
    const int r = static_cast<int>(row);
    const bool hero = r >= content::hero_rows_first && r <= content::hero_rows_last;
    const engine::game_object* tpl = hero ? m->npc_xunzhao(r) : m->xunzhao_guai(r);
    ASSERT_NE(tpl, nullptr);
    ASSERT_EQ(tpl->get_component<guaishuxing>()->guai_leixing, r) << "the lookup fell back to entry 0";
    // Units stand 10 apart per row, row 50 at x 500 for example, so they don't overlap while the
    // test keeps them all.
    guaishuxing& u = spawn(*tpl, engine::vec3(static_cast<float>(row) * 10.0f, 0.0f, 0.0f));
    EXPECT_EQ(u.guai_npc_shuxing, hero ? 1 : 0);
    EXPECT_TRUE(u.capp && u.rig && u.ai && u.seek && u.anim);
    EXPECT_FALSE(u.gongjiwuqi_zhu.empty());
    EXPECT_FALSE(u.mat.empty());
    EXPECT_GT(u.dangqian_shengmingzhi, 0.0f);
    ++made;
  }
  // The exact total of 108 stops the test from passing when rows are missing or skipped as empty.
  EXPECT_EQ(made, 8 + 96 + 4);
  for (const auto& line : logs.lines()) ADD_FAILURE() << line;
}

TEST_F(UnitTemplates, layers_collide_by_side) {
  struct pair_case {
    int a, b;
    bool collide;
  };
  const std::vector<pair_case> cases = {
      {J::lay_int_play_wuqi, J::lay_int_guai, true},  {J::lay_int_guai_wuqi, J::lay_int_play, true},
      {J::lay_int_play_wuqi, J::lay_int_play, false}, {J::lay_int_guai_wuqi, J::lay_int_guai, false},
      {J::lay_int_play_wuqi, J::lay_int_guai_wuqi, false}, {J::lay_int_guai_wuqi, J::lay_int_chuanyue, false},
      {J::lay_int_guai, J::lay_int_chuanyue, false},  {J::lay_int_chuanyue, J::lay_int_plan, true},
      {J::lay_int_play, J::lay_int_guai, true},       {J::lay_int_guai, J::lay_int_weiqiang, true},
      {J::lay_int_fantan, J::lay_int_guai_wuqi, true}, {J::lay_int_fantan, J::lay_int_play, false},
      {J::lay_int_xinbiao, J::lay_int_play, false},   {J::lay_int_xinbiao, J::lay_int_plan, false},
  };
  for (const auto& c : cases) EXPECT_EQ(phys().layers_collide(c.a, c.b), c.collide) << c.a << " and " << c.b;
}

TEST_F(UnitTemplates, a_monster_weapon_touching_the_hero_reports_a_contact) {
  // trigger contacts run through the same matrix: a monster's blade on the hero
  struct probe : engine::component_of<probe> {
    // Points at a counter in the test body, so the test can reset the count between its two
    // phases.
    int* hits = nullptr;
    void on_trigger_enter(engine::collider&) override { ++*hits; }
  };
  guaishuxing& hero = spawn_row(9);
  // Without gravity both bodies keep their height, so the blade stays level with the hero while
  // frames run.
  hero.rig->use_gravity = false;
  guaishuxing& grunt = spawn_row(50, engine::vec3(0.0f, 0.0f, -1.3f));
  grunt.rig->use_gravity = false;
  int hits = 0;
  grunt.gongjiwuqi_zhu[0]->object().add_component<probe>().hits = &hits;
  grunt.gongjiwuqi_zhu[0]->cap_kaiqi(true);  // as a swing opens it
  frames(3);
  EXPECT_GT(hits, 0);
  grunt.guai_npc_shuxing = 2;  // the same blade on a pet meets the hero no more
  grunt.guai_npc_fenpei();
  // Cleared only after the side has changed, so contacts from the monster phase can't count
  // against the pet.
  hits = 0;
  frames(3);
  EXPECT_EQ(hits, 0);
}

}  // namespace
