// Reward cards taken through the card screen and attacks swung or pressed in
// the real first level: what each does to the hero or the monster in front.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "card_fight.hpp"
#include "units/guai_gongji_wuqi.hpp"

namespace {

using engine::vec3;

constexpr int grunt_row = 50;

class CardsAndSwings : public testing_support::card_fight {};

// The grunt's second swing is named for the right hand, which grunts do not
// have: it opened no hit box and struck nothing.
TEST_F(CardsAndSwings, both_of_a_grunts_swings_hurt_the_hero_in_front) {
  guaishuxing& h = start();
  guaishuxing& g = monster(grunt_row, vec3(0.0f, 0.0f, 1.3f), 180.0f);
  frames(2);
  ASSERT_EQ(g.donghua_attack.size(), 2u);
  for (int swing = 0; swing < 2; ++swing) {
    SCOPED_TRACE(g.donghua_attack[static_cast<std::size_t>(swing)].source->name);
    const float before = h.dangqian_shengmingzhi;
    rng().push_int(swing);
    g.jinzhan_gongji();
    seconds(3.5f);
    EXPECT_LT(h.dangqian_shengmingzhi, before);
  }
}

// A knock-down released a beam that was never held, which rewrote the
// monster's busy window from its clip: the swing was cut short.
TEST_F(CardsAndSwings, a_knock_down_mid_swing_leaves_the_monster_busy_for_its_swing) {
  start(vec3(0.0f, 0.0f, -6.0f));
  guaishuxing& g = monster(grunt_row, vec3(0.0f), 180.0f);
  frames(2);
  g.jinzhan_gongji();
  const float busy = g.gongji_kaishi_yanchi_time;
  ASSERT_GT(busy, 1.5f);
  seconds(0.2f);
  m().tuitui_ta(g.rig.get(), 600.0f, vec3(0.0f, 0.0f, 1.0f));
  EXPECT_FLOAT_EQ(g.gongji_kaishi_yanchi_time, busy);
  seconds(1.0f);
  EXPECT_TRUE(g.gongji_kaishi()) << "its next attack waits for the swing it was knocked out of";
}

// The bow glow waited for a sixth combo step no hero has.
class BowHeroes : public CardsAndSwings, public ::testing::WithParamInterface<int> {};

TEST_P(BowHeroes, draw_a_glowing_bow_in_their_combo) {
  guaishuxing& h = start_as(GetParam());
  ASSERT_EQ(h.guai_leixing, GetParam());
  frames(2);
  bool glowed = false;
  for (int f = 0; f < 6 * 60 && !glowed; ++f) {
    if (f % 12 == 0) w().input().press("J");
    frames(1);
    for (const auto& ref : h.wuqi_quanbu)
      if (guai_gongji_wuqi* bow = ref.get(); bow && bow->xuli && bow->xuli->active_self()) glowed = true;
  }
  EXPECT_TRUE(glowed);
}

INSTANTIATE_TEST_SUITE_P(CardsAndSwings, BowHeroes, ::testing::Values(10, 14));

// The edge cards ride every combo shot, so every clip's shots must reach a
// monster in front.
class EveryHeroCombo : public CardsAndSwings, public ::testing::WithParamInterface<int> {};

TEST_P(EveryHeroCombo, every_combo_clip_strikes_a_monster_four_ahead) {
  guaishuxing& h = start_as(GetParam());
  frames(2);
  const int clips = static_cast<int>(h.donghua_attack_pounce.size());
  ASSERT_EQ(clips, 5);
  // shots that scatter or wander are aimed afresh each time: two of each
  for (int clip = 0; clip < clips; ++clip)
    for (int shot = 0; shot < 2; ++shot) {
      guaishuxing& g = monster(grunt_row, vec3(0.0f, 0.0f, 4.0f), 180.0f);
      frames(2);
      h.mubiao_tra = g.col;  // the target the hero's search settles on
      const float full = g.dangqian_shengmingzhi;
      // the combo at this clip, the last swing over and the next one free
      h.comb_int = clip;
      h.gongji_kaishi_yanchi_time0 = w().time() - 0.5f;
      h.gongji_kaishi_yanchi_time = 0.1f;
      h.gongji_sudu_jiance0 = -100.0f;
      w().input().press("J");
      seconds(2.5f);
      EXPECT_LT(g.dangqian_shengmingzhi, full) << "clip " << clip + 1 << ", shot " << shot + 1;
      w().destroy(&g.object());
      seconds(1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(CardsAndSwings, EveryHeroCombo, ::testing::Range(9, 17));

// Edge cards joined combo slots 0, 2, 3 and 4, while a single tap after a
// pause carries slot 1: a player who taps got nothing from them.
TEST_F(CardsAndSwings, edge_cards_of_every_combo_slot_ride_a_single_tap) {
  guaishuxing& h = start();
  // burning (slot 0), crippling (slot 2) and exposing edges (slots 3 and 4)
  const int edges[] = {300, 301, 302, 308};
  for (int row : edges) take_card(row);
  guaishuxing& g = monster(grunt_row, vec3(0.0f, 0.0f, 2.0f), 180.0f);
  h.mubiao_tra = g.col;
  frames(2);
  const float full = g.dangqian_shengmingzhi;
  for (int f = 0; f < 120 && h.comb_int == 0; ++f) {  // the first press the hero takes
    w().input().press("J");
    frames(1);
  }
  ASSERT_EQ(h.comb_int, 1) << "one swing";
  seconds(1.5f);
  EXPECT_LT(g.dangqian_shengmingzhi, full) << "the tap struck";
  for (int row : edges) EXPECT_TRUE(has_record(g, row)) << "card " << row;
}

// The shield had no duration, so its record ended on the next frame and took
// the shield with it.
TEST_F(CardsAndSwings, the_last_stand_shield_keeps_hits_off_for_the_time_it_shows) {
  guaishuxing& h = start();
  take_card(522);  // shield time 2
  guaishuxing& g = monster(grunt_row, vec3(0.0f, 0.0f, 3.0f), 180.0f);
  frames(2);
  h.dangqian_shengmingzhi = 0.2f * h.yuanshi_shengmingzhi;
  auto hit = [&] { h.beida(50.0f, &g.object(), vec3(0.0f, 0.0f, -1.0f), 5, false); };
  hit();  // at low health: the shield comes up
  const float shielded = h.dangqian_shengmingzhi;
  seconds(0.5f);
  hit();
  EXPECT_FLOAT_EQ(h.dangqian_shengmingzhi, shielded) << "0.5 s later the shield still holds";
  seconds(1.8f);
  hit();
  EXPECT_LT(h.dangqian_shengmingzhi, shielded) << "gone after its 2 s";
}

}  // namespace
