/*
 * Sends six monsters from one end of a walled room to a hero at the other, round a central pillar,
 * and checks that each one gets there and starts an attack. The fixture builds the room first and
 * then the navigation, and leaves the units to the test. The simulation advances one frame at a
 * time for at most 25 seconds; after each step the test checks positions and notes each monster's
 * first attack.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fixture.hpp"
#include "units/unit_world.hpp"

namespace {

using namespace unit_testing;

class UnitRoom : public ::testing::Test, public testing_support::world_fixture {
protected:
  UnitRoom() : nav(w().add_system<engine::navigation>()), m(make_manager(w())) {
    build_room(w(), true);
    EXPECT_TRUE(build_nav(w(), nav));
  }
  engine::navigation& nav;
  jingtougenzong& m;
};

// The margin widens the pillar here but narrows the room in the next function: at 0.2 a unit must
// keep at least 1.7 from the centre on one axis and stay within 9.3 on both.
bool in_pillar(vec3 p, float margin) { return std::abs(p.x) < 1.5f + margin && std::abs(p.z) < 1.5f + margin; }
bool in_room(vec3 p, float margin) { return std::abs(p.x) < 9.5f - margin && std::abs(p.z) < 9.5f - margin; }

TEST_F(UnitRoom, monsters_find_the_hero_round_the_pillar_and_come_within_attack_reach) {
  auto& hero = make_unit(w(), "hero", 1, {0, 0, -6.5f}, "hero", {.health = 1000});
  std::vector<guaishuxing*> monsters;
  // melee grunts on the flanks, archers starting right behind the pillar
  const float xs[] = {-6.0f, -3.6f, -1.0f, 1.0f, 3.6f, 6.0f};
  for (float x : xs)
    monsters.push_back(&make_unit(w(), "monster", 0, {x, 0, 7}, std::abs(x) < 2 ? "archer" : "grunt",
                                  {.melee_max = 1.8f}, [x](guaishuxing& g) {
      g.object().set_rotation(engine::euler(0, 180, 0));  // facing the hero's end of the room
      // each flank patrols down its own side of the pillar
      vec3 corner{x < 0 ? -6.0f : 6.0f, 0, -6};
      g.path_lubiao_v3 = {corner, {0, 0, -8}};
      // Puts the last attack far in the past, so no interval delays the first one. The loop below
      // takes a value above zero as the sign of an attack.
      g.gongji_sudu_jiance0 = -100.0f;
    }));
  const engine::collider* hero_body = hero.col.get();
  std::vector<float> first_attack(monsters.size(), -1.0f);
  std::vector<bool> went_round(monsters.size(), false);
  for (int f = 0; f < 25 * 60; ++f) {
    frames(1);
    for (std::size_t i = 0; i < monsters.size(); ++i) {
      vec3 p = monsters[i]->object().position();
      ASSERT_TRUE(in_room(p, 0.2f)) << "monster " << i << " at " << p.x << ", " << p.z;
      ASSERT_FALSE(in_pillar(p, 0.2f)) << "monster " << i << " at " << p.x << ", " << p.z;
      if (std::abs(p.z) < 1.5f && std::abs(p.x) > 1.5f) went_round[i] = true;
      if (first_attack[i] < 0.0f && monsters[i]->gongji_sudu_jiance0 > 0.0f) {
        EXPECT_EQ(monsters[i]->mubiao_tra.get(), hero_body);
        const guaishuxing& g = *monsters[i];
        // A monster with projectile clips is held to the ranged limit, the others to the close
        // one.
        float band = g.donghua_projectile.empty() ? g.gongji_jinzhan_fanwei_max : g.gongji_yuancheng_fanwei_max;
        EXPECT_LT(g.yuwanjia_juli, g.cap_fangxiang() + hero.cap_fangxiang() + band);
        first_attack[i] = w().time();
      }
    }
    if (std::all_of(first_attack.begin(), first_attack.end(), [](float t) { return t >= 0.0f; })) break;
  }
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(first_attack[i], 0.0f) << "never came within attack reach";
    EXPECT_LT(first_attack[i], 20.0f);
    EXPECT_TRUE(went_round[i]) << "every way to the hero passes beside the pillar";
  }
}

}  // namespace
