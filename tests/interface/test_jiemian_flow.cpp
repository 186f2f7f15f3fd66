// The screen flow, pressed through the interface tree content builds.
#include <gtest/gtest.h>

#include <set>

#include "engine/log.hpp"
#include "engine/scene_loader.hpp"
#include "interface/xin_guanka_xze.hpp"
#include "interface/xuetiao_shuxing.hpp"
#include "interface_fixture.hpp"
#include "runs/xunlu.hpp"

namespace {

using Flow = testing_support::interface_test;
using testing_support::home;
using testing_support::screens;

// Nothing is pressed here, so each value checked is what start-up itself leaves behind. Later
// tests rely on this state: the home tab must be open before its controls can be pressed.
TEST_F(Flow, StartUpOpensTheMainMenuOnTheHomeTabWithTexts) {
  EXPECT_TRUE(screen_shown(1));
  EXPECT_FALSE(screen_shown(3));
  EXPECT_TRUE(shown(home + "xinyouxi"));
  EXPECT_FALSE(shown(screens + "zhujiemian/zhuye/yingxiong"));
  EXPECT_EQ(text(0), "New game");
  EXPECT_EQ(text(56), "-1") << "re-roll price label";
  EXPECT_EQ(text(53), "0") << "coin label";
  EXPECT_TRUE(ui().gezi_at(66)->active_self());
  EXPECT_FALSE(ui().gezi_at(65)->active_self());
}

// Screens reach their widgets by slot number, so a slot left empty or filled with another slot's
// widget would show up only when some later screen used it. The set of pointers finds shared
// widgets: insert reports false for one that is already in it.
TEST_F(Flow, EverySlotTheGameAddressesIsFilledOnce) {
  std::set<const engine::text_widget*> texts;
  for (std::size_t i = 0; i < 72; ++i) {
    // The assert ends the test at an empty slot, so no null pointer enters the set, where a second
    // empty slot would look like a shared widget.
    ASSERT_TRUE(ui().text_ui[i]) << "text slot " << i;
    EXPECT_TRUE(texts.insert(ui().text_ui[i].get()).second) << "text slot " << i << " shares its widget";
  }
  // Indexes 0 to 36 are required without a gap. Above that only the listed ones are, so 37 to 40,
  // 48 and 49, for example, are not checked here.
  std::vector<std::size_t> objects;
  for (std::size_t i = 0; i <= 36; ++i) objects.push_back(i);
  for (std::size_t i : {41, 42, 43, 44, 45, 46, 47, 50, 51, 52, 53, 54, 58, 59, 60, 61, 62, 63, 65, 66, 67, 68, 69,
                        70, 71, 72, 73})
    objects.push_back(i);
  for (std::size_t i : objects) EXPECT_TRUE(ui().gezi_at(i)) << "gezi " << i;
  for (std::size_t i = 0; i < 10; ++i) EXPECT_TRUE(ui().xuetiao_at(i)) << "bar " << i;
  // Panels are also picked by child position, as child(1) of gezi 9 is in the next test, so a
  // panel added or removed in the tree shifts the ones after it. The counts catch that.
  EXPECT_EQ(ui().gezi_at(8)->child_count(), 10u) << "screens 1-8 and the last one that stays";
  EXPECT_EQ(ui().gezi_at(9)->child_count(), 7u) << "battle panels 0-6";
  EXPECT_EQ(ui().gezi_at(0)->child_count(), 9u) << "home tabs 0-8";
  EXPECT_TRUE(ui().joy);
  EXPECT_EQ(ui().yuzhiti.size(), 3u);
}

TEST_F(Flow, NewGameReachesTheHeroPageAndItsPlayControlStartsLevel1) {
  // The seeds 7, 7 and 0 differ from the 1, 1 and 3 expected after the press, so the checks prove
  // that the press wrote the fields and did not just find them so.
  s().guanka_int = 7;
  s().cundang_guanka = 7;
  s().fuhuo_cishu = 0;
  press(home + "xinyouxi");
  EXPECT_EQ(s().guanka_int, 1);
  EXPECT_EQ(s().cundang_guanka, 1);
  EXPECT_EQ(s().fuhuo_cishu, 3);
  EXPECT_TRUE(shown(screens + "zhujiemian/zhuye/yingxiong"));
  EXPECT_FALSE(shown(home + "xinyouxi")) << "the hero view hides the home page";
  EXPECT_TRUE(xunlu::jing->gameObjects[1]->active_self());
  // The priority is 20 while the hero view is up and drops to 1 by either way out, the back
  // control or the play control. Both ways are checked below.
  EXPECT_EQ(xunlu::jing->cine_fu->priority, 20);

  press(screens + "zhujiemian/zhuye/yingxiong/fanhui");
  EXPECT_TRUE(shown(home + "xinyouxi"));
  EXPECT_EQ(xunlu::jing->cine_fu->priority, 1);
  press(home + "biaoqian/anniu_yingxiong");
  EXPECT_TRUE(shown(screens + "zhujiemian/zhuye/yingxiong"));

  // The clock is stopped first, so the scale of 1 seen after the press can only have been set by
  // the press.
  w().set_time_scale(0.0f);
  press(screens + "zhujiemian/zhuye/yingxiong/chuzhan");
  EXPECT_TRUE(screen_shown(2)) << "loading screen";
  EXPECT_FLOAT_EQ(w().time_scale(), 1.0f) << "battle panel 1 sets time scale 1";
  EXPECT_TRUE(ui().gezi_at(9)->child(1)->active_self());
  EXPECT_EQ(xunlu::jing->cine_fu->priority, 1);
  // The loading screen has to be checked before these frames, because they carry the load through
  // and the scene name changes.
  frames(2);
  EXPECT_EQ(w().scene_name(), "rouge1");
  EXPECT_NE(w().find("rouge1_marker"), nullptr);
  EXPECT_TRUE(jiemian_kongzhi::jing) << "the main interface survives the load";
  EXPECT_FALSE(engine::scene_loader_of(w()).loading());
}

// The resume level decides the path. At 1 the press only opens the hero page and no scene loads;
// at 3 it skips that page, copies 3 into guanka_int and loads the level.
TEST_F(Flow, ContinueAtResumeLevel1OpensTheHeroPageAtLevel3LoadsRouge3) {
  s().cundang_guanka = 1;
  press(home + "jixuyouxi");
  EXPECT_TRUE(shown(screens + "zhujiemian/zhuye/yingxiong"));
  // These frames give a load the time to show itself, so the unchanged scene name means none was
  // started.
  frames(2);
  EXPECT_EQ(w().scene_name(), content::zhujiemian_scene);

  // The hero view hides the home page, so the test goes back to the main menu before it presses
  // the same control again.
  ui().zhujiemian();
  s().cundang_guanka = 3;
  press(home + "jixuyouxi");
  EXPECT_EQ(s().guanka_int, 3);
  frames(2);
  EXPECT_EQ(w().scene_name(), "rouge3");
}

TEST_F(Flow, LevelWithoutASceneLeavesThePlayerOnTheMenu) {
  // The capture has to exist before the press, or the message the failed load writes would be
  // missed.
  engine::log_capture logs;
  s().cundang_guanka = 20;  // no such scene
  press(home + "jixuyouxi");
  frames(2);
  EXPECT_EQ(w().scene_name(), content::zhujiemian_scene);
  EXPECT_TRUE(screen_shown(1));
  EXPECT_FALSE(screen_shown(2));
  EXPECT_EQ(logs.count("no scene rouge20"), 1);
}

TEST_F(Flow, LevelListOpensLevelsWithARunRecordAndLockedEntriesTakeNoClick) {
  // A slot's number is its level's number, while list children count from 0: the record in slot 2
  // belongs to child 1, the entry for level 2. Slot 0 matches no entry, so four slots open three
  // levels.
  m().guanka_cundang.resize(4);  // slots 0-3, as a resume level of 3 loads
  // Each slot gets a record of its own, so the health set on the next line belongs to level 2
  // alone.
  for (auto& r : m().guanka_cundang) r = std::make_shared<cundang>();
  m().guanka_cundang[2]->shengyu_shengming = 7;
  press(home + "biaoqian/anniu_guanka");
  frames(1);  // the old entries go at the end of the frame
  engine::game_object* list = ui().gezi_at(3);
  ASSERT_EQ(list->child_count(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    auto* e = list->child(i)->get_component<xin_guanka_xze>();
    SCOPED_TRACE("entry " + std::to_string(i + 1));
    EXPECT_EQ(e->guanka_int, static_cast<int>(i + 1));
    bool open = i < 3;
    // Objects 4 and 3 of an entry are opposites: exactly one of them is active, by whether the
    // level is open.
    EXPECT_EQ(e->game[4]->active_self(), open);
    EXPECT_EQ(e->game[3]->active_self(), !open);
    EXPECT_EQ(list->child(i)->get_component<engine::image>()->sprite,
              i == 1 ? "guanka_xing" : open ? "guanka_kai" : "guanka_suo");
  }
  auto* two = list->child(1)->get_component<xin_guanka_xze>();
  EXPECT_TRUE(two->game[0]->active_self() && two->game[1]->active_self());
  EXPECT_FALSE(two->game[2]->active_self()) << "health 7 gives two stars";

  // Child 5 is level 6, which has no record, so the confirmation at gezi 2 stays shut. Child 2 is
  // level 3: its click opens the confirmation and sets guanka_int, and the scene loads only after
  // the confirm control is pressed.
  engine::pointer_click(*list->child(5));
  EXPECT_FALSE(ui().gezi_at(2)->active_self()) << "locked entry";
  engine::pointer_click(*list->child(2));
  EXPECT_TRUE(ui().gezi_at(2)->active_self());
  EXPECT_EQ(s().guanka_int, 3);
  press("canvas/pingmu/zhujiemian/zhuye/guanka/guanka_queren/queding");
  frames(2);
  EXPECT_EQ(w().scene_name(), "rouge3");

  // a second build replaces the entries instead of adding to them
  ui().shop_guanka();
  frames(1);
  EXPECT_EQ(list->child_count(), 8u);
}

// Victory works in two steps. youxi_shengli stops the clock and shows the reward; the claim
// control then pays it, refreshes the coin label and moves on. Level 16 is the last, so its row
// goes back to level 1.
TEST_F(Flow, VictoryRewardByLevelIsShownThenPaidAndTheNextLevelLoads) {
  struct row {
    int level, reward, next;
  };
  for (row r : {row{1, 100, 2}, row{6, 130, 7}, row{16, 190, 1}}) {
    SCOPED_TRACE("level " + std::to_string(r.level));
    level_controller(r.level);
    // The balance is set again for each row, so a reward paid in the row before does not add up:
    // level 6 ends at 10 + 130 = 140.
    s().jinbi_shuliang = 10;
    ui().youxi_shengli();
    EXPECT_EQ(text(22), std::to_string(r.reward));
    EXPECT_FLOAT_EQ(w().time_scale(), 0.0f);
    EXPECT_TRUE(screen_shown(7));
    EXPECT_EQ(s().jinbi_shuliang, 10) << "not paid on the screen";
    press(screens + "shengli/lingqu");
    EXPECT_EQ(s().jinbi_shuliang, 10 + r.reward);
    EXPECT_EQ(text(53), std::to_string(10 + r.reward));
    EXPECT_EQ(s().guanka_int, r.next);
    frames(2);
    EXPECT_EQ(w().scene_name(), "rouge" + std::to_string(r.next));
  }
}

// With a level controller both calls set the time scale to 0. A scale still at 1 therefore shows
// that they gave up before touching the clock, and not only that their screens stayed shut.
TEST_F(Flow, PauseAndVictoryWithoutALevelControllerDoNothing) {
  ui().guankajiemian();
  ui().shop_Pause();
  ui().youxi_shengli();
  EXPECT_FLOAT_EQ(w().time_scale(), 1.0f);
  EXPECT_FALSE(screen_shown(4));
  EXPECT_FALSE(screen_shown(7));
}

TEST_F(Flow, NextLevelUnlocksHero16AfterLevel16AndHero15FromLevel5) {
  // The unlock list starts at hero 9, so hero 15 is slot 6 and hero 16 is slot 7. An entry reads
  // slot#flag, with 1 for unlocked.
  auto hero_flag = [&](int hero) { return s().juese_str[static_cast<std::size_t>(hero - 9)]; };
  s().guanka_int = 3;
  ui().guanka_xiayiguan();
  EXPECT_EQ(hero_flag(15), "6#0") << "arriving at level 4 unlocks nothing";

  // The level arrived at counts, not the one left: going from 3 to 4 unlocks nothing, going from 4
  // to 5 unlocks hero 15.
  s().guanka_int = 4;
  ui().guanka_xiayiguan();
  EXPECT_EQ(s().guanka_int, 5);
  EXPECT_EQ(hero_flag(15), "6#1");
  EXPECT_EQ(saved_settings().juese_str[6], "6#1") << "saved";

  // Hero 15 is locked again by hand, so the step from 16 to 1 can show that it unlocks hero 16
  // only.
  s().juese_str[6] = "6#0";
  s().guanka_int = 16;
  ui().guanka_xiayiguan();
  EXPECT_EQ(s().guanka_int, 1);
  EXPECT_EQ(hero_flag(16), "7#1");
  EXPECT_EQ(hero_flag(15), "6#0") << "returning to level 1 is not above 4";
  EXPECT_EQ(saved_settings().juese_str[7], "7#1");
  // The test steps no frames between the three advances, and the scene that ends up current
  // belongs to the last of them.
  frames(2);
  EXPECT_EQ(w().scene_name(), "rouge1");
}

TEST_F(Flow, PauseLabelShowsChapterAndStageAndResumeGivesBackTheClockUnderIt) {
  level_controller(5);
  ui().guankajiemian();
  // A speed other than the usual 1 is needed here: with 1, a resume that simply set the scale to 1
  // would pass as well.
  w().set_time_scale(3.0f);
  press(screens + "guanka/zhandou/hud/zanting");
  EXPECT_EQ(text(18), "1-1");
  EXPECT_TRUE(screen_shown(4));
  EXPECT_TRUE(screen_shown(3)) << "over the level screen";
  EXPECT_FLOAT_EQ(w().time_scale(), 0.0f);
  press(screens + "zanting/jixu");
  EXPECT_FLOAT_EQ(w().time_scale(), 3.0f) << "the speed the game ran at";
  EXPECT_FALSE(screen_shown(4));
  EXPECT_TRUE(screen_shown(3));
  // The speed of 3 was given back once already. Another call with no pause in between gives 1, not
  // 3 again.
  ui().jixu_youxi();  // the way to the main menu
  EXPECT_FLOAT_EQ(w().time_scale(), 1.0f);
  // The labels fit groups of four levels, with chapters counted from 0 and stages from 1. Level 6
  // gives (6 - 1) / 4 = 1 and (6 - 1) % 4 + 1 = 2; level 16 gives 3 and 4.
  for (auto [level, label] : {std::pair{1, "0-1"}, std::pair{6, "1-2"}, std::pair{16, "3-4"}}) {
    level_controller(level);
    ui().shop_Pause();
    EXPECT_EQ(text(18), label);
  }
}

// The intro stops game time, so a wait counted in game time would never end. The steps close in on
// the limit from both sides: still up at 1.9 seconds, gone at 2.05.
TEST_F(Flow, BossIntroLasts2SecondsOfRealTimeAtTimeScale0) {
  ui().guankajiemian();
  ui().shop_boss();
  EXPECT_TRUE(screen_shown(8));
  EXPECT_FLOAT_EQ(w().time_scale(), 0.0f);
  float game_time = w().time();
  seconds(1.9f);
  EXPECT_TRUE(screen_shown(8));
  EXPECT_FLOAT_EQ(w().time_scale(), 0.0f);
  EXPECT_FLOAT_EQ(w().time(), game_time);
  seconds(0.15f);
  EXPECT_FLOAT_EQ(w().time_scale(), 1.0f);
  EXPECT_FALSE(screen_shown(8));
  EXPECT_TRUE(screen_shown(3));
}

// The opposite of the boss intro: five real seconds at scale 0 count for nothing. Once the clock
// runs, the loading screen still stands at 2.9 seconds and has given way at 3.05.
TEST_F(Flow, LevelScreenDelayWaits3SecondsOfGameTime) {
  ui().loadjiemian();
  ui().guankajiemian_yanchi();
  w().set_time_scale(0.0f);
  seconds(5.0f);
  EXPECT_TRUE(screen_shown(2)) << "game time stands still";
  w().set_time_scale(1.0f);
  seconds(2.9f);
  EXPECT_TRUE(screen_shown(2));
  seconds(0.15f);
  EXPECT_TRUE(screen_shown(3));
  EXPECT_FALSE(screen_shown(2));
}

// The defeat itself spends no revive, so the label still shows the 2 set above. It does send the
// saved resume level from 6 to 1 at once, and a revive has to put that back.
TEST_F(Flow, DefeatSendsTheResumeLevelTo1SavesAndShowsTheRevivesLeft) {
  level_controller(6);
  s().cundang_guanka = 6;
  s().fuhuo_cishu = 2;
  hero();
  ui().youxi_shibai();
  EXPECT_FLOAT_EQ(w().time_scale(), 0.0f);
  EXPECT_TRUE(screen_shown(6));
  EXPECT_EQ(s().cundang_guanka, 1);
  EXPECT_EQ(saved_settings().cundang_guanka, 1);
  EXPECT_EQ(text(24), "Defeated. Revives left: 2");
}

TEST_F(Flow, TheHerosDeathOpensTheDefeatScreenAndKeepsTheHeroForARevive) {
  level_controller(3);
  s().fuhuo_cishu = 1;
  guaishuxing& h = hero();
  h.dangqian_shengmingzhi = 0.0f;
  // The death runs through the hero's own death call here, while the other defeat tests call
  // youxi_shibai directly. The frames after it let the screen open.
  h.guai_siwang(nullptr);
  frames(3);
  EXPECT_TRUE(screen_shown(6));
  EXPECT_FLOAT_EQ(w().time_scale(), 0.0f);
  ASSERT_EQ(m().player.get(), &h);  // a monster with no death clip would be gone by now
  press(screens + "shibai/manxue");
  // The same object has to come back to life; a newly made hero with full health would fail this
  // comparison.
  EXPECT_EQ(m().player.get(), &h);
  EXPECT_FALSE(h.siwang_bool);
  EXPECT_FLOAT_EQ(h.dangqian_shengmingzhi, 1000.0f);
}

TEST_F(Flow, ReviveBringsTheHeroBackWithFullOrHalfHealthAndSpendsOne) {
  level_controller(6);
  s().fuhuo_cishu = 2;
  guaishuxing& h = hero(1000.0f);
  h.object().set_position({3.0f, 0.0f, 4.0f});
  for (auto [control, health] : {std::pair{"manxue", 1000.0f}, std::pair{"banxue", 500.0f}}) {
    SCOPED_TRACE(control);
    // Health and the death flag are set by hand, so both controls start from the same fallen
    // state. The two passes use up both revives, which is why the count ends at 0.
    h.dangqian_shengmingzhi = 0.0f;
    h.siwang_bool = true;
    ui().youxi_shibai();
    press(screens + "shibai/" + control);
    EXPECT_FLOAT_EQ(h.dangqian_shengmingzhi, health);
    EXPECT_FALSE(h.siwang_bool);
    EXPECT_FLOAT_EQ(w().time_scale(), 1.0f);
    // The defeat had set the resume level to 1; the revive returns it to the level being played.
    EXPECT_EQ(s().cundang_guanka, 6);
    EXPECT_TRUE(screen_shown(3));
    EXPECT_FALSE(screen_shown(6));
    EXPECT_EQ(h.object().position(), engine::vec3(3.0f, 0.0f, 4.0f));
    // The bar holds a fraction of full health, so the half revive leaves it at 500 / 1000 = 0.5.
    EXPECT_FLOAT_EQ(ui().xuetiao_at(0)->ima->value(), health / 1000.0f);
  }
  EXPECT_EQ(s().fuhuo_cishu, 0);
  EXPECT_EQ(saved_settings().fuhuo_cishu, 0);
}

TEST_F(Flow, AReviveWithNoRevivesLeftIsRefused) {
  level_controller(6);
  s().fuhuo_cishu = 0;
  guaishuxing& h = hero();
  h.dangqian_shengmingzhi = 0.0f;
  ui().youxi_shibai();
  for (const char* control : {"manxue", "banxue"}) {
    EXPECT_FALSE(at(screens + "shibai/" + control)->get_component<engine::button>()->interactable) << control;
    press(screens + "shibai/" + control);
  }
  // The disabled buttons are not the only barrier: the method checks the count itself, and a
  // refused call leaves the screen, the stopped clock and the resume level of 1 as the defeat set
  // them.
  ui().manxue_fuhuo();  // called directly, too
  EXPECT_EQ(s().fuhuo_cishu, 0);
  EXPECT_EQ(s().cundang_guanka, 1);
  EXPECT_FLOAT_EQ(h.dangqian_shengmingzhi, 0.0f);
  EXPECT_FLOAT_EQ(w().time_scale(), 0.0f);
  EXPECT_TRUE(screen_shown(6));
}

TEST_F(Flow, SettingsPanelFillsFromTheRecordAndItsControlsWriteIt) {
  s().yinyue = 0.25f;
  s().yinxiao = 0.75f;
  s().shezhi_zidong = true;
  // This call copies the record into the controls. Gezi 43 stands for the automatic setting being
  // on and 42 for off, so exactly one of them is active.
  ui().shezhi_chushihua();
  EXPECT_FALSE(ui().gezi_at(42)->active_self());
  EXPECT_TRUE(ui().gezi_at(43)->active_self());
  auto slider = [&](std::size_t i) { return ui().gezi_at(i)->get_component_in_children<engine::slider>(true); };
  EXPECT_FLOAT_EQ(slider(44)->value(), 0.25f);
  EXPECT_FLOAT_EQ(slider(45)->value(), 0.75f);

  press(home + "biaoqian/anniu_shezhi");
  EXPECT_TRUE(screen_shown(5));
  EXPECT_TRUE(screen_shown(1)) << "over the main menu";
  // A drag writes the record at once, and the music slider also changes the playing volume, but
  // the stored copy changes only with the save control. That is why it still reads 1 below, after
  // 0.25 and 0.5 have been in the record.
  engine::pointer_drag(slider(44)->object(), 0.5f);
  engine::pointer_drag(slider(45)->object(), 0.1f);
  EXPECT_FLOAT_EQ(s().yinyue, 0.5f);
  EXPECT_FLOAT_EQ(m().AudioSource_1->volume, 0.5f);
  EXPECT_FLOAT_EQ(s().yinxiao, 0.1f);
  press(screens + "shezhi/zidong_guan");
  EXPECT_FALSE(s().shezhi_zidong);
  EXPECT_TRUE(ui().gezi_at(42)->active_self());
  EXPECT_FLOAT_EQ(saved_settings().yinyue, 1.0f) << "sliders save nothing";
  press(screens + "shezhi/baocun");
  EXPECT_FLOAT_EQ(saved_settings().yinyue, 0.5f);
  press(screens + "shezhi/guanbi");
  EXPECT_FALSE(screen_shown(5));
}

TEST_F(Flow, MainMenuDestroysTheHeroAndLeavesTheTimeScale) {
  guaishuxing& h = hero();
  // The reference turns empty when its object is destroyed, so it can still be tested after the
  // menu opens, when h must no longer be used.
  engine::ref<engine::game_object> body(&h.object());
  ui().guankajiemian();
  w().set_time_scale(0.0f);
  ui().zhujiemian();
  frames(1);
  EXPECT_FALSE(body);
  EXPECT_TRUE(screen_shown(1));
  EXPECT_FALSE(screen_shown(3));
  // zhujiemian leaves the clock alone, so whoever opens the menu from a stopped game has to start
  // it again, as jixu_youxi does.
  EXPECT_FLOAT_EQ(w().time_scale(), 0.0f);
}

}  // namespace
