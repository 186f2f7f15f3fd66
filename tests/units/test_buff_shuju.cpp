/*
 * Checks how skill-table rows become buff records, how records are copied, listed and summed, and
 * how a picked reward lands in one of the hero's trigger slots. Data starts as row text or a bare
 * column list, passes through the manager component `m`, and comes back as shared records whose
 * number columns, code texts and time stamps are compared. The tests lean on state that has to be
 * set first: the loaded table, `m->player`, the world clock and scripted random draws. Plain id
 * lists, distribution groups and the column-name table are covered at the end.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/biao.hpp"
#include "core/fangzi_shuju.hpp"
#include "core/jingtougenzong.hpp"
#include "core/shuzhi.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "fixture.hpp"
#include "units/buff_shuju.hpp"
#include "units/guaishuxing.hpp"
#include "units/jineng_lie.hpp"

namespace {

namespace lie = jineng_lie;
using columns = std::map<int, float>;

// One skill row of 200 cells: id, name, then zeros except the given columns.
std::string skill_row(int id, const columns& values) {
  // The id and name fill cells 0 and 1, so the number loop has to begin at column 2 for a key in
  // `values` to land in the cell of the same index.
  std::string row = std::to_string(id) + "\trow" + std::to_string(id);
  for (int c = lie::first_number; c < lie::count; ++c) {
    auto it = values.find(c);
    row += "\t" + float_text(it == values.end() ? 0.0f : it->second);
  }
  return row;
}

// Gives every test its own world with a manager in it. `m` is a plain pointer to a component that
// the world holds, so it must not be used after the manager object is destroyed.
class BuffRecords : public ::testing::Test, public testing_support::world_fixture {
protected:
  BuffRecords() {
    auto& o = w().create_object("manager");
    m = &o.add_component<jingtougenzong>();
  }

  // Rows by id; ids not given stay empty lines.
  void set_rows(const std::map<int, columns>& rows) {
    // A row's id is its line number in the text, so gaps are filled with empty lines. Ids 3 and 5
    // give three empty lines, row 3, one empty line, row 5. This relies on the map handing out ids
    // in ascending order and on ids not being negative.
    std::string text;
    int next = 0;
    for (const auto& [id, values] : rows) {
      for (; next < id; ++next) text += "\n";
      text += skill_row(id, values) + "\n";
      next = id + 1;
    }
    Gettext(text, m->jineng_shanghaishuxing_peibiao_str);
  }

  std::shared_ptr<buff_shuju> record(const columns& values) {
    // Bypasses the table and hands over a column list directly. Columns not named are 0, and that
    // includes the chance, so a record meant to survive a rolled sum has to be given a chance
    // explicitly.
    auto jiti = std::make_shared<std::vector<float>>(lie::count, 0.0f);
    for (const auto& [c, v] : values) (*jiti)[static_cast<std::size_t>(c)] = v;
    return m->buff_fuzhi(jiti, glm::vec3(0.0f), 7);
  }

  guaishuxing& make_hero() {
    // Reward tests need `m->player`, since that is where picks are delivered. A second call leaves
    // the earlier hero in the world and merely points the manager at the new one.
    auto& hero = w().create_object("hero").add_component<guaishuxing>();
    hero.guai_npc_shuxing = 1;
    m->player = &hero;
    return hero;
  }

  jingtougenzong* m = nullptr;
};

TEST_F(BuffRecords, a_row_becomes_a_record_with_its_columns_codes_and_time) {
  set_rows({{4, {{lie::speed, 12.5f}, {lie::radius, -2.0f}, {lie::rebound_code, 3.0f}, {199, 7.0f}}}});
  // The clock is moved off zero first; otherwise stamps that were never written would equal the
  // world time as well.
  seconds(0.5f);
  auto r = m->buff_fuzhi_num(4, glm::vec3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(r->zidan_num, 4);
  EXPECT_EQ(r->jiaodu, glm::vec3(0.0f, 0.0f, 1.0f));
  ASSERT_EQ(r->lie_count(), 200);
  EXPECT_EQ((*r->jiti)[0], 0.0f) << "the id cell is never parsed";
  EXPECT_EQ((*r->jiti)[1], 0.0f) << "the name cell is never parsed";
  EXPECT_FLOAT_EQ(r->lie(lie::speed), 12.5f);
  EXPECT_FLOAT_EQ(r->lie(lie::radius), -2.0f);
  EXPECT_FLOAT_EQ(r->lie(199), 7.0f);
  // There are 20 code texts, but a row fills just the first one, from the rebound code column. The
  // rest stay at the plain "0".
  ASSERT_EQ(r->jiti_str.size(), 20u);
  EXPECT_EQ(r->jiti_str[0], "0&3") << "a whole code is written without a decimal part";
  for (std::size_t i = 1; i < r->jiti_str.size(); ++i) EXPECT_EQ(r->jiti_str[i], "0");
  EXPECT_FLOAT_EQ(r->buff_time0, w().time());
  EXPECT_FLOAT_EQ(r->buff_time1, w().time());
  EXPECT_GT(r->buff_time0, 0.0f);
  EXPECT_EQ(r->fanjifengbao_shang, 0.0f);
}

TEST_F(BuffRecords, row_zero_short_and_missing_rows_still_have_every_column) {
  engine::log_capture log;
  set_rows({{2, {{lie::speed, 5.0f}}}});
  m->jineng_shanghaishuxing_peibiao_str.rows[1] = {"1", "short", "4", "6"};
  struct probe {
    int row;
    int zidan_num;
    const char* text0;
    float speed;
    int warnings;
  };
  const probe probes[] = {
      {0, 0, "0", 0.0f, 0},    // no effect, and no complaint
      {1, 1, "0&0", 4.0f, 1},  // present cells are kept
      {500, 500, "0&0", 0.0f, 1},
      {-3, -3, "0&0", 0.0f, 1},
  };
  // The rows cover four paths: row 0, a row that is too short, one past the end of the table and a
  // negative one. Row 0 differs in its code text, "0" instead of "0&0", and in staying silent.
  for (const probe& p : probes) {
    SCOPED_TRACE(p.row);
    // Cleared per row, so the count below covers the two builds of this row and nothing from the
    // row before.
    log.clear();
    auto r = m->buff_fuzhi_num(p.row, glm::vec3(0.0f));
    m->buff_fuzhi_num(p.row, glm::vec3(0.0f));  // a second build does not log again
    EXPECT_EQ(r->zidan_num, p.zidan_num);
    EXPECT_EQ(r->lie_count(), 200);
    EXPECT_EQ(r->jiti_str.size(), 20u);
    EXPECT_EQ(r->jiti_str[0], p.text0);
    EXPECT_FLOAT_EQ(r->lie(lie::speed), p.speed);
    EXPECT_EQ(r->lie(lie::reward_category), 0.0f);
    EXPECT_EQ(log.count("skill row"), p.warnings);
  }
}

TEST_F(BuffRecords, a_copy_shares_its_columns_but_not_codes_times_or_snapshot) {
  auto source = record({{lie::rebound_code, 4.0f}, {lie::damage, 10.0f}});
  source->jiti_str[0] = "0&4&5";  // as a sum would collect
  source->fanjifengbao_shang = 30.0f;
  // Time has to pass between source and copy, or a stamp carried over could not be told from a new
  // one.
  seconds(1.0f);
  auto copy = m->buff_fuzhi(*source);
  EXPECT_EQ(copy->jiti, source->jiti) << "the very same column list";
  // Both records point at one column vector, so `set_lie` on either changes both. Code that wants
  // to alter a copy alone needs a column list of its own.
  copy->set_lie(lie::scatter, 1.0f);
  EXPECT_EQ(source->lie(lie::scatter), 1.0f) << "a write through the copy shows in the source";
  EXPECT_EQ(copy->zidan_num, source->zidan_num);
  EXPECT_EQ(copy->jiti_str[0], "0&4") << "rebuilt from column 62 alone";
  EXPECT_EQ(copy->fanjifengbao_shang, 0.0f);
  EXPECT_GT(copy->buff_time0, source->buff_time0);

  // The new record goes behind those already in the list, and pointers are compared to show that
  // no further copy is made.
  auto list = m->buffshuju_qun({source}, copy);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], source);
  EXPECT_EQ(list[1], copy) << "group lists hold the records themselves";
}

// With no members the sum keeps id 0 rather than 999. Its chance is still 100, so it would win its
// draw if it were used as a member later.
TEST_F(BuffRecords, sum_of_an_empty_list) {
  auto sum = m->buff_shuju_xiangjia({}, false);
  EXPECT_EQ(sum->zidan_num, 0);
  ASSERT_EQ(sum->lie_count(), 200);
  for (int c = 0; c < 200; ++c) EXPECT_EQ(sum->lie(c), c == lie::chance ? 100.0f : 0.0f) << c;
  EXPECT_EQ(sum->jiti_str[0], "0");
  EXPECT_EQ(sum->jiti_str.size(), 20u);
}

TEST_F(BuffRecords, sum_of_one_member_keeps_its_columns_except_the_special_ones) {
  auto member = record({{lie::speed, 20.0f},
                        {lie::radius, -3.0f},
                        {lie::chance, 100.0f},
                        {lie::rebound_code, 2.0f},
                        {lie::trigger_target, 1.0f},
                        {lie::card_picture, 4.0f},
                        {lie::reward_category, 6.0f},
                        {lie::cast_count, 2.5f},
                        {199, 1.5f}});
  seconds(0.5f);
  // A chance of 100 has to beat even this draw, so the member takes part and its columns can be
  // checked.
  rng().push_int(99);  // the highest draw
  auto sum = m->buff_shuju_xiangjia({member}, false);
  EXPECT_EQ(sum->zidan_num, 999);
  EXPECT_FLOAT_EQ(sum->lie(lie::speed), 20.0f);
  // The root of (-3)² is 3, so the sign of a single negative radius is lost in the sum.
  EXPECT_FLOAT_EQ(sum->lie(lie::radius), 3.0f) << "radius combines as a root of squares";
  EXPECT_FLOAT_EQ(sum->lie(lie::chance), 100.0f);
  EXPECT_EQ(sum->lie(lie::rebound_code), 0.0f) << "the code travels as text only";
  EXPECT_EQ(sum->jiti_str[0], "0&2");
  EXPECT_EQ(sum->lie(lie::trigger_target), 0.0f);
  EXPECT_EQ(sum->lie(lie::card_picture), 0.0f);
  EXPECT_EQ(sum->lie(lie::reward_category), 0.0f);
  EXPECT_FLOAT_EQ(sum->lie(lie::cast_count), 2.5f);
  EXPECT_FLOAT_EQ(sum->lie(199), 1.5f);
  // The clock stands past 0.5 s here, so a zero means that the sum was not given the current time.
  EXPECT_EQ(sum->buff_time0, 0.0f) << "a sum is not stamped";
  EXPECT_EQ(sum->buff_time1, 0.0f);
  EXPECT_EQ(sum->jiaodu, glm::vec3(0.0f));
  EXPECT_EQ(member->lie(lie::radius), -3.0f) << "members are not changed";

  // A copy of a sum forgets the collected codes.
  EXPECT_EQ(m->buff_fuzhi(*sum)->jiti_str[0], "0&0");
}

// Chance 100 wins whatever is drawn, so no draws are scripted. The radius is the root of 9 + 16 +
// 0 = 5, damage is 1.5 + 2.25 + 0 = 3.75, and the chance stays 100 instead of adding up to 300.
TEST_F(BuffRecords, sum_of_several_members_adds_columns_and_appends_codes_in_order) {
  auto a = record({{lie::radius, 3.0f}, {lie::chance, 100.0f}, {lie::rebound_code, 2.0f}, {lie::damage, 1.5f}});
  auto b = record({{lie::radius, 4.0f}, {lie::chance, 100.0f}, {lie::damage, 2.25f}});
  auto c = record({{lie::chance, 100.0f}, {lie::rebound_code, 5.0f}});
  auto sum = m->buff_shuju_xiangjia({a, b, c}, false);
  EXPECT_FLOAT_EQ(sum->lie(lie::radius), 5.0f);
  EXPECT_FLOAT_EQ(sum->lie(lie::damage), 3.75f);
  EXPECT_FLOAT_EQ(sum->lie(lie::chance), 100.0f);
  // The text starts as "0" and gains "&" plus the code for each member taking part. `b` has no
  // code and still adds "&0", which the split below drops again.
  EXPECT_EQ(sum->jiti_str[0], "0&2&0&5");
  EXPECT_EQ(gezi_split_quling(sum->jiti_str[0], "&"), (std::vector<int>{2, 5})) << "read back as the projectile does";

  // The same record twice counts twice.
  auto twice = m->buff_shuju_xiangjia({a, a}, false);
  EXPECT_FLOAT_EQ(twice->lie(lie::damage), 3.0f);
  EXPECT_EQ(twice->jiti_str[0], "0&2&2");
}

// The comparison is strict: chance 50 wins against 49 and loses to 50. A chance of 100 is the
// exception and holds even against a scripted 100.
TEST_F(BuffRecords, a_member_takes_part_when_its_chance_beats_a_draw_below_100) {
  struct roll {
    float chance;
    int draw;
    bool takes_part;
  };
  const roll rolls[] = {
      {0.0f, 0, false},   {-5.0f, 0, false}, {50.0f, 49, true}, {50.0f, 50, false},
      {100.0f, 99, true}, {100.0f, 100, true}, {100.0f, 0, true}, {1.0f, 0, true}, {150.0f, 99, true},
  };
  for (const roll& r : rolls) {
    SCOPED_TRACE(testing::Message() << "chance " << r.chance << " draw " << r.draw);
    auto member = record({{lie::chance, r.chance}, {lie::damage, 10.0f}, {lie::rebound_code, 3.0f}});
    rng().push_int(r.draw);
    auto sum = m->buff_shuju_xiangjia({member}, false);
    // The draw is used up even when the chance is 0 or 150, so the random sequence depends on the
    // number of members and not on their columns.
    EXPECT_EQ(rng().ints_left(), 0u) << "one draw per member";
    EXPECT_EQ(sum->zidan_num, 999) << "a non-empty list is a sum either way";
    EXPECT_EQ(sum->lie(lie::damage), r.takes_part ? 10.0f : 0.0f);
    // A member that loses its draw leaves no "&0" behind, unlike one that takes part with code 0.
    EXPECT_EQ(sum->jiti_str[0], r.takes_part ? "0&3" : "0");
    EXPECT_EQ(sum->lie(lie::chance), 100.0f);
  }
}

TEST_F(BuffRecords, showing_a_sum_skips_the_chance_and_the_draw) {
  auto never = record({{lie::chance, 0.0f}, {lie::damage, 10.0f}});
  // With the flag set, a member of chance 0 is added anyway, and a null entry is passed over.
  auto sum = m->buff_shuju_xiangjia({never, nullptr}, true);
  EXPECT_EQ(sum->lie(lie::damage), 10.0f);
  EXPECT_EQ(sum->zidan_num, 999);
  // The scripted draw must still be waiting after the call, which shows that displaying a sum does
  // not disturb the random sequence.
  rng().push_int(0);
  m->buff_shuju_xiangjia({never}, true);
  EXPECT_EQ(rng().ints_left(), 1u);
}

TEST_F(BuffRecords, a_list_of_ids_becomes_records_in_order) {
  set_rows({{3, {{lie::speed, 1.0f}}}, {5, {{lie::speed, 2.0f}}}});
  // Id 0 is not dropped: it yields a record and keeps its place, so list positions match the ids
  // passed in.
  auto list = m->buff_shuju_qunti({5, 0, 3, 5});
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0]->zidan_num, 5);
  EXPECT_EQ(list[1]->zidan_num, 0);
  EXPECT_EQ(list[2]->zidan_num, 3);
  EXPECT_NE(list[0], list[3]) << "each id gets its own record";
  EXPECT_NE(list[0]->jiti, list[3]->jiti) << "and its own columns";
  EXPECT_EQ(list[0]->jiaodu, glm::vec3(0.0f));
}

TEST_F(BuffRecords, a_reward_joins_the_trigger_slot_its_category_names) {
  struct pick {
    float category;
    int slot;  // -1: no slot
  };
  // Categories 0 to 4 go to slots 5 to 9, 5 to 7 to slots 2 to 4, 8 to slot 0 and 9 to slot 10.
  // None of the picks lands in slot 1. The 8.5 shows that a fraction is not cut down to 8.
  const pick picks[] = {{8, 0}, {5, 2},  {6, 3},  {7, 4},   {0, 5},  {1, 6},    {2, 7},
                        {3, 8}, {4, 9},  {9, 10}, {10, -1}, {14, -1}, {-1, -1}, {8.5f, -1}};
  std::map<int, columns> rows;
  int row = 200;
  for (const pick& p : picks) rows[row++] = {{lie::reward_category, p.category}, {lie::damage_pct, 0.1f}};
  set_rows(rows);
  row = 200;
  for (const pick& p : picks) {
    SCOPED_TRACE(testing::Message() << "category " << p.category);
    // A new hero for every pick starts with empty slots, so whatever is found came from this one
    // row.
    auto& hero = make_hero();
    m->rouge_shuxing_fuzhi(row);
    for (int s = 0; s < guaishuxing::trigger_slot_count; ++s) {
      const auto& list = hero.buff_Shujus[static_cast<std::size_t>(s)];
      if (s != p.slot) {
        EXPECT_TRUE(list.empty()) << "slot " << s;
        continue;
      }
      ASSERT_EQ(list.size(), 1u);
      EXPECT_EQ(list[0]->zidan_num, row);
      EXPECT_FLOAT_EQ(list[0]->lie(lie::damage_pct), 0.1f);
    }
    ++row;
  }
}

// Goes through the ways a pick can fail, in an order that matters: no hero yet, an unusable row, a
// hero without slots, a destroyed hero. Row 200 has category 0, which is why slot 5 is the one
// reported.
TEST_F(BuffRecords, a_reward_without_a_hero_or_a_row_gives_nothing) {
  set_rows({{200, {{lie::reward_category, 0.0f}}}});
  m->rouge_shuxing_fuzhi(200);  // no hero yet: nothing to do, nothing breaks
  auto& hero = make_hero();
  engine::log_capture log;
  m->rouge_shuxing_fuzhi(0);
  for (const auto& slot : hero.buff_Shujus) EXPECT_TRUE(slot.empty());
  EXPECT_EQ(log.count("reward row 0"), 1);

  hero.buff_Shujus.clear();  // a hero not yet set up
  m->rouge_shuxing_fuzhi(200);
  EXPECT_EQ(log.count("no trigger slot 5"), 1);
  w().destroy(&hero.object());
  // A frame is run so that the last call comes after the hero's removal and not within the same
  // frame.
  frames(1);
  m->rouge_shuxing_fuzhi(200);  // the hero is gone
}

TEST(SkillLists, stacking_keeps_duplicates_and_removal_takes_one_of_each) {
  std::vector<int> held = {4};
  std::vector<int>& out = jingtougenzong::jineng_diejia({1, 2, 2}, held);
  EXPECT_EQ(&out, &held);
  EXPECT_EQ(held, (std::vector<int>{4, 1, 2, 2}));
  // Source and target are the same vector here. Appending while walking it could invalidate the
  // iterators or never end, so the result must be exactly one doubling.
  jingtougenzong::jineng_diejia(held, held);
  EXPECT_EQ(held, (std::vector<int>{4, 1, 2, 2, 4, 1, 2, 2}));

  std::vector<int> pool = {2, 1, 2, 2, 3};
  // Taking out 1, 2 and 2 from {2, 1, 2, 2, 3} leaves one 2 and the 3. The 9 is not in the pool
  // and is ignored.
  EXPECT_EQ(&jingtougenzong::jineng_quchu({1, 2, 2, 9}, pool), &pool);
  EXPECT_EQ(pool, (std::vector<int>{2, 3}));
  // Removing a list from itself must also cope with the source shrinking during the work.
  jingtougenzong::jineng_quchu(pool, pool);
  EXPECT_TRUE(pool.empty());
}

TEST_F(BuffRecords, distribution_groups_start_empty) {
  // The argument type picks the overload. An empty vector and a null pointer both have to give a
  // usable group instead of null.
  auto a = m->buff_fuzhi_fenpei(std::vector<engine::ref<beibao_gezi>>{});
  auto b = m->buff_fuzhi_fenpei(std::shared_ptr<beibaoshuju>{});
  auto c = m->guai_fangzi_chufa({});
  for (const auto& g : {a, b, c}) {
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->fenpei.empty());
    EXPECT_TRUE(g->buff_lizi_jineng_list.empty());
  }
  EXPECT_NE(a, c) << "each call gives a new group";
}

TEST_F(BuffRecords, a_group_makes_a_building_record_with_every_default) {
  // even a group with something in it: the group is not read
  auto group = std::make_shared<buff_fuzhi_fenpei_qun>();
  group->fenpei.push_back({m->buff_fuzhi_num(0, glm::vec3(0.0f))});
  group->buff_lizi_jineng_list = {6, 15};
  // The null group runs through the same checks as the filled one, so the function must not
  // dereference its argument.
  for (const auto& g : {group, std::shared_ptr<buff_fuzhi_fenpei_qun>{}}) {
    std::shared_ptr<fangzi_shuju> f = m->guai_jineng_chufa(g);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->guai_shuliang, 1);
    EXPECT_EQ(f->guai_shuliang_zengzhang, 1);
    EXPECT_EQ(f->jinbi_jianzao, 300);
    EXPECT_EQ(f->jineng_jinbi_chufa_int, 1);
    EXPECT_EQ(f->zhongzu, "H");
    EXPECT_EQ(f->bingzhong, "A");
    EXPECT_EQ(f->fangzi_leixing, 0);
    EXPECT_TRUE(f->buff_lizi_jineng_list.empty());
  }
  EXPECT_NE(m->guai_jineng_chufa(group), m->guai_jineng_chufa(group)) << "a new record each time";
}

TEST(SkillColumns, names_and_numbers_are_unique_and_inside_the_record) {
  std::set<std::string_view> names;
  std::set<int> columns_seen;
  for (const auto& n : jineng_lie::names) {
    EXPECT_FALSE(n.name.empty());
    // `insert` reports false in `second` for a value already present, so a repeated name fails
    // here and a repeated column on the next line.
    EXPECT_TRUE(names.insert(n.name).second) << n.name;
    EXPECT_TRUE(columns_seen.insert(n.column).second) << n.name;
    EXPECT_GE(n.column, jineng_lie::first_number);
    EXPECT_LT(n.column, jineng_lie::count);
    EXPECT_EQ(jineng_lie::by_name(n.name), n.column);
  }
  EXPECT_EQ(jineng_lie::by_name("no_such_column"), -1);
}

}  // namespace
