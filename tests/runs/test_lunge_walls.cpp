// The bone king's jump in a real room. Ramming a crowd lifts it off the floor
// (it can end up on a tall monster's head); from up there it must come back
// down, and a jump must still stop at the room's walls, not carry it over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "run_fixture.hpp"

namespace {

using testing_support::run_test;

class lunge_walls : public run_test {
protected:
  void SetUp() override {
    run_test::SetUp();
    level(8);
    r_ = &room(task_room, centre);
    settle();
  }
  // A monster of unit-table row `row`, made by the room the way a wave makes it.
  guaishuxing& monster(int row, engine::vec3 at, float yaw = 0.0f) {
    engine::game_object* o = r_->guai_yuzhiti(centre + at, m().xunzhao_guai(row));
    o->set_rotation(engine::euler(0.0f, yaw, 0.0f));
    return *o->get_component<guaishuxing>();
  }
  // Where a unit stands, from the room's centre.
  engine::vec3 at(const guaishuxing& g) const { return g.object().position() - centre; }

  // Starts `boss`'s jump the way it faces, at the hero standing beyond the
  // wall so the jump has the whole room to cross, and follows it to the
  // jump's end: whether it lunged and the furthest it got along `outward`.
  struct jump_result {
    bool lunged = false;
    float furthest = -100.0f;
  };
  jump_result jump(guaishuxing& boss, engine::vec3 outward) {
    jump_result out;
    guaishuxing& h = *m().player;
    h.object().set_position(boss.object().position() * engine::vec3(1.0f, 0.0f, 1.0f) + outward * 30.0f);
    boss.mubiao_tra = h.col;
    boss.pounce_gongji();
    for (int f = 0; f < 2 * 60 && !(out.lunged && glm::length(boss.pounce) < 0.5f); ++f) {
      frames(1);
      out.lunged = out.lunged || glm::length(boss.pounce) > 0.5f;
      out.furthest = std::max(out.furthest, glm::dot(at(boss), outward));
    }
    return out;
  }

  const engine::vec3 centre{100.0f, 0.0f, 0.0f};  // its walls' inner faces lie 14.5 from here
  shengcheng_guai* r_ = nullptr;
};

constexpr int bone_king = 147, brute = 83;

TEST_F(lunge_walls, a_jump_from_a_tall_monsters_head_stops_at_the_wall) {
  struct jump_case {
    const char* what;
    engine::vec3 from;
    float yaw;
    engine::vec3 outward;
  };
  // as it was left after ramming a crowd by the west wall: on a brute's head
  const jump_case cases[] = {
      {"south, along the west wall", {-12.0f, 0.0f, 6.0f}, 180.0f, {0.0f, 0.0f, -1.0f}},
      {"west, across the room", {6.0f, 0.0f, -8.0f}, 270.0f, {-1.0f, 0.0f, 0.0f}},
      {"south, close to the wall", {-9.0f, 0.0f, -8.0f}, 180.0f, {0.0f, 0.0f, -1.0f}},
  };
  for (const jump_case& c : cases) {
    SCOPED_TRACE(c.what);
    guaishuxing& under = monster(brute, c.from);
    frames(2);
    const float head = under.col->bounds().max().y - centre.y;
    guaishuxing& boss = monster(bone_king, c.from + engine::vec3(0.0f, head, 0.0f), c.yaw);
    frames(2);
    ASSERT_GT(at(boss).y, 1.5f) << "the boss is not up on the brute";
    const jump_result j = jump(boss, c.outward);
    ASSERT_TRUE(j.lunged) << "no jump";
    EXPECT_GT(j.furthest, 12.0f) << "the jump fell short of the wall";
    EXPECT_LT(j.furthest, 14.5f) << "the boss went into or over the wall";
    // nor does it get out once the jump is over
    seconds(1.0f);
    EXPECT_LT(std::max(std::abs(at(boss).x), std::abs(at(boss).z)), 14.5f) << "the boss left the room";
    w().destroy(&boss.object());
    w().destroy(&under.object());
    frames(2);
  }
}

TEST_F(lunge_walls, a_monster_lifted_off_the_floor_comes_back_down) {
  // the height a rammed crowd lifts a jumping boss to, over open floor
  {
    SCOPED_TRACE("the boss jumping on");
    guaishuxing& boss = monster(bone_king, engine::vec3(8.0f, 2.5f, -8.0f), 270.0f);
    const jump_result j = jump(boss, engine::vec3(-1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(j.lunged) << "no jump";
    EXPECT_GT(j.furthest, 12.0f) << "the jump fell short of the wall";
    EXPECT_LT(at(boss).y, 0.3f) << "the jump carried it on at that height";
    w().destroy(&boss.object());
    frames(2);
  }
  {
    SCOPED_TRACE("a brute stunned up there");
    guaishuxing& g = monster(brute, engine::vec3(-4.0f, 2.5f, -4.0f));
    frames(1);
    g.xuanyun(2.0f);
    seconds(1.0f);
    ASSERT_TRUE(g.stunned());
    EXPECT_LT(at(g).y, 0.3f) << "a stun holds it up in the air";
  }
}

}  // namespace
