// Attack objects: the projectile, particle and laser templates the attack
// rows name, their effects, the warning decals, the spin blade, and the hero
// combo clips whose events fire the swing shots.
#include <string>
#include <vector>

#include "content/content.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/clip.hpp"
#include "engine/collider.hpp"
#include "engine/indicators.hpp"
#include "engine/particles.hpp"
#include "engine/render.hpp"
#include "engine/trails.hpp"
#include "units/guaishuxing.hpp"
#include "units/jiguang_shuxing.hpp"
#include "units/lizi_shuxing.hpp"
#include "units/zidan_shuxing.hpp"

namespace content {

namespace {

using J = jingtougenzong;

void put(template_list& list, std::size_t index, engine::game_object& tpl) {
  if (list.size() <= index) list.resize(index + 1);
  list[index] = &tpl;
}

engine::material_ptr glow_material(const std::string& name) {
  auto m = std::make_shared<engine::material>();
  m->name = name;
  m->colors["_Color"] = engine::vec4(1.0f, 0.8f, 0.4f, 1.0f);
  return m;
}

// A short effect: one particle system that runs `seconds` once.
engine::game_object& effect(engine::world& w, const std::string& name, float seconds) {
  auto& o = w.create_template(name);
  auto& p = o.add_component<engine::particle_system>();
  p.duration = seconds;
  p.start_lifetime = 0.2f;
  return o;
}

struct shot_spec {
  const char* name;
  float radius;
  bool trail = true;
};

// A projectile: a trigger sphere, a looping glow whose duration is the shrink
// at its end, a trail, and its hit and muzzle effects.
engine::game_object& projectile(engine::world& w, const shot_spec& s, engine::game_object* hit,
                                engine::game_object* muzzle) {
  auto& o = w.create_template(s.name);
  auto& c = o.add_component<engine::sphere_collider>();
  c.radius = s.radius;
  c.is_trigger = true;
  auto& glow = o.add_component<engine::particle_system>();
  glow.looping = true;
  glow.duration = 0.3f;
  if (s.trail) o.add_component<engine::trail_renderer>().width_multiplier = s.radius;
  o.add_component<engine::mesh_renderer>().shared_material = glow_material(std::string(s.name) + "_mat");
  auto& z = o.add_component<zidan_shuxing>();
  z.hitPrefab = hit;
  z.muzzlePrefab = muzzle;
  return o;
}

engine::game_object& particle_area(engine::world& w, const std::string& name) {
  auto& o = w.create_template(name);
  auto& p = o.add_component<engine::particle_system>();
  p.duration = 2.0f;
  o.add_component<lizi_shuxing>();
  return o;
}

engine::game_object& laser(engine::world& w, const std::string& name) {
  auto& o = w.create_template(name);
  o.add_component<engine::line_renderer>().width_multiplier = 0.4f;
  o.add_component<jiguang_shuxing>();
  return o;
}

engine::game_object& decal_part(engine::world& w, const std::string& name, engine::game_object& parent) {
  auto& part = w.create_object(name, &parent);
  part.add_component<engine::mesh_renderer>().shared_material = glow_material(parent.name + "_" + name);
  return part;
}

void make_decals(engine::world& w, J& m) {
  auto& circle = w.create_template("tishi_yuan");
  decal_part(w, "circle", circle);
  circle.add_component<engine::circle_indicator>();
  put(m.jianzhuyuzhiti, 1, circle);

  auto& arc = w.create_template("tishi_shanxing");
  decal_part(w, "centre", arc);
  arc.add_component<engine::arc_indicator>();
  put(m.jianzhuyuzhiti, 2, arc);

  auto& scatter = w.create_template("tishi_sanshe");
  auto& line = w.create_object("line", &scatter);
  decal_part(w, "body", line);
  decal_part(w, "head", line);
  line.add_component<engine::line_indicator>();
  scatter.add_component<engine::scatter_line_indicator>();
  put(m.jianzhuyuzhiti, 3, scatter);
}

void make_general_effects(engine::world& w, J& m) {
  put(m.yibanyuzhiti, 6, effect(w, "yanchi_shanghai_texiao", 0.6f));
  put(m.yibanyuzhiti, 8, effect(w, "fenlie_texiao", 0.5f));
  put(m.yibanyuzhiti, 20, effect(w, "fanwei_texiao", 0.8f));
  put(m.yibanyuzhiti, 47, effect(w, "jian_hit", 0.3f));
  put(m.yibanyuzhiti, 48, effect(w, "jian_kaishi", 0.2f));
  put(m.yibanyuzhiti, 53, effect(w, "zaxia_texiao", 0.8f));
  auto& glow = effect(w, "gongjian_xuli", 1.0f);
  glow.get_component<engine::particle_system>()->looping = true;
  put(m.yibanyuzhiti, 49, glow);
  auto& trail = w.create_template("gongji_jianying");
  trail.add_component<engine::trail_renderer>();
  put(m.yibanyuzhiti, 24, trail);
  auto& ring = effect(w, "fantan_quan", 1.0f);
  ring.get_component<engine::particle_system>()->looping = true;
  put(m.yibanyuzhiti, 55, ring);
  // the plain arrow of a bow's first combo step
  put(m.yibanyuzhiti, 43, projectile(w, {"jian_putong", 0.2f}, m.yiban(47), m.yiban(48)));
}

void make_attack_objects(engine::world& w, J& m) {
  engine::game_object* hit = &effect(w, "zidan_hit", 0.3f);
  engine::game_object* muzzle = &effect(w, "zidan_kaishi", 0.2f);
  const std::vector<std::pair<std::size_t, shot_spec>> shots = {
      {0, {"zidan_jianqi", 0.6f}},      {1, {"zidan_jian", 0.2f}},      {2, {"zidan_huoqiu", 0.35f}},
      {3, {"zidan_faqiu", 0.4f}},       {4, {"zidan_feidan", 0.25f}},   {5, {"xiaoqiu_1", 0.3f, false}},
      {6, {"xiaoqiu_3", 0.3f, false}},  {7, {"xiaoqiu_4", 0.3f, false}}, {10, {"xiaoqiu_guai", 0.3f, false}},
      {44, {"xiaoqiu_5", 0.3f, false}}, {22, {"guidaopao", 0.5f}},      {24, {"baofengxue", 1.5f}},
      {25, {"longjuanfeng", 1.2f}},     {26, {"zidanfengbao", 0.3f}},   {27, {"dianqiu", 1.0f}},
      {28, {"kuangre_baozha", 0.6f}},   {29, {"daofeng", 0.8f}},
  };
  for (const auto& [index, spec] : shots) put(m.zidan_yuzhiti, index, projectile(w, spec, hit, muzzle));
  // the spin blade turns about the unit it follows and hits what it sweeps
  auto& blade = projectile(w, {"xuanzhuan_dao", 2.0f, false}, hit, nullptr);
  blade.get_component<zidan_shuxing>()->rotateAmount = 90.0f;
  put(m.zidan_yuzhiti, 53, blade);
  const std::vector<std::pair<std::size_t, const char*>> areas = {
      {16, "siwang_duwu"}, {17, "zibao"},      {20, "rongyan"},  {21, "shijianniuqu"},
      {30, "huoyu"},       {31, "bingci"},     {43, "fangun_guiji"},
  };
  for (const auto& [index, name] : areas) put(m.zidan_yuzhiti, index, particle_area(w, name));
  put(m.zidan_yuzhiti, 23, laser(w, "jinghua_guangshu"));
  put(m.zidan_yuzhiti, 45, laser(w, "fangun_jiguang"));
  // the beam monsters breathe from a muzzle
  put(m.zidan_yuzhiti, 32, laser(w, "guai_jiguang"));
}

// Five combo clips per hero. Melee heroes swing with the main hand (and the
// off hand on the second and fourth steps when they carry one); bow heroes
// loose arrows; casters shoot from the staff's muzzle along its forward.
void give_heroes_combo_clips(J& m) {
  for (const auto& ref : m.npcyuzhiti) {
    engine::game_object* tpl = ref.get();
    guaishuxing* u = tpl ? tpl->get_component<guaishuxing>() : nullptr;
    if (!u) continue;
    bool bow = tpl->find_child("gongjiantou_weizhi") != nullptr;
    bool staff = !bow && tpl->find_child("yuancheng_weizhi") != nullptr;
    bool off_hand = tpl->find_child("wuqi_zuo") != nullptr;
    u->donghua_attack_pounce.clear();
    for (int k = 0; k < 5; ++k) {
      std::vector<engine::clip_event> events;
      if (bow) {
        events = {{0.1f, "gongjian_kaishi"}, {0.5f, "gongjian_jieshu"}};
      } else if (staff) {
        events = {{0.4f, "jinzhan_youshou_xuanzhuan"}};
      } else {
        events = {{0.05f, "jinzhan_kaishi"}, {0.4f, "jinzhan_youshou"}};
        if (off_hand && k % 2 == 1) events.push_back({0.6f, "jinzhan_zuoshou"});
      }
      auto clip = engine::make_clip(tpl->name + "@Combo" + std::to_string(k + 1), 0.8f, false, events);
      u->donghua_attack_pounce.push_back({clip, 0.25f, 1.0f});
    }
  }
}

}  // namespace

void make_attack_templates(engine::world& w, jingtougenzong& m) {
  make_decals(w, m);
  make_general_effects(w, m);
  make_attack_objects(w, m);
  give_heroes_combo_clips(m);
}

}  // namespace content
