// Our stand-in for the editor: the scenes, templates and slot data the game is given.
#pragma once
#include <array>
#include <string>

#include "engine/world.hpp"

namespace content {

inline const std::string zhujiemian_scene = "zhujiemian";

// File of each design-table slot, relative to the data folder.
extern const std::array<const char*, 16> table_files;
// The slots the start-up reads (all but slot 4 and the extra languages).
extern const std::array<int, 11> slots_read_at_start;

// Registers every scene builder of the game with the world.
void register_scenes(engine::world& w);

}  // namespace content
