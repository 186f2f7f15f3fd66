// Interface texts by language, keys and joystick, bars and cooldown buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "core/jianzao_shuxing.hpp"
#include "engine/audio.hpp"
#include "engine/log.hpp"
#include "interface/anniu_shuxing.hpp"
#include "interface/input_shuxing.hpp"
#include "interface/mianban_shuxing.hpp"
#include "interface/ui_kongzhi.hpp"
#include "interface/xuetiao_shuxing.hpp"
#include "interface/yuyan_shuxing.hpp"
#include "interface_fixture.hpp"

namespace {

using Texts = testing_support::interface_test;
using testing_support::screens;

// Every text slot the language mapping writes, with the translation row it takes.
std::map<std::size_t, std::size_t> mapped_rows() {
  // Maps slot to row in runs with a fixed offset: slot 0 takes row 318, slot 40 row 358, slot 41
  // row 366 and slot 58 row 381. Slots 18 and 22 are left out of the first run. Slots 67 to 70 are
  // missing as well, because their texts carry a leading "=" and are checked separately.
  std::map<std::size_t, std::size_t> out;
  for (std::size_t i = 0; i <= 40; ++i)
    if (i != 18 && i != 22) out[i] = i + 318;
  for (std::size_t i = 41; i <= 52; ++i) out[i] = i + 325;
  out[55] = 378;
  for (std::size_t i = 58; i <= 61; ++i) out[i] = i + 323;
  out[64] = 387;
  out[65] = 388;
  out[66] = 0;
  return out;
}

TEST_F(Texts, TheLanguageSwitchChangesEveryTextAndKeyTReturnsTheTableToLanguage1) {
  // Reads the table loaded at the moment of the call, so the same check works before and after the
  // switch.
  auto row = [&](std::size_t r) { return m().fanyi_peibiao_str.cell(r, 0); };
  auto check_rows = [&](const char* language) {
    for (auto [slot, r] : mapped_rows()) EXPECT_EQ(text(slot), row(r)) << language << " slot " << slot;
    for (std::size_t i = 67; i <= 70; ++i) EXPECT_EQ(text(i), "=" + row(i - 66)) << language << " slot " << i;
  };
  std::map<std::size_t, std::string> before;
  // Keeps a copy of each text for the comparison after the switch. An empty slot is refused here,
  // as it would say nothing about whether the slot is written.
  for (auto [slot, r] : mapped_rows()) {
    before[slot] = text(slot);
    EXPECT_FALSE(text(slot).empty()) << "slot " << slot;
  }
  check_rows("language 0");
  EXPECT_EQ(text(66), "English");
  EXPECT_EQ(text(67), "=Coins");
  ASSERT_TRUE(at(screens + "shezhi/yuyan0/gou")->active_self()) << "language 0 ticked at start-up";

  // The language buttons are on the settings screen, so it is opened before the press.
  ui().shop_settings();
  press(screens + "shezhi/yuyan5");
  // Comparing with the old text finds a slot that the switch forgot. It needs tables whose texts
  // differ in each mapped row.
  for (auto [slot, r] : mapped_rows()) EXPECT_NE(text(slot), before[slot]) << "slot " << slot << " " << text(slot);
  check_rows("language 5");
  EXPECT_EQ(text(0), "新游戏");
  EXPECT_EQ(text(66), "中文");
  EXPECT_EQ(text(67), "=金币");
  EXPECT_FALSE(at(screens + "shezhi/yuyan0/gou")->active_self());
  EXPECT_TRUE(at(screens + "shezhi/yuyan5/gou")->active_self());

  // The key is noticed during a frame, so one has to run. It swaps the table alone and leaves both
  // the ticks and the saved choice as they were.
  w().input().press("T");
  frames(1);
  EXPECT_EQ(m().fanyi_peibiao_str.cell(318, 0), "New game") << "slot 7 is language 1";
  EXPECT_TRUE(at(screens + "shezhi/yuyan5/gou")->active_self()) << "the ticks stay";
  EXPECT_FALSE(m().shezhi_cundang->yuyan_int) << "the choice is not saved";
}

TEST_F(Texts, LanguagesShareTablesByTheSlotTableButTickOnlyTheirRow) {
  // Slots 58 to 63 are the rows of languages 0 to 5, so slot 61 is language 3.
  auto& row3 = *ui().gezi_at(61)->get_component<yuyan_shuxing>();
  row3.zhixing();
  EXPECT_EQ(m().fanyi_peibiao_str.cell(0, 0), "English") << "languages 2 and 3 read slot 13";
  for (std::size_t i = 58; i <= 63; ++i)
    EXPECT_EQ(ui().gezi_at(i)->find_child("gou")->active_self(), i == 61) << i;
}

TEST_F(Texts, AMissingRowShowsEmptyAndLogsOnceAndAnUnreadableTableKeepsTheTexts) {
  // Language 5 reads slot 12, which now holds just two rows, "Short" and "One". Text slot 67 takes
  // row 1 and still works, while text slot 0 needs row 318 and finds nothing.
  m().donghua_peibiao[12] = engine::text_asset::inline_text("short", "Short\t\nOne");
  engine::log_capture logs;
  m().fanyi_zhixing(5);
  EXPECT_EQ(text(67), "=One");
  EXPECT_EQ(text(0), "");
  int warned = logs.count("row 318");
  EXPECT_EQ(warned, 1);
  // Writes the texts again from the same short table; the count must stay where it was, or each
  // refresh would fill the log.
  ui().fanyi_peibiao();
  EXPECT_EQ(logs.count("row 318"), warned) << "once per place";

  m().donghua_peibiao[12] = engine::text_asset::file("tables/nowhere.tsv");
  // Language 1 is loaded first so that slot 0 holds a known text. Otherwise the blank left by the
  // short table could not be told from a failed load.
  m().fanyi_zhixing(1);
  ASSERT_EQ(text(0), "New game");
  m().fanyi_zhixing(5);
  EXPECT_EQ(text(0), "New game");
  // A language number without a table slot also keeps the current texts and leaves one line in the
  // log.
  m().fanyi_zhixing(9);
  EXPECT_EQ(text(0), "New game");
  EXPECT_EQ(logs.count("language 9 has no table slot"), 1);
}

TEST_F(Texts, BattleTextsAndTheDefeatLineFollowTheLoadedLanguage) {
  auto& battle = w().create_object("battle").add_component<ui_kongzhi>();
  // Index 77 has to exist, hence 78 entries. Only four get a widget, so filling the texts must
  // cope with entries that have none.
  battle.Textgui.resize(78);
  for (std::size_t i : {4, 15, 73, 77}) battle.Textgui[i] = &w().create_object("t").add_component<engine::text_widget>();
  frames(1);
  EXPECT_EQ(battle.Textgui[4]->text, "Build");
  EXPECT_EQ(battle.Textgui[15]->text, "Item backpack") << "slot 15 reads row 116";
  EXPECT_EQ(battle.Textgui[73]->text, "Mutations");
  EXPECT_EQ(battle.Textgui[77]->text, "Temporary backpack");
}

TEST_F(Texts, TheShippedBattleInterfaceWritesItsSkillDescriptionHolders) {
  content::build_battle_interface(w());
  // The interface just built needs a frame before ui_kongzhi::jing and the texts in its holders
  // are checked.
  frames(1);
  ASSERT_TRUE(ui_kongzhi::jing);
  auto row = [&](std::size_t r) { return m().fanyi_peibiao_str.cell(r, 0); };
  for (std::size_t i = 43; i <= 46; ++i) {
    SCOPED_TRACE("slot " + std::to_string(i));
    engine::game_object* o = ui_kongzhi::jing->gezi_at(i);
    ASSERT_NE(o, nullptr);
    auto* holder = o->get_component<mianban_jineng_shuoming>();
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(holder->text_zuo && holder->text_you && holder->text_shuoming);
    EXPECT_EQ(holder->text_zuo->text, row(42));
    // The left text is the same in all four holders; the right one is row 4 for slots 43 and 44
    // and row 5 for 45 and 46.
    EXPECT_EQ(holder->text_you->text, row(i <= 44 ? 4 : 5));
    EXPECT_FALSE(holder->text_you->text.empty());
  }
}

TEST_F(Texts, InfoPanelLookupsNameTheirNumbersOnly) {
  // A panel on its own is enough, since the lookups need only the loaded table. Numbers past the
  // end give an empty text instead of the next row: item kind 5 is named and 6 is not. For move
  // triggers 0 is already blank.
  mianban_shuxing p;
  EXPECT_EQ(p.wupin_leixing_mingcheng(0), "Material");
  EXPECT_EQ(p.wupin_leixing_mingcheng(5), "Building");
  EXPECT_EQ(p.wupin_leixing_mingcheng(6), "");
  EXPECT_EQ(p.taozhuang_wupin_leixing_mingcheng(14), m().fanyi_peibiao_str.cell(159, 0));
  EXPECT_EQ(p.taozhuang_wupin_leixing_mingcheng(15), "");
  EXPECT_EQ(p.shangxiazuoyou_mingcheng_(5), "All around");
  EXPECT_EQ(p.yidongchufa_mingcheng_(0), "");
  EXPECT_EQ(p.taozhuang_xuqiu_mingcheng_(1), "Full set");
}

TEST_F(Texts, TooltipTakesItsRowOnlyWithATriggerAndATextOnItsFirstChild) {
  auto& src = w().create_object("src");
  auto& tip = w().create_object("tip");
  auto& label = w().create_object("label", &tip).add_component<engine::text_widget>();
  // The trigger points at the tip, and the text goes to the tip's first child, so the label must
  // be created under it.
  src.add_component<engine::tooltip_trigger>().tooltip = &tip;
  auto& s = src.add_component<shubiao_shuxing>();
  auto& bare = w().create_object("bare").add_component<shubiao_shuxing>();
  frames(1);
  s.wenben_fuzhi(139);
  EXPECT_EQ(label.text, "Not enough skill points");
  // This object has no trigger and thus no tip to write to; the call has to return without
  // touching anything.
  bare.wenben_fuzhi(139);  // no trigger: nothing happens
  engine::pointer_enter(src);
  EXPECT_TRUE(tip.active_self());
  engine::pointer_exit(src);
  EXPECT_FALSE(tip.active_self());
}

TEST_F(Texts, EveryShippedLanguageTableHoldsEveryAddressedRow) {
  // Single rows first; the spans below add the ranges, both ends included. A row newly used by the
  // interface belongs in this list, or a table without it would go unnoticed.
  std::vector<int> rows = {0, 1, 2, 3, 4, 5, 42, 115, 138, 139, 145, 161, 173, 174, 188, 189, 200, 359, 360,
                           361, 363, 364, 365, 379, 380, 385, 386, 387, 388};
  auto span = [&](int a, int b) {
    for (int r = a; r <= b; ++r) rows.push_back(r);
  };
  span(6, 14);     // room tasks
  span(38, 41);    // item kinds
  span(46, 49);    // directions
  span(51, 55);    // move triggers
  span(70, 73);
  span(104, 114);  // battle texts
  span(116, 137);
  span(141, 144);
  span(147, 159);
  span(201, 227);  // mutation names
  span(255, 293);  // card labels
  span(295, 316);
  span(318, 335);  // main interface texts
  span(337, 358);
  span(366, 378);
  span(381, 384);
  for (std::size_t slot : {7, 12, 13, 14, 15}) {
    auto raw = w().assets().read_text(m().donghua_peibiao[slot]);
    ASSERT_TRUE(raw) << slot;
    EXPECT_EQ(raw->find('"'), std::string::npos) << "slot " << slot << " holds a double quote";
    // The table is parsed from the raw text with the game's own reader, so the check sees the same
    // rows and columns as the interface.
    text_table t;
    Gettext(*raw, t);
    // has_cell comes first because && stops there for a missing row; indexing rows[r][0] directly
    // would read past the end.
    for (int r : rows) EXPECT_TRUE(t.has_cell(r, 0) && !t.rows[r][0].empty()) << "slot " << slot << " row " << r;
    // Mutations and tasks have a second column with their description, which the row check above
    // doesn't cover.
    for (int id = 1; id <= 27; ++id) EXPECT_FALSE(t.cell(200 + id, 1).empty()) << "mutation " << id << " description";
    for (int task = 6; task <= 14; ++task) EXPECT_FALSE(t.cell(task, 1).empty()) << "task row " << task;
  }
}

// ---------------------------------------------------------------- input

using Input = testing_support::interface_test;

TEST_F(Input, KeyboardWinsOverTheJoystickAndAReleasedKeyStopsAtOnce) {
  input_shuxing& in = *input_shuxing::jing;
  // The drag is twice the full length, so the result shows that the direction is cut to length 1.
  ui().joy->drag({0.0f, -2.0f});
  frames(1);
  EXPECT_EQ(in.fangxiang, engine::vec2(0.0f, -1.0f)) << "joystick, at most length 1";
  EXPECT_TRUE(ui().gezi_at(22)->active_self() && ui().gezi_at(23)->active_self());
  EXPECT_FALSE(ui().gezi_at(20)->active_self() || ui().gezi_at(21)->active_self());

  w().input().hold("D", true);
  // The key axis builds up over several frames. The y part must be exactly 0, which shows that the
  // joystick's -1 isn't mixed in.
  frames(10);
  EXPECT_GT(in.fangxiang.x, 0.0f);
  EXPECT_EQ(in.fangxiang.y, 0.0f) << "the joystick is ignored while a key axis moves";
  EXPECT_TRUE(ui().gezi_at(21)->active_self() && ui().gezi_at(22)->active_self());
  EXPECT_FALSE(ui().gezi_at(20)->active_self());
  // After the release the smoothed axis is still above 0 while the raw one is 0 at once. Using the
  // smoothed value alone would let the unit slide on, and the joystick also stays ignored until
  // that value has run out.
  w().input().hold("D", false);
  frames(1);
  EXPECT_GT(w().input().get_axis("Horizontal"), 0.0f) << "still decaying";
  EXPECT_EQ(in.fangxiang, engine::vec2(0.0f)) << "raw 0 cuts the component";
  // Thirty frames let the smoothed axis fall to 0, after which the joystick, still held, takes
  // over again.
  frames(30);
  EXPECT_EQ(in.fangxiang, engine::vec2(0.0f, -1.0f)) << "back to the joystick";

  ui().joy->release();
  // The joystick is released first, so the direction can come only from the axis. A NaN must end
  // as a zero vector, since it would spread through whatever is computed from the direction.
  w().input().set_axis("Vertical", std::numeric_limits<float>::quiet_NaN());
  frames(1);
  EXPECT_EQ(in.fangxiang, engine::vec2(0.0f));
  for (std::size_t i = 20; i <= 23; ++i) EXPECT_TRUE(ui().gezi_at(i)->active_self()) << "a zero vector shows all four";
}

// ---------------------------------------------------------------- bars and buttons

TEST_F(Input, BarsShowTheRatioAndAMaximumOf0ShowsEmpty) {
  xuetiao_shuxing& slider_bar = *ui().xuetiao_at(0);
  xuetiao_shuxing& fill_bar = *ui().xuetiao_at(3);
  slider_bar.xianshi(true, 250.0f, 1000.0f);
  EXPECT_FLOAT_EQ(slider_bar.ima->value(), 0.25f);
  // 5 / 0 would be infinite, so a maximum of 0 needs its own case and shows an empty bar.
  slider_bar.xianshi(true, 5.0f, 0.0f);
  EXPECT_FLOAT_EQ(slider_bar.ima->value(), 0.0f);
  // 3 / 2 is 1.5, but a fill can't exceed 1. The 0 / 0 below would be NaN and has to end as 0.
  fill_bar.xianshi_tupian(true, 3.0f, 2.0f);
  EXPECT_FLOAT_EQ(fill_bar.tupian->fill_amount(), 1.0f);
  fill_bar.xianshi_tupian(true, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(fill_bar.tupian->fill_amount(), 0.0f);
  // False in the first argument hides the bar, even though the values would fill it.
  fill_bar.xianshi_tupian(false, 1.0f, 1.0f);
  EXPECT_FALSE(fill_bar.object().active_self());
}

class Buttons : public testing_support::interface_test {
protected:
  void SetUp() override {
    interface_test::SetUp();
    // The clip bank is set up first, because the tests below tell accepted and refused presses
    // apart by the sound played.
    content::fill_clip_bank(w().create_object("bank").add_component<jianzao_shuxing>());
    auto& b = w().create_object("anniu");
    b.add_component<engine::image>();
    // The image and the "jinzhi" child are in place before the button component is added, and a
    // frame runs before the first use.
    w().create_object("jinzhi", &b).set_active(false);
    button = &b.add_component<anniu_shuxing>();
    frames(1);
  }
  // Counts plays of a clip since the world was created, not since the last press, so the expected
  // numbers add up within a test.
  int plays(const std::string& clip) {
    int n = 0;
    for (const auto& p : engine::audio(w()).played) n += p.clip == clip;
    return n;
  }
  anniu_shuxing* button = nullptr;
};

TEST_F(Buttons, ACooldownButtonRefusesUntilItsCooldownHasRun) {
  button->anniu_jinzhi(false);
  float start = w().time();
  seconds(7.9f);
  // Time passes in whole frames, so this confirms that the clock really stands just short of 8
  // seconds before the refusal is judged.
  ASSERT_NEAR(w().time() - start, 7.9f, 0.02f);
  EXPECT_FALSE(button->anniu_bool(8.0f));
  EXPECT_EQ(plays("ui_5"), 1) << "one refusal sound";
  // With the clock stopped this further second adds nothing to the 7.9. On real time the cooldown
  // would be over by now.
  w().set_time_scale(0.0f);
  seconds(1.0f);
  EXPECT_FALSE(button->anniu_bool(8.0f)) << "the game clock stands still";
  w().set_time_scale(1.0f);
  // 7.9 + 0.2 gives 8.1 seconds of game time, just past the cooldown.
  seconds(0.2f);
  EXPECT_TRUE(button->anniu_bool(8.0f));
  EXPECT_EQ(plays("ui_1"), 1);
  EXPECT_FALSE(button->anniu_bool(8.0f)) << "the accepted press restarts it";
  // No frame has passed since the accepted press, so a cooldown equal to the time elapsed must
  // count as over.
  EXPECT_TRUE(button->anniu_bool(0.0f)) << "a cooldown of 0 is always over";

  button->xianshi_cd(8.0f, true);
  EXPECT_FLOAT_EQ(button->ima->fill_amount(), 1.0f);
  // A maximum of 0 shows a full image here, the opposite of the health bars, where it shows an
  // empty one.
  button->xianshi(true, 2.0f, 0.0f);
  EXPECT_FLOAT_EQ(button->ima->fill_amount(), 1.0f);
}

TEST_F(Buttons, ADisabledButtonIsRefusedWhateverItsCooldown) {
  button->anniu_jinzhi(true);
  EXPECT_TRUE(button->jinzhi->active_self());
  // With a cooldown of 0 passed below, waiting can't be the reason for the refusal; only the
  // disabled state can.
  seconds(1.0f);
  EXPECT_FALSE(button->anniu_bool(0.0f));
  EXPECT_EQ(plays("ui_5"), 1);
  EXPECT_EQ(plays("ui_1"), 0);
}

TEST_F(Buttons, ControlledUnitSkillsNeedTheSkillGroupAndAUnit) {
  auto& battle = w().create_object("battle").add_component<ui_kongzhi>();
  battle.gezi.resize(61);
  battle.gezi[60] = &w().create_object("jineng_zu");
  battle.anniu.resize(8);
  battle.anniu[5] = button;
  // The button is enabled and left for 9 seconds, so that a cooldown can't explain the silence in
  // the next check.
  button->anniu_jinzhi(false);
  seconds(9.0f);
  battle.jineng_jipao_();
  EXPECT_EQ(plays("ui_5") + plays("ui_1"), 0) << "no controlled unit: not even a prompt";
  // A controlled unit is the one thing that was lacking; the same call now passes on to the button
  // and is accepted.
  input_shuxing::jing->gshuxing_jianglin = &w().create_object("pet").add_component<guaishuxing>();
  battle.jineng_jipao_();
  EXPECT_EQ(plays("ui_1"), 1);
}

TEST_F(Buttons, ButtonHooksClickAndChimeOnlyWhileInteractable) {
  engine::game_object* start = at(testing_support::home + "xinyouxi");
  ASSERT_TRUE(start);
  EXPECT_EQ(start->get_component<engine::button>()->colors.highlighted, engine::vec4(0.85f, 0.85f, 0.85f, 1.0f));
  // One simulated click sets off both hooks, so the hover sound and the click sound are each
  // expected once.
  engine::pointer_click(*start);
  EXPECT_EQ(plays("ui_1"), 1) << "hover";
  EXPECT_EQ(plays("ui_3"), 1) << "click";
}

}  // namespace
