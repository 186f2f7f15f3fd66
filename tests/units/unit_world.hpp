// Units in a walled room: the manager, the room's boxes and mesh, and units
// made the way templates make them (body, agent, clips, then the unit).
#pragma once
#include <functional>
#include <string>

#include "content/donghua.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/animation.hpp"
#include "engine/collider.hpp"
#include "engine/navigation.hpp"
#include "engine/path_seeker.hpp"
#include "engine/physics.hpp"
#include "engine/rigid_body.hpp"
#include "engine/world.hpp"
#include "units/guaishuxing.hpp"

namespace unit_testing {

using engine::vec3;

constexpr int floor_layer = jingtougenzong::lay_int_plan;
constexpr int wall_layer = jingtougenzong::lay_int_weiqiang;
constexpr int pillar_layer = 11;  // decoration: blocks sight like a wall
constexpr std::uint32_t room_mask = (1u << floor_layer) | (1u << wall_layer) | (1u << pillar_layer);

inline jingtougenzong& make_manager(engine::world& w) {
  auto& o = w.create_object("manager");
  auto& m = o.add_component<jingtougenzong>();
  // empty general templates, so set-up finds every index it asks for
  for (int i = 0; i < 90; ++i) m.yibanyuzhiti.push_back(&w.create_template("general_" + std::to_string(i)));
  m.avatars = {"upper_body_roll", "upper_body_attack"};
  return m;
}

inline engine::box_collider& box(engine::world& w, const std::string& name, vec3 center, vec3 size, int layer) {
  engine::game_object& o = w.create_object(name);
  o.layer = layer;
  o.set_position(center);
  auto& c = o.add_component<engine::box_collider>();
  c.size = size;
  return c;
}

// 20 x 20, floor top at y 0, walls 3 high, and a 3 x 3 pillar in the middle.
inline void build_room(engine::world& w, bool pillar = true) {
  box(w, "floor", {0, -0.5f, 0}, {20, 1, 20}, floor_layer);
  box(w, "wall_n", {0, 1.5f, 10}, {21, 3, 1}, wall_layer);
  box(w, "wall_s", {0, 1.5f, -10}, {21, 3, 1}, wall_layer);
  box(w, "wall_e", {10, 1.5f, 0}, {1, 3, 21}, wall_layer);
  box(w, "wall_w", {-10, 1.5f, 0}, {1, 3, 21}, wall_layer);
  if (pillar) box(w, "pillar", {0, 1.5f, 0}, {3, 3, 3}, pillar_layer);
}

inline bool build_nav(engine::world& w, engine::navigation& nav) {
  return nav.build(engine::gather_nav_input(w, {{0, 1, 0}, {11, 2, 11}}, room_mask, 1u << floor_layer));
}

struct unit_stats {
  float speed = 3.5f;
  float melee_max = 1.5f;
  float ranged_min = 0.5f;
  float ranged_max = 8.0f;
  float interval = 1.6f;
  float health = 100.0f;
};

// A unit whose fields are set before its set-up runs, as a template's are.
inline guaishuxing& make_unit(engine::world& w, const std::string& name, int side, vec3 at,
                              const std::string& clips = "grunt", unit_stats s = {},
                              const std::function<void(guaishuxing&)>& more = {}) {
  engine::game_object& o = w.create_object(name);
  o.set_active(false);
  o.set_position(at);
  auto& cap = o.add_component<engine::capsule_collider>();
  cap.center = {0, 1, 0};
  cap.radius = 0.5f;
  cap.height = 2.0f;
  auto& body = o.add_component<engine::rigid_body>();
  body.freeze_rotation = true;
  o.add_component<engine::nav_agent>();
  o.add_component<engine::path_seeker>();
  o.add_component<engine::clip_player>();
  auto& u = o.add_component<guaishuxing>();
  u.guai_npc_shuxing = side;
  u.yidong_sudu = s.speed;
  u.gongji_jinzhan_fanwei_max = s.melee_max;
  u.gongji_yuancheng_fanwei_min = s.ranged_min;
  u.gongji_yuancheng_fanwei_max = s.ranged_max;
  u.gongji_sudu_jiance = s.interval;
  u.yuanshi_shengmingzhi = s.health;
  u.zhanli_yanchi = 0.0f;  // free to move from the first frame
  if (const content::unit_clip_set* set = content::clip_set(clips)) content::donghua_fuzhi(u, *set);
  if (more) more(u);
  o.set_active(true);
  return u;
}

}  // namespace unit_testing
