/*
 * Generates dungeon levels from small room templates and checks that each layout is connected,
 * free of overlaps and repeatable from its seed. The fixture builds templates and a generator;
 * generate() then fills a layout, and expect_sound verifies the rooms, doors and distances of that
 * layout. Further tests follow the rooms into the scene as objects and feed the generator counts
 * and templates it has to limit, skip or refuse.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <tuple>

#include "engine/dungeon.hpp"
#include "engine/log.hpp"
#include "fixture.hpp"

namespace {

using engine::dungeon_door_socket;
using engine::dungeon_generator;
using engine::dungeon_layout;
using engine::dungeon_role;
using engine::dungeon_room_template;
using S = engine::dungeon_side;
using engine::vec3;

// Counts room copies as they wake, in order.
struct room_probe : engine::component_of<room_probe> {
  // Shared by all probes and not reset between tests, so a test that reads it clears it first.
  static inline std::vector<int> woken;
  int id = 0;
  void awake() override { woken.push_back(id); }
};

class dungeon_test : public ::testing::Test, public testing_support::world_fixture {
protected:
  dungeon_room_template make(const char* name, int w, int d, std::vector<dungeon_door_socket> doors, int id) {
    auto& t = w_().create_template(name);
    // The id is set on the template's probe and copied with it, so each room reports the template
    // it came from when it wakes.
    t.add_component<room_probe>().id = id;
    dungeon_room_template rt;
    rt.prefab = &t;
    rt.width = w;
    rt.depth = d;
    rt.doors = std::move(doors);
    return rt;
  }
  // Needed because the parameter w of make hides the fixture's w().
  engine::world& w_() { return w(); }

  // start 2x2, two normal shapes, a 1x1 final room
  dungeon_generator& standard(std::uint32_t seed) {
    auto& g = w().create_object("level").add_component<dungeon_generator>();
    // A door is a side and a cell counted from 0 along that side, so on this 2x2 room the offsets
    // are 0 or 1, while the three cells wide hall can have a north door at 2.
    auto start = make("start", 2, 2, {{S::north, 0}, {S::east, 1}, {S::south, 1}, {S::west, 0}}, 0);
    start.as_start = true;
    // Leaves the template to its special role; otherwise further copies could be placed as normal
    // rooms.
    start.as_normal = false;
    auto cross = make("cross", 1, 1, {{S::north, 0}, {S::east, 0}, {S::south, 0}, {S::west, 0}}, 1);
    auto hall = make("hall", 3, 1, {{S::north, 2}, {S::south, 0}, {S::east, 0}, {S::west, 0}}, 2);
    hall.weight = 2;
    auto last = make("last", 1, 1, {{S::north, 0}, {S::east, 0}, {S::south, 0}, {S::west, 0}}, 3);
    last.as_final = true;
    last.as_normal = false;
    g.templates = {start, cross, hall, last};
    g.seed = seed;
    g.min_rooms = 6;
    g.max_rooms = 12;
    return g;
  }
};

using shape = std::tuple<int, int, int, int, int, std::vector<int>>;

// Reduces a layout to plain values that can be compared and kept in a set. Objects and world
// positions are left out, since two equal levels are still made of different objects. Door links
// keep their order, and a door without a partner shows as a negative number.
std::vector<shape> shape_of(const dungeon_layout& l) {
  std::vector<shape> out;
  for (const auto& r : l.rooms) {
    std::vector<int> links;
    for (const auto& d : r.doors) links.push_back(d.neighbour);
    out.emplace_back(r.template_index, static_cast<int>(r.role), r.cell.x, r.cell.y, r.steps, links);
  }
  return out;
}

// Every structural promise of a layout, checked for one seed.
void expect_sound(const dungeon_layout& l, int max_rooms) {
  const int n = static_cast<int>(l.rooms.size());
  // A failed ASSERT leaves this helper, not the calling test. It guards the indexing below, which
  // needs a start room and a separate final room.
  ASSERT_GE(n, 2);
  EXPECT_LE(n, max_rooms);
  EXPECT_EQ(l.start_room, 0);
  ASSERT_GE(l.final_room, 0);
  EXPECT_NE(l.start_room, l.final_room);
  int starts = 0, finals = 0, farthest = 0;
  for (const auto& r : l.rooms) {
    starts += r.role == dungeon_role::start;
    finals += r.role == dungeon_role::final;
    farthest = std::max(farthest, r.steps);
  }
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(finals, 1);
  // Other rooms may be just as far away; the final one has to be among the farthest.
  EXPECT_EQ(l.rooms[l.final_room].steps, farthest);

  for (int a = 0; a < n; ++a)
    for (int b = a + 1; b < n; ++b) {
      const auto &ra = l.rooms[a], &rb = l.rooms[b];
      // Rooms may touch but not share a cell: one at x 0 with width 2 covers cells 0 and 1, so its
      // neighbour may start at 2.
      bool apart = ra.cell.x + ra.size.x <= rb.cell.x || rb.cell.x + rb.size.x <= ra.cell.x ||
                   ra.cell.y + ra.size.y <= rb.cell.y || rb.cell.y + rb.size.y <= ra.cell.y;
      EXPECT_TRUE(apart) << "rooms " << a << " and " << b << " overlap";
    }

  for (const auto& r : l.rooms)
    for (const auto& d : r.doors) {
      if (d.neighbour < 0) continue;
      ASSERT_LT(d.neighbour, n);
      // Follows the link to the partner door, which has to point back to this room, face the other
      // way and lie at the same spot.
      const auto& other = l.rooms[d.neighbour].doors.at(d.neighbour_door);
      EXPECT_EQ(other.neighbour, r.index);
      EXPECT_EQ(other.side, engine::opposite(d.side));
      EXPECT_NEAR(glm::distance(other.position, d.position), 0.0f, 1e-4f) << "door pair does not line up";
      // the door lies on the edge of both footprints
      for (const auto* box : {&r.world_bounds, &l.rooms[d.neighbour].world_bounds}) {
        EXPECT_GE(d.position.x, box->min().x - 1e-4f);
        EXPECT_LE(d.position.x, box->max().x + 1e-4f);
        EXPECT_GE(d.position.z, box->min().z - 1e-4f);
        EXPECT_LE(d.position.z, box->max().z + 1e-4f);
      }
    }

  // breadth first over the doors: everything reachable, steps as recorded
  std::vector<int> steps(n, -1);
  // -1 marks a room not reached yet. The first visit is by a shortest path, so the recorded steps
  // have to be shortest distances even where extra links close a loop.
  std::deque<int> open{l.start_room};
  steps[l.start_room] = 0;
  while (!open.empty()) {
    int i = open.front();
    open.pop_front();
    for (int k : l.rooms[i].neighbours)
      if (steps[k] < 0) {
        steps[k] = steps[i] + 1;
        open.push_back(k);
      }
  }
  for (int i = 0; i < n; ++i) {
    EXPECT_GE(steps[i], 0) << "room " << i << " cannot be reached from the start";
    EXPECT_EQ(steps[i], l.rooms[i].steps);
  }
  // The final room is a dead end, and extra links must not open a second way in.
  EXPECT_EQ(l.rooms[l.final_room].neighbours.size(), 1u);
}

TEST_F(dungeon_test, same_seed_gives_the_same_level_and_seeds_differ) {
  std::set<std::vector<shape>> distinct;
  for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    auto& a = standard(seed);
    auto& b = standard(seed);
    ASSERT_TRUE(a.generate());
    ASSERT_TRUE(b.generate());
    EXPECT_EQ(shape_of(*a.layout), shape_of(*b.layout)) << "seed " << seed;
    // generating again from the same seed repeats it too
    auto first = shape_of(*a.layout);
    ASSERT_TRUE(a.generate());
    EXPECT_EQ(shape_of(*a.layout), first);
    distinct.insert(first);
  }
  // Two seeds may happen to give the same level, so four different ones out of six are enough.
  EXPECT_GE(distinct.size(), 4u);
}

TEST_F(dungeon_test, layouts_are_sound_over_many_seeds) {
  for (std::uint32_t seed = 0; seed < 60; ++seed) {
    auto& g = standard(seed);
    // Odd seeds ask for all possible extra links and even seeds for none, so both kinds of level
    // are checked.
    g.extra_link_chance = seed % 2 ? 1.0f : 0.0f;
    ASSERT_TRUE(g.generate()) << "seed " << seed;
    SCOPED_TRACE("seed " + std::to_string(seed));
    expect_sound(*g.layout, g.max_rooms);
    EXPECT_GE(g.layout->rooms.size(), 6u);
    // Removes the level before the next seed, so that 60 of them do not pile up in the world.
    w().destroy(&g.object());
    frames(1);
  }
}

TEST_F(dungeon_test, extra_links_close_loops_without_breaking_the_tree) {
  int loops = 0;
  for (std::uint32_t seed = 0; seed < 30; ++seed) {
    auto& g = standard(seed);
    g.extra_link_chance = 1.0f;
    g.min_rooms = g.max_rooms = 12;
    ASSERT_TRUE(g.generate());
    std::size_t links = 0;
    // Each link is counted from both of its rooms, hence the halving. A tree of 12 rooms has 11
    // links, so a twelfth means that a loop was closed.
    for (const auto& r : g.layout->rooms) links += r.neighbours.size();
    if (links / 2 > g.layout->rooms.size() - 1) ++loops;
  }
  EXPECT_GT(loops, 0);
}

TEST_F(dungeon_test, rooms_are_instantiated_in_order_under_their_tiles) {
  room_probe::woken.clear();
  auto& g = standard(11);
  int calls = 0;
  const dungeon_layout* seen = nullptr;
  g.on_generated.push_back([&](dungeon_layout& l) {
    ++calls;
    seen = &l;
  });
  rng().push_int(3);  // the generator must not draw from the global source
  ASSERT_TRUE(g.generate());
  // The queued number is still there, so generating took nothing from the shared random source.
  EXPECT_EQ(rng().ints_left(), 1u);
  const dungeon_layout& l = *g.layout;
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, &l);
  EXPECT_EQ(&l.object(), g.object().child(0));
  ASSERT_EQ(room_probe::woken.size(), l.rooms.size());
  EXPECT_EQ(room_probe::woken.front(), 0);  // the start template comes first
  ASSERT_EQ(l.object().child_count(), l.rooms.size());
  for (const auto& r : l.rooms) {
    // In the standard set the probe ids equal the template indexes. A match therefore shows that
    // rooms wake in the order of their index, each from the right template.
    EXPECT_EQ(room_probe::woken[r.index], r.template_index);
    engine::game_object* tile = l.object().child(r.index);
    ASSERT_TRUE(r.tile && r.instance);
    EXPECT_EQ(r.tile.get(), tile);
    EXPECT_EQ(r.instance->parent(), tile);
    engine::box_collider* box = l.tile_box(r.index);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->enabled());  // marks the footprint only
    vec3 centre = r.instance->position();
    EXPECT_TRUE(box->bounds().contains(centre + vec3(0, 1, 0)));
    EXPECT_EQ(l.room_at(centre), r.index);
    // Room sizes are in cells, so cell_size turns them into world units.
    EXPECT_NEAR(box->bounds().size().x, r.size.x * g.cell_size, 1e-4f);
  }
  EXPECT_EQ(l.room(-1), nullptr);
  EXPECT_EQ(l.room(static_cast<int>(l.rooms.size())), nullptr);
  EXPECT_EQ(l.tile_box(99), nullptr);
  EXPECT_EQ(l.room_at(vec3(-1e6f, 0, 0)), -1);
}

TEST_F(dungeon_test, a_new_level_replaces_the_old_one) {
  auto& g = standard(4);
  ASSERT_TRUE(g.generate());
  engine::ref<dungeon_layout> old = g.layout;
  g.seed = 5;
  ASSERT_TRUE(g.generate());
  // the old one is out of the scene at once and gone after the frame
  EXPECT_EQ(w().find_object_of_type<dungeon_layout>(), g.layout.get());
  frames(1);
  EXPECT_FALSE(old);
  EXPECT_TRUE(g.layout);
  EXPECT_EQ(g.object().child_count(), 1u);
}

TEST_F(dungeon_test, bad_input_is_logged_and_handled) {
  struct bad_case {
    const char* what;
    int min_rooms, max_rooms;
    bool clear_templates;
    bool expect_built;
    const char* log;
    int rooms_at_most;
  };
  // A count of zero is raised to 2, since a level needs both a start and a final room. The huge
  // count is cut to room_limit. Without templates nothing can be built and no layout is left
  // behind.
  const bad_case cases[] = {
      {"no templates", 6, 8, true, false, "no usable start or final", 0},
      {"count zero", 0, 0, false, true, "using 2", 2},
      {"huge count", 1000, 100000, false, true, "above the limit", dungeon_generator::room_limit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::log_capture log;
    auto& g = standard(9);
    if (c.clear_templates) g.templates.clear();
    g.min_rooms = c.min_rooms;
    g.max_rooms = c.max_rooms;
    EXPECT_EQ(g.generate(), c.expect_built);
    EXPECT_EQ(log.count(c.log), 1);
    if (c.expect_built) {
      EXPECT_LE(static_cast<int>(g.layout->rooms.size()), c.rooms_at_most);
      expect_sound(*g.layout, c.rooms_at_most);
    } else {
      EXPECT_FALSE(g.layout);
    }
  }
}

TEST_F(dungeon_test, broken_templates_are_skipped) {
  engine::log_capture log;
  auto& g = standard(2);
  auto off_side = make("off", 2, 1, {{S::east, 1}}, 7);  // east side is one cell long
  auto empty = dungeon_room_template{};
  auto huge = make("huge", 1000, 1, {{S::north, 0}}, 8);
  // The standard set takes indexes 0 to 3, so these three become 4, 5 and 6 in the messages, and a
  // room with an index below 4 comes from a sound template.
  g.templates.push_back(off_side);
  g.templates.push_back(empty);
  g.templates.push_back(huge);
  ASSERT_TRUE(g.generate());
  EXPECT_EQ(log.count("room template 4 skipped: a door lies off its side"), 1);
  EXPECT_EQ(log.count("room template 5 skipped: it has no template object"), 1);
  EXPECT_EQ(log.count("room template 6 skipped"), 1);
  for (const auto& r : g.layout->rooms) EXPECT_LT(r.template_index, 4);
}

TEST_F(dungeon_test, templates_that_cannot_fill_the_count_give_a_smaller_level) {
  engine::log_capture log;
  auto& g = w().create_object("level").add_component<dungeon_generator>();
  // a start with one door and dead-end normal rooms: only start, one more, final... at most 3 fit
  auto start = make("start", 1, 1, {{S::north, 0}}, 0);
  start.as_start = true;
  start.as_normal = false;
  auto corner = make("corner", 1, 1, {{S::south, 0}, {S::east, 0}}, 1);
  auto last = make("last", 1, 1, {{S::west, 0}, {S::south, 0}}, 2);
  last.as_final = true;
  last.as_normal = false;
  g.templates = {start, corner, last};
  // Ten rooms cannot fit: the start's north door takes a corner's south door, and the corner's
  // east door fits nothing but the west door of last. The chain ends at three, so the generator
  // has to lower its target.
  g.min_rooms = g.max_rooms = 10;
  g.max_attempts = 3;
  ASSERT_TRUE(g.generate());
  EXPECT_GE(log.count("trying fewer"), 1);
  EXPECT_EQ(g.layout->rooms.size(), 3u);
  expect_sound(*g.layout, 3);

  // doors that can never meet: a clear failure, not a hang
  log.clear();
  g.templates = {start, last};
  // Doors join on opposite sides, and now both rooms have just a north door.
  g.templates[1].doors = {{S::north, 0}};
  EXPECT_FALSE(g.generate());
  EXPECT_EQ(log.count("cannot be joined"), 1);
}

}  // namespace
