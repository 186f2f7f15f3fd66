/*
 * Runs particle attacks and laser beams in a small simulated world and checks them by lost health,
 * played sounds and drawn line points. A test places units, builds an attack from a template and a
 * record of columns, steps the clock, then compares health with the value read beforehand. Still
 * systems strike by area, moving ones through their particles, and beams by casting along their
 * line. Clock, save data and sound log belong to the fixture's world, so health and sound counts
 * are read as differences around the steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "attack_fixture.hpp"
#include "roll_fixture.hpp"
#include "core/cundang.hpp"
#include "core/jianzao_shuxing.hpp"
#include "engine/audio.hpp"
#include "engine/particles.hpp"
#include "engine/trails.hpp"
#include "units/guaishuxing.hpp"
#include "units/jiguang_shuxing.hpp"
#include "units/lizi_shuxing.hpp"

namespace {

using J = jingtougenzong;
namespace L = jineng_lie;
using engine::vec3;

// The level's ground: top at height 0, on the ground layer.
void floor_box(engine::world& w) {
  auto& o = w.create_object("floor");
  o.layer = J::lay_int_plan;
  // The box is 1 high and centred at -0.5, which is what brings its top face to 0.
  o.set_position(vec3(0.0f, -0.5f, 0.0f));
  o.add_component<engine::box_collider>().size = vec3(60.0f, 1.0f, 60.0f);
}

// Units made with number 9 stand for the player's side and those with 50 for the monsters; many
// tests place one of each in the same attack to show that it spares its own side.
class ParticlesAndLasers : public ::testing::Test, public testing_support::attack_world {
protected:
  ParticlesAndLasers() {
    m->shezhi_cundang = std::make_shared<shezhi_cundang>();
    // Index 0 matches the one cundang pushed below, which the roll trail test later reads through
    // dangqian_cundang().
    m->shezhi_cundang->guanka_int = 0;
    m->guanka_cundang.push_back(std::make_shared<cundang>());
    m->kong_game = &w().create_template("kong_game");
    bank = &w().create_object("bank").add_component<jianzao_shuxing>();
    content::fill_clip_bank(*bank);
    floor_box(w());
    // a beam's interval timer starts at game time 0: begin well past it
    seconds(1.0f);
  }

  // Times (since the call) at which the unit lost health, over `secs`.
  std::vector<float> hit_times(guaishuxing& u, float secs) {
    // Steps one frame at a time and compares health with the frame before, so several hits within
    // one frame give one entry. Times are taken after the step: a hit on the first frame reads
    // 1/60 s, not 0.
    std::vector<float> out;
    engine::ref<guaishuxing> r(&u);
    const float t0 = w().time();
    float last = u.dangqian_shengmingzhi;
    // The frame count is cut to a whole number: 0.5 s gives 30 frames, 3.5 s gives 210.
    for (int f = 0; f < static_cast<int>(secs * 60.0f); ++f) {
      frames(1);
      // The reference turns false once the unit is destroyed, and the loop must stop before
      // touching it. A blow that removes the unit within the same frame is therefore not in the
      // list.
      if (!r) break;
      if (r->dangqian_shengmingzhi < last) out.push_back(w().time() - t0);
      last = r->dangqian_shengmingzhi;
    }
    return out;
  }

  // A particle attack template: a system and the damage component.
  engine::game_object& area_template(float speed, float delay = 0.0f) {
    auto& t = w().create_template("test_area");
    auto& p = t.add_component<engine::particle_system>();
    p.duration = 1.0f;
    p.start_lifetime = 0.5f;
    p.start_delay = delay;
    p.start_speed = speed;
    p.shape.radius = 0.5f;
    p.shape.angle = 5.0f;
    // Speed picks the kind of attack: 0 makes a still system that plays once, while a positive
    // speed makes a looping spray.
    p.looping = speed > 0.0f;
    p.rate_over_time = 30.0f;
    t.add_component<lizi_shuxing>();
    return t;
  }

  // Hands a template built in the test straight to the dispatch, where fire() takes a template
  // number. For particle attacks the damage argument does not reach the unit; the record's damage
  // column does.
  J::object_list dispatch(engine::game_object& tpl, vec3 from, vec3 aim, std::shared_ptr<buff_shuju> rec,
                          float damage = 10.0f, int layer = J::lay_int_play_wuqi, engine::game_object* shooter = nullptr) {
    return m->lizi_jiguang_zidan_shanghai(&tpl, from, damage, layer, shooter, nullptr, nullptr, aim, {}, nullptr,
                                          std::move(rec), vec3(0.0f));
  }

  // Counts over the whole log of played sounds by clip name, so a test that wants the sounds of
  // one attack takes the count before and subtracts it. A number without a clip gives 0.
  std::size_t sounds_of(int num) {
    engine::clip_ref c = bank->world_clip(num);
    const auto& played = engine::audio(w()).played;
    return static_cast<std::size_t>(
        std::count_if(played.begin(), played.end(), [&](const engine::played_sound& s) { return c && s.clip == c->name; }));
  }

  jianzao_shuxing* bank = nullptr;
};

// Looks at the first made object and gives null for an empty list, a destroyed object or a missing
// component, so one null check in a test covers all three.
lizi_shuxing* area_of(const J::object_list& made) {
  return made.empty() || !made[0] ? nullptr : made[0]->get_component<lizi_shuxing>();
}
jiguang_shuxing* beam_of(const J::object_list& made) {
  return made.empty() || !made[0] ? nullptr : made[0]->get_component<jiguang_shuxing>();
}

// ---------------------------------------------------------------- particle attacks

TEST_F(ParticlesAndLasers, the_dispatch_fills_a_particle_attack_from_its_record_and_picks_the_side) {
  struct side_case {
    int layer;
    float trigger_target;
    int side;
  };
  // With trigger_target 0 the player's weapon layer gives side 1 and the monsters' gives side 0;
  // trigger_target 1 swaps the two.
  const std::vector<side_case> cases = {
      {J::lay_int_play_wuqi, 0, 1}, {J::lay_int_guai_wuqi, 0, 0}, {J::lay_int_play_wuqi, 1, 0}, {J::lay_int_guai_wuqi, 1, 1}};
  for (const auto& c : cases) {
    auto rec = record({{L::damage, 12.5f}, {L::rehit_interval, 0.5f}, {L::size, 1.0f}, {L::trigger_target, c.trigger_target}});
    // The 99 differs from the record's 12.5 so that damage taken from the wrong source would show.
    auto made = fire(20, vec3(0.0f), vec3(0, 0, 5), rec, 99.0f, c.layer);
    lizi_shuxing* l = area_of(made);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->lay_leixing, c.side) << c.layer << " " << c.trigger_target;
    // the dispatched damage is not used: column 6 rounded (halves to even)
    EXPECT_FLOAT_EQ(l->zidan_shanghai, 12.0f);
    EXPECT_FLOAT_EQ(l->zidan_jiange, 0.5f);
    // Compares pointers: the component holds the very record that was passed in, not a copy.
    EXPECT_EQ(l->zidan_leixing, rec);
    EXPECT_FLOAT_EQ(made[0]->local_scale().x, 2.0f);
    EXPECT_FLOAT_EQ(l->fangda, 2.0f);
    // a still system with an interval strikes by area: its particles never collide
    EXPECT_TRUE(l->kaiqifanwei);
    EXPECT_FALSE(made[0]->get_component<engine::particle_system>()->collision.enabled);
  }
  // destroyed after its system's duration + 3 s
  auto made = fire(20, vec3(0.0f), vec3(0, 0, 5), record({{L::damage, 10}, {L::rehit_interval, 1}}));
  // Read now, because the component is gone once the object is destroyed. The two waits below then
  // look 0.1 s before and 0.1 s after that moment.
  const float life = made[0]->get_component<engine::particle_system>()->duration + 3.0f;
  seconds(life - 0.1f);
  EXPECT_TRUE(made[0]);
  seconds(0.2f);
  EXPECT_FALSE(made[0]);
}

TEST_F(ParticlesAndLasers, an_area_pulses_after_its_delay_then_every_interval_plus_twice_the_delay) {
  guaishuxing& inside = unit(50, vec3(0.5f, 0, 0));
  guaishuxing& outside = unit(50, vec3(4, 0, 0));
  // Stands as close to the centre as the struck monster, so its side is what spares it; the unit
  // at x 4 is spared by distance.
  guaishuxing& hero = unit(9, vec3(-0.5f, 0, 0));
  const float full = outside.dangqian_shengmingzhi;
  const float hero_full = hero.dangqian_shengmingzhi;
  auto made = dispatch(area_template(0.0f, 0.25f), vec3(0.0f), vec3(0, 0, 1),
                       record({{L::damage, 20}, {L::rehit_interval, 0.5f}}));
  ASSERT_TRUE(area_of(made) && area_of(made)->kaiqifanwei);
  // active window: duration 1 + lifetime 0.5 + delay 0.25 + 0.9 x 0.5 = 2.2 s
  std::vector<float> at = hit_times(inside, 3.5f);
  // Pulses fall at 0.25 s and 1.25 s, the gap being 0.5 + 2 x 0.25. A third at 2.25 s would come
  // after the 2.2 s window has closed, hence two.
  ASSERT_EQ(at.size(), 2u);
  EXPECT_NEAR(at[0], 0.25f, 0.05f);
  EXPECT_NEAR(at[1] - at[0], 1.0f, 0.05f);
  EXPECT_EQ(outside.dangqian_shengmingzhi, full);
  EXPECT_EQ(hero.dangqian_shengmingzhi, hero_full);
  EXPECT_EQ(made[0]->get_component<engine::particle_system>()->particle_count(), 0u);
}

TEST_F(ParticlesAndLasers, a_spray_strikes_a_unit_once_per_interval_while_its_particles_reach_it) {
  guaishuxing& target = unit(50, vec3(0, 0, 3));
  guaishuxing& hero = unit(9, vec3(0, 0, 1.5f));  // in the way, but on the shooter's side
  const float hero_full = hero.dangqian_shengmingzhi;
  const float before = target.dangqian_shengmingzhi;
  auto made = dispatch(area_template(10.0f), vec3(0, 1, 0), vec3(0, 1, 5),
                       record({{L::damage, 7}, {L::rehit_interval, 1}}), 10.0f, J::lay_int_play_wuqi, &hero.object());
  lizi_shuxing* l = area_of(made);
  ASSERT_TRUE(l && !l->kaiqifanwei);
  std::vector<float> at = hit_times(target, 2.5f);
  // At speed 10 particles need roughly 0.3 s to reach z 3, and they live long enough to fly 5
  // units. With gaps of 1 to 1.1 s the third strike still fits into 2.5 s, and a fourth does not.
  ASSERT_EQ(at.size(), 3u);
  // reopened after 1 s, struck by one of the next particle reports
  for (std::size_t i = 1; i < at.size(); ++i) {
    EXPECT_GE(at[i] - at[i - 1], 1.0f - 1e-3f);
    EXPECT_LT(at[i] - at[i - 1], 1.1f);
  }
  // Three strikes of the record's 7 take 21 health; the 10 passed to the dispatch plays no part.
  EXPECT_FLOAT_EQ(target.dangqian_shengmingzhi, before - 3 * 7.0f);
  EXPECT_EQ(hero.dangqian_shengmingzhi, hero_full);
}

TEST_F(ParticlesAndLasers, without_an_interval_every_report_hurts_and_wall_hits_make_area_damage) {
  guaishuxing& target = unit(50, vec3(0, 0, 3));
  auto made = dispatch(area_template(10.0f), vec3(0, 1, 0), vec3(0, 1, 5), record({{L::damage, 1}}));
  ASSERT_FALSE(area_of(made)->kaiqifanwei);
  // The system emits 30 particles a second, so even after the flight time well over ten frames see
  // a loss. An interval would allow one.
  EXPECT_GT(hit_times(target, 1.0f).size(), 10u);
  // The first spray and its target must be gone before the wall part, or they would add hits or
  // stand in the way; the frame lets the removal take effect.
  w().destroy(made[0].get());
  w().destroy(&target.object());
  frames(1);

  // a spray into a wall strikes the units near the point it marks
  wall(vec3(0, 1, 4), vec3(4, 3, 0.5f));
  // At x 1.5 the unit is clear of the narrow spray. The wall's near face is at z 3.75, about 1.7
  // away along the ground, so the area hit with radius 2 is what can reach it.
  guaishuxing& by_wall = unit(50, vec3(1.5f, 0, 3));
  const float full = by_wall.dangqian_shengmingzhi;
  auto sprayed = dispatch(area_template(10.0f), vec3(0, 1, 0), vec3(0, 1, 5), record({{L::damage, 3}, {L::radius, 2}}));
  seconds(0.5f);
  EXPECT_LT(by_wall.dangqian_shengmingzhi, full);
  // the same spray with an interval makes no area hits
  w().destroy(sprayed[0].get());
  frames(1);
  const float now = by_wall.dangqian_shengmingzhi;
  dispatch(area_template(10.0f), vec3(0, 1, 0), vec3(0, 1, 5), record({{L::damage, 3}, {L::radius, 2}, {L::rehit_interval, 1}}));
  seconds(0.5f);
  EXPECT_EQ(by_wall.dangqian_shengmingzhi, now);
}

TEST_F(ParticlesAndLasers, the_roll_trail_counts_each_unit_it_strikes_once_per_interval) {
  guaishuxing& a = unit(50, vec3(0, 0, 3));
  auto made = dispatch(area_template(10.0f), vec3(0, 1, 0), vec3(0, 1, 5), record({{L::damage, 1}, {L::rehit_interval, 1}}));
  // 4 is the value that a real roll puts on its trail, as the RollTrail test checks. It is set
  // before the first frame so that the first strike is already counted.
  area_of(made)->fenshen_yicixing = 4;
  std::vector<float> at = hit_times(a, 2.5f);
  // Each recorded strike must have added one to the save's ziyou_shu, which the test takes to
  // start at 0.
  EXPECT_EQ(m->dangqian_cundang()->ziyou_shu, static_cast<int>(at.size()));
  EXPECT_EQ(at.size(), 3u);
}

TEST_F(ParticlesAndLasers, the_content_areas_and_the_shipped_cast_rows_deal_damage) {
  // the lava hazard: cast row 120 names template 20 and attack row 30
  guaishuxing& hero = unit(9, vec3(0.5f, 0, 0));
  const float full = hero.dangqian_shengmingzhi;
  m->jiaotu(120, vec3(0.0f), vec3(0.0f), J::lay_int_guai_wuqi);
  seconds(4.0f);
  EXPECT_LT(hero.dangqian_shengmingzhi, full);
  EXPECT_GE(sounds_of(21), 1u);
  // the ice spikes (template 31) burst from the ground into a unit above them
  guaishuxing& monster = unit(50, vec3(10, 0, 0));
  const float before = monster.dangqian_shengmingzhi;
  auto made = fire(31, vec3(10, 0, 0), vec3(10, 0, 1), record({{L::damage, 45}, {L::rehit_interval, 1}}));
  ASSERT_FALSE(area_of(made)->kaiqifanwei);
  seconds(0.5f);
  // The 1 s interval is longer than the 0.5 s wait, so however many particles reach the unit, it
  // loses 45 once.
  EXPECT_FLOAT_EQ(monster.dangqian_shengmingzhi, before - 45.0f);
}

// The roll's damaging trail as a roll lays it, on a floor, with monsters all round.
class RollTrail : public ::testing::Test, public testing_support::roll_world {
protected:
  RollTrail() {
    level_with_room();
    floor_box(w());
  }
};

TEST_F(RollTrail, the_trail_strikes_monsters_on_every_bearing_round_it) {
  guaishuxing& h = hero();
  h.ziyou_shu = 1.0f;
  struct around {
    float bearing;
    engine::ref<guaishuxing> unit;
  };
  std::vector<around> ring;
  // Eight monsters, from 0 to 315 degrees, 1.6 from the centre. Sine goes to x and cosine to z, so
  // bearing 0 is +z and 90 is +x. They are kept as references because some may die before the
  // check.
  for (float b = 0.0f; b < 360.0f; b += 45.0f) {
    const float r = glm::radians(b);
    ring.push_back({b, engine::ref<guaishuxing>(&monster(1.6f * vec3(std::sin(r), 0.0f, std::cos(r))))});
  }
  frames(2);
  // A centred stick gives the roll no direction from the player.
  stick->fangxiang = {0.0f, 0.0f};
  roll(h);
  // the roll stays on the spot, so the trail sits in the middle of the ring
  h.rig->velocity = vec3(0.0f);
  h.yidong_sudu = 0.0f;
  h.xunlu_sudu = 0.0f;
  const auto trails = live<lizi_shuxing>();
  ASSERT_EQ(trails.size(), 1u);
  EXPECT_EQ(trails[0]->fenshen_yicixing, 4);
  seconds(3.0f);
  // struck, or struck down
  for (const auto& a : ring)
    EXPECT_TRUE(!a.unit || a.unit->dangqian_shengmingzhi < a.unit->yuanshi_shengmingzhi) << "bearing " << a.bearing;
}

// ---------------------------------------------------------------- lasers

TEST_F(ParticlesAndLasers, a_single_beam_strikes_the_first_unit_once_per_interval_with_a_quarter_of_the_damage) {
  guaishuxing& near = unit(50, vec3(0, 0, 4));
  // Within the beam's length of 12, so what protects this unit is the nearer one standing in the
  // line.
  guaishuxing& far = unit(50, vec3(0, 0, 8));
  const float far_full = far.dangqian_shengmingzhi;
  frames(2);  // units take hits once their set-up has run
  auto made = fire(23, vec3(0, 1, 0), vec3(0, 1, 10), record({{L::lifetime, 5}, {L::radius, 12}, {L::rehit_interval, 0.3f}}),
                   40.0f);
  jiguang_shuxing* j = beam_of(made);
  ASSERT_NE(j, nullptr);
  // A quarter of the 40 passed in. Unlike a particle attack, the beam takes its damage from the
  // argument; this record has no damage column.
  EXPECT_FLOAT_EQ(j->zidan_shanghai, 10.0f);
  const float before = near.dangqian_shengmingzhi;
  std::vector<float> at = hit_times(near, 1.0f);
  // at most once per interval; the unit's own cool-down may hold off the odd one
  ASSERT_GE(at.size(), 2u);
  // The first strike lands on the first stepped frame, with no initial wait for the interval.
  EXPECT_NEAR(at[0], 1.0f / 60.0f, 1e-3f);
  for (std::size_t i = 1; i < at.size(); ++i) EXPECT_GT(at[i] - at[i - 1], 0.3f);
  EXPECT_FLOAT_EQ(near.dangqian_shengmingzhi, before - 10.0f * static_cast<float>(at.size()));
  EXPECT_EQ(far.dangqian_shengmingzhi, far_full);
  // the line ends at the unit's surface, and the impact effect sits there
  auto* line = made[0]->get_component<engine::line_renderer>();
  ASSERT_TRUE(line->enabled());
  // The unit's surface is at 4 - 0.5 = 3.5, and HitOffset draws the line's end back from it.
  // Length.x below keeps the full 3.5, and the texture scale follows that length.
  EXPECT_NEAR(line->get_position(1).z, 3.5f + j->HitOffset * -1.0f, 0.05f);
  EXPECT_NEAR(j->Length.x, 3.5f, 0.05f);
  EXPECT_FLOAT_EQ(line->material_instance()->texture_scale("_MainTex").x, j->Length.x);
  EXPECT_EQ(j->MaxLength, 12.0f);
}

TEST_F(ParticlesAndLasers, a_single_beam_stops_at_a_wall_which_sounds_once_per_interval) {
  wall(vec3(0, 1, 3), vec3(4, 3, 0.5f));
  guaishuxing& behind = unit(50, vec3(0, 0, 6));
  const float full = behind.dangqian_shengmingzhi;
  auto made = fire(23, vec3(0, 1, 0), vec3(0, 1, 10),
                   record({{L::lifetime, 5}, {L::radius, 12}, {L::rehit_interval, 0.5f}, {L::hit_sound, 19}, {L::hit_volume, 1}}));
  const std::size_t start_sounds = sounds_of(19);
  seconds(1.2f);
  EXPECT_EQ(behind.dangqian_shengmingzhi, full);
  // at about 0, 0.5 and 1.0 s
  EXPECT_EQ(sounds_of(19) - start_sounds, 3u);
  auto* line = made[0]->get_component<engine::line_renderer>();
  // The wall's near face is at 3 - 0.25 = 2.75, and the line ends 0.1 short of it.
  EXPECT_NEAR(line->get_position(1).z, 2.75f - 0.1f, 0.05f);
}

TEST_F(ParticlesAndLasers, a_piercing_beam_runs_through_walls_and_strikes_each_unit_once_per_interval) {
  wall(vec3(0, 1, 3), vec3(4, 3, 0.5f));
  guaishuxing& a = unit(50, vec3(0, 0, 2));
  guaishuxing& b = unit(50, vec3(0, 0, 6));
  guaishuxing& hero = unit(9, vec3(0, 0, 4));
  const float hero_full = hero.dangqian_shengmingzhi;
  frames(2);
  const std::size_t sounds0 = sounds_of(19);
  auto made = fire(23, vec3(0, 1, 0), vec3(0, 1, 10),
                   record({{L::lifetime, 5}, {L::radius, 10}, {L::rehit_interval, 0.5f}, {L::laser_piercing, 1},
                           {L::hit_sound, 19}, {L::hit_volume, 1}}),
                   40.0f);
  // Health is read after the shot but before any frame runs, so the strike at about 0 s is
  // included.
  const float a0 = a.dangqian_shengmingzhi, b0 = b.dangqian_shengmingzhi;
  seconds(1.2f);
  // struck at about 0, 0.5 and 1.0 s, and sounding on those strikes only
  EXPECT_FLOAT_EQ(a.dangqian_shengmingzhi, a0 - 30.0f);
  EXPECT_FLOAT_EQ(b.dangqian_shengmingzhi, b0 - 30.0f);
  // Three strikes on two units make six sounds; the wall the beam passes through adds none.
  EXPECT_EQ(sounds_of(19) - sounds0, 6u);
  EXPECT_EQ(hero.dangqian_shengmingzhi, hero_full);
  auto* line = made[0]->get_component<engine::line_renderer>();
  // With piercing the line runs to its full length, the record's radius of 10, and is not drawn
  // back by an offset.
  EXPECT_NEAR(line->get_position(1).z, 10.0f, 1e-3f);
  EXPECT_NEAR(beam_of(made)->Length.x, 10.0f, 1e-3f);
}

TEST_F(ParticlesAndLasers, interval_zero_strikes_every_frame_and_mode_two_neither_casts_nor_draws) {
  guaishuxing& a = unit(50, vec3(0, 0, 4));
  frames(2);
  auto made = fire(23, vec3(0, 1, 0), vec3(0, 1, 10), record({{L::lifetime, 5}, {L::radius, 12}}));
  // no cool-down holds the unit off the next frame: 30 frames, 30 hits
  EXPECT_EQ(hit_times(a, 0.5f).size(), 30u);
  // An interval of 0 keeps striking, so this beam is removed before the idle one is examined.
  w().destroy(made[0].get());
  frames(1);

  guaishuxing& b = unit(50, vec3(5, 0, 4));
  const float full = b.dangqian_shengmingzhi;
  auto idle = fire(23, vec3(5, 1, 0), vec3(5, 1, 10), record({{L::lifetime, 5}, {L::radius, 12}, {L::laser_piercing, 2}}));
  // One frame lets the beam run its start-up before its points are saved for the comparison.
  frames(1);
  auto* line = idle[0]->get_component<engine::line_renderer>();
  const auto points = line->points;
  seconds(0.5f);
  EXPECT_EQ(b.dangqian_shengmingzhi, full);
  EXPECT_EQ(line->points, points);
}

TEST_F(ParticlesAndLasers, a_beam_follows_its_transform_and_hides_when_switched) {
  guaishuxing& hero = unit(9, vec3(0, 0, 0));
  // Three units to the side of the beam's first line, so it can be struck only after the hero has
  // moved there.
  guaishuxing& target = unit(50, vec3(3, 0, 6));
  const float full = target.dangqian_shengmingzhi;
  frames(2);
  // the beam follows the hero's body while it aims along +z from the hero
  auto made = m->lizi_jiguang_zidan_shanghai(m->gongji_moban(23), vec3(0, 1, 0), 40.0f, J::lay_int_play_wuqi,
                                             &hero.object(), nullptr, nullptr, vec3(0, 1, 10), {}, &hero.object(),
                                             record({{L::lifetime, 5}, {L::radius, 12}, {L::rehit_interval, 0.3f}}),
                                             vec3(0.0f));
  seconds(0.4f);
  EXPECT_EQ(target.dangqian_shengmingzhi, full);
  hero.object().set_position(vec3(3, 0, 0));
  // the interval runs on without hits: the first strike comes within one
  seconds(0.35f);
  EXPECT_NEAR(made[0]->position().x, 3.0f, 1e-3f);
  EXPECT_LT(target.dangqian_shengmingzhi, full);
  auto* line = made[0]->get_component<engine::line_renderer>();
  // Switching the object off hides the line at once; switching it on again does not bring it back
  // until the beam's next frame has run.
  made[0]->set_active(false);
  EXPECT_FALSE(line->enabled());
  made[0]->set_active(true);
  EXPECT_FALSE(line->enabled());
  frames(1);
  EXPECT_TRUE(line->enabled());
  // After this call the beam stays hidden and its points stay frozen. The hero is moved afterwards
  // because a beam still updating would follow and change them.
  beam_of(made)->DisablePrepare();
  const auto points = line->points;
  hero.object().set_position(vec3(-3, 0, 0));
  frames(2);
  EXPECT_FALSE(line->enabled());
  EXPECT_EQ(line->points, points);
}

TEST_F(ParticlesAndLasers, the_second_builder_starts_at_its_follow_transform_with_the_given_side) {
  guaishuxing& hero = unit(9, vec3(2, 0, 0));
  auto rec = record({{L::lifetime, 1}, {L::radius, 12}});
  auto made = m->jiguang_shanghai(&hero.object(), 23, 8.0f, vec3(2, 0, 10), &hero.object(), 0, {}, rec);
  jiguang_shuxing* j = beam_of(made);
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(made[0]->position(), hero.object().position());
  EXPECT_EQ(j->gensui.get(), &hero.object());
  EXPECT_FALSE(j->kong);
  // Side 0 makes the player's layer the one this beam strikes.
  EXPECT_EQ(j->lay_qunti, J::lay_play);
  // This builder keeps the damage whole, where the dispatch used above quarters it.
  EXPECT_EQ(j->zidan_shanghai, 8.0f);
  // An unknown template number yields an empty list, so callers must check before using the first
  // element.
  EXPECT_TRUE(m->jiguang_shanghai(&hero.object(), 999, 8.0f, vec3(0.0f), nullptr, 1, {}, rec).empty());
  // Just past the record's lifetime of 1 s, by which time the beam object has been destroyed.
  seconds(1.1f);
  EXPECT_FALSE(made[0]);
}

}  // namespace
