// The control switch in a shipped level: the hero takes control of a pet it
// captured, the pet's three skill buttons act behind their cooldowns, and
// control comes back by the switch or when the pet falls.
#include <gtest/gtest.h>

#include "interface/anniu_shuxing.hpp"
#include "interface/input_shuxing.hpp"
#include "interface/ui_kongzhi.hpp"
#include "level_fixture.hpp"

namespace {

using engine::vec3;

class ControlSwitch : public testing_support::level_test {
protected:
  ui_kongzhi& battle() { return *ui_kongzhi::jing; }
  engine::game_object& button(std::size_t i) { return battle().anniu_at(i)->object(); }
  void press(std::size_t i) { engine::pointer_click(button(i)); }
  bool skills_shown() { return battle().gezi_at(60)->active_in_hierarchy(); }
  std::string prompt() {
    auto* t = battle().gezi_at(53)->get_component_in_children<engine::text_widget>(true);
    return t ? t->text : "";
  }
  std::string row(int r) { return m().fanyi_peibiao_str.cell(static_cast<std::size_t>(r), 0); }

  // A grunt the room makes, captured the way a capture ends.
  guaishuxing& captured_grunt(guaishuxing& h, shengcheng_guai& r) {
    guaishuxing& g = *r.guai_yuzhiti(h.object().position() + vec3(3.0f, 0.0f, 0.0f), m().xunzhao_guai(50))
                          ->get_component<guaishuxing>();
    frames(2);
    h.dangqian_shoufu = &g;
    h.chongwu_xiaojingling();
    frames(2);
    return g;
  }
};

TEST_F(ControlSwitch, ThePetTakenActsByItsSkillButtonsUntilControlGoesBack) {
  changjing_kaishi* level = play_level_1();
  ASSERT_NE(level, nullptr);
  shengcheng_guai* room = task_room(*level);
  ASSERT_NE(room, nullptr);
  guaishuxing& h = *m().player;
  h.yuanshi_shengmingzhi = h.dangqian_shengmingzhi = 1e9f;
  enter(h, *room);
  seconds(6.0f);  // past the switch's first cooldown
  ASSERT_TRUE(button(0).active_in_hierarchy());
  ASSERT_FALSE(skills_shown());

  press(0);
  EXPECT_EQ(prompt(), row(188)) << "no pet to take";
  EXPECT_FALSE(skills_shown());

  guaishuxing& pet = captured_grunt(h, *room);
  ASSERT_EQ(pet.guai_npc_shuxing, 2);
  pet.yuanshi_shengmingzhi = pet.dangqian_shengmingzhi = 1e6f;
  press(0);
  ASSERT_TRUE(skills_shown());
  EXPECT_EQ(input_shuxing::jing->gshuxing_jianglin.get(), &pet);
  EXPECT_FALSE(button(0).active_in_hierarchy());
  EXPECT_TRUE(button(1).active_in_hierarchy());
  // the skill buttons' clocks start as they first show
  frames(1);
  press(5);
  EXPECT_EQ(prompt(), row(189));
  seconds(15.1f);

  // sprint: the pet runs faster; a second press at once is refused
  const float pace = pet.yidong_sudu_baifenbi;
  press(5);
  frames(2);
  EXPECT_GT(pet.yidong_sudu_baifenbi, pace);
  press(5);
  EXPECT_EQ(prompt(), row(189)) << "still cooling down";
  // the grunt's race skill is a battle cry: it hits harder
  const float blow = pet.dangqian_shanghai;
  press(6);
  frames(2);
  EXPECT_GT(pet.dangqian_shanghai, blow);
  // its class skill makes it big for a while, with longer reach
  const float size = pet.object().local_scale().x, reach = pet.gongji_jinzhan_fanwei_max;
  press(7);
  seconds(1.5f);
  EXPECT_GT(pet.object().local_scale().x, size * 1.5f);
  EXPECT_GT(pet.gongji_jinzhan_fanwei_max, reach);

  // the switch gives control back
  seconds(5.0f);
  press(1);
  EXPECT_FALSE(skills_shown());
  EXPECT_FALSE(input_shuxing::jing->gshuxing_jianglin);
  EXPECT_TRUE(button(0).active_in_hierarchy());

  // and a controlled pet that falls hands it back too
  seconds(5.1f);
  press(0);
  ASSERT_TRUE(skills_shown());
  pet.beida(1e7f, nullptr, vec3(0.0f), 5);
  frames(2);
  EXPECT_FALSE(skills_shown());
  EXPECT_FALSE(input_shuxing::jing->gshuxing_jianglin);
}

}  // namespace
