/*
 * Runs a single unit's frame update and target search against hand-placed neighbours in a walled
 * room. A case sets positions and time stamps directly, runs a few frames or calls the search
 * itself on a disabled unit, then reads the unit's public fields. Sides are numbers throughout: 0
 * for a monster, 1 for the hero side, 2 for a pet. Cases of one table share a world, so a case
 * destroys what it made and runs a frame before the next begins. Stamps are set right before the
 * frame or call that reads them, because bands and timers are tested at their exact limits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/biao.hpp"
#include "fixture.hpp"
#include "runs/changjing_kaishi.hpp"
#include "units/unit_world.hpp"

namespace {

using namespace unit_testing;

// gtest builds a new fixture for each test, so world, manager and room start afresh. The reference
// m is bound in the initializer list, after the world_fixture base that supplies w().
class UnitBehaviour : public ::testing::Test, public testing_support::world_fixture {
protected:
  UnitBehaviour() : m(make_manager(w())) { build_room(w(), false); }

  // Replaces the whole list of ids, so an empty list switches off what an earlier case set. The
  // level is made on the first call and reused after that; until then the fixture gives the
  // manager no level.
  void mutations(std::vector<int> ids) {
    if (!level) level = &w().create_object("level").add_component<changjing_kaishi>();
    level->ints_tubian = std::move(ids);
    m.changjing = level;
  }
  // A unit that only stands there to be targeted.
  guaishuxing& dummy(const std::string& name, int side, vec3 at) {
    auto& u = make_unit(w(), name, side, at, "");
    // Disabled, the unit runs no update of its own and cannot walk off or fight back, while
    // searches and damage still reach it.
    u.set_enabled(false);
    return u;
  }

  jingtougenzong& m;
  changjing_kaishi* level = nullptr;
};

struct give_up_case {
  const char* what;
  int side;
  float distance;
  bool timer_run_out;
  bool mutation_15;
  bool target_dead;
  bool target_captured;
  bool gives_up;
};

TEST_F(UnitBehaviour, who_gives_up_a_target) {
  // reach: rmax 8, rmin 0.5, so the give-up distance is 8.5
  const std::vector<give_up_case> cases = {
      {"monster far away, chase timer running", 0, 10, false, false, false, false, false},
      {"monster far away, chase timer run out", 0, 10, true, false, false, false, true},
      {"monster between rmax and rmax + rmin", 0, 8.3f, true, false, false, false, false},
      {"hero far away, whatever the timer", 1, 10, false, false, false, false, true},
      {"hero within rmax + rmin", 1, 8.3f, false, false, false, false, false},
      {"monster under mutation 15 never gives up the chase", 0, 10, true, true, false, false, false},
      {"the hero does under mutation 15", 1, 10, false, true, false, false, true},
      {"a pet does under mutation 15", 2, 10, true, true, false, false, true},
      {"a dead target is dropped even under mutation 15", 0, 3, false, true, true, false, true},
      {"a pet drops a captured monster", 2, 3, false, false, false, true, true},
      {"a monster keeps a hero-side target", 0, 3, false, false, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set in each round, since the level outlives the case and a leftover 15 would keep the next
    // monster chasing.
    mutations(c.mutation_15 ? std::vector<int>{15} : std::vector<int>{});
    auto& u = make_unit(w(), "chaser", c.side, {-5, 0, 0});
    auto& t = dummy("target", c.side == 0 ? 1 : 0, {-5 + c.distance, 0, 0});
    if (c.target_dead) t.dangqian_shengmingzhi = 0.0f;
    // Moves the target to the hero-side layer without touching its side number. A pet drops such a
    // monster as one of its own; for a monster the layer is no reason to let go.
    if (c.target_captured) t.object().layer = jingtougenzong::lay_int_play;
    u.mubiao_tra = t.col;
    // A stamp 6 s old counts as run out, one of now as running. At distance 10, past 8.5, the old
    // stamp makes a monster give up; at 8.3 it changes nothing.
    u.zhuizong_time0 = c.timer_run_out ? w().time() - 6.0f : w().time();
    u.gongji_sudu_jiance0 = w().time();  // no attack this frame
    frames(1);
    EXPECT_EQ(!u.mubiao_tra, c.gives_up);
    w().destroy(&u.object());
    w().destroy(&t.object());
    frames(1);
  }
}

struct choice_case {
  const char* what;
  const char* clips;
  float distance;  // between the centres; both half-widths are 0.5
  bool ready;
  bool wall;
  const char* list;  // the list the started clip comes from, or "" for no attack
};

// The melee band ends below 2.5 (1 + 1.5), the pounce band runs from 1.5 (1 + 0.5) to below 9 (1 +
// 8), and the ranged band from 2.5 to below 9. Lower limits are included and upper ones are not,
// so a bat at 1.5 pounces and at 1.49 falls through to melee.
TEST_F(UnitBehaviour, attack_choice_takes_the_first_band_whose_conditions_hold) {
  // e1 + e2 = 1, mmax 1.5, rmin 0.5, rmax 8
  const std::vector<choice_case> cases = {
      {"melee inside the band", "grunt", 2.49f, true, false, "attack"},
      {"melee band is strict at e1 + e2 + mmax", "grunt", 2.5f, true, false, ""},
      {"melee waits for the cooldown", "grunt", 2.0f, false, false, ""},
      {"pounce from e1 + e2 + rmin", "bat", 1.5f, true, false, "pounce"},
      {"below the pounce band the melee case takes over", "bat", 1.49f, true, false, "attack"},
      {"pounce band is strict at e1 + e2 + rmax", "bat", 9.0f, true, false, ""},
      {"ranged from e1 + e2 + mmax", "archer", 2.5f, true, false, "projectile"},
      {"ranged band is strict at e1 + e2 + rmax", "archer", 9.0f, true, false, ""},
      {"no line of sight, no attack", "archer", 5.0f, true, true, ""},
      {"cast ignores the cooldown", "shaman", 5.0f, false, false, "cast"},
      {"a cast without sight does nothing and nothing else runs", "shaman", 2.0f, true, true, ""},
  };
  frames(10);  // past the short busy window every unit starts with
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every fighter gets these cast fields with the timer long run out, so it is the clips that
    // decide: a shaman casts, while a grunt with the same fields goes on to melee.
    auto& u = make_unit(w(), "fighter", 0, {-5, 0, 0}, c.clips, {}, [](guaishuxing& g) {
      g.yunshishu_leixing_buff = {98};
      g.yunshishu_time0 = -100.0f;
    });
    auto& t = dummy("hero", 1, {-5 + c.distance, 0, 0});
    engine::box_collider* wall = nullptr;
    // Halfway between the two and 0.1 thick, so it cuts the line of sight without touching a body:
    // at distance 2 it stands 1 from both centres.
    if (c.wall) wall = &box(w(), "wall", {-5 + c.distance * 0.5f, 1, 0}, {0.1f, 3, 3}, wall_layer);
    u.mubiao_tra = t.col;
    u.zhuizong_time0 = w().time();
    const float stamp_before = c.ready ? w().time() - 10.0f : w().time();
    u.gongji_sudu_jiance0 = stamp_before;
    frames(1);
    engine::clip_state* s = u.gongji_donghua_zhuangtai.get();
    // A refused attack starts no clip and leaves the cooldown stamp alone, so the unit may try
    // again in the next frame.
    if (std::string(c.list).empty()) {
      EXPECT_EQ(s, nullptr);
      EXPECT_EQ(u.gongji_sudu_jiance0, stamp_before);
    } else {
      ASSERT_NE(s, nullptr);
      // Clips are compared by the address of their source, not by name. A list name other than the
      // first three falls to the cast list, so a new kind of attack needs its own branch here.
      const clip_list& l = std::string(c.list) == "attack"       ? u.donghua_attack
                           : std::string(c.list) == "pounce"     ? u.donghua_attack_pounce
                           : std::string(c.list) == "projectile" ? u.donghua_projectile
                                                                 : u.donghua_cast;
      EXPECT_TRUE(std::any_of(l.begin(), l.end(), [&](const auto& e) { return e.source.get() == &s->source(); }))
          << s->name();
      EXPECT_GT(u.gongji_sudu_jiance0, stamp_before) << "the attack is stamped";
    }
    w().destroy(&u.object());
    w().destroy(&t.object());
    if (wall) w().destroy(&wall->object());
    frames(1);
  }
}

TEST_F(UnitBehaviour, the_search_waits_half_a_second_and_a_monster_looks_ahead_only) {
  frames(60);
  // facing +z: the search origin sits 2 behind, radius 8 + 1 + 1.5
  auto& monster = make_unit(w(), "monster", 0, {0, 0, 0});
  monster.set_enabled(false);
  auto& behind = dummy("behind", 1, {0, 0, -4});
  const float now = w().time();
  monster.xunzhao_guai0 = now - 0.5f;
  // Checked first because a rounding error in the subtraction would move the next call off the
  // exact limit.
  ASSERT_EQ(now - monster.xunzhao_guai0, 0.5f);
  monster.xunzhao_diren_mubiao();
  EXPECT_EQ(monster.xunzhao_guai0, now - 0.5f) << "exactly 0.5 s is not yet time to search";
  monster.xunzhao_guai0 = now - 0.51f;
  monster.xunzhao_diren_mubiao();
  EXPECT_EQ(monster.xunzhao_guai0, now);
  EXPECT_FALSE(monster.mubiao_tra) << "behind the 80 degree sector";

  // a hero side unit 45 degrees off the facing is outside; 26 degrees is inside
  auto& aside = dummy("aside", 1, {7, 0, 5});
  // The search before stamped the current time; putting the stamp back lets the next call search
  // at once.
  monster.xunzhao_guai0 = -1.0f;
  monster.xunzhao_diren_mubiao();
  EXPECT_FALSE(monster.mubiao_tra);
  // From the same origin this is (4, 8), about 26.6 degrees off and 8.9 away.
  auto& ahead = dummy("ahead", 1, {4, 0, 6});
  monster.xunzhao_guai0 = -1.0f;
  monster.xunzhao_diren_mubiao();
  EXPECT_EQ(monster.mubiao_tra.get(), ahead.col.get());

  // the hero takes what is behind it too
  auto& hero = make_unit(w(), "hero", 1, {0, 0, -8});
  hero.set_enabled(false);
  auto& foe = dummy("foe", 0, {0, 0, -9.2f});
  hero.xunzhao_guai0 = -1.0f;
  hero.xunzhao_diren_mubiao();
  EXPECT_EQ(hero.mubiao_tra.get(), foe.col.get());
  (void)behind;
  (void)aside;
}

// A search with no one it could keep in its sector casts no query; one who
// is there, however placed, must still be found.
TEST_F(UnitBehaviour, a_pet_searches_its_sector_for_living_monsters_only) {
  frames(60);
  // facing +z: the search origin sits 2 behind, radius 10.5
  auto& pet = make_unit(w(), "pet", 2, {0, 0, 0});
  pet.set_enabled(false);
  // Neighbours pile up over this test, so a later search also has to pass over those refused
  // before.
  auto search = [&] {
    pet.xunzhao_guai0 = -1.0f;
    pet.xunzhao_diren_mubiao();
    return pet.mubiao_tra.get();
  };
  dummy("hero side", 1, {0, 0, 4});
  EXPECT_EQ(search(), nullptr) << "its own side";
  auto& dead = dummy("dead", 0, {1, 0, 4});
  dead.dangqian_shengmingzhi = 0.0f;
  EXPECT_EQ(search(), nullptr) << "a dead monster";
  dummy("behind", 0, {0, 0, -3});
  EXPECT_EQ(search(), nullptr) << "behind the sector";
  // at the rim: 10.3 from the origin, its collider reaching past it
  auto& rim = dummy("rim", 0, {0, 0, 8.3f});
  EXPECT_EQ(search(), rim.col.get());
  // the target a pet had is kept; a fresh one takes the nearest in sight
  pet.mubiao_tra.reset();
  auto& close = dummy("close", 0, {-1, 0, 3});
  EXPECT_EQ(search(), close.col.get());
}

TEST_F(UnitBehaviour, height_limits) {
  struct height_case {
    float y;
    bool dies;
    float after;
  };
  // The depth at which a unit dies lies between -21.5 and -22.5, and the body is left where it is.
  // A unit at 5 or at 25 is set down to 3 and lives.
  const std::vector<height_case> cases = {{-21.5f, false, -21.5f}, {-22.5f, true, -22.5f}, {5.0f, false, 3.0f},
                                          {25.0f, false, 3.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    auto& u = make_unit(w(), "faller", 0, {0, c.y, 0});
    frames(1);
    EXPECT_EQ(u.siwang_bool, c.dies);
    EXPECT_NEAR(u.object().position().y, c.after, 0.05f);
    w().destroy(&u.object());
    frames(1);
  }
}

TEST_F(UnitBehaviour, a_pet_too_far_from_the_hero_is_put_beside_it) {
  auto& hero = make_unit(w(), "hero", 1, {-8, 0, 0});
  // Making a side 1 unit has already entered it as the player, the one the pets are measured
  // against.
  ASSERT_EQ(m.player.get(), &hero);
  // The two distances lie on either side of 16: with the sideways 1 they are about 15.93 and
  // 16.13. The pets stand at z 1 and -1 to keep clear of each other.
  auto& near = make_unit(w(), "pet_near", 2, {-8 + 15.9f, 0, 1});
  auto& far = make_unit(w(), "pet_far", 2, {-8 + 16.1f, 0, -1});
  frames(1);
  EXPECT_GT(glm::distance(near.object().position(), hero.object().position()), 15.0f);
  EXPECT_LT(glm::distance(far.object().position(), hero.object().position()), 0.1f);
}

TEST_F(UnitBehaviour, knock_down_lasts_by_force_and_ends_on_time) {
  auto& u = make_unit(w(), "monster", 0, {0, 0, 0});
  u.dead_donghua(1000.0f);
  EXPECT_FLOAT_EQ(u.buwawa_time, 0.2f);
  EXPECT_TRUE(u.tuituita_bool);
  EXPECT_FALSE(u.ai->can_move);
  u.dead_donghua(5000.0f);
  EXPECT_FLOAT_EQ(u.buwawa_time, 0.2f) << "a knock-down in progress restarts with its old length";
  // Well above the limits: one frame later x is cut to 40 and y to no more than 2.
  u.object().get_component<engine::rigid_body>()->velocity = {100, 50, -100};
  frames(1);
  EXPECT_EQ(u.rig->velocity.x, 40.0f);
  EXPECT_LE(u.rig->velocity.y, 2.0f);
  seconds(0.3f);
  EXPECT_FALSE(u.tuituita_bool);
  EXPECT_TRUE(u.ai->can_move);

  // With no life left, the same force of 1000 that gave 0.2 s gives 100 s.
  u.dangqian_shengmingzhi = 0.0f;
  u.dead_donghua(1000.0f);
  EXPECT_FLOAT_EQ(u.buwawa_time, 100.0f);
}

TEST_F(UnitBehaviour, a_dying_monster_walks_no_more_and_pulses_nothing) {
  mutations({21});
  auto& hero = dummy("hero", 1, {1, 0, 0});
  hero.dangqian_shengmingzhi = 100.0f;
  auto& u = make_unit(w(), "monster", 0, {0, 0, 0});
  u.dangqian_shanghai = 40.0f;
  // What a pulse needs is in place: mutation 21, a hero 1 unit away and a stamp long past. That
  // leaves siwang_bool as the reason for the untouched stamps and life.
  u.heisibing_time0 = -100.0f;
  u.meiyoukaigua_bool = true;
  u.siwang_bool = true;
  frames(3);
  EXPECT_FALSE(u.anim->is_playing(0)) << "no walk clip";
  EXPECT_FALSE(u.ai->can_move);
  EXPECT_EQ(u.heisibing_time0, -100.0f);
  EXPECT_EQ(u.meiyoukaigua_time0, 0.0f);
  EXPECT_EQ(hero.dangqian_shengmingzhi, 100.0f);
}

TEST_F(UnitBehaviour, the_plague_aura_pulses_only_under_its_mutation_but_always_rereads_its_period) {
  // Builds a row of 200 tab-separated columns, all zero after the name except column 82, counted
  // from 0, which holds the period 7. The 137 line breaks in front put the row at line index 137.
  std::string row = "137\tplague";
  for (int c = 2; c < 200; ++c) row += c == 82 ? "\t7" : "\t0";
  Gettext(std::string(137, '\n') + row + "\n", m.jineng_shanghaishuxing_peibiao_str);
  auto& hero = dummy("hero", 1, {1.5f, 0, 0});
  hero.dangqian_shengmingzhi = 100.0f;
  auto& far = dummy("far_hero", 1, {0, 0, 4});
  far.dangqian_shengmingzhi = 100.0f;
  auto& u = make_unit(w(), "monster", 0, {0, 0, 0});
  u.dangqian_shanghai = 40.0f;
  u.heisibing_time0 = -100.0f;
  frames(1);
  EXPECT_FLOAT_EQ(u.heisibing_time, 7.0f);
  EXPECT_EQ(hero.dangqian_shengmingzhi, 100.0f);

  mutations({21});
  // Set back again so that a pulse is due whatever the frame before did to the stamp.
  u.heisibing_time0 = -100.0f;
  frames(1);
  // The 10 points lost are a quarter of the monster's 40. This hero, 1.5 away, is inside the
  // radius of 2.
  EXPECT_FLOAT_EQ(hero.dangqian_shengmingzhi, 90.0f);
  EXPECT_EQ(far.dangqian_shengmingzhi, 100.0f) << "outside radius 2";
  frames(60);
  EXPECT_FLOAT_EQ(hero.dangqian_shengmingzhi, 90.0f) << "one pulse per period";
}

}  // namespace
