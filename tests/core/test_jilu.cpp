/*
 * Feeds hand-made table text, and later the shipped tables, to the manager and checks the
 * building, item and set records it fills. The small text builders put a distinct value in each
 * cell that matters, so a wrong row or column shows up as a wrong number. Most tests parse text
 * straight into the manager's tables and then call one fill method. Set tests must load both the
 * set and the item table before building the sets, because item rows join the sets by number. The
 * last tests run the real start-up and replace one table while the program runs.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "content/content.hpp"
#include "core/Extensions.hpp"
#include "core/beibaoshuju.hpp"
#include "core/fangzi_shuju.hpp"
#include "core/jingtougenzong.hpp"
#include "core/taozhuang_jineng.hpp"
#include "engine/log.hpp"
#include "fixture.hpp"

namespace {

// The skill ids of a list of skill records.
std::vector<int> ids(const buff_shuju_list& list) {
  std::vector<int> out;
  // A null record becomes -1, so a hole in a list fails the comparison instead of crashing the
  // test.
  for (const auto& r : list) out.push_back(r ? r->zidan_num : -1);
  return out;
}

// One table line from the cells that matter; the cells between hold "0".
std::string line(const std::map<std::size_t, std::string>& cells) {
  std::string out;
  // The map is sorted, so its last key is the highest cell used. An empty map gives 0 and the loop
  // still writes one "0" cell.
  std::size_t last = cells.empty() ? 0 : cells.rbegin()->first;
  for (std::size_t c = 0; c <= last; ++c) {
    if (c) out += '\t';
    auto it = cells.find(c);
    out += it != cells.end() ? it->second : "0";
  }
  // Every line ends in a line feed, so text built from these lines parses with one extra blank row
  // at the end. Several tests below count on that row.
  return out + "\n";
}

// Lines 0..n-1 holding just their own number, then the given lines.
std::string table(std::size_t first, const std::map<std::size_t, std::string>& lines) {
  std::string out;
  std::size_t last = lines.empty() ? 0 : lines.rbegin()->first;
  for (std::size_t r = 0; r <= last; ++r) {
    auto it = lines.find(r);
    // Filler rows have a single cell, so they exist but are too short to hold data. With first = 1
    // and one line at 3, the text is "heading", "1", "2" and then the given line, which keeps row
    // numbers equal to type numbers.
    out += it != lines.end() ? it->second : (r < first ? "heading\n" : std::to_string(r) + "\n");
  }
  return out;
}

class RecordsTest : public ::testing::Test, public testing_support::world_fixture {
protected:
  jingtougenzong& m() {
    // The manager is made on first use and then reused, so items() and sets() can be called in
    // either order and still fill the same object.
    if (!m_) m_ = &w().create_object("manager").add_component<jingtougenzong>();
    return *m_;
  }
  void items(const std::string& text) { ::Gettext(text, m().jianzhu_peibiao_str); }
  void sets(const std::string& text) { ::Gettext(text, m().taozhuang_peibiao_str); }

private:
  jingtougenzong* m_ = nullptr;
};

// The level row is type + level - 1, so type 20 at level 3 reads row 22. Unit type and set id come
// from row 20 whatever the level. The rows differ in those cells (77 against 79, 3 against 5), so
// reading either from the wrong row fails.
TEST_F(RecordsTest, BuildingReadsLevelValuesFromItsLevelRowAndTypeValuesFromItsTypeRow) {
  items(table(1, {
                     {20, line({{2, "O"}, {3, "B"}, {4, "6"}, {5, "77"}, {6, "4"}, {8, "2"}, {17, "3"},
                                {18, "300"}, {19, "1"}, {20, "1"}})},
                     {21, line({{2, "O"}, {3, "B"}, {4, "5.5"}, {5, "78"}, {6, "5"}, {8, "3"}, {17, "4"},
                                {18, "450"}, {19, "2"}, {20, "2"}})},
                     {22, line({{2, "U"}, {3, "C"}, {4, "4.5"}, {5, "79"}, {6, "6.5"}, {8, "4"}, {17, "5"},
                                {18, "700"}, {19, "3"}, {20, "5"}})},
                 }));
  fangzi_shuju b;
  b.fangzi_leixing = 20;
  b.fangzi_dengji = 3;
  m().fangzi_shuxing_peibiao(b);
  EXPECT_EQ(b.zhongzu, "U");
  EXPECT_EQ(b.bingzhong, "C");
  EXPECT_FLOAT_EQ(b.fangzi_cd, 4.5f);
  EXPECT_FLOAT_EQ(b.kongzhi_fanwei, 6.5f);
  EXPECT_EQ(b.guai_shuliang, 4);
  EXPECT_EQ(b.jinbi_jianzao, 700);
  EXPECT_EQ(b.jineng_jinbi_chufa_int, 3);
  EXPECT_EQ(b.jineng_chufa_int, 5);
  EXPECT_EQ(b.guai_leixing, 77) << "unit type from the type row";
  EXPECT_EQ(b.jineng_taozhuang, 3) << "set id from the type row";
  // This field keeps its default; no cell feeds it.
  EXPECT_EQ(b.guai_shuliang_zengzhang, 1) << "not from the table";

  // Level 1 gives 20 + 1 - 1 = 20, so both kinds of value now come from the type row. The same
  // record is filled again, which shows that old values are overwritten.
  b.fangzi_dengji = 1;
  m().fangzi_shuxing_peibiao(b);
  EXPECT_EQ(b.zhongzu, "O");
  EXPECT_EQ(b.jinbi_jianzao, 300);
}

TEST_F(RecordsTest, BuildingOfTypeZeroOrWithoutRowsStaysAsItWas) {
  items(table(1, {{20, line({{2, "O"}, {5, "77"}, {18, "300"}})}}));
  struct row {
    int type, level;
    int log_lines;
  };
  // Type 0 means no building and returns without a log line. The others log once: 20 at level 3
  // needs row 22, past the end; 20 at level 0 needs row 19, a one-cell filler; 21 is the blank row
  // after the last line feed; -4 and level -30 (row -11) lie below the table.
  const row rows[] = {{0, 3, 0}, {20, 3, 1}, {20, 0, 1}, {21, 1, 1}, {-4, 1, 1}, {20, -30, 1}};
  for (const row& r : rows) {
    SCOPED_TRACE("type " + std::to_string(r.type) + " level " + std::to_string(r.level));
    engine::log_capture logs;
    fangzi_shuju b;
    b.fangzi_leixing = r.type;
    b.fangzi_dengji = r.level;
    m().fangzi_shuxing_peibiao(b);
    // These are the defaults of a fresh record. Type and level are valid for no complete row here,
    // so nothing may be half filled.
    EXPECT_EQ(b.zhongzu, "H");
    EXPECT_EQ(b.bingzhong, "A");
    EXPECT_EQ(b.guai_shuliang, 1);
    EXPECT_EQ(b.jinbi_jianzao, 300);
    EXPECT_EQ(b.jineng_jinbi_chufa_int, 1);
    EXPECT_EQ(b.guai_leixing, 0);
    EXPECT_EQ(static_cast<int>(logs.lines().size()), r.log_lines);
  }
}

TEST_F(RecordsTest, ItemFillsDescriptionKindPriceAndTenSkillListsInCellOrder) {
  // list k reads cells 15, 36, 35, 37, 21, 22, 23, 25, 26, 27: give each cell ids 100 + k
  items(table(1, {{5, line({{11, "a sharp axe"},
                           {13, "3"},
                           {15, "0#12#0#7"},
                           {18, "250"},
                           {21, "104"},
                           {22, "105#0"},
                           {23, "106"},
                           {25, "107"},
                           {26, "108"},
                           {27, "109"},
                           {35, "102"},
                           {36, "101#111"},
                           {37, "103"}})}}));
  beibaoshuju item;
  item.zhuangbei_leixing = 5;
  beibaoshuju& back = m().wupin_shuxing_peibiao(item);
  EXPECT_EQ(&back, &item) << "the same record comes back";
  EXPECT_EQ(item.shuoming, "a sharp axe");
  EXPECT_EQ(item.wupin_leixing, 3);
  EXPECT_EQ(item.jiage, 250);
  // The id text is not a table value and keeps its default.
  EXPECT_EQ(item.weiyi, "0");
  ASSERT_EQ(item.jiti_buff_shuju.size(), 10u);
  // Zeros in an id list are dropped wherever they stand: "0#12#0#7" gives 12 and 7, with no
  // placeholder between them.
  EXPECT_EQ(ids(item.jiti_buff_shuju[0]), (std::vector<int>{12, 7}));
  EXPECT_EQ(ids(item.jiti_buff_shuju[1]), (std::vector<int>{101, 111}));
  // List 5 reads cell 22, which holds "105#0", so a zero at the end is dropped as well and only
  // 105 remains.
  for (int k = 2; k < 10; ++k) EXPECT_EQ(ids(item.jiti_buff_shuju[k]), std::vector<int>{100 + k}) << "list " << k;

  // a second fill starts the lists afresh
  m().wupin_shuxing_peibiao(item);
  EXPECT_EQ(ids(item.jiti_buff_shuju[0]), (std::vector<int>{12, 7}));
}

TEST_F(RecordsTest, ItemOfTypeZeroOrBeyondTheTableIsUntouched) {
  items(table(1, {{3, "\n"}, {5, line({{11, "x"}, {13, "3"}, {15, "4"}, {18, "9"}})}}));
  // Type 3 is an empty line, 6 is the blank row behind row 5, and 99 and -1 are outside the table;
  // each logs once. Type 0 is the "no item" value and stays silent.
  for (int type : {0, 3, 6, 99, -1}) {
    SCOPED_TRACE(type);
    engine::log_capture logs;
    beibaoshuju item;
    item.zhuangbei_leixing = type;
    m().wupin_shuxing_peibiao(item);
    EXPECT_TRUE(item.jiti_buff_shuju.empty());
    EXPECT_EQ(item.shuoming, "");
    EXPECT_EQ(item.jiage, 0);
    EXPECT_EQ(logs.lines().size(), type == 0 ? 0u : 1u);
  }
}

// Three sets: 1 with tiers at flags 5 and 29, 2 inactive, 3 with one tier at 41.
std::string set_table(bool trailing_line_feed) {
  // Tier flags sit at cells 5, 17, 29 and 41, each followed by its 11 list cells, hence the step
  // of 12. The last list cell is 41 + 11 = 52.
  std::map<std::size_t, std::string> s1 = {{0, "1"}, {2, "2#0#5"}, {3, "3"}, {5, "1"}, {17, "0"}, {29, "1"}, {41, "0"}};
  for (std::size_t k = 1; k <= 11; ++k) {
    s1[5 + k] = std::to_string(k) + "#0#" + std::to_string(100 + k);
    s1[17 + k] = "999";  // behind a flag of 0: never read
    // The second active tier uses ids from 201 up, so a value shows which tier it was read from.
    s1[29 + k] = std::to_string(200 + k);
    s1[41 + k] = "0";
  }
  // Cell 0 is 0, which makes the set inactive although its tier flag at 5 is on. Its line stops at
  // cell 6, since nothing behind cell 0 should be needed.
  std::map<std::size_t, std::string> s2 = {{0, "0"}, {2, "1"}, {3, "2"}, {5, "1"}, {6, "9"}};
  std::map<std::size_t, std::string> s3 = {{0, "2"}, {2, "5"}, {3, "2"}, {41, "4"}};
  // Cell 3 of this tier is "0", an empty list inside an active tier. The others hold 301 to 311.
  for (std::size_t k = 1; k <= 11; ++k) s3[41 + k] = k == 3 ? "0" : std::to_string(300 + k);
  std::string text = "set\n" + line(s1) + line(s2) + line(s3);
  // Dropping the last line feed makes set 3 the real last row of the table, with no blank row
  // behind it.
  if (!trailing_line_feed) text.pop_back();
  return text;
}

TEST_F(RecordsTest, SetRecordsTakeTheirActiveTiersInOrder) {
  sets(set_table(true));
  items("heading\n");
  m().taozhuang_fuzhi();
  ASSERT_EQ(m().TaozhuangJinengs.size(), 4u) << "the blank row after the final line feed is skipped";
  // Record index, set id and table row are the same number. The heading therefore has to yield an
  // empty record 0, or every set would move down by one.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(m().TaozhuangJinengs[i]->taozhuangid, i);
  EXPECT_TRUE(m().TaozhuangJinengs[0]->youxiaoleixing.empty());
  EXPECT_TRUE(m().TaozhuangJinengs[0]->jineng_da.empty());

  taozhuang_jineng& s1 = *m().TaozhuangJinengs[1];
  EXPECT_EQ(s1.youxiaoleixing, (std::vector<int>{2, 5}));
  EXPECT_EQ(s1.chufa_xuqiu, 3);
  auto lists = s1.tier_lists();
  for (std::size_t k = 0; k < lists.size(); ++k) {
    SCOPED_TRACE("list " + std::to_string(k));
    // The id list at cell 3 is not among these lists, so from index 2 on the cell number is k + 2.
    // For k = 2 that is cell 4, expecting 4 and 104 from the first tier and 204 from the second.
    const int n = static_cast<int>(k < 2 ? k + 1 : k + 2);  // cell 3 of a tier is the id list
    // Tiers are packed: the flag of 0 at cell 17 leaves no gap, so the tier at 29 becomes entry 1.
    ASSERT_EQ(lists[k]->size(), 2u);
    EXPECT_EQ(ids((*lists[k])[0]), (std::vector<int>{n, 100 + n}));
    EXPECT_EQ(ids((*lists[k])[1]), (std::vector<int>{200 + n}));
  }
  ASSERT_EQ(s1.jineng_lizi.size(), 2u);
  EXPECT_EQ(s1.jineng_lizi[0], (std::vector<int>{3, 103}));
  EXPECT_EQ(s1.jineng_lizi[1], std::vector<int>{203});

  taozhuang_jineng& s2 = *m().TaozhuangJinengs[2];
  EXPECT_TRUE(s2.youxiaoleixing.empty()) << "an inactive set reads nothing";
  EXPECT_TRUE(s2.jineng_da.empty());

  taozhuang_jineng& s3 = *m().TaozhuangJinengs[3];
  // The only active tier is the fourth, at cell 41, yet it is stored as entry 0. Its flag is 4, so
  // a flag need only differ from 0.
  ASSERT_EQ(s3.jineng_da.size(), 1u);
  EXPECT_EQ(ids(s3.jineng_da[0]), std::vector<int>{301});
  EXPECT_TRUE(s3.jineng_lizi[0].empty()) << "an empty list still takes its tier's place";
  EXPECT_EQ(ids(s3.yongjiu_zidongziwo[0]), std::vector<int>{311});
}

// The loader may drop the last row only when it is blank. Dropping it regardless would lose set 3
// and leave three records.
TEST_F(RecordsTest, SetTableWithoutTrailingLineFeedKeepsItsLastSet) {
  sets(set_table(false));
  items("heading\n");
  m().taozhuang_fuzhi();
  ASSERT_EQ(m().TaozhuangJinengs.size(), 4u);
  EXPECT_EQ(m().TaozhuangJinengs[3]->youxiaoleixing, std::vector<int>{5});
}

TEST_F(RecordsTest, ItemRowsJoinTheirSetAsGroupsAndCountWhenTheyHoldPieces) {
  sets(set_table(true));
  items(table(1, {
                     {3, line({{17, "1"}})},
                     {4, "4\tshort row\n"},
                     {6, line({{17, "3"}})},
                     {7, line({{17, "1"}})},
                     {8, line({{17, "2"}})},
                     {9, line({{17, "9"}})},
                     {10, line({{17, "-1"}})},
                     {11, line({{17, "3"}})},
                 }));
  m().jianzhu_peibiao_str.rows.pop_back();  // row 11, the last row, had no line feed after it
  engine::log_capture logs;
  m().taozhuang_fuzhi();
  // Row 9 names set 9, which does not exist: it is reported and skipped, and the rows after it
  // still join their sets.
  EXPECT_EQ(logs.count("names set 9"), 1);
  // Gives the item rows that joined a set, in the order they were added. Row 4 and the fillers
  // have no cell 17 and so appear nowhere.
  auto types = [&](int set) {
    std::vector<int> out;
    for (const auto& g : m().TaozhuangJinengs[set]->jianzhugeziqun) out.push_back(g->zhuangbei_leixing);
    return out;
  };
  EXPECT_EQ(types(0), std::vector<int>{});
  EXPECT_EQ(types(1), (std::vector<int>{3, 7}));
  EXPECT_EQ(types(2), std::vector<int>{8}) << "an inactive set still gets its groups";
  EXPECT_EQ(types(3), (std::vector<int>{6, 11})) << "the last row counts when it is not blank";

  // This refers into the current record, so it must not be used after the rebuild further down;
  // types() looks the record up again each time.
  auto& groups = m().TaozhuangJinengs[1]->jianzhugeziqun;
  groups[1]->beibao.emplace_back();
  m().TaozhuangJinengs[3]->jianzhugeziqun[0]->beibao.resize(2);
  m().TaozhuangJinengs[3]->jianzhugeziqun[1]->beibao.resize(1);
  m().taozhuang_num_shuliang();
  EXPECT_EQ(m().TaozhuangJinengs[0]->num, 0);
  EXPECT_EQ(m().TaozhuangJinengs[1]->num, 1);
  EXPECT_EQ(m().TaozhuangJinengs[2]->num, 0);
  // The count is of groups that hold something, not of pieces: groups with 2 and 1 pieces give 2,
  // not 3.
  EXPECT_EQ(m().TaozhuangJinengs[3]->num, 2);
  groups[1]->beibao.clear();
  m().taozhuang_num_shuliang();
  EXPECT_EQ(m().TaozhuangJinengs[1]->num, 0) << "counts are taken afresh";

  // a rebuild replaces the records instead of adding to them
  m().taozhuang_fuzhi();
  EXPECT_EQ(m().TaozhuangJinengs.size(), 4u);
  EXPECT_EQ(types(1), (std::vector<int>{3, 7}));
}

TEST_F(RecordsTest, ItemTypeMatchesEverySetOnceForEachOfItsThreeKeys) {
  sets(set_table(true));  // set 1 counts kinds 2 and 5, set 3 kind 5; set 2 is inactive
  items(table(1, {
                     {3, line({{13, "2"}, {38, "5"}, {39, "2"}})},
                     {4, line({{13, "5"}, {38, "0"}, {39, "0"}})},
                     {5, line({{13, "1"}, {38, "7"}, {39, "0"}})},
                 }));
  m().taozhuang_fuzhi();
  // The row's keys are cells 13, 38 and 39, here 2, 5 and 2. Set 1 counts both kinds and matches
  // three times, set 3 only matches the 5. The result is grouped by set; going key by key would
  // give 1, 1, 3, 1.
  EXPECT_EQ(m().taozhuang_leixing_pipei(3), (std::vector<int>{1, 1, 1, 3}));
  EXPECT_EQ(m().taozhuang_leixing_pipei(4), (std::vector<int>{1, 3}));
  // Kind 1 is listed only by set 2, which is inactive, so it matches nothing. A key of 0 matches
  // no set either.
  EXPECT_EQ(m().taozhuang_leixing_pipei(5), std::vector<int>{});
  EXPECT_EQ(m().taozhuang_leixing_pipei(0), std::vector<int>{});
  engine::log_capture logs;
  EXPECT_EQ(m().taozhuang_leixing_pipei(40), std::vector<int>{});
  EXPECT_EQ(logs.lines().size(), 1u);
}

TEST_F(RecordsTest, FixedItemListHoldsFourNumbersPerStep) {
  std::vector<int> list = jingtougenzong::wupin_suiji();
  ASSERT_EQ(list.size(), 72u);
  // Step i holds 0, 28 + i, 55 + i and 82 + i. There are 72 / 4 = 18 steps, so the last one, i =
  // 17, ends in 45, 72 and 99.
  EXPECT_EQ(std::vector<int>(list.begin(), list.begin() + 8), (std::vector<int>{0, 28, 55, 82, 0, 29, 56, 83}));
  EXPECT_EQ(std::vector<int>(list.end() - 4, list.end()), (std::vector<int>{0, 45, 72, 99}));
}

// The shipped tables, read by the real start-up.
class ShippedRecordsTest : public ::testing::Test, public testing_support::world_fixture {
protected:
  void SetUp() override {
    // The data directory must be set before the first frame, because that frame runs the start-up
    // that reads the tables.
    w().assets().set_data_dir(KERVALO_DATA_DIR);
    content::register_scenes(w());
    w().build_scene(content::zhujiemian_scene);
    frames(1);
  }
  jingtougenzong& m() { return *jingtougenzong::jing; }
};

TEST_F(ShippedRecordsTest, RandomItemPicksFillFromTheShippedTable) {
  ASSERT_TRUE(jingtougenzong::jing);
  const std::vector<int> list = jingtougenzong::wupin_suiji();
  // index 0 of each step is 0, "no item"; the scripted draws pick 28, 0 and 99
  rng().push_int(1);
  // Draws are positions in the 72-entry list: 4 opens the second step and so gives 0, and 71 is
  // the last entry.
  rng().push_int(4);
  rng().push_int(71);
  engine::log_capture logs;
  std::vector<beibaoshuju> picks(3);
  for (auto& p : picks) {
    p.zhuangbei_leixing = Extensions::Random(list);
    m().wupin_shuxing_peibiao(p);
  }
  EXPECT_EQ(picks[0].zhuangbei_leixing, 28);
  EXPECT_EQ(picks[1].zhuangbei_leixing, 0);
  EXPECT_EQ(picks[2].zhuangbei_leixing, 99);
  EXPECT_TRUE(picks[1].jiti_buff_shuju.empty());
  for (int i : {0, 2}) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(picks[i].shuoming.empty());
    EXPECT_GT(picks[i].jiage, 0);
    EXPECT_EQ(picks[i].jiti_buff_shuju.size(), 10u);
  }
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(logs.lines().empty()) << logs.lines().front();
}

TEST_F(ShippedRecordsTest, StartUpBuildsTheSetsAndKeyTRebuildsThem) {
  ASSERT_TRUE(jingtougenzong::jing);
  const std::size_t shipped = m().TaozhuangJinengs.size();
  // The heading has a record too, so the two sizes differ by the blank last row alone.
  EXPECT_EQ(shipped + 1, m().taozhuang_peibiao_str.size()) << "every set row, not the blank last one";
  int active = 0, with_groups = 0;
  for (const auto& s : m().TaozhuangJinengs) {
    active += !s->youxiaoleixing.empty();
    with_groups += !s->jianzhugeziqun.empty();
  }
  EXPECT_GE(active, 3);
  EXPECT_GE(with_groups, 3);

  std::string one_set = "set\n1\tone\t4\t2";
  // Fills up to cell 52, the last list cell of the last tier. All tier flags are 0, so the set is
  // active but has no tiers.
  for (int c = 4; c <= 52; ++c) one_set += "\t0";
  // Slot 6 is the source of the set table. Replacing it changes nothing until key T makes the
  // manager read the slots again.
  m().donghua_peibiao[6] = engine::text_asset::inline_text("sets", one_set + "\n");
  w().input().press("T");
  frames(1);
  // One record for the heading and one for the single set; the shipped sets are gone.
  ASSERT_EQ(m().TaozhuangJinengs.size(), 2u);
  EXPECT_EQ(m().TaozhuangJinengs[1]->youxiaoleixing, std::vector<int>{4});
}

}  // namespace
