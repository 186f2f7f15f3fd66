/*
 * Plans a level as rooms and door links on an integer grid, without creating any game object. The
 * start room goes at the origin, normal rooms are attached to random free doors until one place is
 * left, doors that happen to meet may be joined, and the final room comes last. The planner holds
 * the growing room list and draws from the caller's random source, so changing the number or order
 * of draws changes the level that a seed gives.
 */
#include "engine/dungeon_plan.hpp"

#include <algorithm>
#include <deque>
#include <utility>

namespace engine {

// Sides are numbered around the room, so two steps on is the facing one: west, 3, gives 5 % 4 = 1,
// east.
dungeon_side opposite(dungeon_side s) { return static_cast<dungeon_side>((static_cast<int>(s) + 2) % 4); }

namespace dungeon_plan {

// Works in half cells so that the middle of a door's edge is a whole number and two doors can be
// compared exactly. A 2x2 room at (0, 0) with an east door at offset 1 gives (4, 3), as does a
// west door at offset 0 of a room at (2, 1).
ivec2 door_point(const room& r, const dungeon_door_socket& s) {
  switch (s.side) {
    case dungeon_side::north:
      return {2 * (r.cell.x + s.offset) + 1, 2 * (r.cell.y + r.size.y)};
    case dungeon_side::south:
      return {2 * (r.cell.x + s.offset) + 1, 2 * r.cell.y};
    case dungeon_side::east:
      return {2 * (r.cell.x + r.size.x), 2 * (r.cell.y + s.offset) + 1};
    case dungeon_side::west:
      break;
  }
  return {2 * r.cell.x, 2 * (r.cell.y + s.offset) + 1};
}

namespace {

bool fits_role(const dungeon_room_template& t, dungeon_role role) {
  if (t.weight <= 0) return false;
  switch (role) {
    case dungeon_role::start:
      return t.as_start;
    case dungeon_role::final:
      return t.as_final;
    case dungeon_role::normal:
      break;
  }
  return t.as_normal;
}

// Swaps each place, from the last down, with a random one at or before it. The result depends only
// on the draws from r; a list of one or none draws nothing.
template <class T>
void shuffle(std::vector<T>& v, rng& r) {
  for (int i = static_cast<int>(v.size()) - 1; i > 0; --i) std::swap(v[i], v[r.range(0, i + 1)]);
}

// Rooms refer to each other by index because the vector may move them as it grows. The templates
// and the random source are held by reference and must outlive the planner.
class planner {
public:
  planner(const std::vector<dungeon_room_template>& templates, rng& random) : tpl_(templates), r_(random) {}

  std::vector<room> rooms;

  // Lays the weights of the fitting templates end to end and finds the stretch that x falls in.
  // With weights 1 and 3, x = 0 picks the first; x = 2 passes it, becomes 1 and picks the second.
  // Gives -1, without a draw, when none fits.
  int pick_template(dungeon_role role) {
    int total = 0;
    for (const auto& t : tpl_)
      if (fits_role(t, role)) total += t.weight;
    if (total <= 0) return -1;
    int x = r_.range(0, total);
    for (int i = 0; i < static_cast<int>(tpl_.size()); ++i) {
      if (!fits_role(tpl_[i], role)) continue;
      if (x < tpl_[i].weight) return i;
      x -= tpl_[i].weight;
    }
    return -1;
  }

  // The templates fit for a role: a weighted pick first, the others after it.
  std::vector<int> template_order(dungeon_role role) {
    std::vector<int> order;
    int first = pick_template(role);
    if (first < 0) return order;
    order.push_back(first);
    for (int i = 0; i < static_cast<int>(tpl_.size()); ++i)
      if (i != first && fits_role(tpl_[i], role)) order.push_back(i);
    return order;
  }

  // Later rooms may lie on any side of this one, so cells can be negative.
  void place_start(int t) { rooms.push_back(make_room(t, dungeon_role::start, {0, 0})); }

  // Joins a new room from template t to socket a_socket of room a, trying the
  // template's facing sockets from a random one on.
  bool attach(int a, int a_socket, int t, dungeon_role role) {
    // This refers into the templates, not into rooms, so the push_back below cannot invalidate it.
    const dungeon_door_socket& from = tpl_[rooms[a].template_index].doors[a_socket];
    const auto& doors = tpl_[t].doors;
    std::vector<int> facing;
    for (int s = 0; s < static_cast<int>(doors.size()); ++s)
      if (doors[s].side == opposite(from.side)) facing.push_back(s);
    if (facing.empty()) return false;
    int first = r_.range(0, static_cast<int>(facing.size()));
    for (std::size_t k = 0; k < facing.size(); ++k) {
      // Wraps around the list: with three facing sockets and first = 2 the order is 2, 0, 1.
      int s = facing[(first + k) % facing.size()];
      // The two doors fix the new room's cell completely, which leaves overlap as the only thing
      // to test.
      ivec2 cell = meeting_cell(rooms[a], from, tpl_[t], doors[s]);
      ivec2 size{tpl_[t].width, tpl_[t].depth};
      if (overlaps(cell, size)) continue;
      rooms.push_back(make_room(t, role, cell));
      join(a, a_socket, static_cast<int>(rooms.size()) - 1, s);
      return true;
    }
    return false;
  }

  std::vector<link> free_sockets() const {
    std::vector<link> out;
    for (int i = 0; i < static_cast<int>(rooms.size()); ++i)
      for (int s = 0; s < static_cast<int>(rooms[i].links.size()); ++s)
        if (rooms[i].links[s].room < 0) out.push_back({i, s});
    return out;
  }

  // Free doors that already meet another room's free door.
  void add_extra_links(float chance) {
    // b starts after a, so each pair of rooms is met once and no room is joined to itself.
    for (int a = 0; a < static_cast<int>(rooms.size()); ++a)
      for (int sa = 0; sa < static_cast<int>(rooms[a].links.size()); ++sa)
        for (int b = a + 1; b < static_cast<int>(rooms.size()); ++b)
          for (int sb = 0; sb < static_cast<int>(rooms[b].links.size()); ++sb) {
            // Tested in the innermost loop because a join just made may have used up either door.
            if (rooms[a].links[sa].room >= 0 || rooms[b].links[sb].room >= 0) continue;
            const auto& da = socket_of(a, sa);
            const auto& db = socket_of(b, sb);
            if (db.side != opposite(da.side) || door_point(rooms[a], da) != door_point(rooms[b], db)) continue;
            if (r_.value() < chance) join(a, sa, b, sb);
          }
  }

  // Breadth first, so the first visit to a room gives its fewest door steps; -1 marks a room not
  // yet reached. Needs the start room at index 0.
  void compute_steps() {
    for (auto& rm : rooms) rm.steps = -1;
    std::deque<int> open{0};
    rooms[0].steps = 0;
    while (!open.empty()) {
      int i = open.front();
      open.pop_front();
      for (const link& l : rooms[i].links)
        if (l.room >= 0 && rooms[l.room].steps < 0) {
          rooms[l.room].steps = rooms[i].steps + 1;
          open.push_back(l.room);
        }
    }
  }

  // The final room goes on a free door of one of the farthest rooms, so it is
  // itself (one of) the farthest; it is a leaf, so nothing shortens its path.
  bool place_final() {
    compute_steps();
    int farthest = 0;
    for (const auto& rm : rooms) farthest = std::max(farthest, rm.steps);
    std::vector<int> order(rooms.size());
    for (int i = 0; i < static_cast<int>(order.size()); ++i) order[i] = i;
    shuffle(order, r_);
    // The sort is stable, so rooms at equal distance keep their shuffled order and the choice
    // among them stays random.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rooms[a].steps > rooms[b].steps; });
    for (int a : order) {
      // With farthest = 4, a room at 3 still puts the final room at 4, level with the farthest;
      // one at 2 would give 3, so the search ends there.
      if (rooms[a].steps + 1 < farthest) break;
      std::vector<int> sockets;
      for (int s = 0; s < static_cast<int>(rooms[a].links.size()); ++s)
        if (rooms[a].links[s].room < 0) sockets.push_back(s);
      shuffle(sockets, r_);
      for (int s : sockets)
        for (int t : template_order(dungeon_role::final))
          if (attach(a, s, t, dungeon_role::final)) {
            // Counted again because the room just attached has no step count of its own yet.
            compute_steps();
            return true;
          }
    }
    return false;
  }

private:
  const dungeon_door_socket& socket_of(int room_index, int s) const {
    return tpl_[rooms[room_index].template_index].doors[s];
  }

  room make_room(int t, dungeon_role role, ivec2 cell) const {
    room rm;
    rm.template_index = t;
    rm.role = role;
    rm.cell = cell;
    rm.size = {tpl_[t].width, tpl_[t].depth};
    rm.links.assign(tpl_[t].doors.size(), link{});
    return rm;
  }

  // Finds the low corner that makes the two doors coincide. From a 2x2 room at (0, 0), an east
  // door at offset 1 meeting a west door at offset 0 gives (2, 1); at offset 2 it gives (2, -1).
  static ivec2 meeting_cell(const room& a, const dungeon_door_socket& from, const dungeon_room_template& t,
                            const dungeon_door_socket& to) {
    switch (from.side) {
      case dungeon_side::east:
        return {a.cell.x + a.size.x, a.cell.y + from.offset - to.offset};
      case dungeon_side::west:
        return {a.cell.x - t.width, a.cell.y + from.offset - to.offset};
      case dungeon_side::north:
        return {a.cell.x + from.offset - to.offset, a.cell.y + a.size.y};
      case dungeon_side::south:
        break;
    }
    return {a.cell.x + from.offset - to.offset, a.cell.y - t.depth};
  }

  bool overlaps(ivec2 cell, ivec2 size) const {
    for (const auto& rm : rooms) {
      // Touching edges count as apart, or no two rooms could share a door.
      bool apart = cell.x + size.x <= rm.cell.x || rm.cell.x + rm.size.x <= cell.x || cell.y + size.y <= rm.cell.y ||
                   rm.cell.y + rm.size.y <= cell.y;
      if (!apart) return true;
    }
    return false;
  }

  // Writes both ends together, so a link can be followed from either room and neither door is
  // still listed as free.
  void join(int a, int sa, int b, int sb) {
    rooms[a].links[sa] = {b, sb};
    rooms[b].links[sb] = {a, sa};
  }

  const std::vector<dungeon_room_template>& tpl_;
  rng& r_;
};

}  // namespace

// count includes the start and final rooms. A failed try gives nothing but has advanced the random
// source, so calling again makes a different attempt.
std::optional<std::vector<room>> plan(const std::vector<dungeon_room_template>& templates, int count, rng& random,
                                      float extra_link_chance) {
  planner p(templates, random);
  int start = p.pick_template(dungeon_role::start);
  if (start < 0 || count < 2) return std::nullopt;
  p.place_start(start);
  // a bounded number of tries, each one free door and one template
  int budget = 40 * count + 100;
  // A try that finds no facing door or no space still uses up budget, which ends the loop when the
  // rooms have boxed themselves in. For count = 8 there are 420 tries.
  while (static_cast<int>(p.rooms.size()) < count - 1 && budget-- > 0) {
    std::vector<link> open = p.free_sockets();
    if (open.empty()) return std::nullopt;
    link at = open[random.range(0, static_cast<int>(open.size()))];
    int t = p.pick_template(dungeon_role::normal);
    if (t < 0) return std::nullopt;
    p.attach(at.room, at.socket, t, dungeon_role::normal);
  }
  if (static_cast<int>(p.rooms.size()) < count - 1) return std::nullopt;
  // Must come before the final room is placed: extra links can shorten paths, and place_final
  // measures distances on the finished links. It also keeps the final room to a single joined
  // door.
  if (extra_link_chance > 0.0f) p.add_extra_links(extra_link_chance);
  if (!p.place_final()) return std::nullopt;
  // The explicit move is needed because a member of a local object is not moved out on return by
  // itself.
  return std::move(p.rooms);
}

}  // namespace dungeon_plan
}  // namespace engine
