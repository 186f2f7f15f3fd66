// Procedural dungeon: rooms from templates placed on a grid without overlap,
// joined door to door in a tree (plus optional extra links), one start room
// and one final room, the final room being the farthest from the start in
// door steps. The same seed always gives the same level.
//
// Grid: cells of `cell_size` world units on the x-z plane of the generator's
// object. A room template covers width x depth cells; its root's origin is the
// centre of that footprint at floor level. A door socket sits on one side of
// the footprint, `offset` cells from the low-x (north/south sides) or low-z
// (east/west sides) corner. Two rooms are joined when they touch and a door of
// one meets a door of the other on the shared edge at the same point.
//
// Result, under the generator's object:
//   "dungeon"            the layout root, carrying the dungeon_layout record
//     "room_<i>"         one tile per room in room index order, with a tile box
//                        (a disabled trigger box_collider over the footprint)
//       <room copy>      the instantiated room template
// Rooms are instantiated in index order (the start room first), so their
// components are created, and later started, in that order.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/bounds.hpp"
#include "engine/collider.hpp"
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"

namespace engine {

using ivec2 = glm::ivec2;

// north +z, east +x, south -z, west -x
enum class dungeon_side : int { north = 0, east = 1, south = 2, west = 3 };

dungeon_side opposite(dungeon_side s);

struct dungeon_door_socket {
  dungeon_side side = dungeon_side::north;
  int offset = 0;  // cells along the side, 0 .. side length - 1
};

enum class dungeon_role : int { start = 0, normal = 1, final = 2 };

struct dungeon_room_template {
  ref<game_object> prefab;  // template object copied for each room
  int width = 1;            // cells along x, 1 .. dungeon_generator::template_cell_limit
  int depth = 1;            // cells along z
  std::vector<dungeon_door_socket> doors;
  // which roles the generator may give a room made from this template
  bool as_start = false;
  bool as_normal = true;
  bool as_final = false;
  int weight = 1;  // relative chance among the templates fit for a role; 0 never
};

struct dungeon_door {
  int socket = 0;  // index into the template's doors
  dungeon_side side = dungeon_side::north;
  vec3 position{0.0f};     // world point at the middle of the door's edge, floor level
  int neighbour = -1;      // room on the other side; -1 when the door leads nowhere
  int neighbour_door = -1; // index into that room's doors
};

struct dungeon_room {
  int index = 0;
  int template_index = 0;  // into the generator's templates
  dungeon_role role = dungeon_role::normal;
  ivec2 cell{0};  // grid cell of the footprint's low-x, low-z corner
  ivec2 size{1};  // footprint in cells (x, z)
  engine::bounds world_bounds;  // the tile box in world space, at generation time
  int steps = 0;                // door steps from the start room
  std::vector<dungeon_door> doors;  // one per socket of the template, in socket order
  std::vector<int> neighbours;      // rooms joined to this one, in joining order
  ref<game_object> tile;            // child of the layout root carrying the tile box
  ref<game_object> instance;        // the room template copy
};

// The generated level as the game reads it; a component on the layout root.
class dungeon_layout : public component_of<dungeon_layout> {
public:
  std::uint32_t seed = 0;
  float cell_size = 0.0f;
  std::vector<dungeon_room> rooms;
  int start_room = -1;
  int final_room = -1;

  // None when `index` is out of range.
  const dungeon_room* room(int index) const;
  // The room whose footprint holds the point (x and z only); -1 when none.
  int room_at(const vec3& world_point) const;
  // The tile box of a room; none when out of range or gone.
  box_collider* tile_box(int index) const;
};

class dungeon_generator : public component_of<dungeon_generator> {
public:
  static constexpr int room_limit = 64;
  static constexpr int template_cell_limit = 32;

  std::vector<dungeon_room_template> templates;
  std::uint32_t seed = 0;
  int min_rooms = 6;  // start and final included; at least 2
  int max_rooms = 8;  // inclusive; at most room_limit
  float cell_size = 10.0f;
  float room_height = 10.0f;  // height of the tile boxes
  // Chance that two free doors which happen to face each other are joined
  // after the tree is built (never to the final room), 0 .. 1.
  float extra_link_chance = 0.0f;
  // Whole tries per room count before a smaller level is tried.
  int max_attempts = 20;

  // Called with the layout once every room is instantiated.
  std::vector<std::function<void(dungeon_layout&)>> on_generated;

  // Builds the level now, replacing the previous one. False (with a log line)
  // when nothing could be built.
  bool generate();
  // The current layout; none before the first generate.
  ref<dungeon_layout> layout;
};

}  // namespace engine
