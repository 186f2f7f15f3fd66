// Bodies stay on the floor, where every hero shot flies: a hero made in the
// air at a level's start, a body thrown up to the height cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "run_fixture.hpp"

namespace {

using testing_support::run_test;

constexpr int brute = 83, bone_king = 147;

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

class thrown_up : public run_test {
protected:
  void SetUp() override {
    run_test::SetUp();
    level(8);
    r_ = &room(task_room, centre);
    settle();
  }
  guaishuxing& monster(int row, engine::vec3 at) {
    engine::game_object* o = r_->guai_yuzhiti(centre + at, m().xunzhao_guai(row));
    return *o->get_component<guaishuxing>();
  }
  const engine::vec3 centre{100.0f, 0.0f, 0.0f};
  shengcheng_guai* r_ = nullptr;
};

// The solver can throw a body out of a crowd at 20 units a second: the cap
// puts it back at height 3, and from there it falls.
TEST_F(thrown_up, a_body_thrown_up_to_the_height_cap_falls_from_it) {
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

}  // namespace
