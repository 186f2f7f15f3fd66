// Our stand-in for the editor: the scenes, templates and slot data the game is given.
#pragma once
#include <array>
#include <string>

#include <cstdint>
#include <vector>

#include "core/unit_rows.hpp"
#include "engine/dungeon.hpp"
#include "engine/world.hpp"

class jianzao_shuxing;
class ui_kongzhi;
class jingtougenzong;
namespace engine {
class physics;
}
class xunlu;

namespace content {

inline const std::string zhujiemian_scene = "zhujiemian";

// File of each design-table slot, relative to the data folder.
extern const std::array<const char*, 16> table_files;
// The slots the start-up reads (all but slot 4 and the extra languages).
extern const std::array<int, 11> slots_read_at_start;

// The clips of a scene's clip bank: world sounds 0-79 and interface sounds 0-26.
inline constexpr int world_clip_count = 80;
inline constexpr int ui_clip_count = 27;
void fill_clip_bank(jianzao_shuxing& bank);

// Unit-table rows that have templates (the layout is core/unit_rows.hpp):
// heroes go to npcyuzhiti, monsters and bosses (in row order) to guaiyuzhiti.
inline constexpr int hero_rows_first = unit_rows::hero_first;
inline constexpr int hero_rows_last = unit_rows::hero_last;
inline constexpr int monster_rows_first = unit_rows::monster_first;
inline constexpr int boss_rows_first = unit_rows::boss_first;
inline constexpr int boss_rows_last = unit_rows::boss_last;
// The unit templates, the general templates unit set-up creates (39, 42, 63,
// 64, 81) and the pet skin material.
void make_unit_templates(engine::world& w, jingtougenzong& m);
// Attack objects (zidan_yuzhiti), their effects and the warning decals
// (jianzhuyuzhiti 1-3), and the heroes' combo clips; after the unit templates.
void make_attack_templates(engine::world& w, jingtougenzong& m);
// The roll hitbox, shield orb, heal pickup and time-stop field (fangun.cpp).
void make_roll_templates(engine::world& w, jingtougenzong& m);
// Which of the game's layers collide.
void apply_layer_collisions(engine::physics& p);
// The main interface tree on `root` (its jiemian_kongzhi, screens, slot lists
// and control bindings), and the hero-view objects of the navigation holder.
void build_main_interface(engine::world& w, engine::game_object& root);
void build_hero_view(engine::world& w, xunlu& nav);
// The battle interface of a level scene (its ui_kongzhi, panels, slot lists
// and control bindings); each level scene builds one.
void build_battle_interface(engine::world& w);

// --- buildings and plots (jianzhu.cpp)
// jianzhuyuzhiti: 0 the fallback building, 1-3 the warning decals, then the
// 24 buildings of types 2, 5, ..., 71 from this index on.
inline constexpr int first_building_template = 4;
// The building templates, and general templates 3 (range ring), 4 (cancel
// marker), 5 (flag) and 36 (timer bar); before the unit templates.
void make_building_templates(engine::world& w, jingtougenzong& m);
// Two building plots along the far side of a room template.
void add_building_plots(engine::world& w, engine::game_object& room);
// The level's container of timer bars, general entry 34.
void make_bar_container(engine::world& w, jingtougenzong& m);
// Build panel contents (gezi 7, 8, 24, 32, 42), the HUD's build button, the
// building-piece pictures and the 24 building groups.
void build_build_menu(engine::world& w, ui_kongzhi& ui, engine::game_object& panel, engine::game_object& canvas,
                      engine::game_object& hud);
// Lays out the item grid and puts the pieces a run starts with in its open
// cells; after the build menu (its piece templates) and the backpack grids.
void fill_start_backpack(engine::world& w, ui_kongzhi& ui);

// Registers every scene builder of the game with the world.
void register_scenes(engine::world& w);
// The manager, interface, input, navigation holder and platform objects, once per world.
void ensure_persistent_objects(engine::world& w);

// --- level scenes (rouge.cpp)
// Rooms are room_cells x room_cells cells of room_cell_size units, doors in the middle of each side.
inline constexpr int room_cells = 3;
inline constexpr float room_cell_size = 10.0f;
inline constexpr float room_height = 10.0f;
inline std::string level_scene(int level) { return "rouge" + std::to_string(level); }
// The room templates the generator places: start, task room, card room, mutation room, final room.
std::vector<engine::dungeon_room_template> make_room_templates(engine::world& w);
void configure_generator(engine::dungeon_generator& gen, const std::vector<engine::dungeon_room_template>& rooms,
                         std::uint32_t seed);
// General templates 59, 62, 65, 66 and 74-78, and the floor, edge, lamp and ground-piece lists.
void make_level_templates(engine::world& w, jingtougenzong& m);
void register_level_scenes(engine::world& w);

}  // namespace content
