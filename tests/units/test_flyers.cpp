// Flying monsters in the real first level: whatever a hero swings or shoots
// must reach them, and they stay where it flies.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "level_fight.hpp"
#include "runs/changjing_kaishi.hpp"

namespace {

using engine::vec3;

constexpr int grunt_row = 50, bat_row = 54, wisp_row = 55;

class Flyers : public testing_support::level_fight {
protected:
  // The level played with hero `row`, owned and chosen as the hero page leaves it.
  guaishuxing& start_as(int row) {
    auto& s = *m().shezhi_cundang;
    const auto slot = static_cast<std::size_t>(row - 9);
    if (s.juese_str.size() <= slot) s.juese_str.resize(slot + 1);
    s.juese_str[slot] = std::to_string(slot) + "#1";
    s.juese_leixing = row;
    return start();
  }
  // Presses attack as the bot does, for `secs`.
  void attack_for(float secs) {
    for (int f = 0; f < static_cast<int>(secs * 60.0f); ++f) {
      if (f % 12 == 0) w().input().press("J");
      frames(1);
    }
  }
};

class EveryHero : public Flyers, public ::testing::WithParamInterface<int> {};

TEST_P(EveryHero, attacks_hurt_a_grunt_a_bat_and_a_wisp_in_front_of_it) {
  const int row = GetParam();
  guaishuxing& h = start_as(row);
  ASSERT_EQ(h.guai_leixing, row);
  frames(2);
  for (int kind : {grunt_row, bat_row, wisp_row}) {
    // straight ahead, within every hero's reach
    guaishuxing& g = monster(kind, vec3(0.0f, 0.0f, 2.0f), 180.0f);
    frames(2);
    const float full = g.dangqian_shengmingzhi;
    h.mubiao_tra = g.col;  // the target the hero's search settles on
    attack_for(4.0f);
    EXPECT_LT(g.dangqian_shengmingzhi, full) << "hero row " << row << " never hurt monster row " << kind;
    w().destroy(&g.object());
    frames(1);
  }
}

// the guardian (11) is left out: a press starts no swing of its in this fixture
INSTANTIATE_TEST_SUITE_P(Flyers, EveryHero, ::testing::Values(9, 10, 12, 13, 14, 15, 16));

TEST_F(Flyers, a_wisp_shooting_at_the_hero_stays_down_where_the_hero_s_shots_fly) {
  guaishuxing& h = start();
  guaishuxing& wisp = monster(wisp_row, vec3(0.0f, 0.0f, 2.5f), 180.0f);
  frames(2);
  // its own attacks now: the aim lock tilts it towards the hero's centre
  wisp.gongji_sudu_jiance0 = w().time() - 100.0f;
  wisp.mubiao_tra = h.col;
  float highest = 0.0f;
  bool aimed = false;
  for (int f = 0; f < 20 * 60; ++f) {
    frames(1);
    aimed = aimed || wisp.yuancheng_kaishi;
    highest = std::max(highest, wisp.object().position().y);
  }
  ASSERT_TRUE(aimed) << "the wisp never took aim";
  EXPECT_LT(highest, 0.3f) << "the wisp drifted up, out of the hero's reach";
}

}  // namespace
