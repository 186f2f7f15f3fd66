// The design tables as shipped: every row the code addresses is there, and
// every cell the code reads parses the way it is read.
#include <gtest/gtest.h>

#include <string>

#include "content/content.hpp"
#include "core/jingtougenzong.hpp"
#include "core/shuzhi.hpp"
#include "core/unit_rows.hpp"
#include "engine/log.hpp"
#include "fixture.hpp"

namespace {

std::string at(const std::string& table, std::size_t row, std::size_t col) {
  return table + " row " + std::to_string(row) + " cell " + std::to_string(col);
}

::testing::AssertionResult whole(const text_table& t, std::size_t row, std::size_t col) {
  int v = 0;
  // The order matters: the cell is touched only once it is known to exist. The failure text below
  // makes the same check, so a missing cell is reported instead of read out of range.
  if (t.has_cell(row, col) && try_parse_int(t.rows[row][col], v)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << at(t.name, row, col) << " is not a plain integer: \""
                                       << (t.has_cell(row, col) ? t.rows[row][col] : "<missing>") << "\"";
}

::testing::AssertionResult decimal(const text_table& t, std::size_t row, std::size_t col) {
  float v = 0;
  if (t.has_cell(row, col) && try_parse_float(t.rows[row][col], v)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << at(t.name, row, col) << " is not a decimal: \""
                                       << (t.has_cell(row, col) ? t.rows[row][col] : "<missing>") << "\"";
}

// A '#' list of plain integers: "0" when empty, no empty piece, no trailing '#'.
::testing::AssertionResult id_list(const text_table& t, std::size_t row, std::size_t col) {
  // A missing cell is reported separately, as there is no text to split.
  if (!t.has_cell(row, col)) return ::testing::AssertionFailure() << at(t.name, row, col) << " is missing";
  const std::string& text = t.rows[row][col];
  for (const std::string& piece : gezi_split(text)) {
    int v = 0;
    if (!try_parse_int(piece, v))
      return ::testing::AssertionFailure() << at(t.name, row, col) << " is not a '#' list of integers: \"" << text
                                           << "\"";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult text(const text_table& t, std::size_t row, std::size_t col) {
  // Only presence counts here; a cell holding "0" is text too.
  if (t.has_cell(row, col) && !t.rows[row][col].empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << at(t.name, row, col) << " has no text";
}

class ShippedTablesTest : public ::testing::Test, public testing_support::world_fixture {
protected:
  void SetUp() override {
    w().assets().set_data_dir(KERVALO_DATA_DIR);
    content::register_scenes(w());
    w().build_scene(content::zhujiemian_scene);
    frames(1);
    // A fatal failure in SetUp keeps the test body from running, so m() is not reached without a
    // manager.
    ASSERT_TRUE(jingtougenzong::jing);
  }
  jingtougenzong& m() { return *jingtougenzong::jing; }
};

// Uses a local fixture because the log capture has to exist before the start-up runs; in
// ShippedTablesTest the start-up is over by the time the body begins.
TEST(ShippedStartUp, ReadsEveryTableWithoutAWarning) {
  testing_support::world_fixture f;
  engine::log_capture logs;
  f.w().assets().set_data_dir(KERVALO_DATA_DIR);
  content::register_scenes(f.w());
  f.w().build_scene(content::zhujiemian_scene);
  f.frames(1);
  // Without this, a start-up that never ran would leave no warnings and pass the loop below.
  ASSERT_EQ(logs.count("start-up finished"), 1);
  for (const std::string& l : logs.lines()) EXPECT_EQ(l.find("warning"), std::string::npos) << l;
}

TEST_F(ShippedTablesTest, UnitRowsOfHeroesMonstersAndBossesHoldEveryColumn) {
  const text_table& t = m().guai_shuxing_str;
  const int decimals[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 16, 17, 31, 33, 72};
  const int wholes[] = {11, 12, 24, 25, 26, 29, 30, 32, 44, 45, 46, 50, 51, 52, 56, 57, 58, 59, 60,
                        61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71};
  auto check = [&](std::size_t row, int side) {
    SCOPED_TRACE("unit row " + std::to_string(row));
    // ASSERT leaves only this lambda, so one missing row does not stop the check of the rows after
    // it.
    ASSERT_TRUE(t.has_row(row));
    for (int c : decimals) EXPECT_TRUE(decimal(t, row, c));
    for (int c : wholes) EXPECT_TRUE(whole(t, row, c));
    for (int c : {23, 42}) EXPECT_TRUE(id_list(t, row, c));
    // Cell 12 holds the side: 1 for heroes, 0 for monsters and bosses.
    EXPECT_EQ(t.cell_int(row, 12), side);
    const int flying = t.cell_int(row, 11);
    EXPECT_TRUE(flying == 0 || flying == 1);
    EXPECT_GT(t.cell_float(row, 2), 0.0f) << "health";
  };
  for (std::size_t r = unit_rows::hero_first; r <= unit_rows::hero_last; ++r) check(r, 1);
  // the pools' 96 kinds and the four chapter bosses
  for (std::size_t r = unit_rows::monster_first; r <= unit_rows::monster_last; ++r) check(r, 0);
  for (std::size_t r = unit_rows::boss_first; r <= unit_rows::boss_last; ++r) check(r, 0);
  int flying = 0, casting = 0;
  for (std::size_t r = unit_rows::monster_first; r <= unit_rows::monster_last; ++r) {
    flying += t.cell_int(r, 11) == 1;
    // Compares the raw text, since "0" is how an empty list is written. The two counts make sure
    // that the monster rows include at least one flyer and one unit with skills.
    casting += t.cell(r, 23) != "0";
  }
  EXPECT_GT(flying, 0);
  EXPECT_GT(casting, 0);
}

TEST_F(ShippedTablesTest, BuildingRowsHoldThreeLevelsAndNameRealUnitsAndSets) {
  const text_table& t = m().jianzhu_peibiao_str;
  const text_table& units = m().guai_shuxing_str;
  for (int k = 0; k < 24; ++k) {
    // Each building type takes three rows, one per level, so types are 2, 5, 8 and so on up to 2 +
    // 3 * 23 = 71, whose levels end at row 73.
    const std::size_t type = 2 + 3 * static_cast<std::size_t>(k);
    SCOPED_TRACE("building type " + std::to_string(type));
    EXPECT_TRUE(whole(t, type, 5));
    EXPECT_TRUE(whole(t, type, 17));
    const int unit = t.cell_int(type, 5);
    // Column 72 is the highest one checked in a unit row, so the row needs more than 72 cells. The
    // row check comes first and guards the size lookup.
    EXPECT_TRUE(units.has_row(static_cast<std::size_t>(unit)) && units.row_size(unit) > 72) << "unit " << unit;
    const int set = t.cell_int(type, 17);
    // The sign is tested before the cast, because a negative number would turn into a huge
    // unsigned one. The upper bound is the number of set records the start-up built.
    EXPECT_TRUE(set >= 0 && static_cast<std::size_t>(set) < m().TaozhuangJinengs.size()) << "set " << set;
    for (std::size_t r = type; r < type + 3; ++r) {
      SCOPED_TRACE("level row " + std::to_string(r));
      EXPECT_TRUE(text(t, r, 2));
      EXPECT_TRUE(text(t, r, 3));
      EXPECT_TRUE(decimal(t, r, 4));
      EXPECT_TRUE(decimal(t, r, 6));
      for (int c : {8, 18, 19, 20}) EXPECT_TRUE(whole(t, r, c));
    }
  }
}

TEST_F(ShippedTablesTest, ItemRowsOfRandomPicksAndSkillTreeHoldEveryItemCell) {
  const text_table& t = m().jianzhu_peibiao_str;
  std::vector<int> rows;
  // The zeros in the pick list mean "no item" and have no row to check. That leaves 54 rows from
  // the picks; row 371 and the 157 rows 394 to 550 are added below.
  for (int r : jingtougenzong::wupin_suiji())
    if (r) rows.push_back(r);
  rows.push_back(371);
  for (int r = 394; r <= 550; ++r) rows.push_back(r);
  for (int r : rows) {
    SCOPED_TRACE("item row " + std::to_string(r));
    const auto row = static_cast<std::size_t>(r);
    EXPECT_TRUE(text(t, row, 11));
    // Cells 13, 38 and 39 are the keys matched against sets, 17 is the set the row joins and 18
    // the price.
    for (int c : {13, 17, 18, 38, 39}) EXPECT_TRUE(whole(t, row, c));
    for (int c : {15, 36, 35, 37, 21, 22, 23, 25, 26, 27}) EXPECT_TRUE(id_list(t, row, c));
    EXPECT_GT(t.cell_int(row, 18), 0) << "price";
  }
}

TEST_F(ShippedTablesTest, SetRowsHoldTheirTiersAndSeveralSetsHaveTwoOrMore) {
  const text_table& t = m().taozhuang_peibiao_str;
  // At least a heading, one set and the blank last row; with fewer, the loop below would check
  // nothing.
  ASSERT_GT(t.size(), 2u);
  int multi_tier = 0;
  // Skips the heading and the blank last row. Writing r + 1 < size avoids subtracting from an
  // unsigned size.
  for (std::size_t r = 1; r + 1 < t.size(); ++r) {
    SCOPED_TRACE("set row " + std::to_string(r));
    ASSERT_TRUE(whole(t, r, 0));
    EXPECT_TRUE(id_list(t, r, 2));
    EXPECT_TRUE(whole(t, r, 3));
    int tiers = 0;
    for (int f : {5, 17, 29, 41}) {
      ASSERT_TRUE(whole(t, r, f));
      tiers += t.cell_int(r, f) != 0;
      // Lists are checked even behind a flag of 0, so a tier can be switched on without leaving a
      // bad cell behind it.
      for (int k = 1; k <= 11; ++k) EXPECT_TRUE(id_list(t, r, f + k));
    }
    // Only active sets count, as an inactive one loads no tiers.
    if (t.cell_int(r, 0) > 0 && tiers >= 2) ++multi_tier;
  }
  EXPECT_GE(multi_tier, 3);
  // Splitting text that ends in a line feed leaves a last row with one empty cell.
  EXPECT_EQ(t.row_size(t.size() - 1), 1u) << "the file ends with a line feed";
}

TEST_F(ShippedTablesTest, LevelRowsCarryTheRollModifierSteps) {
  const text_table& t = m().guanka_peibiao_str;
  for (std::size_t r = 31; r <= 40; ++r) {
    SCOPED_TRACE("level row " + std::to_string(r));
    EXPECT_TRUE(decimal(t, r, 9));
    EXPECT_TRUE(decimal(t, r, 10));
    EXPECT_TRUE(whole(t, r, 11));
    // The value is used as a divisor, so 0 must not occur.
    EXPECT_GT(t.cell_int(r, 11), 0) << "divisor";
  }
}

TEST_F(ShippedTablesTest, MonsterOrderTablesHoldTwelveWavesOfUnitRows) {
  const text_table& units = m().guai_shuxing_str;
  for (int n = 1; n <= 4; ++n) {
    const text_table3& t = m().guaipaixu_peibiao_qude(n);
    SCOPED_TRACE(t.name);
    // Row 0 is the heading and rows 1 to 12 are the waves, so 13 rows are the minimum.
    ASSERT_GE(t.size(), 13u);
    for (std::size_t r = 1; r <= 12; ++r) {
      // The exact sizes are asserted first because the loops below index items directly. A wave
      // has one cell of 9 items and eight cells of 16 ids, 128 ids in all.
      ASSERT_EQ(t.row_size(r), 9u) << "row " << r;
      ASSERT_EQ(t.cell_size(r, 0), 9u);
      for (std::size_t i = 0; i < 9; ++i) EXPECT_TRUE(t.item(r, 0, i) == "16" || t.item(r, 0, i) == "0");
      for (std::size_t c = 1; c <= 8; ++c) {
        ASSERT_EQ(t.cell_size(r, c), 16u);
        for (std::size_t i = 0; i < 16; ++i) {
          int id = 0;
          ASSERT_TRUE(try_parse_int(t.item(r, c, i), id)) << "row " << r << " cell " << c << " item " << i;
          // Ids must lie in the monster rows, so hero and boss rows are refused even though they
          // are complete unit rows.
          EXPECT_TRUE(id >= unit_rows::monster_first && id <= unit_rows::monster_last &&
                      units.row_size(static_cast<std::size_t>(id)) > 72)
              << id;
        }
      }
    }
  }
}

}  // namespace
