// The grid planning behind dungeon_generator, kept apart from the scene work.
#pragma once
#include <optional>
#include <vector>

#include "engine/dungeon.hpp"
#include "engine/random.hpp"

namespace engine::dungeon_plan {

struct link {
  int room = -1;
  int socket = -1;
};

struct room {
  int template_index = 0;
  dungeon_role role = dungeon_role::normal;
  ivec2 cell{0};
  ivec2 size{1};
  std::vector<link> links;  // one per socket of the template
  int steps = 0;
};

// Door point in half-cell units, so that two meeting doors give equal points.
ivec2 door_point(const room& r, const dungeon_door_socket& s);

// One try at `count` rooms: the start room, count - 2 normal rooms and the
// final room. Every template must already be checked (sizes and sockets in
// range). Empty when this try got stuck; the caller decides what next.
std::optional<std::vector<room>> plan(const std::vector<dungeon_room_template>& templates, int count, rng& random,
                                      float extra_link_chance);

}  // namespace engine::dungeon_plan
