// The battle interface: game speed, pause and slow motion, panels, volume
// sliders, the older level loader and its small helpers.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio.hpp"
#include "interface/beibao_gezi.hpp"
#include "interface/ui_kongzhi.hpp"
#include "interface_fixture.hpp"

namespace {

// Adds the battle interface to the main one. Tests tap controls by path or call bui(), then
// compare the labels, the list of shown panels and the clock.
class BattleUi : public testing_support::interface_test {
protected:
  void SetUp() override {
    interface_test::SetUp();
    content::build_battle_interface(w());
    // The interface gets one frame to start before jing is checked. The helpers below dereference
    // jing, so a missing one has to stop the test here.
    frames(1);
    ASSERT_TRUE(ui_kongzhi::jing);
  }
  ui_kongzhi& bui() { return *ui_kongzhi::jing; }
  // A control of the battle interface by its path below the canvas.
  void tap(const std::string& path) {
    engine::game_object* o = bui().object().find_child("canvas");
    std::stringstream parts(path);
    std::string name;
    // Goes down one child name at a time. An unknown name leaves o null and ends the loop, so the
    // check below reports the full path. That check leaves only tap, and the test itself runs on.
    while (o && std::getline(parts, name, '/')) {
      engine::game_object* next = nullptr;
      for (engine::game_object* c : o->children())
        if (c->name == name) next = c;
      o = next;
    }
    ASSERT_NE(o, nullptr) << path;
    engine::pointer_click(*o);
  }
  std::string label(std::size_t i) { return bui().Textgui[i]->text; }
  // Gives the indices in rising order. 0 and 6, the HUD and the top bar, are in each expected
  // list, 10 is the pause and 11 the advert offer.
  std::vector<int> shown_panels() {
    std::vector<int> out;
    engine::game_object* panels = bui().gezi_at(5);
    for (std::size_t i = 0; i < panels->child_count(); ++i)
      if (panels->child(i)->active_self()) out.push_back(static_cast<int>(i));
    return out;
  }
  engine::slider& slider(std::size_t slot) {
    // Tests also ask for a slider while the settings panel is closed, so the search has to reach
    // into hidden objects.
    return *bui().gezi_at(slot)->get_component_in_children<engine::slider>(true);
  }
};

// The diamond and skill-point labels are written on a change; a level that
// starts with none must still show the saved balances.
using BattleUiStart = testing_support::interface_test;

TEST_F(BattleUiStart, ShowsTheSavedDiamondsAndSkillPoints) {
  // The balances are set before the interface is built, which is why this test can't use BattleUi:
  // its SetUp would have built it already.
  s().zuanshi = 7;
  s().jinengshu_fenshu = 1234;
  content::build_battle_interface(w());
  frames(1);
  ASSERT_TRUE(ui_kongzhi::jing);
  EXPECT_EQ(ui_kongzhi::jing->Textgui[76]->text, "7");
  EXPECT_EQ(ui_kongzhi::jing->Textgui[43]->text, "1234");
}

TEST_F(BattleUi, SpeedButtonCyclesOneToFourForADiamondEachAndIsFreeInTheDesktopBuild) {
  s().zuanshi = 4;
  const char* labels[] = {"x2", "x3", "x4", "x1"};
  const float scales[] = {2, 3, 4, 1};
  // Each step costs a diamond, also the one from x4 back to x1, so four diamonds pay for exactly
  // one round.
  for (int i = 0; i < 4; ++i) {
    tap("mianban/hud/jiasu");
    EXPECT_EQ(label(58), labels[i]);
    EXPECT_FLOAT_EQ(w().time_scale(), scales[i]);
  }
  EXPECT_EQ(s().zuanshi, 0);
  EXPECT_EQ(label(76), "0");

  tap("mianban/hud/jiasu");
  EXPECT_EQ(label(58), "x1") << "no diamond: the speed stays";
  EXPECT_FLOAT_EQ(w().time_scale(), 1.0f);
  EXPECT_EQ(shown_panels(), (std::vector<int>{0, 6, 11})) << "the advert offer opens";

  // With this value the step is free: the speed goes up with a balance of 0 and the balance
  // doesn't drop below it.
  m().shouji_pc = 2;
  tap("mianban/hud/jiasu");
  EXPECT_EQ(label(58), "x2");
  EXPECT_EQ(s().zuanshi, 0);
}

TEST_F(BattleUi, PauseAndSlowMotionReturnToTheChosenSpeedAndTheSpeedButtonStepsOutOfSlowMotion) {
  m().shouji_pc = 2;
  tap("mianban/hud/jiasu");
  tap("mianban/hud/jiasu");
  ASSERT_FLOAT_EQ(w().time_scale(), 3.0f);

  tap("mianban/hud/zanting");
  EXPECT_FLOAT_EQ(w().time_scale(), 0.0f);
  EXPECT_EQ(shown_panels(), (std::vector<int>{0, 6, 10}));
  // Called directly while the pause is up. It must change neither the clock nor jiasu1, or
  // resuming would come back at another speed.
  bui().jiasu();
  EXPECT_FLOAT_EQ(w().time_scale(), 0.0f) << "the speed button does not unpause";
  EXPECT_FLOAT_EQ(bui().jiasu1, 3.0f);
  tap("mianban/zanting/jixu");
  EXPECT_FLOAT_EQ(w().time_scale(), 3.0f);
  EXPECT_EQ(shown_panels(), (std::vector<int>{0, 6}));

  tap("mianban/hud/huanman");
  EXPECT_FLOAT_EQ(w().time_scale(), 0.2f);
  bui().jixu_youxi();
  EXPECT_FLOAT_EQ(w().time_scale(), 3.0f);

  // a step in slow motion sets the new speed, as the label then says
  tap("mianban/hud/huanman");
  // Steps cost a diamond again from here on. The step counts from the chosen speed 3 and not from
  // the 0.2 of slow motion, so it gives 4 and takes one of the five diamonds.
  m().shouji_pc = 1;
  s().zuanshi = 5;
  tap("mianban/hud/jiasu");
  EXPECT_FLOAT_EQ(w().time_scale(), 4.0f);
  EXPECT_EQ(label(58), "x4");
  EXPECT_EQ(s().zuanshi, 4);
}

TEST_F(BattleUi, APanelOpenedOverThePauseClosesBackToThePause) {
  m().shouji_pc = 2;
  tap("mianban/hud/jiasu");
  tap("mianban/hud/zanting");
  for (const char* panel : {"shezhi", "jinengshu"}) {
    SCOPED_TRACE(panel);
    tap(std::string("mianban/hud/") + panel);
    tap(std::string("mianban/") + panel + "/guanbi");
    // Closing a panel has to bring back panel 10 while the pause holds. With only 0 and 6 shown,
    // the clock would stand still and the player would have no control to resume it.
    EXPECT_EQ(shown_panels(), (std::vector<int>{0, 6, 10})) << "the resume control is still there";
    EXPECT_FLOAT_EQ(w().time_scale(), 0.0f);
  }
  tap("mianban/zanting/jixu");
  EXPECT_FLOAT_EQ(w().time_scale(), 2.0f);
  tap("mianban/hud/shezhi");
  tap("mianban/shezhi/guanbi");
  EXPECT_EQ(shown_panels(), (std::vector<int>{0, 6})) << "not paused: back to the HUD";
}

TEST_F(BattleUi, PanelSwitchKeepsTheHudAndTopBarOn) {
  // 12 comes right after 3 to show that the panel before is switched off.
  for (int n : {0, 6, 3, 12}) {
    bui().zhandouui_paixu(n);
    std::vector<int> expect = {0, 6};
    if (n != 0 && n != 6) expect.push_back(n);
    // Sorting is needed for n = 3: the list is built as 0, 6, 3, while shown_panels() gives 0, 3,
    // 6.
    std::sort(expect.begin(), expect.end());
    EXPECT_EQ(shown_panels(), expect) << n;
  }
  EXPECT_TRUE(bui().zhandouui_xianshi());
}

TEST_F(BattleUi, VolumeSlidersStartFromTheSavedVolumesAndDriveTheMixer) {
  s().yinxiao = 0.3f;
  s().yinyue = 0.7f;
  // Both sliders are put at 0 without telling anyone. If opening the panel read them before
  // setting them, the saved 0.3 and 0.7 would be lost.
  slider(54).set_value_without_notify(0.0f);
  slider(55).set_value_without_notify(0.0f);
  tap("mianban/hud/shezhi");
  frames(3);
  EXPECT_FLOAT_EQ(s().yinxiao, 0.3f) << "opening the panel keeps the saved volumes";
  EXPECT_FLOAT_EQ(s().yinyue, 0.7f);
  // The pairs are crossed against their names: yinxiao with slider 54 drives "Music" on mix, and
  // yinyue with slider 55 drives "SFX" on sfx. The music source follows the second pair, so it is
  // heard at 0.7 and, after the drags, at 0.1 while "Music" reads 0.9.
  EXPECT_FLOAT_EQ(*m().mix->get_float("Music"), 0.3f);
  EXPECT_FLOAT_EQ(*m().sfx->get_float("SFX"), 0.7f);
  engine::audio_source& music = *m().AudioSource_1;
  EXPECT_FLOAT_EQ(music.audible_level(), 0.7f) << "the music plays at what the slider shows";

  engine::pointer_drag(slider(54).object(), 0.9f);
  engine::pointer_drag(slider(55).object(), 0.1f);
  frames(1);
  EXPECT_FLOAT_EQ(s().yinxiao, 0.9f);
  EXPECT_FLOAT_EQ(s().yinyue, 0.1f);
  EXPECT_FLOAT_EQ(*m().mix->get_float("Music"), 0.9f);
  EXPECT_FLOAT_EQ(music.audible_level(), 0.1f);
  // The stored copy still has 1.0, so the new volumes live only in the settings in memory.
  EXPECT_EQ(saved_settings().yinxiao, 1.0f) << "the sliders never save";

  tap("mianban/shezhi/guanbi");
  engine::pointer_drag(slider(54).object(), 0.5f);  // hidden: nobody reads it
  frames(1);
  EXPECT_FLOAT_EQ(s().yinxiao, 0.9f);
}

TEST_F(BattleUi, OlderLevelButtonsLoadGuankaScenesOnce) {
  for (int n : {5, 11}) {
    std::string name = "guanka" + std::to_string(n);
    // The scene builder runs after this loop has ended, so it has to hold its own copy of the
    // name.
    w().register_scene(name, [name](engine::world& w) { w.create_object(name + "_marker"); });
  }
  s().guanka_int = 10;
  bui().nandu_xze(true);
  tap("guanka_mianban/xiayiguan");
  tap("guanka_mianban/xiayiguan");
  tap("guanka_mianban/queding");
  // The next button was tapped twice but the level goes from 10 to 11 only, so the second tap must
  // not count again.
  EXPECT_EQ(s().guanka_int, 11);
  EXPECT_FALSE(bui().gezi_at(18)->active_self());
  frames(2);
  EXPECT_EQ(w().scene_name(), "guanka11");
  EXPECT_FALSE(ui_kongzhi::jing) << "the battle interface ends with its scene";
}

TEST_F(BattleUi, StarsAndSmallHelpers) {
  struct row {
    int value, stars;
  };
  // One star from 1, two from 6, three from 10. The rows sit on both sides of the steps at 6 and
  // 10.
  for (row r : {row{0, 0}, row{1, 1}, row{5, 1}, row{6, 2}, row{9, 2}, row{10, 3}})
    EXPECT_EQ(ui_kongzhi::star_geshu_num(r.value), r.stars) << r.value;
  bui().star_geshu(2);
  // star counts from 0, so two stars means that entry 1 is on and entry 2 is off.
  EXPECT_TRUE(bui().star[1]->active_self());
  EXPECT_FALSE(bui().star[2]->active_self());

  // The first list is what to choose from, the second what is used up. With nothing left the
  // result is empty, where drawing until a free number comes would never end.
  EXPECT_EQ(ui_kongzhi::suijishu_buchongfu({1, 2, 3}, {1, 2, 3}), std::nullopt);
  EXPECT_EQ(ui_kongzhi::suijishu_buchongfu({}, {}), std::nullopt);
  rng().push_int(0);
  rng().push_int(2);
  // Index 0 is 4, which is used up, so a second number is drawn, and index 2 gives 6. The index
  // counts in the full list: in a list without the 4, index 0 would have given 5.
  EXPECT_EQ(ui_kongzhi::suijishu_buchongfu({4, 5, 6}, {4}), 6);
  // No number is queued here, so the pairs are random and only their limits are checked: 1 <= y <=
  // x <= 3.
  for (int i = 0; i < 20; ++i) {
    auto [x, y] = ui_kongzhi::v2int();
    EXPECT_GE(x, y);
    EXPECT_GE(y, 1);
    EXPECT_LE(x, 3);
  }
}

TEST_F(BattleUi, BuildingRewardConfirmRecordsBothStringsAndRestoresTheSpeed) {
  // The confirm button writes to the run record of the current level, so level 1 has to be set up
  // first.
  level_controller(1);
  bui().rouge_leixing = 1;
  bui().jiasu1 = 2.0f;
  bui().gezi_at(41)->set_active(true);
  // The clock is stopped by hand, as nothing here opened the reward in the usual way. Confirming
  // has to set it to jiasu1, here 2, and not simply to 1.
  w().set_time_scale(0.0f);
  tap("jianzhu_jiangli/queding");
  cundang& run = *m().guanka_cundang[1];
  EXPECT_EQ(run.npc_rouge_fangzishuju, std::vector<std::string>{"5#1"}) << "the shipped strings, crossed by the kind";
  EXPECT_EQ(run.guai_rouge_fanzishuju, std::vector<std::string>{"2#1"});
  EXPECT_FALSE(bui().gezi_at(41)->active_self());
  EXPECT_FLOAT_EQ(w().time_scale(), 2.0f);
  EXPECT_EQ(shown_panels(), (std::vector<int>{0, 6}));
}

}  // namespace

namespace {

// The piece template of a type: building pieces first, then item pieces,
// else the first building piece.
TEST_F(BattleUi, PieceTemplateOfATypeLooksAtBuildingsThenItems) {
  // Gives -1 when there is no template, so a null result fails the comparison instead of being
  // dereferenced.
  auto type_of = [](engine::game_object* o) { return o ? o->get_component<beibao_gezi>()->zhuangbei_leixing : -1; };
  EXPECT_EQ(type_of(bui().gezi_ui_jianzhu_leixing(5)), 5);
  EXPECT_EQ(type_of(bui().gezi_ui_jianzhu_leixing(86)), 86) << "an item piece";
  // 999 is in neither list, so the result is the first building piece, of type 2, and not null.
  EXPECT_EQ(type_of(bui().gezi_ui_jianzhu_leixing(999)), 2) << "none of that type: the first building piece";
}

}  // namespace
