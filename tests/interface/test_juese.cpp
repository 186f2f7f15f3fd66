// The hero page: portraits, prices, unlock marks, details and buying.
#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>
#include <set>

#include "interface/juese_xze.hpp"
#include "interface/xuetiao_shuxing.hpp"
#include "interface_fixture.hpp"
#include "level_fixture.hpp"
#include "runs/rouge_shuxing.hpp"
#include "runs/xunlu.hpp"

namespace {

// Ends in a slash, so a control's name can be appended directly.
const std::string page = testing_support::screens + "zhujiemian/zhuye/yingxiong/";

class HeroPage : public testing_support::interface_test {
protected:
  // The base set-up comes first, because the press needs the interface to exist.
  void SetUp() override {
    interface_test::SetUp();
    press(testing_support::home + "biaoqian/anniu_yingxiong");
  }
  void pick(int hero) { press(page + "touxiang" + std::to_string(hero)); }
  bool on(std::size_t slot) { return ui().gezi_at(slot)->active_self(); }
  float bar(std::size_t i) { return ui().xuetiao_at(i)->ima->value(); }
};

// Gezi 50 is the buy control, 51 the play control and 52 the owned mark. An owned hero shows the
// last two, an unbought one with a price only the first.
TEST_F(HeroPage, NewRecordOwnsTheFirstThreeAndHero12ShowsItsPriceAndBuyControl) {
  for (int hero : {9, 10, 11}) {
    pick(hero);
    EXPECT_TRUE(on(52)) << hero;
    EXPECT_TRUE(on(51)) << hero;
    EXPECT_FALSE(on(50)) << hero;
  }
  pick(12);
  EXPECT_EQ(s().juese_leixing, 12);
  EXPECT_EQ(text(62), "5000");
  EXPECT_EQ(text(63), "");
  EXPECT_TRUE(on(50));
  EXPECT_FALSE(on(51));
  EXPECT_FALSE(on(52));
  // one highlight, and the showcase holds this hero's model
  int lit = 0;
  // Portraits for heroes 9 to 16 sit in gezi 24 to 31, so hero 12 is at 24 + (12 - 9) = 27.
  // Counting over all eight shows that the highlights of the three earlier picks went out.
  for (std::size_t i = 24; i <= 31; ++i)
    lit += ui().gezi_at(i)->get_component<juese_xze>()->gameObjects[0]->active_self() ? 1 : 0;
  EXPECT_EQ(lit, 1);
  EXPECT_TRUE(ui().gezi_at(27)->get_component<juese_xze>()->gameObjects[0]->active_self());
  // The frame lets the models of earlier picks leave the stand before its children are counted.
  frames(1);
  engine::game_object* stand = xunlu::jing->gameObjects[0].get();
  ASSERT_EQ(stand->child_count(), 1u);
  EXPECT_EQ(stand->child(0)->name, "zhanshi_12");
}

// One coin short and the exact price test both sides of the limit. Hero 12 is slot 3, so its entry
// turns from 3#0 to 3#1.
TEST_F(HeroPage, Hero12CostsExactly5000OnceAndNeverTwice) {
  pick(12);
  s().jinbi_shuliang = 4999;
  press(page + "goumai");
  EXPECT_EQ(s().jinbi_shuliang, 4999);
  EXPECT_EQ(s().juese_str[3], "3#0");

  s().jinbi_shuliang = 5000;
  press(page + "goumai");
  EXPECT_EQ(s().jinbi_shuliang, 0);
  EXPECT_EQ(s().juese_str[3], "3#1");
  EXPECT_EQ(saved_settings().juese_str[3], "3#1");
  EXPECT_EQ(text(53), "0");

  // The balance would cover the price again, so an unchanged 5000 means that ownership stopped the
  // charge, not lack of coins.
  s().jinbi_shuliang = 5000;
  ui().jiesuo();  // a second press, even without a refresh of the page
  EXPECT_EQ(s().jinbi_shuliang, 5000) << "an owned hero charges nothing";
  pick(12);
  EXPECT_TRUE(on(52));
  EXPECT_FALSE(on(50));
}

// Bought, the hero is shown owned and ready to play at once, without a
// second press on its portrait.
TEST_F(HeroPage, ABoughtHeroIsShownOwnedAndPlayableAtOnce) {
  pick(12);
  s().jinbi_shuliang = 5000;
  press(page + "goumai");
  ASSERT_EQ(s().juese_str[3], "3#1");
  EXPECT_TRUE(on(52)) << "owned";
  EXPECT_FALSE(on(50)) << "nothing left to buy";
  ASSERT_TRUE(on(51)) << "the play control";
  press(page + "chuzhan");
  EXPECT_TRUE(screen_shown(2)) << "the level loads with hero 12";
  EXPECT_EQ(s().juese_leixing, 12);
}

// The play control is offered even for a locked progress hero. Which hero then really plays is
// settled at the level start, which LevelStartHero covers.
TEST_F(HeroPage, ProgressHeroesShowTheirHintAndThePlayControlButNoOwnedMarkWhileLocked) {
  pick(15);
  EXPECT_EQ(text(62), "0");
  EXPECT_EQ(text(63), m().fanyi_peibiao_str.cell(385, 0));
  EXPECT_TRUE(on(51));
  EXPECT_FALSE(on(52));
  EXPECT_FALSE(on(50));
  // The unlock changes the record only, so the portrait is pressed afterwards to fill the page
  // from it.
  ui().juese_jiesuo(16);
  pick(16);
  EXPECT_EQ(text(63), m().fanyi_peibiao_str.cell(386, 0)) << "the hint stays once unlocked";
  EXPECT_TRUE(on(52));
}

TEST_F(HeroPage, DetailsFillWeaponCardsOwnSkillAndStatBars) {
  auto& unit = m().guai_shuxing_str.rows[10];
  // Lengthens a short row to 72 columns of "0", so the writes below, up to column 59, stay in
  // range. A longer row keeps its length.
  unit.resize(std::max<std::size_t>(unit.size(), 72), "0");
  unit[1] = "75";
  unit[2] = "3000";
  unit[3] = "0.4";
  unit[4] = "6";
  unit[58] = "2";   // fire bolt as the first weapon
  unit[59] = "9";   // with a burning hit
  unit[42] = "170";
  pick(10);
  EXPECT_FLOAT_EQ(bar(4), 0.5f);
  EXPECT_FLOAT_EQ(bar(5), 1.0f) << "shown full";
  // This bar runs backwards, since a shorter interval is better: 0.4 fills it and 1 empties it, as
  // the last check shows.
  EXPECT_FLOAT_EQ(bar(6), 1.0f) << "interval 0.4";
  EXPECT_FLOAT_EQ(bar(7), 0.5f);
  auto& weapon = *ui().gezi_at(32)->get_component<rouge_shuxing>();
  EXPECT_EQ(weapon.text[1]->text, m().fanyi_peibiao_str.cell(359, 0) + "0");
  // The number on a weapon card is its distance from gezi 32, so gezi 36 shows 4.
  EXPECT_EQ(ui().gezi_at(36)->get_component<rouge_shuxing>()->text[1]->text,
            m().fanyi_peibiao_str.cell(359, 0) + "4");
  frames(1);
  EXPECT_GT(weapon.gameObjects[1]->child_count(), 0u) << "attack and effect lines";
  auto& own = *ui().gezi_at(41)->get_component<rouge_shuxing>();
  EXPECT_EQ(own.rouge_leixing, 170);
  EXPECT_EQ(own.text[1]->text, m().fanyi_peibiao_str.cell(365, 0));
  // Picking the hero again reads the table anew, so the changed interval reaches the bar.
  unit[3] = "1";
  pick(10);
  EXPECT_FLOAT_EQ(bar(6), 0.0f) << "interval 1";
}

// The level start plays the chosen hero only when it is owned, else the first
// owned one; the choice itself stays.
struct start_case {
  const char* route;  // "play": the hero page's play control; "list": the level list
  int chosen;
  std::vector<std::pair<int, const char*>> entries;  // unlock entries replaced, by slot
  std::vector<int> unlocked;      // heroes to unlock first
  int plays;
  // GoogleTest finds this function by its name and signature and uses it to print a case in
  // readable form.
  friend void PrintTo(const start_case& c, std::ostream* os) { *os << c.route << " with hero " << c.chosen; }
};

class LevelStartHero : public testing_support::level_test, public ::testing::WithParamInterface<start_case> {};

TEST_P(LevelStartHero, CreatesTheChosenHeroOnlyWhenUnlocked) {
  const start_case& c = GetParam();
  // The record is prepared before the page opens. Entries are replaced first and unlocks come
  // after, so an unlock is not overwritten by a replaced entry.
  for (const auto& [slot, entry] : c.entries) s().juese_str[static_cast<std::size_t>(slot)] = entry;
  for (int hero : c.unlocked) ui().juese_jiesuo(hero);
  open_hero_page();
  pick(c.chosen);
  ASSERT_EQ(s().juese_leixing, c.chosen);
  if (std::string(c.route) == "play") {
    ASSERT_TRUE(ui().gezi_at(51)->active_self()) << "the play control is offered";
    press(testing_support::hero_page + "chuzhan");
  } else {
    // Two slots are enough: slot 1 opens level 1, which is child 0 of the list clicked below.
    m().guanka_cundang.resize(2);  // level 1 has a run record: its entry is open
    for (auto& r : m().guanka_cundang) r = std::make_shared<cundang>();
    press(testing_support::hero_page + "guanka_liebiao");
    frames(1);
    engine::pointer_click(*ui().gezi_at(3)->child(0));
    press(testing_support::screens + "zhujiemian/zhuye/guanka/guanka_queren/queding");
  }
  ASSERT_NE(wait_for_level(), nullptr);
  ASSERT_TRUE(m().player);
  EXPECT_EQ(m().player->guai_leixing, c.plays);
  EXPECT_EQ(s().juese_leixing, c.chosen) << "the choice is kept";
}

// Follows the fallback through the list: locked hero 15 gives way to hero 9, the first owned. In
// the second case hero 9 is locked too, so the choice of 12 falls to 10. An entry whose flag is
// not a number counts as locked.
INSTANTIATE_TEST_SUITE_P(Heroes, LevelStartHero,
                         ::testing::Values(start_case{"play", 15, {}, {}, 9},             // locked, price 0
                                           start_case{"list", 12, {{0, "0#0"}}, {}, 10},  // locked, not bought
                                           start_case{"play", 16, {}, {16}, 16},          // unlocked by progress
                                           start_case{"play", 16, {{7, "7#x"}}, {}, 9},   // unreadable: locked
                                           start_case{"list", 10, {}, {}, 10}));          // owned from the start

// The shipped table: every hero's own-skill card shows a skill of its own.
TEST_F(HeroPage, EveryShippedHeroShowsItsOwnSkillOnTheCard) {
  std::set<int> skills;
  for (int hero = 9; hero <= 16; ++hero) {
    SCOPED_TRACE("hero " + std::to_string(hero));
    pick(hero);
    frames(1);
    auto& own = *ui().gezi_at(41)->get_component<rouge_shuxing>();
    EXPECT_EQ(own.rouge_leixing, m().guai_shuxing_str.cell_int(static_cast<std::size_t>(hero), 42));
    EXPECT_GT(own.rouge_leixing, 0);
    skills.insert(own.rouge_leixing);
    std::size_t lines = 0;
    // A section may be empty, and lines of the hero shown before may still hang there already
    // destroyed, so only live lines count.
    for (const auto& section : own.gameObjects)
      if (section)
        for (engine::game_object* line : section->children()) lines += line->is_destroyed() ? 0 : 1;
    EXPECT_GT(lines, 0u) << "the card lists what the skill does";
  }
  // The set drops repeated values, so eight entries for eight heroes means that each skill is
  // different.
  EXPECT_EQ(skills.size(), 8u) << "no two heroes share an own skill";
}

}  // namespace
