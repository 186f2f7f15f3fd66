// The level scenes "rouge1" to "rouge16": the room templates the generator
// places, their parts, the floor and wall pieces, traps, markers, the spawn
// warning, the exit portal and the kill zone.
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "content/content.hpp"
#include "core/jianzao_shuxing.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/animation.hpp"
#include "engine/camera.hpp"
#include "engine/clip.hpp"
#include "engine/collider.hpp"
#include "engine/dungeon.hpp"
#include "engine/particles.hpp"
#include "engine/random.hpp"
#include "engine/render.hpp"
#include "runs/changjing_jilu.hpp"
#include "runs/changjing_kaishi.hpp"
#include "runs/chuansongmen_shuxing.hpp"
#include "runs/dimian_shuxing.hpp"
#include "runs/pingzhang_shuxing.hpp"
#include "runs/shengcheng_guai.hpp"
#include "runs/weiqiang_shuxing.hpp"
#include "runs/xianjing_shuxing.hpp"

namespace content {

namespace {

using J = jingtougenzong;
using engine::game_object;
using engine::vec3;

constexpr int deco_layer = J::lay_int_zhuangshi;

engine::material_ptr material(const std::string& name, const engine::vec4& colour) {
  auto m = std::make_shared<engine::material>();
  m->name = name;
  m->colors["_Color"] = colour;
  return m;
}

void look(game_object& o, const engine::vec4& colour) {
  o.add_component<engine::mesh_renderer>().shared_material = material(o.name + "_mat", colour);
}

// Adds a collider at each call, so an object can carry several; a wall gets two. Boxes are solid
// unless trigger is passed, and the returned reference lets the caller switch one off at once.
engine::box_collider& box(game_object& o, const vec3& size, const vec3& center = vec3(0.0f), bool trigger = false) {
  auto& b = o.add_component<engine::box_collider>();
  b.size = size;
  b.center = center;
  b.is_trigger = trigger;
  return b;
}

game_object& child(engine::world& w, const std::string& name, game_object& parent, const vec3& at = vec3(0.0f)) {
  game_object& o = w.create_object(name, &parent);
  o.set_local_position(at);
  return o;
}

// Grows the list to reach the index, so templates can be registered in any order: index 5 in an
// empty list makes six entries, with 0 to 4 empty until they are set. Registering an index again
// replaces the earlier template.
void set_general(J& m, std::size_t index, game_object& tpl) {
  if (m.yibanyuzhiti.size() <= index) m.yibanyuzhiti.resize(index + 1);
  m.yibanyuzhiti[index] = &tpl;
}

// ---------------------------------------------------------------- general templates

// The hitting part's motion in the attack clip: it comes up out of the ground
// and sinks back before the clip ends, so a hero who stays on the trap is met
// again by every attack. The part is found by name: a template keeps no handle.
class trap_motion : public engine::component_of<trap_motion>, public engine::event_receiver_of<trap_motion> {
public:
  vec3 up{0.0f}, down{0.0f};  // local positions of the hitting part

  void ci_shengqi() { move(up); }
  void ci_shouhui() { move(down); }

  static const engine::event_table<trap_motion>& clip_events() {
    static const engine::event_table<trap_motion> table = {{"ci_shengqi", &trap_motion::ci_shengqi},
                                                           {"ci_shouhui", &trap_motion::ci_shouhui}};
    return table;
  }

private:
  void move(const vec3& at) {
    if (game_object* hit = object().find_child("gongji")) hit->set_local_position(at);
  }
};

// A trap: the root watches for the hero and plays its attack; the hitting part
// rises, hurts what it meets and sinks; the attack clip's end re-arms it.
game_object& trap(engine::world& w, const std::string& name, const vec3& size) {
  // Built once, at the first call, and shared by both kinds of trap, so a change to its timing
  // affects floor and wall traps alike.
  static const engine::controller_ptr attack = [] {
    auto c = std::make_shared<engine::state_machine_controller>();
    c->states.push_back({"daiji", engine::make_clip("xianjing_daiji", 1.0f, true), 1.0f, ""});
    // The part rises at 0.02, sinks at 0.8, and gongjizhong_jieshu follows at 0.95. Sinking must
    // stay ahead of that last event, or the attack would be reported over with the part still up.
    // The last field names daiji as the state to go on to.
    c->states.push_back({"jianqiang_gongji",
                         engine::make_clip("jianqiang_gongji", 1.2f, false,
                                           {{0.02f, "ci_shengqi"}, {0.8f, "ci_shouhui"}, {0.95f, "gongjizhong_jieshu"}}),
                         1.0f, "daiji"});
    c->entry = "daiji";
    return c;
  }();
  game_object& o = w.create_template(name);
  box(o, size, vec3(0.0f, size.y * 0.5f, 0.0f), true);
  o.add_component<engine::state_machine>(attack);
  o.add_component<xianjing_shuxing>();
  // idle, the hitting part waits wholly below the ground
  auto& motion = o.add_component<trap_motion>();
  // For the wall trap, 2 high, down is -2.5; the hitting box is 1.6 high and stands on its own
  // origin, so it spans -2.5 to -0.9. The extra 0.5 keeps a low trap's part well under too: a
  // height of 0.6 gives -1.1 to -0.62.
  motion.down = vec3(0.0f, -size.y - 0.5f, 0.0f);
  game_object& hit = child(w, "gongji", o, motion.down);
  box(hit, size * 0.8f, vec3(0.0f, size.y * 0.4f, 0.0f), true);
  look(hit, engine::vec4(0.7f, 0.7f, 0.75f, 1.0f));
  hit.add_component<xianjing_gongji>();
  return o;
}

game_object& marker(engine::world& w, const std::string& name, const engine::vec4& colour) {
  game_object& o = w.create_template(name);
  o.layer = J::lay_int_xinbiao;
  look(o, colour);
  return o;
}

void make_general(engine::world& w, J& m) {
  // a shell round the monster it is put on (scaled by the monster's half-width)
  game_object& barrier = w.create_template("pingzhang");
  barrier.layer = pingzhang_shuxing::lay_int_pingzhang;
  look(barrier, engine::vec4(0.4f, 0.7f, 1.0f, 0.5f));
  auto& shell = barrier.add_component<engine::sphere_collider>();
  // Before scaling, the sphere reaches from y -1 to 5. As a trigger it reports contacts without
  // pushing bodies away.
  shell.radius = 3.0f;
  shell.center = vec3(0.0f, 2.0f, 0.0f);
  shell.is_trigger = true;
  barrier.add_component<pingzhang_shuxing>();
  set_general(m, shengcheng_guai::yuzhiti_pingzhang, barrier);
  game_object& warning = w.create_template("chuguai_jinggao");
  look(warning, engine::vec4(1.0f, 0.2f, 0.1f, 0.6f));
  warning.add_component<engine::particle_system>();
  set_general(m, shengcheng_guai::yuzhiti_jinggao, warning);
  set_general(m, dimian_shuxing::yuzhiti_xianjing, trap(w, "dimian_xianjing", vec3(2.0f, 0.6f, 2.0f)));
  set_general(m, weiqiang_shuxing::yuzhiti_jianqiang, trap(w, "jianqiang", vec3(1.5f, 2.0f, 1.5f)));
  set_general(m, shengcheng_guai::biaoji_jiangli, marker(w, "biaoji_jiangli", engine::vec4(1.0f, 0.8f, 0.2f, 1.0f)));
  set_general(m, shengcheng_guai::biaoji_tubian, marker(w, "biaoji_tubian", engine::vec4(0.7f, 0.2f, 1.0f, 1.0f)));
  set_general(m, shengcheng_guai::biaoji_wancheng, marker(w, "biaoji_wancheng", engine::vec4(0.3f, 0.9f, 0.3f, 1.0f)));
  set_general(m, shengcheng_guai::biaoji_zhongdian, marker(w, "biaoji_zhongdian", engine::vec4(0.2f, 1.0f, 1.0f, 1.0f)));
  set_general(m, shengcheng_guai::biaoji_zhandou, marker(w, "biaoji_zhandou", engine::vec4(1.0f, 0.2f, 0.2f, 1.0f)));
}

// ---------------------------------------------------------------- floor and wall pieces

// A tile: hidden body and collider, and a look that a trap tile hides.
void tile(engine::world& w, const std::string& name, game_object& parent, const vec3& at) {
  game_object& t = child(w, name, parent, at);
  t.layer = J::lay_int_plan;
  look(t, engine::vec4(0.35f, 0.3f, 0.25f, 1.0f));
  // Renderer and collider are added but switched off, so waiguan alone is visible at first.
  // Walking in a room does not depend on this collider, since floors lays one solid slab under the
  // whole room.
  t.get_component<engine::mesh_renderer>()->set_enabled(false);
  box(t, vec3(2.0f, 0.2f, 2.0f), vec3(0.0f, -0.1f, 0.0f)).set_enabled(false);
  look(child(w, "waiguan", t), engine::vec4(0.45f, 0.4f, 0.3f, 1.0f));
}

void make_pieces(engine::world& w, J& m) {
  for (int i = 0; i < 2; ++i) {
    game_object& mid = w.create_template("dimian_zhong_" + std::to_string(i));
    // Tiles are 2 wide and set at x -3, -1, 1 and 3, so they meet without gaps from -4 to 4. The
    // side piece does the same along z, from -2 to 2.
    for (int k = 0; k < 4; ++k) tile(w, "wapian_" + std::to_string(k), mid, vec3(-3.0f + 2.0f * k, 0.0f, 0.0f));
    m.dimian_zhong.emplace_back(&mid);
    game_object& side = w.create_template("dimian_zuo_" + std::to_string(i));
    side.add_component<dimian_zuo_shuxing>();
    for (int k = 0; k < 2; ++k) tile(w, "wapian_" + std::to_string(k), side, vec3(0.0f, 0.0f, -1.0f + 2.0f * k));
    m.dimian_zuo.emplace_back(&side);
    game_object& edge = w.create_template("bianyuan_" + std::to_string(i));
    look(edge, engine::vec4(0.25f, 0.22f, 0.2f, 1.0f));
    m.dimian_bianyuan.emplace_back(&edge);
    game_object& lamp = w.create_template("diandeng_" + std::to_string(i));
    look(lamp, engine::vec4(1.0f, 0.9f, 0.5f, 1.0f));
    m.diandeng.emplace_back(&lamp);
  }
  for (int i = 0; i < 4; ++i) {
    game_object& rock = w.create_template("ludi_" + std::to_string(i));
    rock.layer = deco_layer;
    look(rock, engine::vec4(0.5f, 0.5f, 0.45f, 1.0f));
    box(rock, vec3(1.0f));
    m.guai_ludi.emplace_back(&rock);
  }
}

// ---------------------------------------------------------------- rooms

constexpr float half = room_cells * room_cell_size * 0.5f;  // 15
constexpr float door_gap = 4.0f;

struct side_frame {
  vec3 edge;    // middle of the side
  vec3 inward;  // unit step into the room
  bool along_x; // the side runs along x
};

// The order matters: the index doubles as the engine's dungeon_side number, as the door's part
// number and, plus 5, as the blocker's part number. Swapping two entries would put doors and plugs
// on the wrong walls.
const side_frame sides[4] = {
    {{0.0f, 0.0f, half}, {0.0f, 0.0f, -1.0f}, true},
    {{half, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, false},
    {{0.0f, 0.0f, -half}, {0.0f, 0.0f, 1.0f}, true},
    {{-half, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, false},
};

// Turns side terms (along, up, through) into room axes, for sizes as well as offsets. On the
// second side, which runs along z, across(s, 4, 4, 1) gives (1, 4, 4): 1 thick in x and 4 wide in
// z.
vec3 across(const side_frame& s, float x, float y, float thick) {
  return s.along_x ? vec3(x, y, thick) : vec3(thick, y, x);
}

void doors_and_blockers(engine::world& w, game_object& room) {
  static const engine::controller_ptr door_states = [] {
    auto c = std::make_shared<engine::state_machine_controller>();
    c->states.push_back({"kaimen", engine::make_clip("kaimen", 0.5f), 1.0f, ""});
    c->states.push_back({"guanmen", engine::make_clip("guanmen", 0.5f), 1.0f, ""});
    return c;
  }();
  for (int i = 0; i < 4; ++i) {
    const side_frame& s = sides[i];
    game_object& door = child(w, shengcheng_guai::part_names[static_cast<std::size_t>(i)], room, s.edge);
    door.add_component<engine::state_machine>(door_states);
    // just inside the room, so passing a door lands in this room's tile
    game_object& trigger = child(w, "kaimen_chufa", door, s.inward * 2.0f);
    box(trigger, across(s, door_gap, 4.0f, 2.0f), vec3(0.0f, 2.0f, 0.0f), true);
    trigger.add_component<kaimen_shuxing>();
    game_object& blocker = child(w, shengcheng_guai::part_names[static_cast<std::size_t>(5 + i)], room, s.edge);
    blocker.layer = J::lay_int_weiqiang;
    // Starts as a trigger, which stops nobody, so a fresh room has open doorways. The plug for a
    // dead door has a box of the same size but is solid.
    box(blocker, across(s, door_gap, 4.0f, 1.0f), vec3(0.0f, 2.0f, 0.0f), true);
    child(w, "lizi", blocker).add_component<engine::particle_system>();
  }
}

void walls(engine::world& w, game_object& room) {
  game_object& parent = child(w, shengcheng_guai::part_names[shengcheng_guai::part_walls], room);
  // With a side of 30 and a gap of 4 each box is 13 long. Its centre lies (4 + 13) / 2 = 8.5 from
  // the middle of the side, so it covers 2 to 15, and the pair leaves just the doorway free.
  const float segment = (2.0f * half - door_gap) * 0.5f;
  const float offset = (door_gap + segment) * 0.5f;
  for (int i = 0; i < 4; ++i) {
    const side_frame& s = sides[i];
    game_object& wall = child(w, "qiang_" + std::to_string(i), parent, s.edge);
    wall.layer = J::lay_int_weiqiang;
    for (float sign : {-1.0f, 1.0f}) box(wall, across(s, segment, 4.0f, 1.0f), across(s, sign * offset, 2.0f, 0.0f));
    wall.add_component<weiqiang_shuxing>();
    for (float x : {-8.0f, 8.0f}) child(w, weiqiang_shuxing::deng_maodian, wall, across(s, x, 0.0f, 0.0f));
    // The wall reaches 0.5 into the room and a spike trap is 1.5 deep, so standing 1.5 inside the
    // side it begins at 0.75 and clears the wall. The places at -6 and 6 also stay out of the
    // doorway, which ends 2 from the middle.
    for (float x : {-11.0f, -6.0f, 6.0f, 11.0f})
      child(w, "jianqiang_" + std::to_string(static_cast<int>(x)), wall, across(s, x, 0.0f, 0.0f) + s.inward * 1.5f)
          .add_component<xianjing_jianqiang_weizhi>();
  }
}

void floors(engine::world& w, game_object& room) {
  game_object& ground = child(w, "diban", room);
  ground.layer = J::lay_int_plan;
  box(ground, vec3(2.0f * half, 1.0f, 2.0f * half), vec3(0.0f, -0.5f, 0.0f));
  game_object& parent = child(w, shengcheng_guai::part_names[shengcheng_guai::part_floors], room);
  for (int f = 0; f < 2; ++f) {
    game_object& floor = child(w, "dimian_" + std::to_string(f), parent, vec3(f == 0 ? -6.0f : 6.0f, 0.0f, 0.0f));
    child(w, "maodian_zhong", floor, vec3(0.0f, 0.0f, 4.0f));
    child(w, "maodian_zuo_0", floor, vec3(-4.0f, 0.0f, -4.0f));
    child(w, "maodian_zuo_1", floor, vec3(4.0f, 0.0f, -4.0f));
    // Six tiles from x -5 to 5 cover -6 to 6 of their floor. With the floors at -6 and 6 the two
    // rows meet at the room's centre line and run from -12 to 12.
    for (int k = 0; k < 6; ++k) tile(w, "wapian_" + std::to_string(k), floor, vec3(-5.0f + 2.0f * k, 0.0f, -8.0f));
    floor.add_component<dimian_shuxing>();
  }
  game_object& edge = child(w, "bianyuan", room, vec3(0.0f, 0.0f, -half + 0.5f));
  child(w, "maodian", edge);
  child(w, "waiguan", edge);
  for (int k = dimian_bianyuan::slot_first; k <= dimian_bianyuan::slot_last; ++k)
    look(child(w, "ludi_" + std::to_string(k), edge, vec3(-12.0f + 3.0f * k, 0.0f, 0.0f)), engine::vec4(0.3f, 0.3f, 0.3f, 1.0f));
  edge.add_component<dimian_bianyuan>();
}

// kind and variant both steer the build: kind 0 leaves out the pillar, variant 2 adds the portal.
// Both numbers are then handed to shengcheng_guai, so a room's parts and its controller work from
// the same pair.
game_object& room_template(engine::world& w, const std::string& name, int kind, int variant) {
  game_object& room = w.create_template(name);
  doors_and_blockers(w, room);
  game_object& room_box = child(w, shengcheng_guai::part_names[shengcheng_guai::part_box], room);
  // The box is switched off at once, so it marks the room's volume without causing contacts; the
  // spawn area below is made the same way.
  box(room_box, vec3(2.0f * half, room_height, 2.0f * half), vec3(0.0f, room_height * 0.5f, 0.0f), true).set_enabled(false);
  game_object& spawn = child(w, shengcheng_guai::part_names[shengcheng_guai::part_spawn], room);
  box(child(w, "quyu_0", spawn, vec3(0.0f, 1.0f, 0.0f)), vec3(22.0f, 2.0f, 22.0f), vec3(0.0f), true).set_enabled(false);
  floors(w, room);
  walls(w, room);
  if (kind != 0) {
    game_object& pillar = child(w, "zhuzi", room, vec3(5.0f, 0.0f, 5.0f));
    pillar.layer = deco_layer;
    box(pillar, vec3(2.0f, 4.0f, 2.0f), vec3(0.0f, 2.0f, 0.0f));
  }
  add_building_plots(w, room);
  game_object& anchor = child(w, shengcheng_guai::part_names[shengcheng_guai::part_marker], room, vec3(0.0f, 0.0f, 0.0f));
  if (variant == 2) {
    game_object& portal = child(w, "chuansongmen", anchor, vec3(0.0f, 0.0f, -6.0f));
    box(portal, vec3(3.0f, 3.0f, 3.0f), vec3(0.0f, 1.5f, 0.0f), true);
    portal.add_component<chuansongmen_shuxing>();
  }
  game_object& fall = child(w, "diaoguai", room, vec3(0.0f, -12.0f, 0.0f));
  // Lies from y -14 to -10 and reaches 5 units past the room on each side, so something that falls
  // off at the rim still passes through it.
  box(fall, vec3(2.0f * half + 10.0f, 4.0f, 2.0f * half + 10.0f), vec3(0.0f), true);
  fall.add_component<diaoguai>();
  // the entry area keeps clear of the doors, so the hero is inside when the room seals
  box(room, vec3(22.0f, 6.0f, 22.0f), vec3(0.0f, 3.0f, 0.0f), true);
  // The entry box just added ends 11 from the room's centre and the door triggers begin at 12, so
  // the two do not overlap; widening either one has to keep that gap.
  auto& ctl = room.add_component<shengcheng_guai>();
  ctl.fangjian_leixing = kind;
  ctl.fangjian_tubian_leixing = variant;
  return room;
}

// Closes the gaps of doors that lead nowhere.
void plug_dead_doors(engine::dungeon_layout& layout) {
  // Runs as the generator's on_generated callback. Rooms without an instance are skipped, and a
  // door whose neighbour number is 0 or more leads somewhere and stays open. The side decides
  // where the plug goes; the socket goes into its name.
  for (const auto& r : layout.rooms) {
    game_object* room = r.instance.get();
    if (!room) continue;
    for (const auto& d : r.doors) {
      if (d.neighbour >= 0) continue;
      const side_frame& s = sides[static_cast<int>(d.side)];
      game_object& plug = child(room->world(), "dusai_" + std::to_string(d.socket), *room, s.edge);
      plug.layer = J::lay_int_weiqiang;
      box(plug, across(s, door_gap, 4.0f, 1.0f), vec3(0.0f, 2.0f, 0.0f));
    }
  }
}

struct level_assets {
  std::vector<engine::dungeon_room_template> rooms;
};

void build_level(engine::world& w, const level_assets& assets) {
  ensure_persistent_objects(w);
  auto& confiner = w.create_object("jingtou_quyu");
  confiner.add_component<engine::camera_confiner>();
  fill_clip_bank(w.create_object("jianzao").add_component<jianzao_shuxing>());
  if (jingtougenzong* m = jingtougenzong::jing.get()) make_bar_container(w, *m);
  game_object& gen_obj = w.create_object("dungeon_generator");
  auto& gen = gen_obj.add_component<engine::dungeon_generator>();
  // A new seed is drawn each time the scene is built, so a level's layout is not tied to its
  // number. The range starts at 0, so the cast to unsigned keeps the value.
  configure_generator(gen, assets.rooms, static_cast<std::uint32_t>(engine::global_random().range(0, INT_MAX)));
  w.create_object("changjing").add_component<changjing_kaishi>();
  // each level scene carries its own battle interface
  build_battle_interface(w);
}

}  // namespace

std::vector<engine::dungeon_room_template> make_room_templates(engine::world& w) {
  auto t = [&](game_object& prefab, bool start, bool normal, bool final, int weight) {
    engine::dungeon_room_template r;
    r.prefab = &prefab;
    r.width = r.depth = room_cells;
    // One door on each side, in the same order as sides, at cell room_cells / 2.
    // doors_and_blockers builds its doors at the middle of each side, so the two descriptions have
    // to be changed together.
    for (int s = 0; s < 4; ++s) r.doors.push_back({static_cast<engine::dungeon_side>(s), room_cells / 2});
    r.as_start = start;
    r.as_normal = normal;
    r.as_final = final;
    r.weight = weight;
    return r;
  };
  return {
      t(room_template(w, "fangjian_qidian", 0, 0), true, false, false, 1),
      t(room_template(w, "fangjian_renwu", 1, 0), false, true, false, 3),
      t(room_template(w, "fangjian_jiangli", 1, 1), false, true, false, 3),
      t(room_template(w, "fangjian_tubian", 2, 1), false, true, false, 1),
      t(room_template(w, "fangjian_zhongdian", 1, 2), false, false, true, 1),
  };
}

void configure_generator(engine::dungeon_generator& gen, const std::vector<engine::dungeon_room_template>& rooms,
                         std::uint32_t seed) {
  gen.templates = rooms;
  gen.seed = seed;
  gen.min_rooms = 5;
  gen.max_rooms = 7;
  gen.cell_size = room_cell_size;
  gen.room_height = room_height;
  // Appended to a list, so configuring the same generator twice would plug each dead door twice.
  gen.on_generated.push_back(plug_dead_doors);
}

// Meant to run once for each jingtougenzong: the general templates are replaced by index, but the
// floor pieces are appended, so a second call would list them twice.
void make_level_templates(engine::world& w, jingtougenzong& m) {
  make_general(w, m);
  make_pieces(w, m);
}

void register_level_scenes(engine::world& w) {
  // The room templates are made once; each scene's builder captures the shared pointer, which
  // keeps the list alive after this function returns.
  auto assets = std::make_shared<level_assets>();
  assets->rooms = make_room_templates(w);
  // Levels count from 1 up to and including guanka_zuida. The builder is not told the level: each
  // scene is made by the same steps from the same rooms, with its own random seed.
  for (int level = 1; level <= changjing_kaishi::guanka_zuida; ++level)
    w.register_scene(level_scene(level), [assets](engine::world& world) { build_level(world, *assets); });
}

}  // namespace content
