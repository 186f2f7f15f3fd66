// The barrier of mutation 4 in the real first level: it stops the hero's
// blows at the monster wearing it until it breaks, and bodies pass through it.
#include <gtest/gtest.h>

#include "runs/pingzhang_shuxing.hpp"
#include "units/level_fight.hpp"

namespace {

using engine::vec3;

class Barrier : public testing_support::level_fight {
protected:
  // A grunt the way a room makes one while mutation 4 is active, held still.
  guaishuxing& barred_grunt(guaishuxing& h, vec3 at) {
    m().changjing->tubian_sudukuangmo(4);
    shengcheng_guai& r = room(task_room, vec3(100.0f, 0.0f, 0.0f));
    settle();
    guaishuxing& g = *r.guai_yuzhiti(at, m().xunzhao_guai(50))->get_component<guaishuxing>();
    g.yuanshi_shengmingzhi = g.dangqian_shengmingzhi = 5000.0f;
    g.yidong_sudu = 0.0f;
    g.shanbi_lv = 0.0f;
    hold_fire(g);
    hero(h.object().position());
    seconds(4.5f);  // hidden for up to 4 s, then up
    return g;
  }
  pingzhang_shuxing* barrier_of(guaishuxing& g) { return g.object().get_component_in_children<pingzhang_shuxing>(true); }
};

TEST_F(Barrier, it_stops_the_heros_blows_until_it_breaks) {
  guaishuxing& h = start();
  guaishuxing& g = barred_grunt(h, vec3(0.0f, 0.0f, 2.5f));
  pingzhang_shuxing* b = barrier_of(g);
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(b->object().active_in_hierarchy());
  engine::ref<pingzhang_shuxing> shell(b);
  const float full = g.dangqian_shengmingzhi;
  float while_up = full;
  for (int f = 0; f < 60 * 10 && g.dangqian_shengmingzhi >= full - 1.0f; ++f) {
    h.mubiao_tra = g.col;
    if (f % 12 == 0) w().input().press("J");
    frames(1);
    if (shell) while_up = g.dangqian_shengmingzhi;
  }
  EXPECT_EQ(while_up, full) << "a blow got through the standing barrier";
  EXPECT_FALSE(shell) << "the barrier broke";
  EXPECT_LT(g.dangqian_shengmingzhi, full) << "once broken, blows land";
}

TEST_F(Barrier, the_hero_walks_through_it) {
  guaishuxing& h = start(vec3(-4.0f, 0.0f, 3.5f));
  guaishuxing& g = barred_grunt(h, vec3(0.0f, 0.0f, 2.5f));
  ASSERT_NE(barrier_of(g), nullptr);
  // a pass a unit to the side of the grunt: inside its shell, clear of its body
  for (int f = 0; f < 60 * 4 && h.object().position().x < 3.0f; ++f) {
    w().input().set_axis("Horizontal", 1.0f);
    w().input().set_axis("Vertical", 0.0f);
    frames(1);
  }
  EXPECT_GT(h.object().position().x, 3.0f);
}

}  // namespace
