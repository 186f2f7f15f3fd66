/*
 * Spawns units from the shipped table or from hand-made templates and checks the state that set-up
 * leaves: side, weapons, table values, innate buffs, health, size, movement and materials. Most
 * tests share a fixture holding one world and one manager `m`, so run records or table text a unit
 * depends on are put in `m` before the spawn. Side assignment is also run a second time on living
 * units, to show that a capture moves weapons and marker over without doubling them. Expectations
 * name shipped rows by number, so a change to those rows in the table can fail a test here. The
 * last test stands apart and switches the parts of a levelled model.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/shuzhi.hpp"
#include "engine/log.hpp"
#include "engine/particles.hpp"
#include "engine/physics.hpp"
#include "units/guai_gongji_buff.hpp"
#include "units/guai_gongji_wuqi.hpp"
#include "units/guaishuxing.hpp"
#include "units/jineng_shuxing.hpp"
#include "unit_fixture.hpp"
#include "unit_world.hpp"

namespace {

using J = jingtougenzong;

class UnitSetUp : public ::testing::Test, public testing_support::unit_world {
protected:
  // A run at level 3 whose hero carries `health`.
  void carry_health(float health) {
    // Both the settings and the run records are replaced. The level number 3 indexes the list
    // directly, so five records are made and the one at index 3 carries the health.
    m->shezhi_cundang = std::make_shared<shezhi_cundang>();
    m->shezhi_cundang->guanka_int = 3;
    m->guanka_cundang.clear();
    for (int i = 0; i < 5; ++i) m->guanka_cundang.push_back(std::make_shared<cundang>());
    m->guanka_cundang[3]->dangqian_shengmingzhi = health;
  }

  // The sphere is centred one unit above the unit's origin with radius 3, wide enough for its body
  // and its weapons. Units that must not find each other have to be spawned further apart than
  // that.
  std::vector<engine::collider*> overlap(const guaishuxing& u, std::uint32_t mask) {
    return phys().overlap_sphere(u.object().position() + engine::vec3(0.0f, 1.0f, 0.0f), 3.0f, mask);
  }

  // Compares addresses, so it asks for this very collider and not for one of the same shape.
  static bool has(const std::vector<engine::collider*>& cs, const engine::collider* c) {
    return std::find(cs.begin(), cs.end(), c) != cs.end();
  }
};

// Runs set-up for a hero, a ground monster, a flyer and a captured monster in one world, then
// compares each with its row of expected layers, slot sizes, masks and marker.
TEST_F(UnitSetUp, each_side_gets_its_layers_weapon_slots_avoidance_and_marker) {
  struct side_case {
    int row;
    int side;  // 2: a monster captured as a pet, side assignment run again
    int body_layer, weapon_layer;
    std::size_t main, left;
    std::uint32_t avoid_layer, avoid_mask;
    std::uint32_t graph_mask;
    const char* marker;
  };
  // Row 54 has a main slot of 1 although a bat has no weapon, because the fall-back box counts. It
  // also avoids on bit 30 instead of bit 1, yet its mask still holds both. The pet differs from
  // the hero in its graph mask, 1 against 3, and in its marker.
  const std::vector<side_case> cases = {
      {11, 1, J::lay_int_play, J::lay_int_play_wuqi, 1, 1, 1u << 2, (1u << 2) | (1u << 29), 3, "xiaoditu_wanjia"},
      {51, 0, J::lay_int_guai, J::lay_int_guai_wuqi, 1, 1, 1u << 1, (1u << 1) | (1u << 30), 3, "xiaoditu_guai"},
      {54, 0, J::lay_int_guai, J::lay_int_guai_wuqi, 1, 0, 1u << 30, (1u << 1) | (1u << 30), 3, "xiaoditu_guai"},
      {51, 2, J::lay_int_play, J::lay_int_play_wuqi, 1, 1, 1u << 2, (1u << 2) | (1u << 29), 1, "xiaoditu_chongwu"},
  };
  float x = 0.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row) + " side " + std::to_string(c.side));
    // x grows before it is used, so the units stand at 20, 40, 60 and 80, well outside each
    // other's overlap sphere.
    guaishuxing& u = spawn_row(c.row, engine::vec3(x += 20.0f, 0.0f, 0.0f));
    // Row 51 spawns as side 0, as the second case shows. The pet is made by setting side 2 and
    // running the assignment again, so this case covers switching sides as well as the final
    // state.
    if (c.side == 2) {
      u.guai_npc_shuxing = 2;
      u.guai_npc_fenpei();
    }
    EXPECT_EQ(u.guai_npc_shuxing, c.side);
    EXPECT_EQ(u.object().layer, c.body_layer);
    EXPECT_EQ(u.wuqi_lay, c.weapon_layer);
    ASSERT_EQ(u.gongjiwuqi_zhu.size(), c.main);
    EXPECT_EQ(u.gongjiwuqi_zuo.size(), c.left);
    EXPECT_TRUE(u.gongjiwuqi_you.empty());
    // The temporary weapon list must keep the same length as the main list, the fall-back box
    // included.
    EXPECT_EQ(u.wuqilinshi.size(), c.main);
    for (auto* list : {&u.gongjiwuqi_zhu, &u.gongjiwuqi_zuo})
      for (const auto& wq : *list) {
        ASSERT_TRUE(wq);
        EXPECT_EQ(wq->shuxing.get(), &u);
        EXPECT_EQ(wq->object().layer, c.weapon_layer);
      }
    EXPECT_EQ(u.rvo->avoidance_layer, c.avoid_layer);
    EXPECT_EQ(u.rvo->avoidance_mask, c.avoid_mask);
    EXPECT_EQ(u.seek->graph_mask, c.graph_mask);
    ASSERT_TRUE(u.xiaoditu_biaoshi);
    EXPECT_EQ(u.xiaoditu_biaoshi->name, c.marker);
    EXPECT_EQ(u.xiaoditu_biaoshi->parent(), &u.object());
    EXPECT_LT(glm::distance(u.xiaoditu_biaoshi->position(), u.object().position()), 1e-4f);

    // the physics sees the body and the weapons on their layers
    const std::uint32_t body_mask = 1u << c.body_layer, weapon_mask = 1u << c.weapon_layer;
    // The same sphere is asked twice, with the layer's bit and with all the other bits. Together
    // the two answers pin the collider to exactly this layer.
    EXPECT_TRUE(has(overlap(u, body_mask), u.col.get()));
    EXPECT_FALSE(has(overlap(u, ~body_mask), u.col.get()));
    // hit boxes count only while open, as during a swing
    for (auto* list : {&u.gongjiwuqi_zhu, &u.gongjiwuqi_zuo})
      for (const auto& wq : *list) wq->cap_kaiqi(true);
    // Queried after the boxes are opened above, since a closed hit box is not found by the
    // physics.
    auto weapons = overlap(u, weapon_mask);
    EXPECT_TRUE(has(weapons, u.gongjiwuqi_zhu[0]->cap.get()));
    EXPECT_FALSE(has(overlap(u, ~weapon_mask), u.gongjiwuqi_zhu[0]->cap.get()));
  }
  // the hero is the manager's player; re-running side assignment left one marker per unit
  ASSERT_TRUE(m->player);
  EXPECT_EQ(m->player->guai_leixing, 11);
  frames(1);
  int markers = 0;
  // Looks at the direct children of root objects and takes names that begin with the prefix, since
  // rfind from position 0 can match only at the start. Four units must give four markers; a
  // monster marker left on the pet would make five.
  for (auto* o : w().roots())
    for (auto* c : o->children())
      if (c->name.rfind("xiaoditu_", 0) == 0) ++markers;
  EXPECT_EQ(markers, 4);
}

// The arrowhead is an object of its own below the bow, so its layer has to be set and checked
// apart from the weapon's.
TEST_F(UnitSetUp, arrowheads_go_on_the_weapon_layer) {
  guaishuxing& archer = spawn_row(52);
  ASSERT_EQ(archer.gongjiwuqi_zhu.size(), 1u);
  ASSERT_TRUE(archer.gongjiwuqi_zhu[0]->gongjiantou_weizhi);
  EXPECT_EQ(archer.gongjiwuqi_zhu[0]->gongjiantou_weizhi->layer, J::lay_int_guai_wuqi);
  EXPECT_TRUE(archer.gongjiwuqi_zhu[0]->yuancheng_weizhi);
}

// Covers the box made when the main slot would stay empty: its owner, size, place and layer, that
// it starts closed, and that a second side assignment reuses it.
TEST_F(UnitSetUp, a_unit_without_a_main_weapon_gets_a_hit_box_one_unit_ahead) {
  // a bat has no weapon; it is made facing +x
  guaishuxing& bat = spawn_row(54, engine::vec3(4.0f, 0.0f, -2.0f), 90.0f);
  ASSERT_EQ(bat.gongjiwuqi_zhu.size(), 1u);
  guai_gongji_wuqi& box = *bat.gongjiwuqi_zhu[0];
  EXPECT_EQ(box.shuxing.get(), &bat);
  EXPECT_EQ(box.object().parent(), &bat.object());
  EXPECT_EQ(box.object().layer, J::lay_int_guai_wuqi);
  EXPECT_EQ(box.zhushou_fushou, 0);
  ASSERT_TRUE(box.cap);
  const engine::capsule_collider& body = *bat.capp;
  EXPECT_TRUE(box.cap->is_trigger);
  // The box copies the body capsule's axis and is a quarter larger in radius and height.
  EXPECT_FLOAT_EQ(box.cap->radius, body.radius * 1.25f);
  EXPECT_FLOAT_EQ(box.cap->height, body.height * 1.25f);
  EXPECT_EQ(box.cap->direction, body.direction);
  // The difference of the two centres cancels the spawn position. With a heading of 90 degrees,
  // one unit forward is +x, so (1, 0, 0) is expected.
  engine::vec3 ahead = box.cap->bounds().center - body.bounds().center;
  EXPECT_NEAR(ahead.x, 1.0f, 1e-4f);
  EXPECT_NEAR(ahead.y, 0.0f, 1e-4f);
  EXPECT_NEAR(ahead.z, 0.0f, 1e-4f);
  // the physics finds it ahead on the monster weapon layer, not behind (once open)
  EXPECT_FALSE(box.cap->enabled());
  box.cap_kaiqi(true);
  engine::vec3 c = body.bounds().center;
  // The probe covers 1.2 to 1.6 units from the body's centre, around a box centred at 1.0. The
  // mirrored probe behind must miss, and so must the same spot with every layer except the monster
  // weapon one.
  EXPECT_TRUE(has(phys().overlap_sphere(c + engine::vec3(1.4f, 0, 0), 0.2f, J::lay_guai_wuqi), box.cap.get()));
  EXPECT_FALSE(has(phys().overlap_sphere(c - engine::vec3(1.4f, 0, 0), 0.2f, J::lay_guai_wuqi), box.cap.get()));
  EXPECT_FALSE(has(phys().overlap_sphere(c + engine::vec3(1.4f, 0, 0), 0.2f, ~J::lay_guai_wuqi), box.cap.get()));

  // capture: the box is found as a weapon, so no second one, and it changes side
  bat.guai_npc_shuxing = 2;
  bat.guai_npc_fenpei();
  ASSERT_EQ(bat.gongjiwuqi_zhu.size(), 1u);
  EXPECT_EQ(bat.gongjiwuqi_zhu[0].get(), &box);
  EXPECT_EQ(box.object().layer, J::lay_int_play_wuqi);
  // The box now appears among all weapons because the second run gathers it from the unit's
  // children; a count of 2 would mean another box had been made.
  EXPECT_EQ(bat.wuqi_quanbu.size(), 1u);
}

// Slot number 5 matches none of the main, left and right lists. Such a weapon must still get its
// owner and layer, otherwise its hits would belong to nobody.
TEST_F(UnitSetUp, a_weapon_outside_the_three_slots_is_owned_and_layered_but_in_no_list) {
  auto& tpl = w().create_template("odd");
  tpl.add_component<engine::capsule_collider>();
  auto& odd = w().create_object("odd_weapon", &tpl);
  odd.add_component<guai_gongji_wuqi>().zhushou_fushou = 5;
  tpl.add_component<guaishuxing>();
  guaishuxing& u = spawn(tpl);
  // The fall-back box is not in this list after a single run: the list holds the odd weapon alone,
  // while the main list holds the box.
  ASSERT_EQ(u.wuqi_quanbu.size(), 1u);
  guai_gongji_wuqi& wq = *u.wuqi_quanbu[0];
  EXPECT_EQ(wq.shuxing.get(), &u);
  EXPECT_EQ(wq.object().layer, J::lay_int_guai_wuqi);
  EXPECT_TRUE(u.gongjiwuqi_zuo.empty());
  EXPECT_TRUE(u.gongjiwuqi_you.empty());
  // the main list holds only the fall-back box
  ASSERT_EQ(u.gongjiwuqi_zhu.size(), 1u);
  EXPECT_NE(u.gongjiwuqi_zhu[0].get(), &wq);
}

// Builds a synthetic table row so the mapping from column to field can be read straight from the
// values, without depending on shipped numbers.
TEST_F(UnitSetUp, the_table_row_fills_its_fields_by_column) {
  // one row whose every cell names its own column, so a wrong column shows
  std::vector<std::string> cells;
  // Seventy-three cells, 0 to 72, each holding its own index. The cells overwritten below are
  // those that need a flag, a list or a neutral value instead.
  for (int c = 0; c <= 72; ++c) cells.push_back(std::to_string(c));
  cells[11] = "1";
  cells[12] = "0";
  // A list cell is split at '#' and zeros are dropped, so this gives 7 and 8. Column 42 below
  // works the same way and gives buffs 12 and 15.
  cells[23] = "7#0#8";
  cells[42] = "12#0#15";
  // Column 72 is the size addition; left at 72 it would blow the unit up to 73 times its size.
  cells[72] = "0";
  std::string row;
  for (const auto& c : cells) row += (row.empty() ? "" : "\t") + c;
  std::string text;
  // Sixty empty lines push the row to index 60, the number the probe's guai_leixing asks for.
  for (int r = 0; r < 60; ++r) text += "\n";
  Gettext(text + row + "\n", m->guai_shuxing_str);

  auto& tpl = w().create_template("probe");
  tpl.add_component<engine::capsule_collider>();
  auto& u0 = tpl.add_component<guaishuxing>();
  u0.guai_leixing = 60;
  u0.yunshishu_leixing_buff = {3};
  guaishuxing& u = spawn(tpl);

  struct field {
    float got;
    float column;
  };
  const std::vector<field> fields = {
      {u.yuanshi_shanghai, 1},           {u.yuanshi_shengmingzhi, 2},       {u.gongji_sudu_jiance, 3},
      {u.yidong_sudu, 4},                {u.gongji_jinzhan_fanwei_min, 5},  {u.gongji_jinzhan_fanwei_max, 6},
      {u.gongji_yuancheng_fanwei_min, 7}, {u.gongji_yuancheng_fanwei_max, 8}, {u.zhuizong_time, 9},
      {u.chongfeng_tisu_beishu, 13},     {u.baoji_gailv, 14},               {u.baoji_shanghai, 15},
      {u.gongji_huixue, 16},             {u.shengming_qiequ, 17},           {float(u.jinbi_jiangli), 26},
      {float(u.diaoshengming), 29},      {float(u.penhuo_lizi_yuzhiti_shuxing), 44},
      {float(u.penhuo_lizi_yuzhiti_weizhi), 45}, {float(u.penhuo_lizi_yuzhiti_buff), 46},
      {float(u.jinzhan_yuzhiti_weizhi), 50}, {float(u.jinzhan_yuzhiti_shuxing), 51},
      {float(u.jinzhan_yuzhiti_buff), 52}, {float(u.dulong_yuzhiti_weizhi_kaishi), 56},
      {u.dangqian_shanghai, 1},          {u.dangqian_shengmingzhi, 2},
  };
  for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i].got, fields[i].column) << "field " << i;
  EXPECT_EQ(u.guai_dimian_fei, 1);
  EXPECT_TRUE(u.chuifei_bool);
  EXPECT_TRUE(u.xuanyun_bool);
  // Columns 57 to 71 form five triples of position, attribute and buff. The last triple comes
  // first: index 0 holds 69, 70 and 71, index 1 holds 57, 58 and 59.
  EXPECT_EQ(u.buff_Shujus_yidong_weizhi, (std::vector<int>{69, 57, 60, 63, 66}));
  EXPECT_EQ(u.buff_Shujus_yidong_shuxing, (std::vector<int>{70, 58, 61, 64, 67}));
  EXPECT_EQ(u.buff_Shujus_yidong_buff, (std::vector<int>{71, 59, 62, 65, 68}));
  EXPECT_EQ(u.yunshishu_leixing_buff, (std::vector<int>{3, 7, 8})) << "casts are appended to the template's";

  // All ten groups exist even when empty, so code may index them without checking the size. Only
  // group 0 is filled, from column 42.
  ASSERT_EQ(u.jiti_buff_shuju.size(), 10u);
  ASSERT_EQ(u.jiti_buff_shuju[0].size(), 2u);
  EXPECT_EQ(u.jiti_buff_shuju[0][0]->zidan_num, 12);
  EXPECT_EQ(u.jiti_buff_shuju[0][1]->zidan_num, 15);
  for (int g = 1; g < 10; ++g) EXPECT_TRUE(u.jiti_buff_shuju[g].empty());
  EXPECT_EQ(u.buff_Shujus.size(), 15u);
  EXPECT_EQ(u.buff_Shujus_yidong.size(), 15u);
}

// The ten groups must also exist for a grunt with no innate buff, with group 0 empty instead of
// holding a record for zero.
TEST_F(UnitSetUp, a_shipped_row_without_innate_buffs_gives_none) {
  guaishuxing& grunt = spawn_row(50);
  ASSERT_EQ(grunt.jiti_buff_shuju.size(), 10u);
  EXPECT_TRUE(grunt.jiti_buff_shuju[0].empty());
  guaishuxing& guardian = spawn_row(11);
  ASSERT_EQ(guardian.jiti_buff_shuju[0].size(), 1u);
  EXPECT_EQ(guardian.jiti_buff_shuju[0][0]->zidan_num, 152);
}

TEST_F(UnitSetUp, innate_buffs_are_running_once_set_up_is_done) {
  unit_testing::build_room(w(), false);
  struct innate_case {
    int row;
    engine::vec3 at;  // corners apart, out of each other's reach
    bool frenzy;      // column 42 names row 66: +30 % attack and move speed, for good
  };
  for (const innate_case& c : {innate_case{146, {-7, 0, -7}, true}, innate_case{16, {7, 0, 7}, true},
                               innate_case{50, {7, 0, -7}, false}}) {
    SCOPED_TRACE("row " + std::to_string(c.row));
    guaishuxing& u = spawn_row(c.row, c.at);
    // Checked straight after the spawn and again two seconds later, so a buff that starts late or
    // runs out fails. The factor is 1 + 0.3, and applying the buff twice would show as more than
    // 1.3.
    for (int pass = 0; pass < 2; ++pass) {
      guai_gongji_buff* rt = u.gongji_buff.get();
      ASSERT_EQ(rt != nullptr, c.frenzy);
      if (rt) {
        ASSERT_EQ(rt->buffshuju.size(), 1u);
        EXPECT_EQ(rt->buffshuju[0]->zidan_num, 66);
      }
      EXPECT_FLOAT_EQ(u.gongjisudu_baifenbi, c.frenzy ? 1.3f : 1.0f);
      EXPECT_FLOAT_EQ(u.yidong_sudu_baifenbi, c.frenzy ? 1.3f : 1.0f);
      seconds(2.0f);  // and still, later
    }
  }
}

TEST_F(UnitSetUp, a_picked_reward_of_category_9_works_on_the_hero_at_once) {
  unit_testing::build_room(w(), false);
  guaishuxing& hero = spawn_row(9);
  // Read before the picks, because the hero's own skill may already have changed these values; the
  // expected gains are added on top.
  const float damage = hero.dangqian_shanghai, health = hero.yuanshi_shengmingzhi;
  // the hero's own skill is worn from set-up; picks come after it
  const std::size_t worn = hero.gongji_buff ? hero.gongji_buff->buffshuju.size() : 0;
  m->rouge_shuxing_fuzhi(170);  // damage +10 % of the base
  m->rouge_shuxing_fuzhi(172);  // maximum health +80
  m->rouge_shuxing_fuzhi(301);  // category 5: a slowing edge carried by attacks, not worn
  // Rewards 170 and 172 share slot 10, the one that acts at once, while 301 waits in slot 2 for
  // its trigger and so leaves the move speed at 1.
  ASSERT_EQ(hero.buff_Shujus[10].size(), 2u);
  EXPECT_EQ(hero.buff_Shujus[10][0]->zidan_num, 170);
  EXPECT_EQ(hero.buff_Shujus[2].size(), 1u);
  // The ten percent is taken from the base damage, not the current one. With a base of 100 and a
  // current 120 the result is 130, not 132.
  EXPECT_FLOAT_EQ(hero.dangqian_shanghai, damage + 0.1f * hero.yuanshi_shanghai);
  EXPECT_FLOAT_EQ(hero.yuanshi_shengmingzhi, health + 80.0f);
  EXPECT_FLOAT_EQ(hero.yidong_sudu_baifenbi, 1.0f);
  ASSERT_TRUE(hero.gongji_buff);
  // Worn grows by two and not three, since 301 is kept for attacks. Index `worn` is therefore the
  // first pick, 170.
  ASSERT_EQ(hero.gongji_buff->buffshuju.size(), worn + 2);
  // the record worn is the one kept in the slot
  EXPECT_EQ(hero.gongji_buff->buffshuju[worn], hero.buff_Shujus[10][0]);
  seconds(30.0f);
  EXPECT_FLOAT_EQ(hero.dangqian_shanghai, damage + 0.1f * hero.yuanshi_shanghai) << "a permanent pick";
}

// Row 0 means no table row and is silent; row 500 lies past the table and is logged. In both cases
// the template's numbers stand, and the rest of set-up still runs, as the marker and sector show.
TEST_F(UnitSetUp, row_zero_or_a_missing_row_keeps_the_template_values) {
  for (int row : {0, 500}) {
    SCOPED_TRACE(row);
    engine::log_capture logs;
    auto& tpl = w().create_template("plain");
    tpl.add_component<engine::capsule_collider>();
    auto& t = tpl.add_component<guaishuxing>();
    t.guai_leixing = row;
    t.yuanshi_shengmingzhi = 333.0f;
    t.yuanshi_shanghai = 7.0f;
    t.gongji_yuancheng_fanwei_max = 4.0f;
    guaishuxing& u = spawn(tpl);
    EXPECT_EQ(u.yuanshi_shengmingzhi, 333.0f);
    EXPECT_EQ(u.dangqian_shengmingzhi, 333.0f);
    EXPECT_EQ(u.dangqian_shanghai, 7.0f);
    EXPECT_TRUE(u.xiaoditu_biaoshi);
    EXPECT_TRUE(u.shanxing_fanweigongji_jiance);
    // The capture is created anew in each pass, so a message from one row cannot count for the
    // other.
    EXPECT_EQ(logs.count("no full row") > 0, row != 0);
  }
}

TEST_F(UnitSetUp, only_the_hero_starts_capped_by_the_carried_health) {
  struct health_case {
    int row;
    float carried;  // < 0: no run record for the level
    float expected;  // < 0: its full health
  };
  // hero row 9 has more than 800 and less than 5000 health; boss row 147 has
  // more than 1000 and starts whole
  const std::vector<health_case> cases = {
      {9, 800.0f, 800.0f}, {9, 5000.0f, -1.0f}, {9, -1.0f, -1.0f},
      {147, 1000.0f, -1.0f}, {50, 1.0f, -1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row) + " carried " + float_text(c.carried));
    carry_health(c.carried);
    // Keeps records 0 and 1, so level 3 has none. The hero must then start at full health instead
    // of reading past the end.
    if (c.carried < 0) m->guanka_cundang.resize(2);
    guaishuxing& u = spawn_row(c.row);
    // The carried value is a ceiling for the hero: 800 lowers the start, 5000 is above the maximum
    // and changes nothing. Monsters ignore it, even a grunt with 1 carried.
    EXPECT_EQ(u.dangqian_shengmingzhi, c.expected < 0 ? u.yuanshi_shengmingzhi : c.expected);
  }
}

TEST_F(UnitSetUp, size_addition_scales_the_unit_before_its_half_width_is_measured) {
  guaishuxing& brute = spawn_row(51);  // column 72: 0.2, body radius 0.7
  EXPECT_NEAR(brute.object().local_scale().x, 1.2f, 1e-5f);
  // The order matters here: the body radius 0.7 is scaled by 1.2 first, giving 0.84. Measured
  // before scaling it would stay 0.7, and the reach and stopping distances built on it would be
  // too short.
  EXPECT_NEAR(brute.yuanshi_daxiao, 0.7f * 1.2f, 1e-4f);
  EXPECT_NEAR(brute.cap_fangxiang(), brute.yuanshi_daxiao, 1e-6f);
  // the sector indicator: a hidden child, scaled to ranged reach plus half-width
  ASSERT_TRUE(brute.shanxing_fanweigongji_jiance);
  engine::game_object& sector = *brute.shanxing_fanweigongji_jiance;
  EXPECT_EQ(sector.parent(), &brute.object());
  EXPECT_FALSE(sector.active_self());
  EXPECT_NEAR(sector.local_scale().x, brute.gongji_yuancheng_fanwei_max + brute.yuanshi_daxiao, 1e-4f);
  EXPECT_FALSE(brute.gongji_fanwei_quanquan) << "only the hero has a reach ring";

  guaishuxing& grunt = spawn_row(50);  // column 72: 0
  EXPECT_EQ(grunt.object().local_scale(), engine::vec3(1.0f));
}

TEST_F(UnitSetUp, the_hero_reach_ring_is_sized_hidden_and_goes_with_the_hero) {
  guaishuxing& hero = spawn_row(10, engine::vec3(3.0f, 0.0f, 3.0f), 45.0f);
  ASSERT_TRUE(hero.gongji_fanwei_quanquan);
  engine::game_object& ring = *hero.gongji_fanwei_quanquan;
  // The ring has no parent, so it does not turn with a hero spawned at 45 degrees, but it is also
  // not destroyed along with the hero's children. The hero has to remove it itself.
  EXPECT_EQ(ring.parent(), nullptr);
  EXPECT_FALSE(ring.active_self());
  EXPECT_EQ(ring.rotation(), engine::identity_rotation());
  auto* p = ring.get_component_in_children<engine::particle_system>(true);
  ASSERT_NE(p, nullptr);
  // The ring is sized through its particles' start size, as ranged reach plus half-width, the same
  // sum that scales the sector.
  EXPECT_NEAR(p->start_size_multiplier, hero.gongji_yuancheng_fanwei_max + hero.cap_fangxiang(), 1e-5f);
  engine::ref<engine::game_object> ring_ref = &ring;
  w().destroy(&hero.object());
  // Destruction takes effect by the next frame; after that the reference reads as empty.
  frames(1);
  EXPECT_FALSE(ring_ref);
}

TEST_F(UnitSetUp, movement_settings_and_patrol_on_the_spot) {
  guaishuxing& grunt = spawn_row(50, engine::vec3(2.0f, 0.0f, 5.0f));
  // A unit with no route of its own gets two patrol points, both at its spawn position, so
  // patrolling keeps it in place.
  EXPECT_EQ(grunt.path_lubiao_v3, (std::vector<engine::vec3>(2, engine::vec3(2.0f, 0.0f, 5.0f))));
  const engine::nav_agent& a = *grunt.ai;
  // The stopping, slowing and waypoint distances are 1, 2 and 3 times the half-width, so a larger
  // unit stops further out.
  float e = grunt.cap_fangxiang();
  EXPECT_TRUE(a.enabled());
  EXPECT_TRUE(a.can_rotate);
  EXPECT_FLOAT_EQ(a.radius, grunt.capp->radius * 1.3f);
  EXPECT_FLOAT_EQ(a.height, grunt.capp->height);
  EXPECT_FLOAT_EQ(a.rotation_speed, 90.0f);
  EXPECT_FLOAT_EQ(a.end_reached_distance, e);
  EXPECT_FLOAT_EQ(a.slowdown_distance, 2.0f * e);
  EXPECT_FLOAT_EQ(a.pick_next_waypoint_distance, 3.0f * e);
  EXPECT_FLOAT_EQ(a.acceleration, 30.0f);
  EXPECT_EQ(a.max_neighbours, 5);
  EXPECT_FLOAT_EQ(a.agent_time_horizon, 0.3f);
  EXPECT_FLOAT_EQ(a.obstacle_time_horizon, 1.0f);
  EXPECT_EQ(grunt.seek->smoothing, engine::path_smoothing::bezier);
  EXPECT_FALSE(grunt.capp->is_trigger);
  EXPECT_TRUE(grunt.rig->use_gravity);
  EXPECT_EQ(grunt.ani->controller(), nullptr);

  guaishuxing& bat = spawn_row(54);
  EXPECT_TRUE(bat.rig->use_gravity) << "flyers keep their weight: nothing else holds their height";

  guaishuxing& hero = spawn_row(9);
  EXPECT_FALSE(hero.ai->enabled()) << "input steers the hero";
  EXPECT_FALSE(hero.ai->slow_when_not_facing_target);
}

TEST_F(UnitSetUp, two_units_made_together_at_one_point_have_different_ids) {
  std::set<std::string> ids;
  // Row, position and moment are the same for all three, so an id built from those alone would
  // collapse in the set and leave fewer than 3.
  for (int i = 0; i < 3; ++i) ids.insert(spawn_row(50, engine::vec3(1.0f, 0.0f, 1.0f)).weiyima);
  EXPECT_EQ(ids.size(), 3u);
}

TEST_F(UnitSetUp, materials_are_the_units_own_and_the_pet_skin_replaces_them) {
  guaishuxing& a = spawn_row(50);
  guaishuxing& b = spawn_row(50);
  ASSERT_EQ(a.mat.size(), 2u) << "the weapon, then the body";
  // Writes to one unit's material and reads the other's. Were the instance shared, the colour
  // would show on both.
  a.mat[0]->colors["_Color"] = engine::vec4(1.0f);
  EXPECT_NE(b.mat[0]->color("_Color"), engine::vec4(1.0f)) << "a hit flash on one unit shows on no other";

  a.chongwu_pifu();
  // The pet skin is the manager's first material, set as that very instance on every renderer
  // below the unit. The second grunt must keep its own.
  for (auto* r : a.object().get_components_in_children<engine::renderer>())
    EXPECT_EQ(r->material_instance(), m->materials[0]);
  for (auto* r : b.object().get_components_in_children<engine::renderer>())
    EXPECT_NE(r->material_instance(), m->materials[0]);
}

// The floor of 0.2 applies when the factor is read, so strong or stacked slows, even a negative
// sum, never stop or reverse a unit. Values at or above 0.2 pass unchanged.
TEST_F(UnitSetUp, the_movement_factor_has_a_floor) {
  guaishuxing& u = spawn_row(50);
  for (auto [factor, expected] : std::vector<std::pair<float, float>>{{1.5f, 1.5f}, {0.2f, 0.2f}, {0.1f, 0.2f}, {-3.0f, 0.2f}}) {
    u.yidong_sudu_baifenbi = factor;
    EXPECT_FLOAT_EQ(u.yidong_shuaxin(), expected);
  }
}

TEST(LevelModel, levels_two_then_three_show_both_and_hide_level_one) {
  testing_support::world_fixture f;
  auto& tpl = f.w().create_template("model");
  // The groups are built by name, two parts each, before the component is added and the template
  // instantiated, so the copy can collect its parts from them.
  for (const char* group : {"dengji1", "dengji2", "dengji3"}) {
    auto& g = f.w().create_object(group, &tpl);
    for (int i = 0; i < 2; ++i) f.w().create_object(std::string(group) + "_part", &g);
  }
  tpl.add_component<jineng_shuxing>();
  auto& o = f.w().instantiate(tpl);
  auto* j = o.get_component<jineng_shuxing>();
  ASSERT_EQ(j->dengji1.size(), 2u);
  // The second call must add level 3 without hiding level 2, while level 1 stays off. Calling with
  // 2 first is what shows that the levels build up.
  j->kaishi(2);
  j->kaishi(3);
  for (const auto& p : j->dengji1) EXPECT_FALSE(p->active_self());
  for (const auto& p : j->dengji2) EXPECT_TRUE(p->active_self());
  for (const auto& p : j->dengji3) EXPECT_TRUE(p->active_self());
}

}  // namespace
