// Bodies stay on the floor, where every hero shot flies, and inside their
// room: a hero made in the air at a level's start, a body thrown up to the
// height cap, lunges into bodies and walls, a unit landed on another's head.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "run_fixture.hpp"

namespace {

using testing_support::run_test;

constexpr int brute = 83, bone_king = 147, herald = 149, charger = 56, bat = 54, wisp = 79;

// The shipped level scene: its start room makes the hero two units up.
TEST_F(run_test, the_hero_made_at_a_level_start_is_on_the_floor_within_a_second) {
  struct start_case {
    const char* what;
    float stick;  // the horizontal axis the player holds from the start
  };
  for (const start_case c : {start_case{"standing", 0.0f}, start_case{"walking off at once", 1.0f}}) {
    SCOPED_TRACE(c.what);
    m().shezhi_cundang->guanka_int = 1;
    w().load_scene(content::level_scene(1));
    frames(3);
    guaishuxing* h = m().player.get();
    ASSERT_NE(h, nullptr);
    const float floor = m().changjing->shengcheng_guai[0]->object().position().y;
    ASSERT_GT(h->object().position().y - floor, 1.5f) << "the hero is not made up in the air";
    w().input().set_axis("Horizontal", c.stick);
    seconds(1.0f);
    w().input().set_axis("Horizontal", 0.0f);
    EXPECT_LT(h->object().position().y - floor, 0.1f) << "the hero hovers over the floor";
  }
}

class bodies_room : public run_test {
protected:
  void SetUp() override {
    run_test::SetUp();
    level(8);
    r_ = &room(task_room, centre);
    settle();
  }
  guaishuxing& monster(int row, engine::vec3 at, float yaw = 0.0f) {
    engine::game_object* o = r_->guai_yuzhiti(centre + at, m().xunzhao_guai(row));
    o->set_rotation(engine::euler(0.0f, yaw, 0.0f));
    guaishuxing& g = *o->get_component<guaishuxing>();
    g.yuanshi_shengmingzhi = g.dangqian_shengmingzhi = 5000.0f;
    g.gongji_sudu_jiance0 = w().time() + 1000.0f;  // attacks only when a test says so
    return g;
  }
  // The level's hero, tough, standing at `at` in the room.
  guaishuxing& hero_at(engine::vec3 at) {
    guaishuxing& h = hero(centre + at);
    h.yuanshi_shengmingzhi = h.dangqian_shengmingzhi = 5000.0f;
    h.shanbi_lv = 0.0f;
    return h;
  }
  engine::vec3 at(const guaishuxing& g) const { return g.object().position() - centre; }
  static float flat(engine::vec3 a, engine::vec3 b) { return glm::length(engine::vec2(a.x - b.x, a.z - b.z)); }

  // Starts `g`'s pounce or jump at `target` and follows it to the charge's
  // end, calling `each` every frame.
  template <class Each>
  bool charge(guaishuxing& g, guaishuxing* target, Each each) {
    if (target) g.mubiao_tra = target->col;
    g.pounce_gongji();
    bool lunged = false;
    for (int f = 0; f < 3 * 60 && !(lunged && glm::length(g.pounce) < 0.5f); ++f) {
      frames(1);
      lunged = lunged || glm::length(g.pounce) > 0.5f;
      each();
    }
    return lunged;
  }
  void clear(std::initializer_list<guaishuxing*> units) {
    for (guaishuxing* u : units) w().destroy(&u->object());
    frames(2);
  }
  const engine::vec3 centre{100.0f, 0.0f, 0.0f};
  shengcheng_guai* r_ = nullptr;
};

// The solver can throw a body out of a crowd at 20 units a second: the cap
// puts it back at height 3, and from there it falls.
TEST_F(bodies_room, a_body_thrown_up_to_the_height_cap_falls_from_it) {
  for (int row : {brute, bone_king}) {
    SCOPED_TRACE("unit row " + std::to_string(row));
    guaishuxing& g = monster(row, engine::vec3(4.0f, 0.0f, 4.0f));
    frames(2);
    g.object().set_position(g.object().position() + engine::vec3(0.0f, 2.5f, 0.0f));
    g.rig->velocity = engine::vec3(0.0f, 20.0f, 0.0f);
    float highest = 0.0f;
    for (int f = 0; f < 60; ++f) {
      frames(1);
      highest = std::max(highest, g.object().position().y - centre.y);
    }
    EXPECT_LE(highest, 3.0f + 1e-3f) << "above the cap";
    EXPECT_LT(g.object().position().y - centre.y, 0.3f) << "still up a second after the throw";
    w().destroy(&g.object());
    frames(2);
  }
}

// A lunge into a body stops at it as at a wall: before, the boss went deep
// into the brute in its way and the solver threw one of them up.
TEST_F(bodies_room, a_lunge_into_a_body_stops_at_it_and_lifts_no_one) {
  struct crowd_case {
    const char* what;
    int row;
    float gap;  // from the lunging unit to the body in its way
  };
  const crowd_case cases[] = {{"the bone king's jump into a brute", bone_king, 5.0f},
                              {"the bat's pounce into a wisp", bat, 1.6f},
                              {"the charger's dash into a brute", charger, 2.0f}};
  for (const crowd_case& c : cases) {
    SCOPED_TRACE(c.what);
    guaishuxing& h = hero_at(engine::vec3(-6.0f, 0.0f, c.gap + 4.0f));
    guaishuxing& in_way = monster(c.row == bat ? wisp : brute, engine::vec3(-6.0f, 0.0f, c.gap - 6.0f));
    guaishuxing& g = monster(c.row, engine::vec3(-6.0f, 0.0f, -6.0f));
    frames(2);
    in_way.yidong_sudu = 0.0f;
    float highest = 0.0f, nearest = 100.0f;
    ASSERT_TRUE(charge(g, &h, [&] {
      highest = std::max({highest, at(g).y, at(in_way).y});
      nearest = std::min(nearest, flat(at(g), at(in_way)));
    })) << "no lunge";
    seconds(0.5f);
    highest = std::max({highest, at(g).y, at(in_way).y});
    EXPECT_LT(highest, 0.5f) << "a body went up off the floor";
    EXPECT_GT(nearest, g.cap_fangxiang() + in_way.cap_fangxiang() - 0.15f) << "the lunge went into the body";
    clear({&g, &in_way});
  }
}

// Stopping at bodies must not cost the hit: a dash straight at the hero stops
// at it and its blow lands.
TEST_F(bodies_room, a_lunge_at_the_hero_stops_at_it_and_still_hits) {
  for (int row : {charger, bat, bone_king}) {
    SCOPED_TRACE("unit row " + std::to_string(row));
    guaishuxing& g = monster(row, engine::vec3(0.0f, 0.0f, -4.0f));
    frames(2);
    const float e = g.cap_fangxiang() + m().player->cap_fangxiang();
    // inside the band it lunges from
    guaishuxing& h = hero_at(engine::vec3(0.0f, 0.0f, -4.0f + e + 0.5f * (g.gongji_yuancheng_fanwei_min +
                                                                       g.gongji_yuancheng_fanwei_max)));
    const float full = h.dangqian_shengmingzhi;
    float nearest = 100.0f, highest = 0.0f;
    ASSERT_TRUE(charge(g, &h, [&] {
      nearest = std::min(nearest, flat(at(g), at(h)));
      highest = std::max({highest, at(g).y, at(h).y});
    })) << "no lunge";
    frames(2);
    EXPECT_LT(h.dangqian_shengmingzhi, full) << "the lunge's blow missed the hero";
    EXPECT_GT(nearest, e - 0.15f) << "the lunge went into the hero";
    EXPECT_LT(highest, 0.5f) << "a body went up off the floor";
    clear({&g});
  }
}

// A pounce or jump goes the gap to its target and no further, even when the
// target is not in its way: before, the charger's dash ran on 10.9 units.
TEST_F(bodies_room, a_lunge_covers_the_gap_to_its_target_and_no_more) {
  struct length_case {
    const char* what;
    int row;
    float gap;  // between the two bodies, inside the unit's band
  };
  const length_case cases[] = {{"the charger's dash", charger, 1.0f},
                               {"the bat's pounce", bat, 1.2f},
                               {"the bone king's jump", bone_king, 8.0f}};
  for (const length_case& c : cases) {
    SCOPED_TRACE(c.what);
    guaishuxing& g = monster(c.row, engine::vec3(-8.0f, 0.0f, -8.0f));
    frames(2);
    // off to one side of its path, so nothing stops it but its length
    const float e = g.cap_fangxiang() + m().player->cap_fangxiang();
    const float d = c.gap + e;
    guaishuxing& h = hero_at(engine::vec3(-8.0f + 0.5f * d, 0.0f, -8.0f + 0.866f * d));
    const engine::vec3 from = at(g);
    ASSERT_TRUE(charge(g, &h, [] {})) << "no lunge";
    const float went = at(g).z - from.z;
    EXPECT_LT(went, c.gap + 0.1f) << "the lunge went past the gap to its target";
    EXPECT_GT(went, c.gap - 0.3f) << "the lunge fell short of the gap";
    clear({&g});
  }
}

// A unit put somewhere else mid-charge (a pet put back beside the hero when
// its target went) has only the rest of its charge left: measured from where
// it set off, the charger ran on at full speed from there.
TEST_F(bodies_room, a_unit_put_back_mid_charge_goes_only_the_rest_of_it) {
  guaishuxing& g = monster(charger, engine::vec3(-8.0f, 0.0f, -8.0f));
  frames(2);
  const float gap = 1.5f;
  guaishuxing& h = hero_at(engine::vec3(-8.0f, 0.0f, -8.0f + gap + g.cap_fangxiang() + m().player->cap_fangxiang()));
  bool put_back = false;
  engine::vec3 back_at{0.0f};
  float furthest = -100.0f;
  ASSERT_TRUE(charge(g, &h, [&] {
    if (!put_back && glm::length(g.pounce) > 0.5f) {
      put_back = true;
      back_at = at(g) - engine::vec3(0.0f, 0.0f, 5.0f);
      g.rig->set_position(centre + back_at);
    } else if (put_back) {
      furthest = std::max(furthest, at(g).z - back_at.z);
    }
  })) << "no dash";
  ASSERT_TRUE(put_back);
  EXPECT_LT(furthest, gap + 0.1f) << "the charge ran on past its gap from where the unit was put";
  clear({&g});
}

// A lunge that meets a wall at a slant slides along it, as far as the lunge
// has left to go, and never through it.
TEST_F(bodies_room, a_jump_at_a_slant_into_a_wall_slides_along_it) {
  // a wall piece across the room at 45 degrees: along (1, 0, -1), facing (1, 0, 1)
  auto& wall = w().create_object("slanted wall");
  wall.layer = jingtougenzong::lay_int_weiqiang;
  wall.set_position(centre + engine::vec3(0.0f, 1.5f, 0.0f));
  wall.set_rotation(engine::euler(0.0f, 45.0f, 0.0f));
  wall.add_component<engine::box_collider>().size = engine::vec3(30.0f, 3.0f, 0.5f);
  const engine::vec3 facing = glm::normalize(engine::vec3(1.0f, 0.0f, 1.0f));
  const engine::vec3 along = glm::normalize(engine::vec3(-1.0f, 0.0f, 1.0f));
  frames(2);
  guaishuxing& g = monster(bone_king, engine::vec3(4.0f, 0.0f, -8.0f));  // facing +z, 45 degrees to the wall
  guaishuxing& h = hero_at(engine::vec3(4.0f, 0.0f, 22.0f));             // beyond it: the jump goes its whole way
  frames(2);
  const engine::vec3 from = at(g);
  float deepest = -100.0f;
  ASSERT_TRUE(charge(g, &h, [&] { deepest = std::max(deepest, glm::dot(at(g), facing)); })) << "no jump";
  EXPECT_LT(deepest, -0.25f - 0.5f * g.cap_fangxiang()) << "the boss went into the wall";
  EXPECT_GT(glm::dot(at(g) - from, along), 5.0f) << "the boss stuck where it met the wall";
  clear({&g});
}

// A pounce into a room's corner slides along one wall into the other and
// stops there, inside both.
TEST_F(bodies_room, a_pounce_into_a_corner_stays_inside_both_walls) {
  guaishuxing& g = monster(bat, engine::vec3(9.5f, 0.0f, 10.5f), 45.0f);
  guaishuxing& h = hero_at(engine::vec3(20.0f, 0.0f, 20.0f));  // beyond the corner
  frames(2);
  float furthest = 0.0f;
  ASSERT_TRUE(charge(g, &h, [&] { furthest = std::max({furthest, at(g).x, at(g).z}); })) << "no pounce";
  seconds(0.5f);
  furthest = std::max({furthest, at(g).x, at(g).z});
  // the walls' inner faces lie 14.5 from the centre
  EXPECT_LT(furthest, 14.5f - 0.9f * g.cap_fangxiang()) << "the bat went into a wall";
  EXPECT_GT(furthest, 14.5f - 1.5f * g.cap_fangxiang() - 0.5f) << "the pounce never reached the corner";
  clear({&g});
}

// A unit that comes to rest on another's head slides off it: the bone king
// stood on the hero's head, the herald on a wisp's, for seconds.
TEST_F(bodies_room, a_unit_landed_on_another_slides_off_it_soon) {
  struct ride_case {
    const char* what;
    int upper;
    int lower;  // 0: the hero
  };
  const ride_case cases[] = {{"the bone king on the hero", bone_king, 0},
                             {"the herald on a wisp", herald, wisp},
                             {"a brute on a brute", brute, brute}};
  for (const ride_case& c : cases) {
    SCOPED_TRACE(c.what);
    const engine::vec3 spot(4.0f, 0.0f, -4.0f);
    guaishuxing* under = c.lower == 0 ? &hero_at(spot) : &monster(c.lower, spot);
    under->yidong_sudu = 0.0f;
    frames(2);
    const float head = under->col->bounds().max().y - centre.y;
    // a little off centre, as one lands on another
    guaishuxing& top = monster(c.upper, spot + engine::vec3(0.1f, head, 0.05f));
    top.yidong_sudu = 0.0f;
    frames(3);
    ASSERT_GT(at(top).y, 0.8f * head) << "it is not up on the other's head";
    seconds(1.5f);
    EXPECT_LT(at(top).y, 0.3f) << "still up on the other's head";
    EXPECT_LT(at(*under).y, 0.3f) << "the one under it left the floor";
    clear(c.lower == 0 ? std::initializer_list<guaishuxing*>{&top}
                       : std::initializer_list<guaishuxing*>{&top, under});
  }
}

// A shooter turns to its target about the vertical only: leaning down at
// the hero close in front tipped the boss's body into the floor, which
// pushed it half a unit up for as long as it aimed.
TEST_F(bodies_room, a_shooter_aiming_at_a_hero_close_by_stays_upright_on_the_floor) {
  for (int row : {bone_king, herald - 1, herald}) {
    SCOPED_TRACE("unit row " + std::to_string(row));
    guaishuxing& g = monster(row, engine::vec3(0.0f, 0.0f, 0.0f));
    guaishuxing& h = hero_at(engine::vec3(0.0f, 0.0f, 0.7f + g.cap_fangxiang()));
    frames(2);
    g.yidong_sudu = 0.0f;
    g.mubiao_tra = h.col;
    g.gongji_sudu_jiance0 = w().time();
    float lowest_up = 1.0f, highest = 0.0f;
    bool aimed = false;
    for (int f = 0; f < 6 * 60; ++f) {
      frames(1);
      aimed = aimed || g.yuancheng_kaishi;
      lowest_up = std::min(lowest_up, g.object().up().y);
      highest = std::max(highest, at(g).y);
    }
    ASSERT_TRUE(aimed) << "the shooter never aimed";
    EXPECT_GT(lowest_up, 0.999f) << "the shooter leaned over";
    EXPECT_LT(highest, 0.1f) << "the shooter went up off the floor";
    clear({&g});
  }
}

// Two units made to overlap, as a hero's roll that passes through monsters
// ends inside one, are pushed apart level: the solver threw the bigger one up
// onto the other's head.
TEST_F(bodies_room, units_left_overlapping_come_apart_on_the_floor) {
  struct overlap_case {
    const char* what;
    int row;
    float offset;  // from the unit's centre to the hero's
  };
  const overlap_case cases[] = {{"the hero inside the herald", herald, 0.4f},
                                {"the hero inside the bone king", bone_king, 0.8f},
                                {"the hero inside a brute", brute, 0.3f}};
  for (const overlap_case& c : cases) {
    SCOPED_TRACE(c.what);
    guaishuxing& g = monster(c.row, engine::vec3(-6.0f, 0.0f, -2.0f));
    guaishuxing& h = hero_at(engine::vec3(-6.0f + c.offset, 0.0f, -2.0f));
    g.yidong_sudu = 0.0f;
    float highest = 0.0f;
    for (int f = 0; f < 90; ++f) {
      frames(1);
      highest = std::max({highest, at(g).y, at(h).y});
    }
    EXPECT_LT(highest, 0.3f) << "one of them went up onto the other";
    EXPECT_GT(flat(at(g), at(h)), g.cap_fangxiang() + h.cap_fangxiang() - 0.2f) << "still inside each other";
    clear({&g});
  }
}

}  // namespace
