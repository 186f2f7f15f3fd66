/*
 * Builds a level in two halves. The first checks the settings and draws a room plan from the seed,
 * and a failure there leaves the previous level standing. The second retires that level, copies
 * the plan into a dungeon_layout record, creates a tile for each room, instantiates the room
 * copies under the tiles and then runs the callbacks. The layout's look-ups read that record,
 * whose positions and bounds are those of generation time.
 */
#include "engine/dungeon.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/dungeon_plan.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/world.hpp"

namespace engine {

// ---------------------------------------------------------------- layout

const dungeon_room* dungeon_layout::room(int index) const {
  if (index < 0 || index >= static_cast<int>(rooms.size())) return nullptr;
  // Points into rooms, so it is good only until that vector changes.
  return &rooms[index];
}

int dungeon_layout::room_at(const vec3& p) const {
  for (const auto& r : rooms) {
    vec3 lo = r.world_bounds.min(), hi = r.world_bounds.max();
    // Both edges are included, so a point on the border of two rooms goes to the one with the
    // lower index.
    if (p.x >= lo.x && p.x <= hi.x && p.z >= lo.z && p.z <= hi.z) return r.index;
  }
  return -1;
}

box_collider* dungeon_layout::tile_box(int index) const {
  const dungeon_room* r = room(index);
  game_object* tile = r ? r->tile.get() : nullptr;
  return tile ? tile->get_component<box_collider>() : nullptr;
}

// ---------------------------------------------------------------- generator

namespace {

// Gives the first problem found, or no text when the template can be used. The side is checked
// before the offset because it decides which length the offset is measured against.
std::string why_unusable(const dungeon_room_template& t) {
  if (!t.prefab) return "it has no template object";
  if (t.width < 1 || t.depth < 1 || t.width > dungeon_generator::template_cell_limit ||
      t.depth > dungeon_generator::template_cell_limit)
    return "its footprint " + std::to_string(t.width) + "x" + std::to_string(t.depth) + " is out of range";
  if (t.doors.empty()) return "it has no doors";
  for (const auto& d : t.doors) {
    int side = static_cast<int>(d.side);
    if (side < 0 || side > 3) return "a door has no valid side";
    // In a 3x2 room a north or south door may have offset 0 to 2, an east or west door 0 or 1.
    int length = (d.side == dungeon_side::north || d.side == dungeon_side::south) ? t.width : t.depth;
    if (d.offset < 0 || d.offset >= length) return "a door lies off its side";
  }
  return {};
}

// The role is a pointer to one of the as_ flags, so one test serves each role; the weight test
// passes over the templates that generate() has zeroed.
bool any_fit(const std::vector<dungeon_room_template>& ts, bool dungeon_room_template::*role) {
  return std::any_of(ts.begin(), ts.end(), [&](const auto& t) { return t.*role && t.weight > 0; });
}

// Door centre relative to the layout root, floor level.
vec3 door_local(const dungeon_plan::room& r, const dungeon_door_socket& s, float cell) {
  // door_point counts in half cells, hence the 0.5. A 2x2 room at cell (0, 0) with a north door at
  // offset 0 gives (1, 4), which is x 5, z 20 for cells of 10.
  ivec2 p = dungeon_plan::door_point(r, s);
  return {p.x * 0.5f * cell, 0.0f, p.y * 0.5f * cell};
}

}  // namespace

bool dungeon_generator::generate() {
  if (object().is_template()) {
    log_error("dungeon: a generator on a template cannot build a level");
    return false;
  }
  // unusable templates are kept out (a copy with weight 0), so indexes stay
  std::vector<dungeon_room_template> usable = templates;
  for (std::size_t i = 0; i < usable.size(); ++i) {
    std::string why = why_unusable(usable[i]);
    if (why.empty()) continue;
    log_warn("dungeon: room template " + std::to_string(i) + " skipped: " + why);
    // The planner skips weight 0 as well, and template_index in the plan still matches the
    // generator's own list.
    usable[i].weight = 0;
  }
  if (!any_fit(usable, &dungeon_room_template::as_start) || !any_fit(usable, &dungeon_room_template::as_final)) {
    log_error("dungeon: no usable start or final room template; no level built");
    return false;
  }

  float cell = cell_size;
  // The finite test is needed beside the sign test: NaN compares false with 0, and infinity is
  // positive.
  if (!std::isfinite(cell) || cell <= 0.0f) {
    log_warn("dungeon: cell size " + std::to_string(cell_size) + " is not a positive length; using 10");
    cell = 10.0f;
  }
  float height = room_height;
  if (!std::isfinite(height) || height <= 0.0f) {
    log_warn("dungeon: room height " + std::to_string(room_height) + " is not a positive length; using 10");
    height = 10.0f;
  }
  float chance = std::isfinite(extra_link_chance) ? std::clamp(extra_link_chance, 0.0f, 1.0f) : 0.0f;

  // The range is put in order first, then raised to 2, then cut to the limit, so lo <= hi holds at
  // the draw. 80 to 3 becomes 3 to 80, then 3 to 64.
  int lo = min_rooms, hi = max_rooms;
  if (hi < lo) {
    log_warn("dungeon: room counts " + std::to_string(lo) + " to " + std::to_string(hi) + " are reversed; swapping them");
    std::swap(lo, hi);
  }
  if (lo < 2) {
    log_warn("dungeon: room count " + std::to_string(lo) + " leaves no room for a start and a final room; using 2");
    lo = std::max(lo, 2);
    hi = std::max(hi, 2);
  }
  if (hi > room_limit) {
    log_warn("dungeon: room count " + std::to_string(hi) + " is above the limit; using " + std::to_string(room_limit));
    lo = std::min(lo, room_limit);
    hi = std::min(hi, room_limit);
  }
  if (lo > 2 && !any_fit(usable, &dungeon_room_template::as_normal)) {
    log_warn("dungeon: no usable normal room template; building a start and a final room only");
    lo = hi = 2;
  }

  seeded_rng random(seed);
  // The upper bound of range is exclusive, so hi + 1 lets hi itself come up.
  int wanted = random.range(lo, hi + 1);
  int attempts = std::max(1, max_attempts);
  std::optional<std::vector<dungeon_plan::room>> plan;
  // Each failed size shrinks by a quarter, at least by one: 12, 9, 7, 6 and so on down to 2. The
  // same random source runs on through the tries, so a retry draws new numbers while a seed still
  // replays the whole search.
  for (int count = wanted; count >= 2 && !plan; count -= std::max(1, count / 4)) {
    for (int a = 0; a < attempts && !plan; ++a) plan = dungeon_plan::plan(usable, count, random, chance);
    if (!plan)
      log_warn("dungeon: could not place " + std::to_string(count) + " rooms in " + std::to_string(attempts) +
               " tries (seed " + std::to_string(seed) + "); trying fewer");
  }
  if (!plan) {
    log_error("dungeon: the room templates cannot be joined into a level (seed " + std::to_string(seed) + ")");
    return false;
  }

  // the previous level goes now from the scene's point of view, at the end of
  // the frame for good
  if (game_object* old = layout ? &layout->object() : nullptr) {
    old->set_active(false);
    world().destroy(old);
  }
  game_object& root = world().create_object("dungeon", &object());
  dungeon_layout& out = root.add_component<dungeon_layout>();
  layout = &out;
  out.seed = seed;
  out.cell_size = cell;

  const auto& planned = *plan;
  for (int i = 0; i < static_cast<int>(planned.size()); ++i) {
    // Plan order becomes record order, so the room numbers in the links serve as neighbour indexes
    // unchanged.
    const dungeon_plan::room& p = planned[i];
    dungeon_room r;
    r.index = i;
    r.template_index = p.template_index;
    r.role = p.role;
    r.cell = p.cell;
    r.size = p.size;
    r.steps = p.steps;
    const auto& sockets = usable[p.template_index].doors;
    for (int s = 0; s < static_cast<int>(sockets.size()); ++s) {
      dungeon_door d;
      d.socket = s;
      d.side = sockets[s].side;
      d.position = root.transform_point(door_local(p, sockets[s], cell));
      d.neighbour = p.links[s].room;
      d.neighbour_door = p.links[s].socket;
      // A room joined through two doors is entered twice here; the next loop keeps its first
      // entry.
      if (d.neighbour >= 0) r.neighbours.push_back(d.neighbour);
      r.doors.push_back(d);
    }
    if (r.role == dungeon_role::start) out.start_room = i;
    if (r.role == dungeon_role::final) out.final_room = i;
    out.rooms.push_back(std::move(r));
  }
  // neighbours in the order the doors were joined, once each
  for (auto& r : out.rooms) {
    std::vector<int> seen;
    for (int n : r.neighbours)
      if (std::find(seen.begin(), seen.end(), n) == seen.end()) seen.push_back(n);
    r.neighbours = std::move(seen);
  }

  for (auto& r : out.rooms) {
    game_object& tile = world().create_object("room_" + std::to_string(r.index), &root);
    // The tile sits at the middle of its footprint: cell (2, 0) with size 2x1 and cells of 10
    // gives x 30, z 5.
    tile.set_local_position({(r.cell.x + r.size.x * 0.5f) * cell, 0.0f, (r.cell.y + r.size.y * 0.5f) * cell});
    // the tile box only marks the footprint: it takes no part in physics
    auto& box = tile.add_component<box_collider>();
    box.is_trigger = true;
    box.size = {r.size.x * cell, height, r.size.y * cell};
    // Raised by half its height so that the box stands on the floor instead of being sunk halfway
    // into it.
    box.center = {0.0f, height * 0.5f, 0.0f};
    box.set_enabled(false);
    r.tile = &tile;
    // Read only after the tile's position and the box's size and centre are set, as room_at relies
    // on the result.
    r.world_bounds = box.bounds();
  }
  // instantiated after every record and tile exists, so a room's awake can read them
  for (auto& r : out.rooms) {
    const game_object* prefab = usable[r.template_index].prefab.get();
    game_object* tile = r.tile.get();
    if (prefab && tile) r.instance = &world().instantiate(*prefab, tile);
  }
  log_info("dungeon: " + std::to_string(out.rooms.size()) + " rooms from seed " + std::to_string(seed));

  // Looping over a copy lets a callback change on_generated. The layout is read again before each
  // call, so if a callback generates anew, the later ones get the new level.
  auto callbacks = on_generated;
  for (auto& cb : callbacks)
    if (cb && layout) cb(*layout);
  return true;
}

}  // namespace engine
