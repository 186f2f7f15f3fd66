// Reward pool, draws, re-rolls, the task result and the card view, pressed
// through the main interface tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "interface/yuyan_shuxing.hpp"
#include "interface_fixture.hpp"
#include "runs/rouge_shuxing.hpp"
#include "runs/shengcheng_guai.hpp"

namespace {

using testing_support::screens;

// Works on level 1 with the level screen open. Tests set the mutation counts and the run record,
// call ui() or press a control, then read the card slots, the panels under slot 9, the clock and
// the hero's trigger slots. A queued random number decides the next draw, and without one the draw
// is left to the generator.
class Rewards : public testing_support::interface_test {
protected:
  void SetUp() override {
    interface_test::SetUp();
    level = &level_controller(1);
    ui().guankajiemian();  // the level screen, with the battle panels
    // run() indexes guanka_cundang[1], so a shorter list has to stop the test here.
    ASSERT_GT(m().guanka_cundang.size(), 1u);
  }
  // ints_tubian gets m_active entries of 1 and rouge_gailv gets the second number. The tests pass
  // the same number twice, so the pool's length and the window's lower end move together.
  void mutations(int m_active, int confirmed) {
    level->ints_tubian.assign(static_cast<std::size_t>(m_active), 1);
    level->rouge_gailv = confirmed;
  }
  cundang& run() { return *m().guanka_cundang[1]; }
  // Slots 15 to 17 hold the three reward cards, 70 the fixed card of the task result and 71 its
  // drawn card.
  rouge_shuxing& card(std::size_t slot) { return *ui().gezi_at(slot)->get_component<rouge_shuxing>(); }
  // The children of slot 9 used here: 1 is the running fight, 2 the card choice, 5 the map and 6
  // the task result.
  bool panel_shown(int n) { return ui().gezi_at(9)->child(static_cast<std::size_t>(n))->active_self(); }
  // Texts of the lines under a card section, "label=value" each.
  std::vector<std::string> lines(rouge_shuxing& c, int section) {
    std::vector<std::string> out;
    // Output follows child order, so comparing the vectors also checks the order of the lines. A
    // child with a label and value pair is tried first, then a plain text. A child with neither is
    // skipped.
    for (engine::game_object* line : c.gameObjects[static_cast<std::size_t>(section)]->children()) {
      if (auto* w = line->get_component<rouge_wenben_shuxing>())
        out.push_back(w->text[0]->text + "=" + w->text[1]->text);
      else if (auto* t = line->get_component<engine::text_widget>())
        out.push_back(t->text);
    }
    return out;
  }
  changjing_kaishi* level = nullptr;
};

// Gives the tier of a skill row, 0 for common up to 3 for top, or -1 when no range holds it. Each
// column is one block of rows split into four adjoining ranges, both ends included: 178 is still
// tier 0, 179 is tier 1, 225 is tier 3 and 226 is in no range.
int tier_of(int row) {
  const int firsts[4][7] = {{170, 300, 400, 460, 521, 570, 631},
                            {179, 313, 412, 472, 531, 582, 642},
                            {194, 334, 424, 484, 541, 594, 652},
                            {203, 346, 435, 496, 551, 606, 662}};
  const int lasts[4][7] = {{178, 312, 411, 471, 530, 581, 641},
                           {193, 333, 423, 483, 540, 593, 651},
                           {202, 345, 434, 495, 550, 605, 661},
                           {225, 367, 447, 507, 560, 617, 670}};
  for (int t = 0; t < 4; ++t)
    for (int f = 0; f < 7; ++f)
      if (row >= firsts[t][f] && row <= lasts[t][f]) return t;
  return -1;
}

// The lengths follow from 79 common, 92 uncommon, 76 rare and 101 top rows. With m mutations a
// common row is entered 100 - 10m times, an uncommon one 10 - m times, a rare one twice and a top
// one once. For m = 3 that is 5530 + 644 + 152 + 101 = 6427.
TEST_F(Rewards, PoolLengthAndWindowByMutationCountMatchTheWeights) {
  struct row {
    // lower is a tenth of the length, rounded down, times m: for m = 3, 642 * 3 = 1926. The window
    // runs from there to the pool's end, which leaves 5530 - 1926 = 3604 common entries.
    int m, length, lower;
    std::array<int, 4> per_tier;  // window entries: common, uncommon, rare, top
  };
  for (row r : {row{0, 9073, 0, {7900, 920, 152, 101}}, row{3, 6427, 1926, {3604, 644, 152, 101}},
                row{7, 2899, 2023, {347, 276, 152, 101}}, row{8, 2017, 1608, {0, 156, 152, 101}},
                row{9, 1135, 1017, {0, 0, 17, 101}}, row{10, 253, 250, {0, 0, 0, 3}}}) {
    SCOPED_TRACE("m = " + std::to_string(r.m));
    mutations(r.m, r.m);
    std::vector<int> pool = ui().ints__();
    ASSERT_EQ(static_cast<int>(pool.size()), r.length);
    std::array<int, 4> counts{};
    // Only entries from the lower end on are counted, because the dropped ones sit at the front,
    // where the common rows are.
    for (std::size_t i = static_cast<std::size_t>(r.lower); i < pool.size(); ++i) ++counts[tier_of(pool[i])];
    EXPECT_EQ(counts, r.per_tier);
    // the lowest and highest index of the window, through an injected draw
    rng().push_int(0);
    // A queued 0 has to land on the window's lowest entry and not on the pool's first, or
    // mutations would not shut out the common rows.
    EXPECT_EQ(ui().rouge_chouqu(1), std::vector<int>{pool[static_cast<std::size_t>(r.lower)]});
    rng().push_int(r.length - 1);
    EXPECT_EQ(ui().rouge_chouqu(1), std::vector<int>{670});
  }
  mutations(0, 0);
  std::vector<int> pool = ui().ints__();
  // The pool is filled in passes over the whole tier: after 178 comes 300, the next block, and not
  // a second 170. The other tests rely on this when they turn a queued index into a row.
  EXPECT_EQ(std::vector<int>(pool.begin(), pool.begin() + 10),
            (std::vector<int>{170, 171, 172, 173, 174, 175, 176, 177, 178, 300}));
  mutations(9, 9);
  rng().push_int(0);
  // The window starts at 113 * 9 = 1017, behind 790 common and 92 uncommon entries, so at rare
  // entry 135. The first pass takes 76 of these, which leaves place 59 of the second pass. The
  // first five blocks hold 54 rare rows, so this is 594 + 5 = 599.
  EXPECT_EQ(ui().rouge_chouqu(1), std::vector<int>{599}) << "with 9 only rare rows 599-605, 652-661 and top rows";
}

TEST_F(Rewards, RowsTakenEarlierAndRowsAlreadyOnTheScreenAreRedrawn) {
  // Without mutations the window starts at 0 and the first nine entries are 170 to 178, so a
  // queued i stands for row 170 + i.
  run().rouge_ins = {170};
  // 170 is taken, 171 comes, 171 again is a repeat, then 172 and 173
  for (int i : {0, 1, 1, 2, 3}) rng().push_int(i);
  EXPECT_EQ(ui().rouge_chouqu(3), (std::vector<int>{171, 172, 173}));
}

TEST_F(Rewards, ThreeDistinctCardsNeverIncludeATakenRow) {
  // Only 178 is left of the first common block, so a draw that ignored the record would be likely
  // to show a taken row within the 40 rounds.
  run().rouge_ins = {170, 171, 172, 173, 174, 175, 176, 177};
  const std::set<int> taken(run().rouge_ins.begin(), run().rouge_ins.end());
  for (int i = 0; i < 40; ++i) {
    ui().rouge_shengcheng();
    std::set<int> shown;
    for (std::size_t k = 15; k < 18; ++k) {
      EXPECT_TRUE(ui().gezi_at(k)->active_self());
      shown.insert(card(k).rouge_leixing);
    }
    EXPECT_EQ(shown.size(), 3u);
    for (int r : shown) EXPECT_FALSE(taken.count(r)) << r;
  }
  // Offering cards stops the clock and shows the card panel.
  EXPECT_FLOAT_EQ(w().time_scale(), 0.0f);
  EXPECT_TRUE(panel_shown(2));
}

TEST_F(Rewards, TooFewRowsInTheWindowWidenItDownwardThenShowFewerCards) {
  // The lower end is 25 * 10 = 250 in a pool of 253 entries.
  mutations(10, 10);  // window: rows 668-670 only
  run().rouge_ins = {669};
  std::vector<int> rows = ui().rouge_chouqu(3);
  // With 669 taken the window holds only two usable rows, so the third has to come from below it.
  // The entries just below are top rows as well, which is why tier 3 is expected for all three.
  ASSERT_EQ(rows.size(), 3u);
  for (int r : rows) {
    EXPECT_NE(r, 669);
    EXPECT_EQ(tier_of(r), 3) << r;
  }
  EXPECT_EQ(std::set<int>(rows.begin(), rows.end()).size(), 3u);

  // The lower end would be 25 * 12 = 300, beyond the 253 entries. The draw still has to give three
  // cards.
  mutations(12, 12);  // a window past the end of the pool
  EXPECT_EQ(ui().rouge_chouqu(3).size(), 3u);

  // every reward row but two taken: two cards, the third slot hidden
  mutations(0, 0);
  run().rouge_ins.clear();
  // The two rows left are far apart in weight: 640 is common with 100 entries, 205 is a top row
  // with a single one among 9073. Both must be found, so the draw can't give up after some unlucky
  // tries.
  for (int r = 170; r <= 670; ++r)
    if (tier_of(r) >= 0 && r != 205 && r != 640) run().rouge_ins.push_back(r);
  ui().rouge_shengcheng();
  std::set<int> shown;
  for (std::size_t k = 15; k < 17; ++k) shown.insert(card(k).rouge_leixing);
  EXPECT_EQ(shown, (std::set<int>{205, 640}));
  EXPECT_FALSE(ui().gezi_at(17)->active_self());
  run().rouge_ins.push_back(205);
  run().rouge_ins.push_back(640);
  EXPECT_TRUE(ui().rouge_chouqu(3).empty()) << "an empty pool ends the draw";
  // With nothing to offer, the call has to leave the fight panel on and the clock running. A
  // stopped clock with no card to press would hold the player there.
  ui().rouge_shengcheng();
  EXPECT_TRUE(panel_shown(1)) << "no card left: the fight goes on";
  EXPECT_FALSE(panel_shown(2));
  EXPECT_FLOAT_EQ(w().time_scale(), 1.0f);
}

TEST_F(Rewards, APickedCardJoinsTheHeroTriggerSlotAndTheRunRecordThenTheGameResumes) {
  guaishuxing& h = hero();
  // The three queued numbers fill the cards from left to right. Index 9 is row 300 because 170 to
  // 178 take the indices 0 to 8, and 7900 is the first index behind the 79 common rows with 100
  // entries each.
  rng().push_int(0);  // row 170: a permanent reward of category 9, slot 10
  rng().push_int(9);  // row 300
  rng().push_int(79 * 100);  // the first uncommon row, 179
  ui().rouge_shengcheng();
  ASSERT_EQ(card(15).rouge_leixing, 170);
  ASSERT_EQ(card(16).rouge_leixing, 300);
  press(screens + "guanka/zhandou/jiangli/ka0");
  // Only the pressed card is recorded. The two others stay available for later draws.
  EXPECT_EQ(run().rouge_ins, std::vector<int>{170});
  ASSERT_EQ(h.buff_Shujus[10].size(), 1u);
  // zidan_num keeps the row number the entry was made from, which ties the hero's effect to the
  // record.
  EXPECT_EQ(h.buff_Shujus[10][0]->zidan_num, 170);
  EXPECT_FLOAT_EQ(h.buff_Shujus[10][0]->lie(15), 0.1f);
  EXPECT_FLOAT_EQ(w().time_scale(), 1.0f);
  EXPECT_TRUE(panel_shown(1));
  EXPECT_FALSE(panel_shown(2));
  // the same row is never offered again in this run
  for (int i = 0; i < 20; ++i) {
    for (int r : ui().rouge_chouqu(3)) EXPECT_NE(r, 170);
  }
}

TEST_F(Rewards, ReRollPricesStepToFiftyShareOneIndexAndResetWithoutRelabelling) {
  s().jinbi_shuliang = 1000;
  ui().rouge_shengcheng();
  int coins = 1000;
  // The price climbs through the list and then stays at its last value. The nine presses cost 256,
  // so 744 coins are left.
  const int prices[] = {1, 5, 10, 20, 30, 40, 50, 50, 50};
  for (int price : prices) {
    press(screens + "guanka/zhandou/jiangli/shuaxin");
    coins -= price;
    EXPECT_EQ(s().jinbi_shuliang, coins) << "price " << price;
  }
  EXPECT_EQ(text(56), "-50");
  EXPECT_EQ(text(71), "-50") << "the three labels move together";
  // The reset sets the price index back but writes no text, so until the next paid re-roll the
  // labels show 50 while the price is 1.
  ui().chongzhi_shuaxin_jiage();
  EXPECT_EQ(text(56), "-50") << "a reset leaves the labels";
  ui().renwu_jiemian();
  press(screens + "guanka/zhandou/renwu/shuaxin");
  // The task screen's re-roll takes the first price after the reset, 1 coin, and moves the shared
  // index on. The labels then show the next price, 5.
  EXPECT_EQ(s().jinbi_shuliang, coins - 1);
  EXPECT_EQ(text(56), "-5");

  // too few coins: nothing changes, the cards stay
  s().jinbi_shuliang = 4;
  // The index still stands at 1 from the press on the task screen, so the next re-roll costs 5 and
  // 4 coins are one short.
  ui().rouge_shengcheng();
  int before = card(15).rouge_leixing;
  press(screens + "guanka/zhandou/jiangli/shuaxin");
  EXPECT_EQ(s().jinbi_shuliang, 4);
  EXPECT_EQ(ui().shuaxin_jiangli_int, 1);
  EXPECT_EQ(card(15).rouge_leixing, before);
}

TEST_F(Rewards, TaskResultShowsTheFixedCardAndADrawnCardOnlyWhenTheTaskIsMet) {
  auto& room = w().create_object("room").add_component<shengcheng_guai>();
  // The task result reads renwu_wancheng from the level's current room, so the room has to be set
  // before the screen opens.
  level->dangqian_shengcheng = &room;
  ui().renwu_jiemian();
  EXPECT_TRUE(panel_shown(6));
  EXPECT_FLOAT_EQ(w().time_scale(), 0.0f);
  // Row 706 lies above the highest reward row, 670, so a draw from the pool can't give it.
  EXPECT_EQ(card(70).rouge_leixing, 706);
  EXPECT_FALSE(ui().gezi_at(71)->active_self());

  room.renwu_wancheng = true;
  // Index 9 of the unmutated pool is row 300, as in a normal reward draw.
  rng().push_int(9);
  ui().renwu_jiemian();
  EXPECT_TRUE(ui().gezi_at(71)->active_self());
  EXPECT_EQ(card(71).rouge_leixing, 300);

  guaishuxing& h = hero();
  press(screens + "guanka/zhandou/renwu/guding_ka");
  // The fixed card takes the same way as a reward card: it enters the run record and one trigger
  // entry is added to the hero.
  EXPECT_EQ(run().rouge_ins, std::vector<int>{706});
  EXPECT_EQ(h.buff_Shujus[10].size(), 1u);
}

TEST_F(Rewards, TaskTextAndItsColourFollowTheTask) {
  struct row {
    int task, label;
  };
  // Tasks 0, 7 and 8 give the task number plus 6. Numbers outside the list, here 9 and -1, fall
  // back to label 6, that of task 0.
  for (row r : {row{0, 6}, row{7, 13}, row{8, 14}, row{9, 6}, row{-1, 6}}) EXPECT_EQ(ui().renwu_shuxing(r.task), r.label);
  ui().renwu_wenben(1);
  ui().renwu_wenben(2);  // replaces the first
  frames(1);
  engine::game_object* holder = ui().gezi_at(69);
  ASSERT_EQ(holder->child_count(), 1u);
  auto* t = holder->child(0)->get_component<engine::text_widget>();
  EXPECT_EQ(t->text, "Quick kills--After the first kill, defeat three monsters within 5 seconds");
  ui().renwu_shibai(true);
  // The text already on the screen is recoloured: t still points to the same widget, and true and
  // false switch it between two palette entries.
  EXPECT_EQ(t->color, m().yanse[8]);
  ui().renwu_shibai(false);
  EXPECT_EQ(t->color, m().yanse[7]);
}

TEST_F(Rewards, MapOpensPausedAtTheWideViewAndClosesBackToTheHud) {
  press(screens + "guanka/zhandou/hud/ditu");
  EXPECT_FLOAT_EQ(m().fucam->orthographic_size, 180.0f);
  EXPECT_TRUE(panel_shown(5));
  EXPECT_FLOAT_EQ(w().time_scale(), 0.0f);
  press(screens + "guanka/zhandou/ditu/guanbi");
  // Closing has to undo all three changes of opening: the view size, the panel and the clock.
  EXPECT_FLOAT_EQ(m().fucam->orthographic_size, 60.0f);
  EXPECT_TRUE(panel_shown(1));
  EXPECT_FALSE(panel_shown(5));
  EXPECT_FLOAT_EQ(w().time_scale(), 1.0f);
}

// ---------------------------------------------------------------- the card view

class CardView : public Rewards {
protected:
  // A skill row of our own, cells by column.
  int row(std::initializer_list<std::pair<int, const char*>> cells) {
    auto& rows = m().jineng_shanghaishuxing_peibiao_str.rows;
    rows.resize(901);
    // The whole row is rewritten at each call, so a cell from an earlier card can't leak into the
    // next one. Columns that are not named read as "0".
    rows[900].assign(200, "0");
    for (auto [c, v] : cells) rows[900][static_cast<std::size_t>(c)] = v;
    return 900;
  }
};

TEST_F(CardView, LinesGoToTheirSectionsInColumnOrderWithTheirLabels) {
  rouge_shuxing& c = card(15);
  // The cells are given out of order on purpose, since the lines must come out by column: 2, 6,
  // 11, 62.
  c.zhixing(row({{20, "35"}, {6, "-12.5"}, {11, "-2"}, {2, "180"}, {89, "3"}, {81, "1"}, {62, "4"}, {90, "0"}}));
  frames(1);
  EXPECT_EQ(c.rouge_leixing, 900);
  EXPECT_EQ(c.text[0]->text, "确定");
  EXPECT_EQ(c.text[1]->text, "");
  // A negative number in column 6 changes the label to Heal and loses its sign, while column 11
  // keeps its minus: -12.5 becomes 12.5, -2 stays -2.
  EXPECT_EQ(lines(c, 1), (std::vector<std::string>{"Projectile speed=180", "Heal=12.5", "Duration=-2",
                                                   "Rebound three times=4"}));
  EXPECT_EQ(lines(c, 0), (std::vector<std::string>{"Rebound three times", "Bounces off walls three times"}))
      << "a label with a description adds its heading and text";
  EXPECT_EQ(lines(c, 3), std::vector<std::string>{"Chance=35"});
  EXPECT_EQ(lines(c, 2), (std::vector<std::string>{"Target=Targets the enemy", "Triggers=On the sixth combo hit"}))
      << "value-named columns 81 and 90 show even at 0, by their value's name";
  // The picture's number is the 3 in column 89, which adds no line of its own.
  EXPECT_EQ(c.object().get_component<engine::image>()->sprite, "ka_tupian3");

  // The same card is filled again, so the lines of the first row have to go. A positive column 11
  // now belongs to section 4, where -2 went to section 1.
  c.zhixing(row({{20, "100"}, {11, "5"}, {19, "0.25"}}));
  frames(1);
  EXPECT_TRUE(lines(c, 3).empty()) << "a sure chance is not shown";
  EXPECT_EQ(lines(c, 4), std::vector<std::string>{"Duration=5"});
  EXPECT_EQ(lines(c, 1), std::vector<std::string>{"Chance to trigger=0.25"});
  EXPECT_EQ(lines(c, 2), (std::vector<std::string>{"Target=Targets the bearer", "Triggers=On the sixth combo hit"}));

  c.zhixing(row({{81, "7"}}));
  frames(1);
  EXPECT_EQ(lines(c, 2), (std::vector<std::string>{"Target=7", "Triggers=On the sixth combo hit"}))
      << "a value the table does not name keeps its number";
}

// Every card the shipped pool offers says when it fires in words, in every
// language table, never as a bare category number.
TEST_F(CardView, EveryOfferedCardNamesWhenItFiresInEveryLanguage) {
  // The pool repeats rows by weight, so the set below cuts it down to one check for each row.
  const std::vector<int> pool = ui().ints__();
  const std::set<int> rows(pool.begin(), pool.end());
  ASSERT_FALSE(rows.empty());
  rouge_shuxing& c = card(15);
  for (int language = 0; language < 6; ++language) {
    SCOPED_TRACE(language);
    engine::game_object* pick = ui().gezi_at(58 + static_cast<std::size_t>(language));
    ASSERT_NE(pick, nullptr);
    pick->get_component<yuyan_shuxing>()->zhixing();
    // Read after the language is switched, because the label itself is translated. Row 315 is the
    // label of column 90, the trigger.
    const std::string label = m().fanyi_peibiao_str.cell(315, 0);
    std::set<std::string> seen;
    std::vector<std::string> bare;
    for (int r : rows) {
      c.zhixing(r);
      std::string value;
      for (const std::string& l : lines(c, 2))
        if (l.rfind(label + "=", 0) == 0) value = l.substr(label.size() + 1);
      // A good value has its first character outside digits, dot and minus, which gives position
      // 0. "7" gives npos and "3 hits" would give 1, so both count as bare, as does a missing
      // line.
      if (value.empty() || value.find_first_not_of("0123456789.-") != 0) bare.push_back(std::to_string(r) + "=" + value);
      seen.insert(value);
    }
    // The rows are gathered and compared at the end, so one failure lists all the bad ones of a
    // language with their values.
    EXPECT_EQ(bare, std::vector<std::string>{}) << "rows whose trigger line is missing or a number";
    EXPECT_GE(seen.size(), 5u) << "the pool's cards fire at several moments";
  }
}

TEST_F(CardView, LabelTableCoversTheSharedAndValueDependentRows) {
  struct row {
    int column;
    float value;
    int label;
  };
  // Most columns have one fixed label, and some share one, such as 23 and 26. Column 6 goes by
  // sign, 257 for 5 and 138 for -5, and column 62 by its number. Columns without an entry, here 1
  // and 120, get 255, the label of column 2.
  for (row r : {row{2, 1, 255}, row{6, 5, 257}, row{6, -5, 138}, row{23, 1, 271}, row{26, 1, 271},
                row{62, 3, 295}, row{62, 5, 297}, row{62, 2, 293}, row{20, 1, 269}, row{33, 1, 278},
                row{50, 1, 292}, row{68, 1, 303}, row{75, 1, 308}, row{78, 1, 380}, row{81, 0, 316},
                row{90, 0, 315}, row{1, 0, 255}, row{120, 0, 255}})
    EXPECT_EQ(jiemian_kongzhi::rougeshuxing_str(r.column, r.value), r.label) << r.column << " " << r.value;
}

TEST_F(CardView, HeroPageCardsShowButRecordNoPick) {
  hero();
  press(screens + "zhujiemian/zhuye/shouye/biaoqian/anniu_yingxiong");
  press(screens + "zhujiemian/zhuye/yingxiong/touxiang9");
  press(screens + "zhujiemian/zhuye/yingxiong/wuqi0");
  press(screens + "zhujiemian/zhuye/yingxiong/jineng");
  // In a fight a pressed card enters both the run record and the hero's slot 10. On the hero page
  // neither may change, or looking at a skill would count as a pick.
  EXPECT_TRUE(run().rouge_ins.empty());
  EXPECT_TRUE(m().player->buff_Shujus[10].empty());
}

TEST_F(CardView, FloatingAttributeTextFadesAndIsGoneBeforeTheFadeEnds) {
  ui().chongfeng_wenben(72, 3);
  engine::game_object* holder = ui().gezi_at(47);
  ASSERT_EQ(holder->child_count(), 1u);
  auto* t = holder->child(0)->get_component<engine::text_widget>();
  EXPECT_EQ(t->text, "Free roll:3");
  // At 3 seconds the text is under half opacity but still there, and 1.6 seconds later its object
  // has been removed, not just made invisible.
  seconds(3.0f);
  ASSERT_EQ(holder->child_count(), 1u);
  EXPECT_GT(t->color.w, 0.0f);
  EXPECT_LT(t->color.w, 0.5f);
  EXPECT_LT(t->color.x, 0.5f) << "toward transparent black";
  seconds(1.6f);
  EXPECT_EQ(holder->child_count(), 0u);
}

}  // namespace
