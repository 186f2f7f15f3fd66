/*
 * Plays out charges, swings, combos and chained hits frame by frame and checks movement, shots and
 * damage. An attack starts from the unit's own update or from a direct call such as jinzhan_gongji
 * or juese_gongji; clip events then open a weapon or fire a shot while the unit counts as busy.
 * Melee places units by hand, and MeleeRoom adds walls, a floor and a navigation mesh for attacks
 * that move the unit. Life is read before the attack, because damage is judged by the difference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "attack_fixture.hpp"
#include "engine/log.hpp"
#include "engine/navigation.hpp"
#include "runs/changjing_kaishi.hpp"
#include "runs/shengcheng_guai.hpp"
#include "units/guai_gongji_wuqi.hpp"
#include "units/guaishuxing.hpp"
#include "units/jineng_lie.hpp"
#include "unit_world.hpp"

namespace {

using J = jingtougenzong;

class Melee : public ::testing::Test, public testing_support::attack_world {
public:
  // A level with a current room holding task `task`.
  shengcheng_guai& room_with_task(int task) {
    auto& level = w().create_object("changjing").add_component<changjing_kaishi>();
    auto& room = w().create_object("fangjian").add_component<shengcheng_guai>();
    room.dangqian_renwu = task;
    // The task starts out as fulfilled, so a failure shows as a change to false.
    room.renwu_wancheng = true;
    level.dangqian_shengcheng = &room;
    m->changjing = &level;
    return room;
  }

  // Waits until the unit's attack cooldown has run out.
  void ready(guaishuxing& u) {
    // Stamp plus refresh time minus now is what is left. A cooldown already over gives a negative
    // number, which is cut to 0, and the extra 0.05 s steps past the limit itself.
    float left = u.gongji_sudu_jiance0 + u.gongsu_shuaxin() - w().time();
    seconds(std::max(left, 0.0f) + 0.05f);
  }

  std::size_t shots_of(const std::string& name) {
    std::size_t n = 0;
    // Part of a name is enough to match, so a shot whose name carries something extra still
    // counts.
    for (zidan_shuxing* z : flying())
      if (z->object().name.find(name) != std::string::npos) ++n;
    return n;
  }
};

// The movement attacks where the player meets them: a walled room with a floor
// and its mesh, shipped units standing on it under gravity.
class MeleeRoom : public Melee {
public:
  MeleeRoom() : nav(w().add_system<engine::navigation>()) {
    unit_testing::build_room(w(), false);
    // The room has to exist before the mesh is built over it. EXPECT is used because gtest's
    // ASSERT macros return from the function, which a constructor does not allow.
    EXPECT_TRUE(unit_testing::build_nav(w(), nav));
  }

  // A shipped monster that is ready to attack once its first stand-still is over.
  guaishuxing& monster(int row, engine::vec3 at) {
    guaishuxing& g = spawn_row(row, at);
    // A stamp this old means the cooldown is over, so the unit attacks as soon as its update finds
    // a target within a band.
    g.gongji_sudu_jiance0 = -100.0f;
    g.baoji_gailv = 0.0f;
    return g;
  }

  // Where a live copy of general effect `index` stands, if one does.
  std::optional<engine::vec3> effect_at(int index) {
    const std::string& name = m->yibanyuzhiti[static_cast<std::size_t>(index)]->name;
    // A destroyed object can still be listed among the roots and is passed over, or an effect of
    // an earlier case could be taken for a new one. Objects with a parent are not searched.
    for (engine::game_object* o : w().roots())
      if (o->name == name && !o->is_destroyed()) return o->position();
    return std::nullopt;
  }

  // Leaves height out, since hits and bodies are compared by where they stand on the floor.
  static float flat(engine::vec3 a, engine::vec3 b) { return glm::length(engine::vec2(a.x - b.x, a.z - b.z)); }

  engine::navigation& nav;
};

// Indices into yibanyuzhiti, in the form effect_at takes.
constexpr int slam_effect = 53, smash_effect = 20;

TEST_F(MeleeRoom, a_pounce_or_a_jump_lunges_at_its_target_and_lands_its_area_hit_there) {
  struct charge_case {
    const char* what;
    int row;
    float gap;  // between the two bodies' centres, inside the unit's pounce band
  };
  const charge_case cases[] = {{"the charger's dash, a pounce", 56, 2.0f}, {"the bone king's jump", 147, 8.0f}};
  for (const charge_case& c : cases) {
    SCOPED_TRACE(c.what);
    guaishuxing& hero = spawn_row(9, engine::vec3(0.0f, 0.0f, 6.0f), 180.0f);
    guaishuxing& g = monster(c.row, engine::vec3(0.0f, 0.0f, 6.0f - c.gap));
    // With a single pounce clip there is no choice of clip left to chance.
    ASSERT_EQ(g.donghua_attack_pounce.size(), 1u);
    const float full = hero.dangqian_shengmingzhi;
    // The room between the two bodies, the centre gap less both half-widths. Contact ends a lunge
    // at about this distance, so half of it is asked for as proof of real movement.
    const float free_gap = c.gap - g.cap_fangxiang() - hero.cap_fangxiang();
    std::optional<engine::vec3> charge_from, hit_at;
    engine::vec3 hero_at(0.0f);
    for (int f = 0; f < 8 * 60 && !hit_at; ++f) {
      frames(1);
      // The first frame with a clear pounce vector marks the start. The effect is looked for from
      // then on, which ties the hit to this charge.
      if (!charge_from && glm::length(g.pounce) > 0.5f) {
        charge_from = g.object().position();
        EXPECT_TRUE(g.gongji_kaishi()) << "a charge runs inside the attack's busy time";
      }
      if (charge_from) {
        hit_at = effect_at(slam_effect);
        // Read in the same frame as the hit, since the hero may stand elsewhere a moment later.
        hero_at = hero.object().position();
      }
    }
    ASSERT_TRUE(charge_from) << "no charge started";
    ASSERT_TRUE(hit_at) << "no area hit";
    const float moved = g.object().position().z - charge_from->z;
    EXPECT_GT(moved, 0.5f * free_gap) << "the charge never lunged";
    EXPECT_LT(flat(*hit_at, hero_at), 1.5f) << "the area hit fell short of the target";
    EXPECT_LE(hero.dangqian_shengmingzhi, full - g.dangqian_shanghai);
    // the end of the charge hands the unit back to its path agent
    EXPECT_TRUE(g.ai->can_move);
    EXPECT_EQ(g.pounce, engine::vec3(0.0f));
    EXPECT_FLOAT_EQ(g.chongfeng_jiasudu, 1.0f);
    w().destroy(&hero.object());
    w().destroy(&g.object());
    seconds(2.0f);  // the area effect goes too
  }
}

TEST_F(MeleeRoom, a_dash_that_misses_its_target_stops_at_the_wall_behind) {
  guaishuxing& hero = spawn_row(9, engine::vec3(0.0f, 0.0f, 6.0f), 180.0f);
  guaishuxing& g = monster(56, engine::vec3(0.0f, 0.0f, 4.0f));
  for (int f = 0; f < 4 * 60 && glm::length(g.pounce) < 0.5f; ++f) frames(1);
  ASSERT_GT(g.pounce.z, 0.5f) << "no dash toward the north wall";
  // the hero slips aside: the dash runs on into the wall, as thick as a sealed door
  hero.object().set_position(engine::vec3(-6.0f, 0.0f, -6.0f));
  // The greatest z is kept over all 90 frames, so a charger that passed the wall and came back
  // would still be noticed.
  float furthest = g.object().position().z;
  for (int f = 0; f < 90; ++f) {
    frames(1);
    furthest = std::max(furthest, g.object().position().z);
  }
  EXPECT_LT(furthest, 9.5f) << "the charger went through the wall";
}

TEST_F(MeleeRoom, a_stun_cuts_a_charge_short_for_good) {
  guaishuxing& hero = spawn_row(9, engine::vec3(0.0f, 0.0f, 2.0f), 180.0f);
  guaishuxing& g = monster(56, engine::vec3(0.0f));
  for (int f = 0; f < 4 * 60 && glm::length(g.pounce) < 0.5f; ++f) frames(1);
  ASSERT_GT(glm::length(g.pounce), 0.5f) << "no dash started";
  // stunned as it sets off, with the way ahead cleared
  g.xuanyun(0.3f);
  hero.object().set_position(engine::vec3(6.0f, 0.0f, -6.0f));
  // Waits out the 0.3 s stun while the attack is still busy. A charge that was merely paused would
  // carry the unit on during the following 0.5 s.
  seconds(0.4f);
  ASSERT_TRUE(g.gongji_kaishi()) << "still inside the dash's busy time";
  const engine::vec3 after_stun = g.object().position();
  seconds(0.5f);
  EXPECT_LT(flat(g.object().position(), after_stun), 0.2f) << "the cut-off charge lunged again";
}

TEST_F(MeleeRoom, a_spin_sends_one_blade_runs_past_its_target_and_stays_busy_for_four_seconds) {
  guaishuxing& hero = spawn_row(9, engine::vec3(0.0f, 0.0f, 4.0f), 180.0f);
  guaishuxing& treant = monster(146, engine::vec3(0.0f));
  const float full = hero.dangqian_shengmingzhi;
  auto spinning = [&] {
    engine::clip_state* s = treant.gongji_donghua_zhuangtai.get();
    return s && s->name().find("Spin") != std::string::npos;
  };
  for (int f = 0; f < 4 * 60 && !spinning(); ++f) frames(1);
  ASSERT_TRUE(spinning()) << "the treant never spun";
  // Timings below count from the busy stamp and not from the present time, because the loop above
  // may notice the clip a little after it began.
  const float started = treant.gongji_kaishi_yanchi_time0;
  const std::string blade = m->gongji_moban(53)->name;
  std::vector<engine::slot_id> blades;
  std::optional<engine::vec3> run_to;
  engine::vec3 beyond(0.0f);
  bool ended = false;
  // Ends just short of 4 s, so the treant must still be busy when the loop is left.
  while (w().time() < started + 3.9f) {
    frames(1);
    for (zidan_shuxing* z : flying())
      if (z->object().name == blade && std::find(blades.begin(), blades.end(), z->object().id()) == blades.end())
        blades.push_back(z->object().id());
    engine::nav_agent& a = *treant.ai;
    // A reached distance of 0 marks the run, in which the agent goes to the exact point.
    // Destination and positions are taken in this one frame, before either unit moves on.
    if (!run_to && a.end_reached_distance == 0.0f) {
      run_to = a.destination();
      const engine::vec3 at = treant.object().position(), target = hero.object().position();
      // For example, with the treant still at the origin and the hero at z = 4 the direction is
      // +z, and the run ends near z = 8.
      beyond = hero.shenti_zhongxin() + 4.0f * glm::normalize(target - at);
      EXPECT_GE(w().time() - started, 1.0f) << "the run waits for the spin's first second";
      EXPECT_EQ(a.when_close_to_destination, engine::close_to_destination::continue_to_exact_point);
    }
    // The pursuit settings return while the treant is still busy: it stops at its own half-width
    // again and slows down at twice that.
    if (run_to && !ended && a.end_reached_distance > 0.0f) {
      ended = true;  // the spin's end restores the pursuit settings
      EXPECT_FLOAT_EQ(a.end_reached_distance, treant.cap_fangxiang());
      EXPECT_FLOAT_EQ(a.slowdown_distance, 2.0f * treant.cap_fangxiang());
    }
  }
  EXPECT_FLOAT_EQ(treant.gongji_kaishi_yanchi_time, 4.0f);
  EXPECT_TRUE(treant.gongji_kaishi());
  EXPECT_EQ(blades.size(), 1u) << "one spinning attack per clip";
  ASSERT_TRUE(run_to) << "the spin never ran at its target";
  EXPECT_LT(flat(*run_to, beyond), 0.3f) << "the run ends 4 units beyond the target";
  EXPECT_TRUE(ended);
  EXPECT_LT(hero.dangqian_shengmingzhi, full) << "the spin struck";
  seconds(started + 4.1f - w().time());
  // the treant, ready again, may start its next attack at once
  EXPECT_TRUE(!treant.gongji_kaishi() || treant.gongji_kaishi_yanchi_time0 > started + 3.99f);
}

TEST_F(MeleeRoom, a_smash_strikes_the_area_ahead_once_and_keeps_the_unit_busy_for_its_clip) {
  guaishuxing& hero = spawn_row(9, engine::vec3(0.0f, 0.0f, 2.2f), 180.0f);
  guaishuxing& brute = spawn_row(51, engine::vec3(0.0f));
  ASSERT_NE(brute.donghua_attack[0].source->name.find("Smash"), std::string::npos);
  seconds(1.1f);  // the brute's first stand-still
  const float full = hero.dangqian_shengmingzhi;
  rng().push_int(0);  // the smash among the brute's melee clips
  // Stamped as if it had just attacked, so the brute's own update starts nothing beside the direct
  // call, which does not look at the cooldown.
  brute.gongji_sudu_jiance0 = w().time();
  brute.jinzhan_gongji();
  const float started = w().time();
  ASSERT_TRUE(brute.gongji_donghua_zhuangtai);
  EXPECT_NE(brute.gongji_donghua_zhuangtai->name().find("Smash"), std::string::npos);
  const float busy = brute.gongji_kaishi_yanchi_time;
  // Busy time is clip length times refresh time over 0.5: a 1 s clip with a refresh of 2 s would
  // keep the unit busy for 4 s.
  EXPECT_FLOAT_EQ(busy, brute.donghua_attack[0].source->length * brute.gongsu_shuaxin() / 0.5f);
  std::optional<engine::vec3> hit_at;
  for (int f = 0; f < 5 * 60 && !hit_at; ++f) {
    frames(1);
    hit_at = effect_at(smash_effect);
  }
  ASSERT_TRUE(hit_at);
  // The strike is centred half a unit beyond the front of the body, not on the target.
  const engine::vec3 ahead = brute.object().position() + brute.object().forward() * (brute.cap_fangxiang() + 0.5f);
  EXPECT_LT(flat(*hit_at, ahead), 0.05f);
  EXPECT_FLOAT_EQ(hero.dangqian_shengmingzhi, full - brute.dangqian_shanghai);
  // Goes to 0.1 s before the end of the busy time, and the last wait crosses it. The brute may
  // attack again by then, so a fresh busy stamp is accepted as well.
  seconds(started + busy - 0.1f - w().time());
  EXPECT_TRUE(brute.gongji_kaishi());
  EXPECT_FLOAT_EQ(hero.dangqian_shengmingzhi, full - brute.dangqian_shanghai) << "one strike per smash";
  seconds(0.2f);
  EXPECT_TRUE(!brute.gongji_kaishi() || brute.gongji_kaishi_yanchi_time0 > started + busy - 0.01f);
}

TEST_F(MeleeRoom, a_shot_at_a_stunned_monster_fires_the_shooters_slot_8_at_it) {
  namespace L = jineng_lie;
  guaishuxing& hero = spawn_row(10, engine::vec3(0.0f, 0.0f, -4.0f));
  hero.baoji_gailv = 0.0f;
  auto slowing = m->buff_fuzhi_num(8, engine::vec3(0.0f));  // a slowing hit on the enemy
  // Makes sure the record acts on the unit that is struck; otherwise the speeds compared below
  // would prove nothing.
  ASSERT_FLOAT_EQ(slowing->lie(L::trigger_target), 1.0f);
  hero.buff_Shujus[8].push_back(slowing);
  seconds(1.1f);  // past every new unit's first stand-still
  // Fires a plain shot that slows nobody, so a changed speed has to come from slot 8. At speed 20
  // it crosses the 8 to 9 units between the two in under half a second, well within the 1 s wait.
  auto shoot = [&](guaishuxing& from, guaishuxing& at, int layer) {
    fire(1, from.shenti_zhongxin(), at.shenti_zhongxin(), record({{L::speed, 20.0f}, {L::lifetime, 2.0f}}), 10.0f,
         layer, &from.object(), &at.object());
    seconds(1.0f);
  };
  struct shot_case {
    const char* what;
    bool stunned;
    bool slowed;
  };
  float x = -4.0f;
  for (const shot_case& c : {shot_case{"a monster on its feet", false, false}, shot_case{"a stunned monster", true, true}}) {
    SCOPED_TRACE(c.what);
    guaishuxing& grunt = spawn_row(50, engine::vec3(x += 4.0f, 0.0f, 4.0f));
    // With a stamp this far ahead the cooldown does not run out during the test.
    grunt.gongji_sudu_jiance0 = 1e6f;  // stands and takes it
    // Three seconds outlast the shot's flight, so the grunt is still stunned when it is struck.
    if (c.stunned) grunt.xuanyun(3.0f);
    const float full = grunt.dangqian_shengmingzhi;
    shoot(hero, grunt, J::lay_int_play_wuqi);
    ASSERT_LT(grunt.dangqian_shengmingzhi, full) << "the shot missed";
    // 0.7 of the normal speed is the mark of the slowing record; 1 means that the slot did not
    // fire.
    EXPECT_FLOAT_EQ(grunt.yidong_sudu_baifenbi, c.slowed ? 0.7f : 1.0f);
    w().destroy(&grunt.object());
  }
  // only a struck monster counts: a stunned hero hit by a monster's shot fires nothing
  guaishuxing& grunt = spawn_row(50, engine::vec3(-4.0f, 0.0f, 4.0f));
  grunt.gongji_sudu_jiance0 = 1e6f;
  // The grunt carries the same record in its own slot 8, so a hero left at full speed shows that
  // it matters who is struck, not that a record was lacking.
  grunt.buff_Shujus[8].push_back(m->buff_fuzhi_num(8, engine::vec3(0.0f)));
  hero.xuanyun(3.0f);
  const float full = hero.dangqian_shengmingzhi;
  shoot(grunt, hero, J::lay_int_guai_wuqi);
  ASSERT_LT(hero.dangqian_shengmingzhi, full) << "the shot missed";
  EXPECT_FLOAT_EQ(hero.yidong_sudu_baifenbi, 1.0f);
}

TEST_F(Melee, the_hero_combo_advances_completes_and_falls_back_after_a_pause) {
  shengcheng_guai& room = room_with_task(4);
  guaishuxing& hero = unit(9, engine::vec3(0.0f));
  ASSERT_EQ(hero.donghua_attack_pounce.size(), 5u);
  std::vector<int> steps;
  for (int i = 0; i < 5; ++i) {
    // A press has to wait for the cooldown, yet come within 1 s after the busy time, or the chain
    // would begin again.
    ready(hero);
    hero.juese_gongji();
    steps.push_back(hero.comb_int);
    if (i < 4) {
      EXPECT_TRUE(room.renwu_wancheng);
    }
  }
  // comb_int moves on with the press itself and wraps from 4 to 0 at the fifth, the number of
  // combo clips.
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 0}));
  EXPECT_FALSE(room.renwu_wancheng);  // a full chain fails the room's task 4

  // a press during the cooldown does nothing and stamps nothing
  ready(hero);
  hero.juese_gongji();
  const float stamp = hero.gongji_sudu_jiance0;
  frames(2);
  hero.juese_gongji();
  EXPECT_EQ(hero.comb_int, 1);
  EXPECT_FLOAT_EQ(hero.gongji_sudu_jiance0, stamp);

  // more than 1 s after the busy time ran out the chain starts again
  seconds(hero.gongji_kaishi_yanchi_time + 1.2f);
  hero.juese_gongji();
  ASSERT_TRUE(hero.gongji_donghua_zhuangtai);
  EXPECT_NE(hero.gongji_donghua_zhuangtai->name().find("@Combo1"), std::string::npos);
  EXPECT_EQ(hero.comb_int, 1);
}

TEST_F(Melee, hero_combo_clips_fire_swing_shots_of_the_next_step_and_its_blades_never_strike) {
  guaishuxing& hero = unit(9, engine::vec3(0.0f));
  guaishuxing& grunt = unit(50, engine::vec3(0.0f, 0.0f, 1.2f), 180.0f);
  const float full = grunt.dangqian_shengmingzhi;
  // the blade alone, open and busy, touching the monster: nothing
  hero.gongji_pengzhuang_kaiqi("hero_swordsman@Combo1", true, 0);
  hero.gongji_kaishi_yanchi_time0 = w().time();
  hero.gongji_kaishi_yanchi_time = 5.0f;
  hero.chongzhi_mubiao();
  ASSERT_TRUE(hero.gongjiwuqi_zhu[0]->cap->enabled());
  frames(10);
  EXPECT_FLOAT_EQ(grunt.dangqian_shengmingzhi, full);
  // Closes the blade again and ends the forced busy time, which would otherwise reach into the
  // swing tested below.
  hero.gongji_chongzhi_jieshu();
  hero.gongji_kaishi_yanchi_time = 0.0f;
  w().destroy(&grunt.object());

  // clip 1 plays at step 0 and its event shoots with step 1: the swordsman's
  // step 1 is a three-shot fan of sword waves
  ready(hero);
  hero.juese_gongji();
  EXPECT_EQ(hero.comb_int, 1);
  // Stops at the first frame that holds a wave, and that frame must already hold the whole fan of
  // three.
  for (int i = 0; i < 60 && shots_of("zidan_jianqi") == 0; ++i) frames(1);
  EXPECT_EQ(shots_of("zidan_jianqi"), 3u);
  for (zidan_shuxing* z : flying()) EXPECT_FLOAT_EQ(z->speed_yuanshi, 22.0f);
}

TEST_F(Melee, a_monster_weapon_strikes_the_hero_once_per_swing) {
  guaishuxing& hero = unit(9, engine::vec3(0.0f));
  guaishuxing& grunt = unit(50, engine::vec3(0.0f, 0.0f, -1.3f));
  // A clip with known events replaces the grunt's own: the weapon opens at 0.25 s and closes at
  // 0.75 s, so it is open at 0.6 s and closed at 1.8 s.
  grunt.donghua_attack = {{engine::make_clip("grunt@Attack", 1.0f, false,
                                             {{0.25f, "_gongji_kaishi"}, {0.75f, "_gongji_jieshu"}}),
                           0.25f, 1.0f}};
  const float full = hero.dangqian_shengmingzhi;
  grunt.jinzhan_gongji();
  // The call just starts the clip; the weapon stays closed until the clip's first event.
  EXPECT_FALSE(grunt.gongjiwuqi_zhu[0]->cap->enabled());
  seconds(0.6f);
  EXPECT_TRUE(grunt.gongjiwuqi_zhu[0]->cap->enabled());  // opened by the swing
  seconds(1.2f);
  EXPECT_FALSE(grunt.gongjiwuqi_zhu[0]->cap->enabled());
  // The weapon touches the hero over many frames but takes one hit's damage. The second swing
  // below hits again, so the note of who was struck lasts for one swing.
  EXPECT_FLOAT_EQ(hero.dangqian_shengmingzhi, full - grunt.dangqian_shanghai);
  seconds(1.0f);
  grunt.jinzhan_gongji();
  seconds(2.0f);
  EXPECT_FLOAT_EQ(hero.dangqian_shengmingzhi, full - 2.0f * grunt.dangqian_shanghai);
}

TEST_F(Melee, a_chain_strikes_the_units_ahead_with_delayed_growing_hits) {
  guaishuxing& hero = unit(9, engine::vec3(0.0f));
  guaishuxing& near = unit(50, engine::vec3(0.0f, 0.0f, 3.0f));
  guaishuxing& far = unit(50, engine::vec3(0.0f, 0.0f, 6.0f));
  const float full = near.dangqian_shengmingzhi, d = hero.dangqian_shanghai;
  // The share grows by 0.4 with each link: the nearer unit loses 0.4 of the damage at once, the
  // farther one 0.8 a moment later. Three links are allowed but two units stand there, and the
  // chain does not come back for another hit.
  hero.geshandaniu(3);
  frames(1);
  EXPECT_FLOAT_EQ(near.dangqian_shengmingzhi, full - 0.4f * d);
  EXPECT_FLOAT_EQ(far.dangqian_shengmingzhi, full);
  seconds(0.15f);
  EXPECT_FLOAT_EQ(far.dangqian_shengmingzhi, full - 0.8f * d);
  seconds(1.0f);
  EXPECT_FLOAT_EQ(near.dangqian_shengmingzhi, full - 0.4f * d);
  EXPECT_FLOAT_EQ(far.dangqian_shengmingzhi, full - 0.8f * d);
}

TEST_F(Melee, a_split_or_chain_strikes_a_unit_once_however_many_colliders_it_has) {
  guaishuxing& hero = unit(9, engine::vec3(0.0f));
  guaishuxing& brute = unit(50, engine::vec3(0.0f, 0.0f, 3.0f));
  // A second collider can make an area query return the same unit twice, so hits have to be
  // counted by unit and not by collider.
  auto& extra = brute.object().add_component<engine::sphere_collider>();
  extra.center = engine::vec3(0.0f, 1.0f, 0.5f);
  const float full = brute.dangqian_shengmingzhi, d = hero.dangqian_shanghai;
  // The split strikes within the call itself, so its damage is read before a frame has run.
  hero.fenlie_gongji(0.5f);
  EXPECT_FLOAT_EQ(brute.dangqian_shengmingzhi, full - 0.5f * d);
  hero.geshandaniu(3);
  seconds(0.5f);
  EXPECT_FLOAT_EQ(brute.dangqian_shengmingzhi, full - 0.5f * d - 0.4f * d);
}

TEST_F(Melee, a_combo_step_past_the_per_step_lists_adds_no_record_and_shoots_nothing) {
  guaishuxing& hero = unit(9, engine::vec3(0.0f));
  // 7 lies past the steps in the per-step lists. The buffs come back empty and the attributes as a
  // record with speed 0, not as null, so a caller can read it without a check.
  hero.comb_int = 7;
  EXPECT_TRUE(hero.meibu_buff().empty());
  auto rec = hero.meibu_shuxing();
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->lie(jineng_lie::speed), 0.0f);
  // Has to exist before the call, so that it catches the log line.
  engine::log_capture logs;
  hero.jinzhan_youshou();
  frames(2);
  EXPECT_TRUE(flying().empty());
  EXPECT_EQ(logs.count("has no swing shot"), 1);
}

TEST_F(Melee, the_bow_shoots_the_plain_arrow_at_step_0_and_its_own_arrow_at_the_target_at_step_3) {
  guaishuxing& archer = unit(10, engine::vec3(0.0f));
  guaishuxing& target = unit(50, engine::vec3(4.0f, 0.0f, 8.0f));
  archer.mubiao_tra = target.col.get();
  guai_gongji_wuqi& bow = *archer.gongjiwuqi_zhu[0];
  archer.comb_int = 0;
  // Called directly and with no frames in between, so its shot is in flight at once and the step 0
  // arrow is still there when step 3 shoots.
  bow.gongjian_gong();
  ASSERT_EQ(shots_of("jian_putong"), 1u);
  archer.comb_int = 3;
  bow.gongjian_gong();
  ASSERT_TRUE(bow.gongjian);
  EXPECT_FALSE(bow.gongjian->active_self());  // the arrow copy shows only while it is shot
  zidan_shuxing* own = nullptr;
  // Both arrows are in flight by now; the step 3 one is picked out as the shot without the plain
  // arrow's name.
  for (zidan_shuxing* z : flying())
    if (z->object().name.find("jian_putong") == std::string::npos) own = z;
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->beigongji_danwei.get(), target.col.get());
  EXPECT_EQ(own->object().child_count(), 1u);  // its attack trail
}

}  // namespace
