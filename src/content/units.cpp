// Unit templates for every row of the unit table, the markers and indicators
// set-up creates, the pet skin, and which layers collide.
#include "content/donghua.hpp"
#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "content/content.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/animation.hpp"
#include "engine/collider.hpp"
#include "engine/floating_numbers.hpp"
#include "engine/ground_mover.hpp"
#include "engine/log.hpp"
#include "engine/nav_agent.hpp"
#include "engine/particles.hpp"
#include "engine/path_seeker.hpp"
#include "engine/physics.hpp"
#include "engine/render.hpp"
#include "engine/rigid_body.hpp"
#include "runs/pingzhang_shuxing.hpp"
#include "units/guai_gongji_wuqi.hpp"
#include "units/guaishuxing.hpp"

namespace content {

namespace {

using J = jingtougenzong;

engine::material_ptr make_material(const std::string& name, const engine::vec4& colour) {
  auto m = std::make_shared<engine::material>();
  m->name = name;
  m->colors["_Color"] = colour;
  m->colors["_EmissionColor"] = engine::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  return m;
}

// What a weapon child holds: its slot, and the shot points of bows and staffs.
struct weapon_spec {
  const char* name;
  int slot;
  engine::vec3 local;
  bool muzzle = false;
  bool arrowhead = false;
};

struct body_spec {
  float radius = 0.5f;
  float height = 2.0f;
  bool flying = false;
};

void add_weapon(engine::world& w, engine::game_object& unit, const weapon_spec& spec) {
  auto& o = w.create_object(spec.name, &unit);
  o.set_local_position(spec.local);
  auto& hit = o.add_component<engine::capsule_collider>();
  hit.is_trigger = true;
  hit.radius = 0.15f;
  hit.height = 1.2f;
  hit.direction = 2;
  hit.center = engine::vec3(0.0f, 0.0f, 0.6f);
  o.add_component<engine::mesh_renderer>().shared_material =
      make_material(std::string(spec.name) + "_mat", engine::vec4(0.6f, 0.6f, 0.65f, 1.0f));
  auto& wq = o.add_component<guai_gongji_wuqi>();
  wq.zhushou_fushou = spec.slot;
  if (spec.muzzle) w.create_object("yuancheng_weizhi", &o).set_local_position(engine::vec3(0.0f, 0.0f, 1.2f));
  if (spec.arrowhead) {
    auto& tip = w.create_object("gongjiantou_weizhi", &o);
    tip.set_local_position(engine::vec3(0.0f, 0.0f, 0.9f));
    // the arrow the bow looses is a copy of this point; its collider wakes in the copy
    auto& shaft = tip.add_component<engine::sphere_collider>();
    shaft.radius = 0.15f;
    shaft.is_trigger = true;
    shaft.set_enabled(false);
    // a bow draws and looses through its own clips
    o.add_component<engine::clip_player>(1);
  }
}

engine::game_object& make_unit(engine::world& w, const std::string& name, int row, const body_spec& body,
                               const engine::vec4& colour, const std::vector<weapon_spec>& weapons) {
  auto& o = w.create_template(name);
  auto& cap = o.add_component<engine::capsule_collider>();
  cap.radius = body.radius;
  cap.height = body.height;
  cap.center = engine::vec3(0.0f, body.height * 0.5f, 0.0f);
  auto& rb = o.add_component<engine::rigid_body>();
  rb.freeze_rotation = true;
  o.add_component<engine::nav_agent>();
  o.add_component<engine::path_seeker>();
  if (!body.flying) o.add_component<engine::ground_mover>();
  o.add_component<engine::clip_player>(2);
  auto idle = std::make_shared<engine::state_machine_controller>();
  idle->states.push_back({"idle", engine::make_clip(name + "_idle", 1.0f, true), 1.0f, ""});
  idle->entry = "idle";
  o.add_component<engine::state_machine>(idle);
  auto& model = w.create_object("model", &o);
  model.add_component<engine::skinned_mesh_renderer>().shared_material = make_material(name + "_skin", colour);
  for (const auto& spec : weapons) add_weapon(w, o, spec);
  auto& u = o.add_component<guaishuxing>();
  u.guai_leixing = row;
  // Flyers keep their weight too: nothing else holds a body's height, so a
  // weightless one keeps any upward push (the floor pushing out a wisp that
  // tilts to aim) and drifts up to the height cap, over every hero's reach.
  u.zhongli = true;
  return o;
}

const weapon_spec sword{"wuqi_zhu", 0, {0.4f, 1.0f, 0.3f}};
const weapon_spec bow{"wuqi_gong", 0, {0.3f, 1.2f, 0.3f}, true, true};
const weapon_spec staff{"wuqi_zhang", 0, {0.4f, 1.1f, 0.2f}, true};
const weapon_spec shield{"wuqi_zuo", 1, {-0.4f, 1.0f, 0.3f}};
const weapon_spec off_hand{"wuqi_you", 2, {-0.4f, 1.0f, 0.3f}};
// a floating orb the wisp shoots and breathes its beam from
const weapon_spec orb{"wuqi_qiu", 0, {0.0f, 0.6f, 0.3f}, true};

// The kind's clip lists, events named by the designer routine (and, from
// some chapter on, events placed by hand).
void give_clips(guaishuxing& u, const std::string& kind, int chapter = 0) {
  if (const unit_clip_set* set = clip_set(kind, chapter))
    donghua_fuzhi(u, *set);
  else
    engine::log_warn("no clip set for unit kind " + kind);
}

void make_heroes(engine::world& w, J& m) {
  struct hero {
    const char* name;
    bool ranged;
    std::vector<weapon_spec> weapons;
  };
  const std::array<hero, unit_rows::hero_count> heroes = {{
      {"swordsman", false, {sword}},
      {"archer", true, {bow}},
      {"guardian", false, {sword, shield}},
      {"mage", true, {staff}},
      {"berserker", false, {sword, off_hand}},
      {"ranger", true, {bow}},
      {"paladin", false, {sword, shield}},
      {"shadow", false, {sword, shield}},
  }};
  constexpr std::array<int, 3> races = {5, 6, 7};
  constexpr std::array<int, 3> troops = {9, 11, 12};
  for (std::size_t i = 0; i < heroes.size(); ++i) {
    const hero& h = heroes[i];
    int row = hero_rows_first + static_cast<int>(i);
    auto& o = make_unit(w, std::string("hero_") + h.name, row, {}, engine::vec4(0.2f, 0.5f, 0.9f, 1.0f), h.weapons);
    o.tag = "Player";
    auto* u = o.get_component<guaishuxing>();
    u->guai_yuancheng_jinzhan_leixing = h.ranged ? 1 : 0;
    u->zhongzu = races[i % races.size()];
    u->bingzhong = troops[i % troops.size()];
    give_clips(*u, "hero");
    m.npcyuzhiti.emplace_back(&o);
  }
}

void make_monsters(engine::world& w, J& m) {
  // the eight kinds of every chapter and tier, in table order
  struct kind {
    const char* name;
    body_spec body;
    std::vector<weapon_spec> weapons;  // none: set-up gives the fall-back hit box
  };
  const std::array<kind, unit_rows::kinds_per_tier> kinds = {{
      {"grunt", {}, {sword}},
      {"brute", {0.7f, 2.4f}, {sword, shield}},
      {"archer", {}, {bow}},
      {"shaman", {}, {staff}},
      // flyers are slim, but their bodies stand as tall as the heroes' level
      // shots fly (bows loose at 1.2, staffs at 1.1), or those pass overhead
      {"bat", {0.4f, 1.6f, true}, {}},
      {"wisp", {0.4f, 1.6f, true}, {orb}},
      {"charger", {0.6f, 1.8f}, {sword}},
      {"warlock", {}, {staff, shield}},
  }};
  // by kind: 5 exposes the target, 6 a battle cry, 7 a guarding veil; class
  // 12 grows big for a while, 9 and 11 open their shot windows
  constexpr std::array<int, unit_rows::kinds_per_tier> monster_races = {6, 7, 5, 5, 6, 7, 6, 7};
  constexpr std::array<int, unit_rows::kinds_per_tier> monster_troops = {12, 12, 9, 11, 12, 11, 12, 11};
  for (int row = monster_rows_first; row <= unit_rows::monster_last; ++row) {
    const kind& k = kinds[static_cast<std::size_t>((row - monster_rows_first) % unit_rows::kinds_per_tier)];
    auto& o = make_unit(w, "guai_" + std::to_string(row) + "_" + k.name, row, k.body,
                        engine::vec4(0.8f, 0.25f, 0.2f, 1.0f), k.weapons);
    auto* u = o.get_component<guaishuxing>();
    give_clips(*u, k.name, (row - monster_rows_first) / unit_rows::rows_per_chapter);
    // race and troop class choose the skills a captured one uses for the player
    const std::size_t kind_index = static_cast<std::size_t>((row - monster_rows_first) % unit_rows::kinds_per_tier);
    u->zhongzu = monster_races[kind_index];
    u->bingzhong = monster_troops[kind_index];
    m.guaiyuzhiti.emplace_back(&o);
  }
  for (int row = boss_rows_first; row <= boss_rows_last; ++row) {
    // the first boss only fights hand to hand; the others shoot from a staff's muzzle
    const weapon_spec& main = row == boss_rows_first ? sword : staff;
    auto& o = make_unit(w, "boss_" + std::to_string(row), row, {1.2f, 4.0f}, engine::vec4(0.5f, 0.1f, 0.5f, 1.0f),
                        {main, shield, off_hand});
    static const std::array<const char*, unit_rows::chapters> boss_kinds = {"boss_forest_treant_lord", "boss_crypt_bone_king",
                                                          "boss_ember_drake", "boss_void_herald"};
    give_clips(*o.get_component<guaishuxing>(), boss_kinds[static_cast<std::size_t>(row - boss_rows_first) % unit_rows::chapters]);
    m.guaiyuzhiti.emplace_back(&o);
  }
}

// General list entry `index`, growing the list with empty entries as needed.
void set_general(J& m, std::size_t index, engine::game_object& tpl) {
  if (m.yibanyuzhiti.size() <= index) m.yibanyuzhiti.resize(index + 1);
  m.yibanyuzhiti[index] = &tpl;
}

engine::game_object& marker(engine::world& w, const std::string& name, const engine::vec4& colour) {
  auto& o = w.create_template(name);
  o.layer = J::lay_int_xinbiao;
  o.set_local_position(engine::vec3(0.0f, 5.0f, 0.0f));
  o.add_component<engine::mesh_renderer>().shared_material = make_material(name + "_mat", colour);
  return o;
}

// Every general effect slot the game addresses that has no template of its
// own gets a plain one: a short particle effect, or a number style.
void make_general_effects(engine::world& w, J& m) {
  constexpr std::size_t general_count = 100;
  constexpr std::array<int, 8> number_styles = {1, 22, 23, 67, 68, 69, 70, 71};
  if (m.yibanyuzhiti.size() < general_count) m.yibanyuzhiti.resize(general_count);
  for (std::size_t i = 0; i < general_count; ++i) {
    if (m.yibanyuzhiti[i]) continue;
    auto& t = w.create_template("yiban_" + std::to_string(i));
    if (std::find(number_styles.begin(), number_styles.end(), static_cast<int>(i)) != number_styles.end()) {
      t.add_component<engine::damage_number>();
    } else {
      auto& p = t.add_component<engine::particle_system>();
      p.duration = 0.5f;
    }
    m.yibanyuzhiti[i] = &t;
  }
}

}  // namespace

void make_unit_templates(engine::world& w, jingtougenzong& m) {
  make_heroes(w, m);
  make_monsters(w, m);

  auto& sector = w.create_template("shanxing_fanwei");
  sector.add_component<engine::mesh_renderer>().shared_material =
      make_material("shanxing_fanwei_mat", engine::vec4(1.0f, 0.3f, 0.2f, 0.4f));
  set_general(m, 39, sector);
  auto& ring = w.create_template("gongji_fanwei_quan");
  ring.add_component<engine::particle_system>();
  set_general(m, 42, ring);
  set_general(m, 63, marker(w, "xiaoditu_guai", engine::vec4(1.0f, 0.2f, 0.2f, 1.0f)));
  set_general(m, 64, marker(w, "xiaoditu_wanjia", engine::vec4(0.2f, 1.0f, 0.2f, 1.0f)));
  set_general(m, 81, marker(w, "xiaoditu_chongwu", engine::vec4(0.2f, 0.6f, 1.0f, 1.0f)));

  make_general_effects(w, m);
  if (m.avatars.empty()) m.avatars = {"quanshen", "shangban"};  // body masks: whole body, upper body

  if (m.materials.empty()) m.materials.push_back(make_material("chongwu_pifu", engine::vec4(0.3f, 0.9f, 1.0f, 1.0f)));
}

void apply_layer_collisions(engine::physics& p) {
  // Bodies meet the level and each other; a weapon meets only the other side,
  // walls and decoration. Never the ground: a shot that low (a hazard cast from
  // a floor point, a bolt back from a blink) would end on the floor as on a wall.
  // A rolling hero (pass-through) meets nothing that fights; roll hitboxes meet
  // monsters, their shots, walls and decoration; minimap markers meet nothing.
  constexpr int def = J::lay_int_default, wall = J::lay_int_weiqiang, rebound = J::lay_int_fantan,
                pass = J::lay_int_chuanyue, ground = J::lay_int_plan, deco = J::lay_int_zhuangshi,
                hero = J::lay_int_play, monster = J::lay_int_guai, hero_weapon = J::lay_int_play_wuqi,
                monster_weapon = J::lay_int_guai_wuqi, tutorial = J::lay_int_xinshou, mark = J::lay_int_xinbiao,
                barrier = pingzhang_shuxing::lay_int_pingzhang;
  const std::array<int, 13> game_layers = {def,     wall,        rebound,        pass,     ground, deco,   hero,
                                           monster, hero_weapon, monster_weapon, tutorial, mark,   barrier};
  const std::vector<std::pair<int, int>> pairs = {
      {def, def},          {def, wall},         {def, ground},           {def, deco},
      {def, hero},         {def, monster},      {def, pass},             {wall, pass},
      {wall, hero},        {wall, monster},     {wall, hero_weapon},     {wall, monster_weapon},
      {ground, pass},      {ground, hero},      {ground, monster},       {deco, pass},
      {deco, hero},        {deco, monster},     {deco, hero_weapon},     {deco, monster_weapon},
      {hero, hero},        {hero, monster},
      {monster, monster},  {hero, monster_weapon}, {monster, hero_weapon}, {rebound, monster},
      {rebound, monster_weapon}, {rebound, wall},     {rebound, deco},
      {tutorial, hero}, {tutorial, pass},
      // a monster's barrier stops the hero's shots and nothing else
      {barrier, hero_weapon},
  };
  for (int a : game_layers)
    for (int b : game_layers) p.set_layer_collision(a, b, false);
  for (auto [a, b] : pairs) p.set_layer_collision(a, b, true);
}

}  // namespace content
