/*
 * Strikes units through beida with chosen amounts, attackers and hit kinds, then reads what each
 * hit left behind: health, floating numbers, markers, clips, camera shake and the room's task
 * state. Where chance matters, a test queues its random integers before the hit, the dodge roll
 * first and then the critical roll. Damage and Markers use plain units built by combat_fixture,
 * whose round numbers make sums exact; DamageInRoom uses units spawned from the shipped table in a
 * walled room, for clips, movement and timing. Negative amounts heal. Deaths, stuns and stat
 * changes are also called directly where a hit would only get in the way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "combat_fixture.hpp"
#include "core/biao.hpp"
#include "engine/assets.hpp"
#include "interface/input_shuxing.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "runs/changjing_kaishi.hpp"
#include "unit_fixture.hpp"
#include "unit_world.hpp"
#include "units/jineng_lie.hpp"

namespace {

namespace lie = jineng_lie;
using testing_support::columns;

// googletest builds a new fixture for each test, so the room, its task state and its damage total
// start afresh. Cases looped inside one test share them and have to reset what they changed.
class Damage : public ::testing::Test, public testing_support::combat_fixture {};

// The task flag starts as true because a hit on the hero clears it under this task; from false, a
// wrongly counted hit would go unnoticed.
TEST_F(Damage, ZeroAndShieldGuardsChangeNothing) {
  guaishuxing& hero = unit(1, {0, 0, 0});
  room->dangqian_renwu = shengcheng_guai::task_no_damage;
  room->renwu_wancheng = true;
  const std::size_t before = numbers();

  // Zero and NaN come before the shield goes up, so that they have to be stopped by their own
  // guard. A NaN that got through would turn health into NaN, and every later comparison with it
  // would be false.
  hero.beida(0.0f, nullptr, glm::vec3(1, 0, 0), 6, false);
  hero.beida(std::numeric_limits<float>::quiet_NaN(), nullptr, glm::vec3(1, 0, 0), 6, false);
  hero.jixingbuding_buff_ins(5.0f);
  hero.beida(40.0f, nullptr, glm::vec3(1, 0, 0), 6, false);
  EXPECT_FLOAT_EQ(hero.dangqian_shengmingzhi, 100.0f);
  EXPECT_TRUE(room->renwu_wancheng);
  EXPECT_EQ(room->shanghai_zonghe, 0);
  EXPECT_TRUE(shake->fired.empty());
  EXPECT_EQ(numbers(), before);

  // a heal still works under the shield
  hero.dangqian_shengmingzhi = 50.0f;
  // 50 - (-20) = 70: the shield stops damage but not negative amounts, and this heal is the one
  // new number.
  hero.beida(-20.0f, nullptr, glm::vec3(0.0f), 1, false);
  EXPECT_FLOAT_EQ(hero.dangqian_shengmingzhi, 70.0f);
  EXPECT_EQ(numbers(), before + 1);
}

// Pins both caps from each side. A rate of 1.0 behaves just like 0.7 for dodging and like 0.9 for
// critical hits, so neither ever becomes certain, and the comparison is strict: a roll equal to
// the cap fails.
TEST_F(Damage, DodgeAndCriticalThresholds) {
  struct roll_case {
    float rate;
    int r;
    bool happens;
  };
  // a rate of 0.7 or more dodges on 69 of the 100 rolls; 0.9 or more crits on 89
  for (const roll_case& c : {roll_case{0.7f, 69, true}, roll_case{0.7f, 70, false}, roll_case{1.0f, 69, true},
                             roll_case{1.0f, 70, false}}) {
    guaishuxing& hero = unit(1, {0, 0, 0});
    hero.shanbi_lv = c.rate;
    room->dangqian_renwu = shengcheng_guai::task_no_damage;
    room->renwu_wancheng = true;
    // Only a dodge roll is queued, since a hit without an attacker has nobody to crit.
    rng().push_int(c.r);
    hero.beida(10.0f, nullptr, glm::vec3(0.0f), 6, false);
    EXPECT_EQ(hero.dangqian_shengmingzhi == 100.0f, c.happens) << c.rate << " " << c.r;
    EXPECT_EQ(static_cast<bool>(hero.miss_buff), c.happens);
    EXPECT_EQ(room->renwu_wancheng, c.happens);  // a dodged hit does not fail the task
    EXPECT_EQ(room->shanghai_zonghe, c.happens ? 0 : 10);
    // The total belongs to the room, which outlives the unit; without the reset the second landed
    // hit would read 20 and not 10.
    room->shanghai_zonghe = 0;
    // The unit is removed and a frame run before the next case puts another one on the same spot.
    w().destroy(&hero.object());
    frames(1);
  }
  for (const roll_case& c : {roll_case{0.9f, 89, true}, roll_case{0.9f, 90, false}, roll_case{2.0f, 89, true},
                             roll_case{2.0f, 90, false}}) {
    guaishuxing& attacker = unit(1, {5, 0, 0});
    attacker.baoji_gailv = c.rate;
    attacker.baoji_shanghai = 2.0f;
    // slot 6 puts +10 maximum health on the attacker
    attacker.buff_Shujus[6].push_back(record({{lie::max_health, 10.0f}}));
    guaishuxing& monster = unit(0, {0, 0, 0});
    // Order matters: the first integer answers the dodge and the second the critical hit. Swapped,
    // the case value would decide the dodge.
    rng().push_int(100);  // no dodge
    rng().push_int(c.r);
    monster.beida(10.0f, &attacker.object(), glm::vec3(0.0f), 6, false);
    // A critical hit takes 10 * 2 = 20 and leaves 80, a plain one leaves 90.
    EXPECT_FLOAT_EQ(monster.dangqian_shengmingzhi, c.happens ? 80.0f : 90.0f) << c.rate << " " << c.r;
    // Slot 6 fires on critical hits alone, so the attacker's maximum health goes from 100 to 110
    // only in those cases.
    EXPECT_FLOAT_EQ(attacker.yuanshi_shengmingzhi, c.happens ? 110.0f : 100.0f);
    w().destroy(&attacker.object());
    w().destroy(&monster.object());
    frames(1);
  }
}

// Lifesteal returns a share of the damage dealt: 20 * 0.5 = 10, which lifts the attacker from 50
// to 60. The second half checks that the stats of a vanished attacker no longer shape the hit.
TEST_F(Damage, LifestealHealsTheAttackerAndADestroyedAttackerIsNone) {
  guaishuxing& attacker = unit(1, {5, 0, 0});
  attacker.shengming_qiequ = 0.5f;
  attacker.baoji_gailv = 1.0f;  // would crit: a destroyed attacker must not
  attacker.baoji_shanghai = 3.0f;
  attacker.dangqian_shengmingzhi = 50.0f;
  guaishuxing& monster = unit(0, {0, 0, 0});
  rng().push_int(100);
  rng().push_int(100);  // no crit
  monster.beida(20.0f, &attacker.object(), glm::vec3(0.0f), 6, false);
  EXPECT_FLOAT_EQ(attacker.dangqian_shengmingzhi, 60.0f);
  EXPECT_TRUE(attacker.xixue_buff);

  // a hit that arrives after its attacker is gone: full damage, no crit
  engine::ref<engine::game_object> from(&attacker.object());
  w().destroy(&attacker.object());
  frames(1);
  rng().push_int(100);
  rng().push_int(1);
  // The weak reference yields null once the object is gone. The monster stood at 80 and loses the
  // plain 10; had the queued roll of 1 counted as a critical hit, it would have lost 30 and stood
  // at 50.
  monster.beida(10.0f, from.get(), glm::vec3(0.0f), 6, false);
  EXPECT_FLOAT_EQ(monster.dangqian_shengmingzhi, 70.0f);
}

TEST_F(Damage, HealClampShowsTheMarkerWithoutANumber) {
  guaishuxing& hero = unit(1);
  hero.dangqian_shengmingzhi = 95.0f;
  const std::size_t before = numbers();
  // 95 + 20 is held at the maximum of 100. A heal cut off by the maximum shows its marker but no
  // number, unlike the one below that fits.
  hero.beida(-20.0f, nullptr, glm::vec3(0.0f), 1, false);
  EXPECT_FLOAT_EQ(hero.dangqian_shengmingzhi, 100.0f);
  EXPECT_EQ(numbers(), before);
  EXPECT_TRUE(hero.zhiliao_buff);

  hero.dangqian_shengmingzhi = 50.0f;
  hero.beida(-25.5f, nullptr, glm::vec3(0.0f), 2, false);
  ASSERT_EQ(numbers(), before + 1);
  // The number shows whole points, so 25.5 appears as 25. Kind 2 also raises xixue_buff, where
  // kind 1 raised zhiliao_buff.
  EXPECT_FLOAT_EQ(shown().back().value, 25.0f);
  EXPECT_EQ(shown().back().group, hero.weiyima + "69");
  EXPECT_TRUE(hero.xixue_buff);

  // silent regeneration: no number, no marker
  guaishuxing& pet = unit(2, {4, 0, 0});
  pet.dangqian_shengmingzhi = 10.0f;
  pet.beida(-5.0f, nullptr, glm::vec3(0.0f), 7, false);
  EXPECT_FLOAT_EQ(pet.dangqian_shengmingzhi, 15.0f);
  EXPECT_EQ(numbers(), before + 1);
  EXPECT_FALSE(pet.zhiliao_buff);
}

TEST_F(Damage, VulnerabilityFactor) {
  struct factor_case {
    float yishang;
    float factor;
  };
  // The factor is 1 + yishang while that stays positive: 0.5 gives 1.5 and -0.9 gives 0.1. At -1
  // and below it is 0.3, since zero would cancel the hit and a negative factor would turn it into
  // a heal. The step is not smooth: -1 lets more damage through than -0.9.
  for (const factor_case& c : {factor_case{0.0f, 1.0f}, factor_case{0.5f, 1.5f}, factor_case{-0.9f, 0.1f},
                               factor_case{-1.0f, 0.3f}, factor_case{-3.0f, 0.3f}}) {
    EXPECT_NEAR(jingtougenzong::yishang(c.yishang), c.factor, 1e-6f) << c.yishang;
    guaishuxing& monster = unit(0, {0, 0, 0}, 1000.0f);
    monster.yishang = c.yishang;
    monster.beida(100.0f, nullptr, glm::vec3(0.0f), 6, false);
    EXPECT_NEAR(monster.dangqian_shengmingzhi, 1000.0f - 100.0f * c.factor, 1e-3f) << c.yishang;
    w().destroy(&monster.object());
    frames(1);
  }
}

TEST_F(Damage, NumbersOfOneStyleMergeAndSmallOnesHide) {
  guaishuxing& monster = unit(0, {0, 0, 0}, 1000.0f);
  const std::size_t before = numbers();
  // An amount below one point must not put a number on screen, so the count stays where it was.
  monster.beida(0.6f, nullptr, glm::vec3(0.0f), 6, false);
  EXPECT_EQ(numbers(), before);
  monster.beida(10.0f, nullptr, glm::vec3(1, 0, 0), 6, false);
  monster.beida(12.0f, nullptr, glm::vec3(1, 0, 0), 5, false);
  monster.beida(7.0f, nullptr, glm::vec3(1, 0, 0), 1, false);
  // The spawn count also rises when a number merges into one already showing, which is why three
  // hits give three spawns but two visible numbers. Kinds 6 and 5 share a group and add up to 10 +
  // 12 = 22; kind 1 has its own.
  ASSERT_EQ(numbers(), before + 3);
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(shown()[0].group, monster.weiyima + "1");
  EXPECT_FLOAT_EQ(shown()[0].value, 22.0f);
  EXPECT_EQ(shown()[1].group, monster.weiyima + "67");
  EXPECT_FLOAT_EQ(shown()[0].drift_sideways.x, 2.0f);
}

// The search for neighbours is costed over half a second: its result is stored and reused, so a
// unit may still share damage after walking away. The positions put the hero inside the radius and
// the pet outside it.
TEST_F(Damage, SharedDamageUsesTheSearchOfTheLastHalfSecond) {
  level->ints_tubian = {changjing_kaishi::tubian_shared_damage};
  guaishuxing& monster = unit(0, {0, 0, 0}, 1000.0f);
  guaishuxing& hero = unit(1, {1.5f, 0, 0});
  guaishuxing& far_pet = unit(2, {10, 0, 0});

  monster.beida(30.0f, nullptr, glm::vec3(0.0f), 6, false);
  EXPECT_FLOAT_EQ(monster.dangqian_shengmingzhi, 970.0f);  // keeps the full hit
  EXPECT_FLOAT_EQ(hero.dangqian_shengmingzhi, 70.0f);
  EXPECT_TRUE(hero.shengming_gongxiang_buff);
  // the hero leaves the radius: within 0.5 s the stored set still holds it
  hero.rig->set_position({8, 0, 0});
  // Ten frames at 60 a second are about 0.17 s, well inside the half second, so the next hit still
  // reaches the hero: 70 - 20 = 50.
  frames(10);
  monster.beida(20.0f, nullptr, glm::vec3(0.0f), 6, false);
  monster.beida(10.0f, nullptr, glm::vec3(0.0f), 4, false);  // not shared again
  EXPECT_FLOAT_EQ(hero.dangqian_shengmingzhi, 50.0f);
  EXPECT_FLOAT_EQ(far_pet.dangqian_shengmingzhi, 100.0f);
  // after 0.5 s a fresh search finds nobody
  seconds(0.6f);
  monster.beida(20.0f, nullptr, glm::vec3(0.0f), 6, false);
  // Unchanged at 50, as the stored set has expired and the hero now stands 8 units away.
  EXPECT_FLOAT_EQ(hero.dangqian_shengmingzhi, 50.0f);
}

// The death path must hold against re-entry: the slot 6 record kills the monster while the outer
// beida is still running, and that outer call must neither start a second death nor lay a hurt
// clip over the first.
TEST_F(Damage, DeathRunsOnceEvenFromANestedKill) {
  guaishuxing& hero = unit(1, {5, 0, 0});
  // a critical hit puts a 500-damage record on the struck unit: it dies inside the outer hit
  hero.baoji_gailv = 1.0f;
  hero.buff_Shujus[6].push_back(record({{lie::trigger_target, 1.0f}, {lie::damage, 500.0f}}));
  guaishuxing& monster = unit(0, {0, 0, 0});
  guaishuxing& other = unit(0, {0, 0, 8});
  ASSERT_EQ(room->guaizong.size(), 2u);
  engine::ref<engine::game_object> body(&monster.object());

  rng().push_int(100);  // no dodge
  rng().push_int(1);    // crit
  monster.beida(10.0f, &hero.object(), glm::vec3(0.0f), 6, false);
  EXPECT_TRUE(monster.siwang_bool);
  EXPECT_LT(monster.dangqian_shengmingzhi, 0.0f);
  // One entry has gone from the living list and the other monster is still in it, so the nested
  // kill removed its own unit and nothing else.
  ASSERT_EQ(room->guaizong.size(), 1u);
  EXPECT_EQ(room->guaizong[0].get(), &other.object());
  engine::clip_state* death = monster.anim->current_state(0).get();
  ASSERT_NE(death, nullptr);
  EXPECT_EQ(death->name(), "die");  // no hurt clip over it
  // more hits while dying change nothing of the death
  monster.guai_siwang(&hero.object());
  // The clip state is compared by pointer afterwards, so even a restarted clip of the same name
  // would be noticed.
  monster.beida(10.0f, nullptr, glm::vec3(0.0f), 6, false);
  EXPECT_EQ(monster.anim->current_state(0).get(), death);
  EXPECT_EQ(room->guaizong.size(), 1u);
  seconds(0.8f);  // gone 0.7 s after the death clip of 1 s started
  EXPECT_FALSE(body);
}

TEST_F(Damage, AllyKillTaskAndQuickKills) {
  struct kill_case {
    int killer_side;
    bool met;
  };
  // The same killing blow from a pet (side 2) meets the task, from the hero (side 1) it does not.
  for (const kill_case& c : {kill_case{2, true}, kill_case{1, false}}) {
    room->dangqian_renwu = shengcheng_guai::task_ally_kill;
    room->renwu_wancheng = false;
    guaishuxing& killer = unit(c.killer_side, {5, 0, 0});
    guaishuxing& monster = unit(0, {0, 0, 0}, 10.0f);
    rng().push_int(100);
    rng().push_int(100);
    monster.beida(50.0f, &killer.object(), glm::vec3(0.0f), 5, false);
    EXPECT_TRUE(monster.siwang_bool);
    EXPECT_EQ(room->renwu_wancheng, c.met) << c.killer_side;
    w().destroy(&killer.object());
    frames(1);
  }

  // task 2: from the fourth kill on, the newest and the one two before it within 5 s
  room->dangqian_renwu = shengcheng_guai::task_quick_kills;
  room->renwu_wancheng = false;
  // Three kills at the same moment are still not enough. The two monsters killed above died under
  // another task and do not count, or the fourth kill would already have been reached here.
  for (int k = 0; k < 3; ++k) unit(0, {float(k) * 3.0f, 0, 20}).guai_siwang(nullptr);
  EXPECT_FALSE(room->renwu_wancheng);
  unit(0, {10, 0, 20}).guai_siwang(nullptr);
  EXPECT_TRUE(room->renwu_wancheng);
}

TEST_F(Damage, LowHealthSlotFiresOnEveryHitIncludingTheKill) {
  guaishuxing& hero = unit(1);
  // slot 7 raises the death-cast counter: a count of the firings
  hero.buff_Shujus[7].push_back(record({{lie::death_cast_counter, 1.0f}}));
  // The second value is the running total of firings. Health goes 50, 25, 15 and then below zero:
  // at 50 of 100 the slot stays quiet, from 25 down it fires on each hit, the fatal one included.
  for (const auto& [amount, fired] : {std::pair{50.0f, 0}, {25.0f, 1}, {10.0f, 2}, {100.0f, 3}}) {
    hero.beida(amount, nullptr, glm::vec3(0.0f, 0.0f, 1.0f), 6, false);
    EXPECT_EQ(hero.tubian_jiaotu_int, fired) << amount;
  }
  EXPECT_TRUE(hero.siwang_bool);
  // One shake for each of the four hits, whether or not the slot fired.
  ASSERT_EQ(shake->fired.size(), 4u);
  // the direction's y goes to the shake's z, by design of the rig
  EXPECT_NEAR(shake->fired[0].velocity.y, -0.2f, 1e-6f);
  EXPECT_NEAR(shake->fired[0].velocity.x, 0.0f, 1e-6f);
}

// With a maximum of 0, any share of maximum health would be a division by zero, and an infinite or
// NaN velocity would reach the camera. Current health is set by hand so that the hero has
// something to lose.
TEST_F(Damage, ShakeOfAHeroWithoutMaximumHealthStaysFinite) {
  guaishuxing& hero = unit(1, {0, 0, 0}, 0.0f);
  hero.dangqian_shengmingzhi = 50.0f;
  hero.beida(10.0f, nullptr, glm::vec3(1, 0, 0), 6, false);
  ASSERT_EQ(shake->fired.size(), 1u);
  EXPECT_FLOAT_EQ(shake->fired[0].velocity.x, 0.3f);
}

// An attacker object without a guaishuxing is not the same as a null attacker: null deals full
// damage, this one deals none. The hit still counts as a touch, so the no-damage task fails and
// the shake and red flash play.
TEST_F(Damage, AttackerWithoutAUnitDoesNoDamageButStillFlashes) {
  guaishuxing& hero = unit(1);
  auto& trap = w().create_object("trap");
  auto mat = std::make_shared<engine::material>();
  hero.mat.push_back(mat);
  room->dangqian_renwu = shengcheng_guai::task_no_damage;
  room->renwu_wancheng = true;
  const std::size_t before = numbers();
  hero.beida(30.0f, &trap, glm::vec3(0.0f), 6, false);
  EXPECT_FLOAT_EQ(hero.dangqian_shengmingzhi, 100.0f);
  EXPECT_EQ(numbers(), before);
  EXPECT_FALSE(room->renwu_wancheng);
  ASSERT_EQ(shake->fired.size(), 1u);
  EXPECT_NEAR(shake->fired[0].velocity.y, -0.2f, 1e-6f);
  EXPECT_EQ(mat->color("_BaseColor"), glm::vec4(1, 0, 0, 1));
  // The colour is full red right after the hit and has returned to white a second later.
  seconds(1.0f);
  EXPECT_EQ(mat->color("_BaseColor"), glm::vec4(1.0f));
}

TEST_F(Damage, StunLengthRule) {
  struct stun_case {
    float stored;
    bool running;
    float passed;
    float expected;
  };
  // A stun is a length (zhanli_yanchi) and a start time (zhanli_yanchi0). An expired length of 5
  // gives way to the new 2. While one runs, the longer length wins: 3 against 1 stays 3, 3 against
  // 6 becomes 6.
  for (const stun_case& c : {stun_case{5.0f, false, 2.0f, 2.0f}, stun_case{3.0f, true, 1.0f, 3.0f},
                             stun_case{3.0f, true, 6.0f, 6.0f}}) {
    guaishuxing& monster = unit(0, {0, 0, 0});
    monster.zhanli_yanchi = c.stored;
    monster.zhanli_yanchi0 = c.running ? w().time() - 0.5f : w().time() - 10.0f;
    monster.xuanyun(c.passed);
    EXPECT_FLOAT_EQ(monster.zhanli_yanchi, c.expected);
    // The start moves to now in all three cases, so even a shorter stun makes the running 3
    // seconds begin again.
    EXPECT_FLOAT_EQ(monster.zhanli_yanchi0, w().time());
    EXPECT_TRUE(monster.stunned());
    EXPECT_TRUE(monster.xuanyun_buff);
    w().destroy(&monster.object());
    frames(1);
  }
  guaishuxing& immune = unit(0, {0, 0, 0});
  immune.xuanyun_bool = true;
  immune.xuanyun(5.0f);
  EXPECT_FALSE(immune.stunned());
}

// Both arguments add to running totals, so the calls build on each other. First (1 + 0.5) * (10 +
// 2) = 18; then 0.5 - 2 = -1.5 makes the factor -0.5, which is raised to 0.1 and gives 1.2.
TEST_F(Damage, StatAddersAndDamageRecompute) {
  guaishuxing& u = unit(0);
  u.yuanshi_shanghai = 10.0f;
  u.shanghai_shuaxin(0.5f, 2.0f);
  EXPECT_FLOAT_EQ(u.dangqian_shanghai, 1.5f * 12.0f);
  u.shanghai_shuaxin(-2.0f, 0.0f);  // the factor never goes below 0.1
  EXPECT_FLOAT_EQ(u.dangqian_shanghai, 0.1f * 12.0f);
  u.shanghai_shuaxin(0.0f, -100.0f);
  // The flat part is now 12 - 100 = -88, so the result is held at 1 and never becomes a heal.
  EXPECT_FLOAT_EQ(u.dangqian_shanghai, 1.0f);
  u.yuanshi_nengliang = 5.0f;
  u.dangqian_nengliang = 4.0f;
  u.nengliang_zengjia_huifu(3.0f);
  // 4 + 3 would be 7, but energy stops at its maximum of 5.
  EXPECT_FLOAT_EQ(u.dangqian_nengliang, 5.0f);
  u.baoji_gailv = 1.5f;
  EXPECT_FLOAT_EQ(u.baojigailv_quzhi(), 0.9f);
}

}  // namespace

namespace {

class Markers : public ::testing::Test, public testing_support::combat_fixture {};

// A marker is created on first use as a child of the unit, then kept and replayed; a new object
// per hit would pile up effects on a unit that dodges often.
TEST_F(Markers, MadeOnceAtTheHeadAndReplayed) {
  guaishuxing& hero = unit(1, {0, 0, 0});
  hero.shanbi_lv = 1.0f;
  rng().push_int(1);
  hero.beida(5.0f, nullptr, glm::vec3(0.0f), 6, false);
  engine::game_object* miss = hero.miss_buff.get();
  ASSERT_NE(miss, nullptr);
  EXPECT_EQ(miss->parent(), &hero.object());
  EXPECT_FLOAT_EQ(miss->position().y, 1.0f + 1.5f);  // top of the body plus 1.5
  auto* p = miss->get_component<engine::particle_system>();
  // Read after the first dodge, so only the replay is counted, however many plays creation took.
  const auto plays = p->play_count();
  rng().push_int(1);
  hero.beida(5.0f, nullptr, glm::vec3(0.0f), 6, false);
  EXPECT_EQ(hero.miss_buff.get(), miss);
  EXPECT_EQ(p->play_count(), plays + 1);

  // the stun marker shows again after the behaviour hid it
  hero.xuanyun(1.0f);
  // Replaying the particles alone would show nothing on an inactive object, so the second stun has
  // to switch it on again.
  hero.xuanyun_buff->set_active(false);
  hero.xuanyun(1.0f);
  EXPECT_TRUE(hero.xuanyun_buff->active_self());
  EXPECT_TRUE(hero.pss_xuanyun);
}

}  // namespace

namespace {

// Hits where the player takes them: shipped units on the floor of a walled room.
class DamageInRoom : public ::testing::Test, public testing_support::unit_world {
protected:
  DamageInRoom() { unit_testing::build_room(w(), false); }

  // A shipped grunt that stands and takes what comes.
  guaishuxing& grunt(glm::vec3 at) {
    guaishuxing& g = spawn_row(50, at);
    // The grunt's own next attack lies far in the future; otherwise it could swing during a test
    // and change its clip or hurt the hero.
    g.gongji_sudu_jiance0 = 1e6f;
    return g;
  }
  // Asks for the state to be current as well as for the name, so a clip that has already been
  // replaced does not count. No state at all gives false.
  static bool in_clip(const guaishuxing& u, const char* action) {
    const engine::clip_state* s = u.gongji_donghua_zhuangtai.get();
    return s && s->is_current() && s->name().find(action) != std::string::npos;
  }
};

TEST_F(DamageInRoom, the_hurt_clip_plays_only_on_a_free_living_monster_or_pet_once_in_four_seconds) {
  seconds(4.5f);  // past the cooldown every new unit starts with
  struct hurt_case {
    const char* what;
    int row;
    std::function<void(guaishuxing&)> before;
    bool plays;
  };
  const std::vector<hurt_case> cases = {
      {"a monster at rest", 50, {}, true},
      {"within 4 s of its last hurt clip", 50, [&](guaishuxing& u) { u.beida(1.0f, nullptr, glm::vec3(0.0f), 6); seconds(3.9f); }, false},
      {"4 s after its last hurt clip", 50, [&](guaishuxing& u) { u.beida(1.0f, nullptr, glm::vec3(0.0f), 6); seconds(4.1f); }, true},
      {"a stunned monster", 50, [](guaishuxing& u) { u.xuanyun(2.0f); }, false},
      {"a monster busy attacking", 50, [](guaishuxing& u) { u.jinzhan_gongji(); }, false},
      {"a monster dying after a hit in mid-swing", 50,
       [](guaishuxing& u) {
         // The order gives a unit that was attacking when it died, so neither the old swing nor
         // the new hit may displace the death clip.
         u.jinzhan_gongji();
         u.beida(1e6f, nullptr, glm::vec3(0.0f), 6);
         ASSERT_TRUE(u.siwang_bool);
       },
       false},
      {"the hero", 9, {}, false},
      {"a captured pet", 50,
       [&](guaishuxing& u) {
         guaishuxing& hero = spawn_row(9, glm::vec3(0.0f, 0.0f, -6.0f));
         // Capturing through the hero's own method turns the grunt into side 2, which makes it a
         // pet with the same clips as the monsters.
         hero.dangqian_shoufu = &u;
         hero.chongwu_xiaojingling();
         ASSERT_EQ(u.guai_npc_shuxing, 2);
       },
       true},
  };
  float x = -9.0f;
  for (const hurt_case& c : cases) {
    SCOPED_TRACE(c.what);
    guaishuxing& u = c.row == 50 ? grunt(glm::vec3(x += 2.0f, 0.0f, 0.0f)) : spawn_row(c.row, glm::vec3(x += 2.0f, 0.0f, 0.0f));
    if (c.before) c.before(u);
    // Taken after the preparation, because that may itself have played a hurt clip; only a state
    // that differs from this one counts as started by the hit under test.
    const engine::clip_state* was = u.gongji_donghua_zhuangtai.get();
    const float stamp = u.shoushang_cd0;
    u.beida(1.0f, nullptr, glm::vec3(0.0f), 6);
    const bool started = u.gongji_donghua_zhuangtai.get() != was && in_clip(u, "Take Damage");
    EXPECT_EQ(started, c.plays);
    EXPECT_EQ(u.shoushang_cd0 != stamp, c.plays) << "the cooldown restarts with the clip";
    if (u.siwang_bool) {
      EXPECT_TRUE(in_clip(u, "Die")) << "the death clip plays on";
    }
  }
}

// Strikes its target as its object goes, so the hit lands while the attacker's
// object is still there but already marked destroyed.
struct parting_shot : engine::component_of<parting_shot> {
  engine::ref<guaishuxing> target;
  bool* saw_destroyed = nullptr;
  // Runs in the middle of destruction: object() can still be used, yet is_destroyed() is already
  // true, so a null check alone would let this attacker through. The flag is stored before the
  // strike as proof of that state.
  void on_destroy() override {
    if (saw_destroyed) *saw_destroyed = object().is_destroyed();
    if (guaishuxing* t = target.get()) t->beida(10.0f, &object(), glm::vec3(0.0f), 6);
  }
};

TEST_F(DamageInRoom, a_hit_from_an_attacker_that_is_being_destroyed_counts_as_no_attacker) {
  guaishuxing& hero = spawn_row(9, glm::vec3(0.0f, 0.0f, -4.0f));
  hero.baoji_gailv = 1.0f;  // would crit
  hero.baoji_shanghai = 3.0f;
  hero.shengming_qiequ = 0.5f;
  guaishuxing& g = grunt(glm::vec3(0.0f, 0.0f, 2.0f));
  const float full = g.dangqian_shengmingzhi;
  bool saw_destroyed = false;
  auto& shot = hero.object().add_component<parting_shot>();
  shot.target = &g;
  shot.saw_destroyed = &saw_destroyed;
  w().destroy(&hero.object());
  frames(1);
  // Guards the premise: without it the test could pass on an ordinary or missing attacker. A
  // critical hit would have cost 30 and not 10.
  ASSERT_TRUE(saw_destroyed);
  EXPECT_FLOAT_EQ(g.dangqian_shengmingzhi, full - 10.0f) << "full damage, no critical hit";
}

TEST_F(DamageInRoom, a_stun_landing_on_a_dead_unit_leaves_its_death_clip_playing) {
  guaishuxing& g = grunt(glm::vec3(0.0f, 0.0f, 2.0f));
  g.beida(1e6f, nullptr, glm::vec3(0.0f), 6);
  ASSERT_TRUE(g.siwang_bool);
  const engine::clip_state* death = g.gongji_donghua_zhuangtai.get();
  ASSERT_TRUE(death && in_clip(g, "Die"));
  g.xuanyun(2.0f);  // a stun row on the killing blow lands after the death
  frames(1);
  EXPECT_EQ(g.anim->current_state(0).get(), death);
  EXPECT_FALSE(g.xuanyun_buff) << "no stun marker over the body";
}

TEST_F(DamageInRoom, a_dead_hero_does_not_walk_off_when_its_death_clip_ends) {
  w().create_object("input").add_component<input_shuxing>();
  guaishuxing& hero = spawn_row(9, glm::vec3(0.0f));
  seconds(1.1f);
  hero.beida(1e6f, nullptr, glm::vec3(0.0f), 6);
  ASSERT_TRUE(hero.siwang_bool);
  engine::clip_state* death = hero.gongji_donghua_zhuangtai.get();
  ASSERT_TRUE(death && in_clip(hero, "Die"));
  const engine::clip_state* upper = hero.anim->current_state(1).get();
  const glm::vec3 fell = hero.object().position();
  w().input().set_axis("Horizontal", 1.0f);  // the player still holds the stick
  // Steps one frame at a time to stop right at the clip's end, with 20 seconds as the limit so
  // that a clip that never ends fails the test and does not hang it.
  for (int f = 0; f < 20 * 60 && !death->reached_end(); ++f) frames(1);
  ASSERT_TRUE(death->reached_end()) << "the hero stays in the scene until its death clip is over";
  // The moment after the clip is the critical one, when a unit no longer busy could take up the
  // held stick again.
  seconds(0.5f);
  EXPECT_LT(glm::distance(hero.object().position(), fell), 0.05f);
  EXPECT_EQ(hero.anim->current_state(1).get(), upper) << "no walk clip";
  EXPECT_EQ(hero.anim->current_state(0).get(), death);
}

TEST_F(DamageInRoom, without_row_137_the_plague_aura_keeps_its_period) {
  // the shipped skill table with the plague aura's row left empty
  auto text = engine::read_file(std::filesystem::path(KERVALO_DATA_DIR) / "tables" / "05_jineng.tsv");
  ASSERT_TRUE(text.has_value());
  std::string table = *text;
  std::size_t at = 0;
  for (int line = 0; line < 137; ++line) at = table.find('\n', at) + 1;
  // Only the text of row 137 is cut and its line break stays. Removing the break too would move
  // each later row up by one, and look-ups by row number would read the wrong skill.
  table.erase(at, table.find('\n', at) - at);
  Gettext(table, m->jineng_shanghaishuxing_peibiao_str);
  ASSERT_LE(m->jineng_shanghaishuxing_peibiao_str.row_size(137), 82u) << "no period cell";
  ASSERT_GT(m->jineng_shanghaishuxing_peibiao_str.row_size(138), 82u) << "the rows after it keep their numbers";
  auto& level = w().create_object("changjing").add_component<changjing_kaishi>();
  level.ints_tubian = {21};
  m->changjing = &level;

  guaishuxing& hero = spawn_row(9, glm::vec3(0.0f, 0.0f, 1.5f), 180.0f);
  guaishuxing& g = grunt(glm::vec3(0.0f));
  const float full = hero.dangqian_shengmingzhi, pulse = 0.25f * g.dangqian_shanghai;
  // Seven seconds lie between the first pulse at 5 and a second at 10, so exactly one is due. A
  // missing period taken as 0 would pulse on each frame.
  seconds(7.0f);  // the first pulse comes after the default 5 s
  EXPECT_FLOAT_EQ(hero.dangqian_shengmingzhi, full - pulse) << "one pulse, not one a frame";
  EXPECT_FLOAT_EQ(g.heisibing_time, 5.0f);
}

}  // namespace
