// Every screen that stops the clock or waits for the player, in a shipped
// level started from the menu, with every control that can be pressed over
// it: what was shown and the clock come back as they were, and the screen
// still leads on through the level.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "interface/ui_kongzhi.hpp"
#include "level_fixture.hpp"
#include "runs/chuansongmen_shuxing.hpp"
#include "runs/shengcheng_guai.hpp"

namespace {

using testing_support::screens;
const std::string panels = screens + "guanka/zhandou/";

class ScreenControls : public testing_support::level_test {
protected:
  ui_kongzhi& bui() { return *ui_kongzhi::jing; }
  // A control of the battle interface by its path below its canvas.
  void tap(const std::string& path) {
    engine::game_object* o = walk(bui().object().find_child("canvas"), path);
    ASSERT_NE(o, nullptr) << path;
    engine::pointer_click(*o);
  }
  // Which screens and panels are on: the main screens, the battle panels of
  // the level screen and the battle interface's panels.
  std::vector<bool> shown_now() {
    std::vector<bool> out;
    for (engine::game_object* c : {ui().gezi_at(8), ui().gezi_at(9), bui().gezi_at(5)})
      for (engine::game_object* child : c->children()) out.push_back(child->active_self());
    return out;
  }
  std::string speed_label() { return bui().Textgui[58]->text; }
  static std::string label_of(float speed) { return "x" + std::to_string(static_cast<int>(speed)); }
  bool battle_panel(int n) { return ui().gezi_at(9)->child(static_cast<std::size_t>(n))->active_self(); }
  bool own_panel(int n) { return bui().gezi_at(5)->child(static_cast<std::size_t>(n))->active_self(); }

  shengcheng_guai* final_room(changjing_kaishi& level) {
    for (auto& ref : level.shengcheng_guai)
      if (shengcheng_guai* r = ref.get(); r && r->fangjian_leixing > 0 && r->fangjian_tubian_leixing == 2) return r;
    return nullptr;
  }
  chuansongmen_shuxing* portal(changjing_kaishi& level) {
    for (auto& ref : level.shengcheng_guai)
      if (shengcheng_guai* r = ref.get())
        if (auto* p = r->object().get_component_in_children<chuansongmen_shuxing>(true)) return p;
    return nullptr;
  }
};

TEST_F(ScreenControls, EveryControlOverEveryScreenLeavesItAndItsClockAsTheyWere) {
  changjing_kaishi* level = play_level_1();
  ASSERT_NE(level, nullptr);
  ASSERT_TRUE(ui_kongzhi::jing);
  guaishuxing* h = m().player.get();
  ASSERT_TRUE(h);
  h->yuanshi_shengmingzhi = h->dangqian_shengmingzhi = 1e9f;  // the waves fight back
  s().zuanshi = 50;
  s().fuhuo_cishu = 3;
  tap("mianban/hud/jiasu");
  ASSERT_FLOAT_EQ(w().time_scale(), 2.0f) << "the player paid for x2";

  struct control {
    const char* name;
    std::function<void()> press;
  };
  const std::vector<control> controls = {
      {"slow motion", [&] { tap("mianban/hud/huanman"); }},
      {"level pause, resume", [&] { press(panels + "hud/zanting"); press(screens + "zanting/jixu"); }},
      {"battle pause, resume", [&] { tap("mianban/hud/zanting"); tap("mianban/zanting/jixu"); }},
      {"map, close", [&] { press(panels + "hud/ditu"); press(panels + "ditu/guanbi"); }},
      {"speed", [&] { tap("mianban/hud/jiasu"); }},
      {"slow motion, speed", [&] { tap("mianban/hud/huanman"); tap("mianban/hud/jiasu"); }},
  };

  struct screen {
    const char* name;
    bool stops_clock;
    std::function<void()> open;
    std::function<bool()> up;
    std::function<void()> go_on;  // the screen's own way on; checks where it led
  };
  // a running clock after a way on is the chosen speed, as its label says
  auto at_chosen_speed = [&] {
    EXPECT_FLOAT_EQ(w().time_scale(), bui().jiasu1);
    EXPECT_EQ(speed_label(), label_of(bui().jiasu1));
  };
  const std::vector<screen> table = {
      {"settings", false, [&] { tap("mianban/hud/shezhi"); }, [&] { return own_panel(7); },
       [&] {
         tap("mianban/shezhi/guanbi");
         EXPECT_FALSE(own_panel(7));
       }},
      {"skill tree", false, [&] { tap("mianban/hud/jinengshu"); }, [&] { return own_panel(5); },
       [&] {
         tap("mianban/jinengshu/guanbi");
         EXPECT_FALSE(own_panel(5));
       }},
      {"build menu", false, [&] { tap("mianban/hud/jianzao"); }, [&] { return own_panel(3); },
       [&] {
         tap("mianban/jianzao/guanbi");
         EXPECT_FALSE(own_panel(3));
       }},
      {"task result", true,
       [&] {
         shengcheng_guai* room = task_room(*level);
         ASSERT_NE(room, nullptr);
         enter(*m().player, *room);
         clear_waves(*room);
       },
       [&] { return battle_panel(6); },
       [&] {
         press(panels + "renwu/guding_ka");
         EXPECT_FALSE(battle_panel(6));
         at_chosen_speed();
       }},
      {"mutation choice", true, [&] { level->tubian_shengcheng(); }, [&] { return battle_panel(3); },
       [&] {
         press(panels + "tubian/queding");
         EXPECT_FALSE(battle_panel(3));
         at_chosen_speed();
       }},
      {"defeat", true,
       [&] {
         guaishuxing* hero = m().player.get();
         hero->beida(hero->dangqian_shengmingzhi + 10.0f, nullptr, hero->object().position(), 0, false);
         for (int i = 0; i < 600 && !screen_shown(6); ++i) frames(1);  // the death clip first
       },
       [&] { return screen_shown(6); },
       [&] {
         press(screens + "shibai/manxue");
         EXPECT_FALSE(screen_shown(6));
         ASSERT_TRUE(m().player);
         EXPECT_FALSE(m().player->siwang_bool) << "revived";
         EXPECT_EQ(s().fuhuo_cishu, 2);
         at_chosen_speed();
       }},
      // the last room's clearing offers the cards and opens the exit portal
      {"card choice", true,
       [&] {
         shengcheng_guai* room = final_room(*level);
         ASSERT_NE(room, nullptr);
         enter(*m().player, *room);
         clear_waves(*room);
       },
       [&] { return battle_panel(2); },
       [&] {
         const std::size_t taken = m().dangqian_cundang()->rouge_ins.size();
         press(panels + "jiangli/ka0");
         EXPECT_FALSE(battle_panel(2));
         EXPECT_EQ(m().dangqian_cundang()->rouge_ins.size(), taken + 1) << "the card was taken";
         at_chosen_speed();
       }},
      {"victory", true,
       [&] {
         chuansongmen_shuxing* p = portal(*level);
         ASSERT_NE(p, nullptr);
         guaishuxing* hero = m().player.get();
         ASSERT_TRUE(hero);
         ASSERT_GT(w().time_scale(), 1.0f) << "the portal is reached at a paid speed";
         hero->object().set_position(p->object().position());
         if (hero->rig) hero->rig->velocity = engine::vec3(0.0f);
         for (int i = 0; i < 30 && !screen_shown(7); ++i) frames(1);
       },
       [&] { return screen_shown(7); },
       [&] {
         const int coins = s().jinbi_shuliang;
         press(screens + "shengli/lingqu");
         EXPECT_EQ(s().jinbi_shuliang, coins + 100) << "the reward is paid";
         EXPECT_EQ(s().guanka_int, 2) << "on to the next level";
       }},
  };

  for (const screen& sc : table) {
    SCOPED_TRACE(sc.name);
    sc.open();
    ASSERT_TRUE(sc.up()) << "the screen opens";
    if (sc.stops_clock) {
      ASSERT_FLOAT_EQ(w().time_scale(), 0.0f);
    }
    for (const control& c : controls) {
      SCOPED_TRACE(c.name);
      const std::vector<bool> before = shown_now();
      const float clock = w().time_scale();
      const float speed = bui().jiasu1;
      const double game_time = w().time_precise();
      c.press();
      frames(2);
      EXPECT_EQ(shown_now(), before) << "what was shown is shown again";
      EXPECT_EQ(speed_label(), label_of(bui().jiasu1)) << "the label says the chosen speed";
      if (sc.stops_clock) {
        EXPECT_FLOAT_EQ(w().time_scale(), 0.0f);
        EXPECT_EQ(w().time_precise(), game_time) << "nothing ran under the screen";
        EXPECT_FLOAT_EQ(bui().jiasu1, speed);
      } else if (std::string(c.name).ends_with("speed")) {
        EXPECT_FLOAT_EQ(bui().jiasu1, speed >= 4.0f ? 1.0f : speed + 1.0f) << "one step, from any running clock";
        EXPECT_FLOAT_EQ(w().time_scale(), bui().jiasu1);
      } else if (std::string(c.name) == "slow motion") {
        EXPECT_FLOAT_EQ(w().time_scale(), 0.2f);
      } else if (std::string(c.name) == "battle pause, resume") {
        EXPECT_FLOAT_EQ(w().time_scale(), bui().jiasu1) << "its resume is also the way out of slow motion";
      } else {
        EXPECT_FLOAT_EQ(w().time_scale(), clock);
      }
    }
    ASSERT_TRUE(sc.up()) << "still there after every control";
    sc.go_on();
    if (HasFatalFailure()) return;
  }
}

// The boss intro ends on a clock of real time, also while the player holds
// the pause: the pause stays up, and resuming starts the fight at the chosen
// speed without the intro's screen.
TEST_F(ScreenControls, ABossIntroEndingUnderThePauseLeavesThePauseUp) {
  ASSERT_NE(play_level_1(), nullptr);
  m().shouji_pc = 2;
  tap("mianban/hud/jiasu");
  ASSERT_FLOAT_EQ(w().time_scale(), 2.0f);
  ui().shop_boss();
  ASSERT_TRUE(screen_shown(8));
  press(panels + "hud/zanting");
  for (int i = 0; i < 150; ++i) frames(1);  // 2.5 s of real time
  EXPECT_TRUE(screen_shown(4)) << "still paused";
  EXPECT_FALSE(screen_shown(8)) << "the intro is over";
  EXPECT_FLOAT_EQ(w().time_scale(), 0.0f);
  press(screens + "zanting/jixu");
  EXPECT_FALSE(screen_shown(4));
  EXPECT_FLOAT_EQ(w().time_scale(), 2.0f);
}

// Both pauses at once: each resume gives back only what its own pause took.
TEST_F(ScreenControls, TheTwoPausesResumeInTheOrderTheyWereTaken) {
  ASSERT_NE(play_level_1(), nullptr);
  tap("mianban/hud/zanting");
  press(panels + "hud/zanting");
  tap("mianban/zanting/jixu");
  EXPECT_FLOAT_EQ(w().time_scale(), 0.0f) << "the level's pause still holds the clock";
  EXPECT_TRUE(own_panel(10));
  press(screens + "zanting/jixu");
  EXPECT_FLOAT_EQ(w().time_scale(), 0.0f) << "back under the battle pause";
  tap("mianban/zanting/jixu");
  EXPECT_FLOAT_EQ(w().time_scale(), 1.0f);
  EXPECT_FALSE(own_panel(10));
}

}  // namespace
