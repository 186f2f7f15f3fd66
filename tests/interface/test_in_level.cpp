// What the player sees and hears in a shipped level started from the menu:
// the room task during a fight and at its result, the battle music slider,
// the debug key that re-creates the hero, a revive, and what the reward
// cards can reach.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio.hpp"
#include "engine/camera.hpp"
#include "interface/beibao_gezi.hpp"
#include "interface/jianzhu_gezi.hpp"
#include "interface/ui_kongzhi.hpp"
#include "level_fixture.hpp"
#include "runs/xunlu.hpp"
#include "units/buff_shuju.hpp"
#include "units/jineng_lie.hpp"

namespace {

// Each test presses its way from the menu into level 1 and waits until the level and its hero
// exist, then acts on a room, a slider or a key and steps frames so the change can take effect.
// Rooms and the hero come from the running level, while the task line and result panels are read
// from numbered slots of the main interface. Starting the level has to come first, since the
// battle interface, the music and the current room are used straight after it.
class InLevel : public testing_support::level_test {
protected:
  engine::text_widget* task_line() {
    engine::game_object* holder = ui().gezi_at(69);
    if (!holder || holder->child_count() == 0) return nullptr;
    // Takes the last child as the current line. A missing or empty holder gives null, so callers
    // assert before using it.
    return holder->child(holder->child_count() - 1)->get_component<engine::text_widget>();
  }
};

TEST_F(InLevel, TheRoomTaskIsShownThroughTheFightAndTheTimedTaskShowsMetOnTheResult) {
  changjing_kaishi* level = play_level_1();
  ASSERT_NE(level, nullptr);
  shengcheng_guai* room = task_room(*level);
  ASSERT_NE(room, nullptr);
  guaishuxing& h = *m().player;
  h.yuanshi_shengmingzhi = h.dangqian_shengmingzhi = 1e9f;  // the waves fight back
  // Queued before enter, because the sealing inside it makes the draw. The check on dangqian_renwu
  // shows that the value reached that draw and no other.
  rng().push_int(5);  // the task drawn at sealing: clear the room within 90 s
  enter(h, *room);
  // The room's state goes from 0 before entry to 1 while fighting and 2 once cleared; clear_waves
  // does nothing unless it is 1.
  ASSERT_EQ(room->wancheng_bool, 1);
  ASSERT_EQ(room->dangqian_renwu, 5);

  frames(2);
  engine::text_widget* line = task_line();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text, m().fanyi_peibiao_str.cell(11, 0) + "--" + m().fanyi_peibiao_str.cell(11, 1));
  EXPECT_TRUE(line->object().active_in_hierarchy()) << "in sight during the fight";
  EXPECT_EQ(line->color, m().yanse[7]) << "not met yet";

  // At most four waves of 2.6 s each take about 10.5 s, well inside the 90 s, so the task must
  // count as met.
  clear_waves(*room);
  ASSERT_EQ(room->wancheng_bool, 2);
  EXPECT_TRUE(ui().gezi_at(9)->child(6)->active_self()) << "the task result";
  EXPECT_TRUE(ui().gezi_at(71)->active_self()) << "met: a reward card";
  // The same widget must carry over to the result; the pointer is compared before it is used
  // again, as a rebuilt line would leave it dangling.
  ASSERT_EQ(task_line(), line);
  EXPECT_TRUE(line->object().active_in_hierarchy()) << "in sight on the result";
  EXPECT_EQ(line->color, m().yanse[8]) << "met at the clearing";
}

// Three captures cannot start once the hero has three pets (the level allows
// five, the dead included), and two mutations cannot be taken mid-fight: such
// tasks are drawn again.
TEST_F(InLevel, ARoomNeverSetsATaskItsFightCannotMeet) {
  changjing_kaishi* level = play_level_1();
  ASSERT_NE(level, nullptr);
  shengcheng_guai* room = task_room(*level);
  ASSERT_NE(room, nullptr);
  guaishuxing& h = *m().player;
  h.yuanshi_shengmingzhi = h.dangqian_shengmingzhi = 1e9f;
  for (int i = 0; i < 3; ++i) h.chongwu_game.emplace_back(&w().create_object("pet"));
  ASSERT_TRUE(level->ints_tubian.empty());
  rng().push_int(0);  // capture three
  rng().push_int(3);  // two mutations
  rng().push_int(6);  // an ally's kill
  enter(h, *room);
  ASSERT_EQ(room->wancheng_bool, 1);
  EXPECT_EQ(room->dangqian_renwu, 6);
  frames(2);
  engine::text_widget* line = task_line();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text, m().fanyi_peibiao_str.cell(12, 0) + "--" + m().fanyi_peibiao_str.cell(12, 1));
}

// Music set to 0.5 in the main settings plays at 0.5 in a level, with the
// battle settings open and untouched too; each slider, from either screen,
// shows what plays.
TEST_F(InLevel, TheMusicPlaysAtTheVolumeEitherSliderShows) {
  using testing_support::screens;
  auto slider_at = [](engine::game_object* bar) { return bar->get_component_in_children<engine::slider>(true); };
  press(testing_support::home + "biaoqian/anniu_shezhi");
  engine::slider& main_music = *slider_at(ui().gezi_at(44));
  engine::pointer_drag(main_music.object(), 0.5f);
  press(screens + "shezhi/guanbi");
  ASSERT_NE(play_level_1(), nullptr);
  engine::audio_source* music = m().AudioSource_1.get();
  ASSERT_NE(music, nullptr);
  ASSERT_TRUE(music->is_playing());
  EXPECT_FLOAT_EQ(music->audible_level(), 0.5f);

  ASSERT_TRUE(ui_kongzhi::jing);
  ui_kongzhi& battle = *ui_kongzhi::jing;
  engine::pointer_click(*battle.object().find_child("canvas")->find_child("mianban")->find_child("hud")->find_child("shezhi"));
  frames(2);
  engine::slider& battle_music = *slider_at(battle.gezi_at(55));
  EXPECT_FLOAT_EQ(battle_music.value(), 0.5f);
  EXPECT_FLOAT_EQ(music->audible_level(), 0.5f) << "opening the panel changes nothing heard";
  for (float v : {1.0f, 0.25f}) {
    engine::pointer_drag(battle_music.object(), v);
    frames(1);
    EXPECT_FLOAT_EQ(music->audible_level(), v) << "the battle slider at " << v;
  }

  // the main settings, opened from the level's pause, show the volume the battle slider set
  press(screens + "guanka/zhandou/hud/zanting");
  press(screens + "zanting/shezhi");
  EXPECT_FLOAT_EQ(main_music.value(), 0.25f);
  engine::pointer_drag(main_music.object(), 0.0f);
  EXPECT_FLOAT_EQ(music->audible_level(), 0.0f) << "silent, still playing";
  EXPECT_TRUE(music->is_playing());
}

TEST_F(InLevel, KeyIRecreatesTheHeroAtTheCurrentRoomsCentre) {
  changjing_kaishi* level = play_level_1();
  ASSERT_NE(level, nullptr);
  shengcheng_guai* room = level->dangqian_shengcheng.get();
  ASSERT_TRUE(room && room->bounds_box);
  // A ref, not a plain pointer, so that it can be tested after the old hero is destroyed.
  engine::ref<guaishuxing> old = m().player;
  old->object().set_position(old->object().position() + engine::vec3(6.0f, 0.0f, 5.0f));

  w().input().press("I");
  frames(1);
  guaishuxing* fresh = m().player.get();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, old.get());
  EXPECT_FALSE(old) << "the old hero is gone";
  EXPECT_EQ(fresh->guai_leixing, s().juese_leixing);
  const engine::vec3 centre = room->bounds_box->bounds().center;
  const engine::vec3 at = fresh->object().position();
  EXPECT_FLOAT_EQ(at.x, centre.x);
  EXPECT_FLOAT_EQ(at.z, centre.z);
  EXPECT_NEAR(at.y, 2.0f, 0.05f) << "height 0, created 2 higher";
  // The camera must be handed over to the new hero, or it would go on following an object that is
  // gone.
  EXPECT_EQ(xunlu::jing->cine->follow.get(), &fresh->object());
}

// Tidying the item grid from the skill tree keeps the player's pieces in the
// new grid, and the build menu still offers what they unlock.
TEST_F(InLevel, RebuildingTheItemGridKeepsThePiecesAndWhatTheyUnlock) {
  ASSERT_NE(play_level_1(), nullptr);
  ui_kongzhi& battle = *ui_kongzhi::jing;
  engine::game_object* canvas = battle.object().find_child("canvas");
  auto tap = [&](const std::string& path) {
    engine::game_object* o = walk(canvas, path);
    ASSERT_NE(o, nullptr) << path;
    engine::pointer_click(*o);
  };
  auto pieces = [&] {
    std::vector<int> types;
    for (beibao_gezi* p : battle.funeng_daoju_qun()) types.push_back(p->zhuangbei_leixing);
    return types;
  };
  auto unlocked_cells = [&] {
    tap("mianban/hud/jianzao");
    seconds(0.5f);  // the menu fills after a moment
    std::vector<int> open;
    for (engine::game_object* c : battle.gezi_at(8)->children())
      if (auto* cell = c->get_component<jianzhu_gezi>(); cell && cell->jiesuo) open.push_back(cell->zhuangbei_leixing);
    tap("mianban/jianzao/guanbi");
    return open;
  };
  const std::vector<int> start = pieces();
  ASSERT_EQ(start.size(), 6u) << "the starting backpack";
  const std::vector<int> unlocked = unlocked_cells();
  ASSERT_FALSE(unlocked.empty());

  tap("mianban/hud/jinengshu");
  tap("mianban/jinengshu/beibao/zhengli_wupin");
  frames(2);
  EXPECT_EQ(battle.funeng_gezi.size(), 258u);
  EXPECT_EQ(pieces(), start);
  for (beibao_gezi* p : battle.funeng_daoju_qun()) {
    ASSERT_EQ(p->paixu.size(), 1u);
    beibao_xiaogezi* cell = p->paixu[0].get();
    ASSERT_NE(cell, nullptr) << "a cell of the new grid";
    EXPECT_EQ(cell->dangqian_beibaogezi.get(), p);
    EXPECT_EQ(cell->weiyi, std::to_string(p->zhuangbei_leixing));
  }
  tap("mianban/jinengshu/guanbi");
  EXPECT_EQ(unlocked_cells(), unlocked);
}

// A knock-back on the fallen hero knocks it down for 100 s (a dead unit's
// length); the revived hero must get up, not lie there unable to fight.
TEST_F(InLevel, ARevivedHeroIsNotLeftKnockedDownByAHitOnItsBody) {
  ASSERT_NE(play_level_1(), nullptr);
  s().fuhuo_cishu = 1;
  guaishuxing* h = m().player.get();
  ASSERT_TRUE(h && h->rig && h->ai);
  h->beida(h->dangqian_shengmingzhi + 10.0f, nullptr, h->object().position(), 0, false);
  ASSERT_TRUE(h->siwang_bool);
  m().tuitui_ta(h->rig.get(), 1756.0f, engine::vec3(1.0f, 0.0f, 0.0f));
  ASSERT_TRUE(h->tuituita_bool);
  for (int i = 0; i < 600 && w().time_scale() > 0.0f; ++i) frames(1);  // the death clip, then the defeat screen
  press(testing_support::screens + "shibai/manxue");
  ASSERT_EQ(m().player.get(), h);
  ASSERT_FALSE(h->siwang_bool);
  seconds(1.0f);
  EXPECT_FALSE(h->tuituita_bool);
  EXPECT_TRUE(h->ai->can_move);
}

// A card whose category puts it in a combo step's slot past the hero's last
// combo step is never read: taking it does nothing.
TEST_F(InLevel, EveryRewardCardJoinsATriggerSlotTheHeroUses) {
  ASSERT_NE(play_level_1(), nullptr);
  guaishuxing* h = m().player.get();
  ASSERT_TRUE(h);
  const int steps = static_cast<int>(h->donghua_attack_pounce.size());
  ASSERT_GE(steps, 1);
  const std::vector<int> pool = ui().ints__();
  ASSERT_FALSE(pool.empty());
  std::vector<int> unused;
  for (int row : std::set<int>(pool.begin(), pool.end())) {
    const int slot = reward_slot(m().buff_fuzhi_num(row, engine::vec3(0.0f))->lie(jineng_lie::reward_category));
    const bool fired_or_at_once = slot >= 6 && slot <= 10;  // crit, low health, stunned, roll end, at once
    if (!fired_or_at_once && !(slot >= 0 && slot < steps)) unused.push_back(row);
  }
  EXPECT_EQ(unused, std::vector<int>{}) << "the hero has " << steps << " combo steps";
}

// The defeat screen stops the clock; pausing and resuming, or slowing down,
// from the HUD must not run the game on under it.
TEST_F(InLevel, PauseResumeAndSlowMotionLeaveTheDefeatScreensClockStopped) {
  ASSERT_NE(play_level_1(), nullptr);
  guaishuxing* h = m().player.get();
  ASSERT_TRUE(h);
  h->beida(h->dangqian_shengmingzhi + 10.0f, nullptr, h->object().position(), 0, false);
  for (int i = 0; i < 600 && w().time_scale() > 0.0f; ++i) frames(1);
  ASSERT_FLOAT_EQ(w().time_scale(), 0.0f);
  const std::string hud = "canvas/mianban/hud/";
  auto tap = [&](const std::string& path) {
    engine::game_object* o = walk(&ui_kongzhi::jing->object(), path);
    ASSERT_NE(o, nullptr) << path;
    engine::pointer_click(*o);
  };
  const float t = w().time();
  tap(hud + "zanting");
  tap("canvas/mianban/zanting/jixu");
  tap(hud + "huanman");
  seconds(1.0f);
  EXPECT_FLOAT_EQ(w().time_scale(), 0.0f);
  EXPECT_FLOAT_EQ(w().time(), t) << "game time stood still";
}

}  // namespace
