/*
 * Runs buffs, knock-back, area hits and delayed hits on units in a simulated world and compares
 * the units' stats with worked numbers. A test typically builds a record of column and value
 * pairs, gives it to a unit, then steps the world by frames or seconds and reads the unit and its
 * buff runtime again. Dice are scripted: a value pushed into the random source beforehand is what
 * the tested call draws, so pushes have to come before the call and in drawing order. Expiry is
 * measured from the start time stored in the runtime's own copy of the record, not from the moment
 * the test gave it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "combat_fixture.hpp"
#include "units/jineng_lie.hpp"

namespace {

namespace lie = jineng_lie;
using testing_support::columns;

class Buffs : public ::testing::Test, public testing_support::combat_fixture {
protected:
  // Used after a buff has been applied to the unit, because the runtime must exist by then. The
  // check is an EXPECT, as gtest's ASSERT macros cannot be used in a function that returns a
  // value.
  guai_gongji_buff& runtime(guaishuxing& u) {
    guai_gongji_buff* rt = u.gongji_buff.get();
    EXPECT_NE(rt, nullptr);
    return *rt;
  }
};

TEST_F(Buffs, TimedBuffAddsTicksAndIsUndoneExactlyAtExpiry) {
  guaishuxing& monster = unit(0, {0, 0, 0}, 100.0f);
  auto r = record({{lie::chance, 100.0f}, {lie::attack_speed_pct, 0.5f}, {lie::damage_over_time, 5.0f},
                   {lie::duration, 3.0f}});
  // Scripts the chance roll at 100, the highest roll a chance of 100 has to let through here.
  rng().push_int(100);
  m->buff_shuxing_fuzhi(&monster.object(), &monster.object(), r, glm::vec3(0.0f), 0);
  guai_gongji_buff& rt = runtime(monster);
  ASSERT_EQ(rt.buffshuju.size(), 1u);
  EXPECT_NE(rt.buffshuju[0], r);               // a copy...
  EXPECT_EQ(rt.buffshuju[0]->jiti, r->jiti);   // ...sharing the columns
  EXPECT_FLOAT_EQ(monster.gongjisudu_baifenbi, 1.5f);
  EXPECT_TRUE(rt.gongsu_jiasu_buff);
  // The copy's own start time, so the limits below are exact to the frame.
  const float start = rt.buffshuju[0]->buff_time0;

  // one damage-over-time payout per second
  while (w().time() - start <= 2.5f) frames(1);
  // Two payouts of 5 have fallen by 2.5 s: 100 - 2 × 5 = 90.
  EXPECT_FLOAT_EQ(monster.dangqian_shengmingzhi, 90.0f);
  EXPECT_FLOAT_EQ(monster.gongjisudu_baifenbi, 1.5f);

  // still on up to 3 s after the start, undone on the first frame past it
  while (w().time() + 1.0f / 60.0f - start <= 3.0f) frames(1);
  // The loop stops when one more frame would pass 3 s, so the buff must still be on here and gone
  // after the single frame that follows.
  EXPECT_EQ(rt.buffshuju.size(), 1u);
  EXPECT_FLOAT_EQ(monster.gongjisudu_baifenbi, 1.5f);
  frames(1);
  EXPECT_TRUE(rt.buffshuju.empty());
  EXPECT_FLOAT_EQ(monster.gongjisudu_baifenbi, 1.0f);
  // Read after the expiry, so the check is only that no payout comes later; it does not settle
  // whether one falls on the last frame.
  const float health = monster.dangqian_shengmingzhi;
  seconds(2.0f);
  EXPECT_FLOAT_EQ(monster.dangqian_shengmingzhi, health);
}

// Every column a timed buff changes is taken back, to the value it had, on
// the first frame past the buff's length and not a frame before.
TEST_F(Buffs, EachColumnATimedBuffChangesIsBackExactlyAtExpiry) {
  // One stat per case. The reader is a plain function pointer, which lambdas without captures
  // convert to, and counters are cast to float so that all cases share one signature.
  struct column_case {
    int column;
    float value;
    float (*read)(const guaishuxing&);
  };
  const column_case cases[] = {
      {lie::attack_speed_pct, 0.5f, [](const guaishuxing& g) { return g.gongjisudu_baifenbi; }},
      {lie::move_speed, 1.5f, [](const guaishuxing& g) { return g.yidong_sudu; }},
      {lie::move_speed_pct, -0.3f, [](const guaishuxing& g) { return g.yidong_sudu_baifenbi; }},
      {lie::damage_add, 4.0f, [](const guaishuxing& g) { return g.dangqian_shanghai; }},
      {lie::damage_pct, 0.5f, [](const guaishuxing& g) { return g.dangqian_shanghai; }},
      {lie::max_health, 40.0f, [](const guaishuxing& g) { return g.yuanshi_shengmingzhi; }},
      {lie::energy, 20.0f, [](const guaishuxing& g) { return g.yuanshi_nengliang; }},
      {lie::vulnerability, 0.25f, [](const guaishuxing& g) { return g.yishang; }},
      {lie::crit_multiplier, 0.5f, [](const guaishuxing& g) { return g.baoji_shanghai; }},
      {lie::crit_chance, 0.2f, [](const guaishuxing& g) { return g.baoji_gailv; }},
      {lie::heal_per_attack, 3.0f, [](const guaishuxing& g) { return g.gongji_huixue; }},
      {lie::lifesteal, 0.1f, [](const guaishuxing& g) { return g.shengming_qiequ; }},
      {lie::skill_trigger_chance, 0.15f, [](const guaishuxing& g) { return g.jineng_chufa_gailv; }},
      {lie::dodge, 0.3f, [](const guaishuxing& g) { return g.shanbi_lv; }},
      {lie::death_cast_counter, 2.0f, [](const guaishuxing& g) { return static_cast<float>(g.tubian_jiaotu_int); }},
      {lie::self_destruct_counter, 1.0f,
       [](const guaishuxing& g) { return static_cast<float>(g.tubian_zihuichengxu); }},
      {lie::avenger_counter, 3.0f, [](const guaishuxing& g) { return static_cast<float>(g.tubian_fuchouzhanshi); }},
      {lie::recurring_shield, 2.0f, [](const guaishuxing& g) { return g.jixingbuding_time; }},
  };
  for (const column_case& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.column));
    guaishuxing& g = unit(0, {0, 0, 0}, 100.0f);
    // The percentage damage case needs a base to work on, since half of zero would change nothing.
    // The refresh brings the current damage in line before the starting value is read.
    g.yuanshi_shanghai = 10.0f;
    g.shanghai_shuaxin(0.0f, 0.0f);
    const float before = c.read(g);
    give(g, record({{c.column, c.value}, {lie::duration, 2.0f}}));
    guai_gongji_buff& rt = runtime(g);
    ASSERT_EQ(rt.buffshuju.size(), 1u);
    const float on = c.read(g);
    EXPECT_NE(on, before) << "the buff changed nothing";
    const float start = rt.buffshuju[0]->buff_time0;
    float last_on = w().time();
    bool held = true;
    // The 3 s limit ends the loop if the buff is never removed; the ASSERT after it then reports
    // that instead of the test hanging.
    while (!rt.buffshuju.empty() && w().time() - start < 3.0f) {
      held = held && c.read(g) == on;
      // Taken before the step, so after the loop it holds the time of the last frame on which the
      // buff was still on.
      last_on = w().time();
      frames(1);
    }
    EXPECT_TRUE(held) << "the change did not hold while the buff ran";
    ASSERT_TRUE(rt.buffshuju.empty()) << "never undone";
    // Together with the next check this pins the expiry between two neighbouring frames: the last
    // one with the buff is at 2 s or earlier, the first one without it is later than 2 s.
    EXPECT_LE(last_on - start, 2.0f) << "still on past its length";
    EXPECT_GT(w().time() - start, 2.0f) << "undone before its length ran out";
    EXPECT_FLOAT_EQ(c.read(g), before);
    // The next case puts its unit on the same spot, so this one is removed and a frame run first.
    w().destroy(&g.object());
    frames(1);
  }
}

TEST_F(Buffs, PermanentBuffNeverExpiresUntilTheRuntimeEnds) {
  guaishuxing& hero = unit(1);
  auto r = record({{lie::permanent, 1.0f}, {lie::duration, 0.0f}, {lie::crit_chance, 0.25f},
                   {lie::health_regen, 2.0f}});
  give(hero, r);
  // Lowered after the buff is given, to leave room to heal: 50 + 10 × 2 = 70. The tolerance of
  // 2.01 allows for one payout more or less at the edges of the 10 s.
  hero.dangqian_shengmingzhi = 50.0f;
  const std::size_t before = numbers();
  seconds(10.0f);
  guai_gongji_buff& rt = runtime(hero);
  ASSERT_EQ(rt.buffshuju.size(), 1u);
  EXPECT_FLOAT_EQ(hero.baoji_gailv, 0.25f);
  EXPECT_NEAR(hero.dangqian_shengmingzhi, 70.0f, 2.01f);  // silent regeneration, 2 a second
  EXPECT_EQ(numbers(), before);
  // Ending the runtime takes permanent changes back too, which no passage of time does.
  rt.buff_jieshu();
  EXPECT_TRUE(rt.buffshuju.empty());
  EXPECT_FLOAT_EQ(hero.baoji_gailv, 0.0f);

  // an infinite flag is permanent too; a record of duration 0 ends on the next frame
  give(hero, record({{lie::permanent, std::numeric_limits<float>::infinity()}}));
  give(hero, record({{lie::dodge, 0.5f}}));
  EXPECT_FLOAT_EQ(hero.shanbi_lv, 0.5f);
  frames(1);
  // The record left is the one with the infinite flag; the dodge record has neither a permanent
  // flag nor a duration.
  EXPECT_EQ(rt.buffshuju.size(), 1u);
  EXPECT_FLOAT_EQ(hero.shanbi_lv, 0.0f);
}

TEST_F(Buffs, SameRecordTwiceActsTwiceAndMaxHealthLeavesCurrentHealth) {
  guaishuxing& hero = unit(1);
  auto r = record({{lie::max_health, 50.0f}, {lie::duration, 1.0f}});
  give(hero, r);
  give(hero, r);
  // Both copies count: 100 + 50 + 50 = 200, while current health stays at 100.
  EXPECT_FLOAT_EQ(hero.yuanshi_shengmingzhi, 200.0f);
  EXPECT_FLOAT_EQ(hero.dangqian_shengmingzhi, 100.0f);
  // Set above the maximum that will return, to show that expiry lowers the maximum to 100 without
  // cutting current health down to it.
  hero.dangqian_shengmingzhi = 180.0f;
  seconds(1.5f);
  EXPECT_TRUE(runtime(hero).buffshuju.empty());
  EXPECT_FLOAT_EQ(hero.yuanshi_shengmingzhi, 100.0f);
  EXPECT_FLOAT_EQ(hero.dangqian_shengmingzhi, 180.0f);
}

TEST_F(Buffs, ChanceRollAndDeliveryModes) {
  guaishuxing& hero = unit(1, {5, 0, 0});
  guaishuxing& monster = unit(0, {0, 0, 0});
  auto half = record({{lie::chance, 50.0f}, {lie::dodge, 0.1f}, {lie::permanent, 1.0f}});
  struct mode_case {
    int roll;
    int mode;
    engine::game_object* attacker;
    bool applied;
  };
  const mode_case cases[] = {
      {50, 0, nullptr, true},             // chance 50 passes a roll of 50
      {51, 0, nullptr, false},            // not 51
      {100, 2, nullptr, true},            // mode 2 ignores the chance (it still draws)
      {10, 1, &monster.object(), true},   // attacker is the target: directly
      {10, 1, &hero.object(), false},     // sent as an orb instead
  };
  // The record is permanent, so applied cases add up: 0.1, 0.1, 0.2, 0.3, 0.3 over the five rows.
  // A case that must not apply is seen by the sum standing still.
  float dodge = 0.0f;
  for (const mode_case& c : cases) {
    rng().push_int(c.roll);
    m->buff_shuxing_fuzhi(&monster.object(), c.attacker, half, glm::vec3(0.0f), c.mode);
    if (c.applied) dodge += 0.1f;
    EXPECT_NEAR(monster.shanbi_lv, dodge, 1e-6f) << c.roll << " mode " << c.mode;
  }
  // One roll was pushed per case, so an empty queue shows that the calls which ignored the chance
  // or did not apply the record used up their rolls too.
  EXPECT_EQ(rng().ints_left(), 0u);
  // The result depends on both arguments: 3 gives 6 with 1, but 10 with 0.
  EXPECT_EQ(jingtougenzong::xiaoqiu_shiluan_int(3, 1), 6);
  EXPECT_EQ(jingtougenzong::xiaoqiu_shiluan_int(5, 1), 44);
  EXPECT_EQ(jingtougenzong::xiaoqiu_shiluan_int(9, 1), 5);
  EXPECT_EQ(jingtougenzong::xiaoqiu_shiluan_int(3, 0), 10);
  EXPECT_EQ(jingtougenzong::xiaoqiu_shiluan_int(4, 2), 10);

  // a row id builds its record; row 0 does nothing and draws nothing
  set_rows({{12, {{lie::chance, 100.0f}, {lie::vulnerability, 0.5f}, {lie::permanent, 1.0f}}}});
  m->buff_shuxing_fuzhi_num(&monster.object(), 0, glm::vec3(0.0f));
  m->buff_shuxing_fuzhi_num(&monster.object(), 12, glm::vec3(0.0f));
  EXPECT_FLOAT_EQ(monster.yishang, 0.5f);
  EXPECT_TRUE(runtime(monster).yishang_jia);
}

TEST_F(Buffs, KnockBackPushesAlongTheRecordsDirectionButNotAnImmuneUnit) {
  guaishuxing& monster = unit(0, {0, 0, 0});
  guaishuxing& immune = unit(0, {0, 0, 10});
  // With this set, the same push neither marks the unit as knocked back nor moves it. Only one
  // force factor is scripted, for the first unit.
  immune.chuifei_bool = true;
  auto push = record({{lie::knockback, 4800.0f}, {lie::duration, 5.0f}});
  rng().push_float(1.0f);  // the ×0.85-1.15 force factor
  m->buff_shuxing_fuzhi(&monster.object(), push, glm::vec3(0.0f, 5.0f, -2.0f));
  m->buff_shuxing_fuzhi(&immune.object(), push, glm::vec3(0.0f, 0.0f, -1.0f));
  EXPECT_TRUE(monster.tuituita_bool);
  // The time grows with the force: 4800 / 5000 = 0.96 s.
  EXPECT_FLOAT_EQ(monster.buwawa_time, 4800.0f / 5000.0f);
  EXPECT_FALSE(immune.tuituita_bool);
  frames(3);
  // 4800 / 480 = 10 units a second along -z, the direction flattened
  EXPECT_NEAR(monster.rig->velocity.z, -10.0f, 0.5f);
  EXPECT_NEAR(monster.rig->velocity.x, 0.0f, 1e-3f);
  // Three frames at 10 units a second cover at most about 0.5, so 0.2 leaves room for the push to
  // take hold.
  EXPECT_LT(monster.object().position().z, -0.2f);
  EXPECT_NEAR(immune.object().position().z, 10.0f, 1e-3f);

  // straight up: knocked down and slowed, not moved sideways
  guaishuxing& up = unit(0, {10, 0, 0});
  up.rig->velocity = glm::vec3(4.0f, 0.0f, 0.0f);
  rng().push_float(1.0f);
  m->tuitui_ta(up.rig.get(), 480.0f, glm::vec3(0.0f, 1.0f, 0.0f));
  EXPECT_TRUE(up.tuituita_bool);
  // A push with no sideways part halves the speed the unit already had, 4 to 2.
  EXPECT_FLOAT_EQ(up.rig->velocity.x, 2.0f);
  // a pull moves towards the source
  guaishuxing& pulled = unit(0, {-10, 0, 0});
  rng().push_float(1.0f);
  // The sign of the force turns the direction round: -960 / 480 = -2 along -x, which is 2 units a
  // second along +x.
  m->tuitui_ta(pulled.rig.get(), -960.0f, glm::vec3(-1.0f, 0.0f, 0.0f));
  frames(2);
  EXPECT_NEAR(pulled.rig->velocity.x, 2.0f, 0.2f);
}

TEST_F(Buffs, AreaHitStrikesEachUnitOnceAndTheBearersOwnSide) {
  guaishuxing& a = unit(0, {0, 0, 0});
  guaishuxing& b = unit(0, {2, 0, 0});
  guaishuxing& hero = unit(1, {1, 0, 2});
  // a second body collider on a child still makes one unit
  auto& extra = w().create_object("extra", &b.object());
  // On the monsters' layer the child counts as a second collider of b. Striking per collider would
  // leave b at 80 below, not 90.
  extra.layer = jingtougenzong::lay_int_guai;
  extra.add_component<engine::sphere_collider>();

  // A radius of 0 and a negative damage both do nothing; the second neither hurts nor heals.
  m->fanwei_shanghai(0.0f, 50.0f, glm::vec3(0.0f), 1, 20);
  m->fanwei_shanghai(5.0f, -50.0f, glm::vec3(0.0f), 1, 20);
  EXPECT_FLOAT_EQ(a.dangqian_shengmingzhi, 100.0f);
  m->fanwei_shanghai(5.0f, 10.0f, glm::vec3(0.0f), 1, 20);
  EXPECT_FLOAT_EQ(a.dangqian_shengmingzhi, 90.0f);
  EXPECT_FLOAT_EQ(b.dangqian_shengmingzhi, 90.0f);
  // The hero stands about 2.24 from the centre, well inside the radius of 5, so it is spared for
  // its side and not for its distance.
  EXPECT_FLOAT_EQ(hero.dangqian_shengmingzhi, 100.0f);

  // a buff with column 6 and radius 9 hits its bearer twice: code 1, then the area hit
  give(a, record({{lie::damage, 5.0f}, {lie::radius, 3.0f}, {lie::duration, 1.0f}}));
  // 90 - 5 - 5 = 80 for the bearer. The other monster, 2 away and within the radius of 3, takes
  // the area hit alone: 90 - 5 = 85.
  EXPECT_FLOAT_EQ(a.dangqian_shengmingzhi, 80.0f);
  EXPECT_FLOAT_EQ(b.dangqian_shengmingzhi, 85.0f);
  EXPECT_FLOAT_EQ(hero.dangqian_shengmingzhi, 100.0f);
}

// The storm's closing hit kills its own bearer and, through slot 7, adds a record to the list the
// runtime is working on. The list has to survive both.
TEST_F(Buffs, BearerKilledAndRecordsAddedDuringATick) {
  guaishuxing& hero = unit(1, {0, 0, 0}, 100.0f);
  hero.dangqian_shengmingzhi = 20.0f;
  // every low-health hit puts a fresh record on through slot 7
  hero.buff_Shujus[7].push_back(record({{lie::damage_over_time, 1.0f}, {lie::duration, 5.0f}}));
  give(hero, record({{lie::damage_over_time, 1.0f}, {lie::duration, 5.0f}}));
  // at its end the storm strikes the bearer's side, the bearer too, for 10 × what it took
  give(hero, record({{lie::counter_storm, 10.0f}, {lie::radius, 2.0f}, {lie::duration, 0.5f}}));
  guai_gongji_buff& rt = runtime(hero);
  hero.beida(5.0f, nullptr, glm::vec3(0.0f), 6, false);
  // The damage-over-time record, the storm, and the one that this hit put on through slot 7.
  EXPECT_EQ(rt.buffshuju.size(), 3u);
  seconds(0.6f);
  EXPECT_TRUE(hero.siwang_bool);
  // 20 - 5 = 15 after the hit, then the storm deals 10 × 5 = 50. The damage-over-time records have
  // not reached their first second yet.
  EXPECT_FLOAT_EQ(hero.dangqian_shengmingzhi, -35.0f);
  // the storm left; the two records its hits added are on, the first one too
  EXPECT_EQ(rt.buffshuju.size(), 3u);
  // A handle that tells whether the body still exists, checked before the hero is read again.
  engine::ref<engine::game_object> body(&hero.object());
  seconds(2.0f);
  // the hero's body stays, dead, for a revive
  ASSERT_TRUE(body);
  EXPECT_TRUE(hero.siwang_bool);
}

TEST_F(Buffs, CounterStormStrikesOnlyWhenTheBearerTookDamage) {
  guaishuxing& hero = unit(1, {0, 0, 0});
  guaishuxing& pet = unit(2, {1, 0, 0});
  auto storm = record({{lie::counter_storm, 2.0f}, {lie::radius, 3.0f}, {lie::duration, 1.0f}});
  give(hero, storm);
  // Runs past the 1 s length with no damage taken, so the storm ends without striking.
  seconds(1.2f);
  EXPECT_FLOAT_EQ(pet.dangqian_shengmingzhi, 100.0f);
  give(hero, storm);
  hero.beida(10.0f, nullptr, glm::vec3(0.0f), 6, false);
  seconds(1.2f);
  // the bearer's own side, the bearer included: 2 × 10 taken
  EXPECT_FLOAT_EQ(pet.dangqian_shengmingzhi, 80.0f);
  // The hit itself and then its own storm: 100 - 10 - 20 = 70.
  EXPECT_FLOAT_EQ(hero.dangqian_shengmingzhi, 70.0f);
}

TEST_F(Buffs, DelayedHitWaitsAndSkipsAGoneUnit) {
  guaishuxing& striker = unit(1, {5, 0, 0});
  guaishuxing& target = unit(0, {0, 0, 0});
  guaishuxing& gone = unit(0, {0, 0, 5});
  w().start_routine(&striker, jingtougenzong::yanchi_shanghai(&target, 3, 25.0f));
  w().start_routine(&striker, jingtougenzong::yanchi_shanghai(&gone, 3, 25.0f));
  // Destroyed while its routine is still waiting, so the routine has to notice that the unit is
  // gone when the delay ends. Nothing is read from it afterwards; getting through the wait is the
  // check.
  w().destroy(&gone.object());
  // The two waits put the hit between about 0.25 s and 0.35 s after the start.
  seconds(0.25f);
  EXPECT_FLOAT_EQ(target.dangqian_shengmingzhi, 100.0f);
  seconds(0.1f);
  EXPECT_FLOAT_EQ(target.dangqian_shengmingzhi, 75.0f);
}

TEST_F(Buffs, SpeedCap) {
  guaishuxing& u = unit(0);
  u.rig->velocity = glm::vec3(100.0f, 10.0f, -100.0f);
  jingtougenzong::fangzhi_chuanqiang(u.rig.get());
  // Sideways speed is held to 40 either way, but upward speed to 2. The second case shows that
  // falling has the wider limit of 40.
  EXPECT_EQ(u.rig->velocity, glm::vec3(40.0f, 2.0f, -40.0f));
  u.rig->velocity = glm::vec3(0.0f, -100.0f, 0.0f);
  jingtougenzong::fangzhi_chuanqiang(u.rig.get());
  EXPECT_EQ(u.rig->velocity, glm::vec3(0.0f, -40.0f, 0.0f));
}

TEST_F(Buffs, AvengerGrowsUntilThreeTimesItsWidth) {
  // The row supplies the damage that comes with each growth, which the last check counts.
  set_rows({{123, {{lie::damage_add, 1.0f}, {lie::permanent, 1.0f}}}});
  guaishuxing& avenger = unit(0, {2, 0, 0});
  const float first = avenger.yuanshi_daxiao;
  ASSERT_GT(first, 0.0f);
  int grew = 0;
  for (int k = 0; k < 30; ++k) {
    const float a = static_cast<float>(k) * 0.7f;
    // Deaths are spread round a circle of radius 2.2 centred on the avenger, so the distance is
    // the same each time while the place changes.
    guaishuxing& dying = unit(0, {2.0f + 2.2f * std::cos(a), 0, 2.2f * std::sin(a)});
    // The counter sits on the unit that dies, not on the one that grows.
    dying.tubian_fuchouzhanshi = 1;
    const float before = avenger.cap_fangxiang();
    dying.guai_siwang(nullptr);
    seconds(0.5f);
    // The small margin keeps rounding from being counted as growth.
    if (avenger.cap_fangxiang() > before + 1e-4f) ++grew;
  }
  EXPECT_EQ(grew, 20);  // 1.0, 1.1, ... up to 3 times the first half-width
  EXPECT_NEAR(avenger.cap_fangxiang(), 3.0f * first, 0.01f);
  // One point for each of the 20 growths; the ten deaths after the size limit add no damage
  // either.
  EXPECT_FLOAT_EQ(avenger.shanghai_zengjia, 20.0f);
}

}  // namespace
