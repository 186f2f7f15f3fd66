// The physics system keeps shapes cached between changes: in a shipped room,
// a wall piece moved only through its parent, switched off, or resized must
// be seen at once by queries and by the next step's bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/collider.hpp"
#include "engine/physics.hpp"
#include "engine/rigid_body.hpp"
#include "runs/run_fixture.hpp"

namespace {

using engine::vec3;
using testing_support::run_test;

constexpr int wall_layer = jingtougenzong::lay_int_weiqiang;
constexpr int monster_layer = jingtougenzong::lay_int_guai;
constexpr std::uint32_t wall_mask = 1u << wall_layer;

struct piece {
  engine::game_object* parent = nullptr;
  engine::game_object* other = nullptr;  // a second holder, for re-parenting
  engine::game_object* child = nullptr;
  engine::box_collider* box = nullptr;
};

struct change_case {
  const char* name;
  std::function<void(piece&, run_test&)> change;
  bool present;
  vec3 offset;  // of the box centre from where the parent started
  vec3 half;
};

class physics_changes : public run_test {
protected:
  // A wall piece of 2 x 1 x 2 one metre beside its holder, high over a shipped room.
  piece make_piece(vec3 at) {
    piece p;
    p.parent = &w().create_object("holder");
    p.parent->layer = wall_layer;
    p.parent->set_position(at);
    p.other = &w().create_object("other_holder");
    p.other->set_position(at + vec3(0.0f, 0.0f, 5.0f));
    p.child = &w().create_object("wall_piece", p.parent);
    p.child->layer = wall_layer;
    p.child->set_local_position({1.0f, 0.0f, 0.0f});
    p.box = &p.child->add_component<engine::box_collider>();
    p.box->size = {2.0f, 1.0f, 2.0f};
    return p;
  }
  // A ball that drops from just above `top`.
  engine::game_object& ball(vec3 top) {
    auto& o = w().create_object("ball");
    o.layer = monster_layer;
    o.set_position(top + vec3(0.0f, 1.0f, 0.0f));
    o.add_component<engine::sphere_collider>().radius = 0.25f;
    o.add_component<engine::rigid_body>();
    return o;
  }
  void call(const change_case& c, piece& p) { c.change(p, *this); }
};

TEST_F(physics_changes, a_changed_wall_piece_is_seen_by_queries_at_once_and_by_bodies_next_step) {
  const std::vector<change_case> cases = {
      {"parent moved", [](piece& p, run_test&) { p.parent->set_position(p.parent->position() + vec3(6, 0, 0)); },
       true, {7, 0, 0}, {1, 0.5f, 1}},
      {"parent turned", [](piece& p, run_test&) { p.parent->set_euler({0, 90, 0}); }, true, {0, 0, -1}, {1, 0.5f, 1}},
      {"parent scaled", [](piece& p, run_test&) { p.parent->set_local_scale({2, 1, 2}); }, true, {2, 0, 0},
       {2, 0.5f, 2}},
      {"moved to another parent that then moved",
       [](piece& p, run_test&) {
         p.child->set_parent(p.other);
         p.other->set_position(p.other->position() + vec3(0, 0, 3));
       },
       true, {1, 0, 3}, {1, 0.5f, 1}},
      {"resized", [](piece& p, run_test&) { p.box->size = {4, 1, 4}; }, true, {1, 0, 0}, {2, 0.5f, 2}},
      {"disabled", [](piece& p, run_test&) { p.box->set_enabled(false); }, false, {1, 0, 0}, {1, 0.5f, 1}},
      {"parent deactivated", [](piece& p, run_test&) { p.parent->set_active(false); }, false, {1, 0, 0},
       {1, 0.5f, 1}},
      {"disabled for a step, then enabled and moved",
       [](piece& p, run_test& t) {
         p.box->set_enabled(false);
         t.frames(2);
         p.box->set_enabled(true);
         p.parent->set_position(p.parent->position() + vec3(-4, 0, 0));
       },
       true, {-3, 0, 0}, {1, 0.5f, 1}},
  };
  shengcheng_guai& r = room(start_room, {200.0f, 0.0f, 0.0f});
  settle();
  engine::physics& phys = engine::physics::of(w());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const change_case& c = cases[i];
    SCOPED_TRACE(c.name);
    // each case over its own part of the room, high above its walls
    const vec3 start = r.object().position() + vec3(-8.0f + 4.0f * static_cast<float>(i % 5), 20.0f + 6.0f * (i / 5), 0.0f);
    piece p = make_piece(start);
    frames(3);  // every cache warm before the change
    ASSERT_EQ(phys.overlap_box(start + vec3(1, 0, 0), {0.2f, 0.2f, 0.2f}, engine::identity_rotation(), wall_mask).size(),
              1u);
    call(c, p);

    const vec3 centre = start + c.offset;
    const vec3 top = centre + vec3(0.0f, c.half.y, 0.0f);
    // queries, before any step
    auto inside = phys.overlap_box(centre, c.half * 0.9f, engine::identity_rotation(), wall_mask);
    EXPECT_EQ(inside.size(), c.present ? 1u : 0u);
    auto edge = phys.overlap_sphere(centre + vec3(c.half.x + 0.1f, 0.0f, 0.0f), 0.05f, wall_mask);
    EXPECT_TRUE(edge.empty()) << "the piece reaches beyond its shape";
    auto down = phys.ray_cast(top + vec3(0, 3, 0), {0, -1, 0}, 10.0f, wall_mask);
    ASSERT_EQ(down.has_value(), c.present);
    if (down) {
      EXPECT_NEAR(down->point.y, top.y, 1e-3f);
    }
    const vec3 old = start + vec3(1, 0, 0);
    if (!c.present || std::abs(old.x - centre.x) > c.half.x || std::abs(old.z - centre.z) > c.half.z) {
      // nothing is left where it was
      EXPECT_FALSE(phys.ray_cast(start + vec3(1, 3, 0), {0, -1, 0}, 3.4f, wall_mask).has_value());
    }

    // the simulation: a ball dropped on the piece, near its edge, rests on it or falls past
    engine::game_object& b = ball(top + vec3(c.half.x - 0.3f, 0.0f, 0.0f));
    seconds(1.0f);
    if (c.present)
      EXPECT_NEAR(b.position().y, top.y + 0.25f, 0.15f);
    else
      EXPECT_LT(b.position().y, top.y - 1.0f);
    w().destroy(&b);
    w().destroy(p.parent);
    w().destroy(p.other);
    frames(1);
  }
}

}  // namespace
