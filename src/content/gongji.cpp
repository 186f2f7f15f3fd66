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
#include "units/chongwu_bozhuo.hpp"
#include "units/guaishuxing.hpp"
#include "units/jiguang_shuxing.hpp"
#include "units/lizi_shuxing.hpp"
#include "units/wangge_lizi.hpp"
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

// A particle attack. Still particles (speed 0) strike a capsule around the
// object on the record's interval; moving ones strike what they touch.
struct area_spec {
  const char* name;
  float duration;
  float lifetime;
  float speed = 0.0f;
  float radius = 1.0f;
  engine::emission_shape kind = engine::emission_shape::sphere;
  float rate = 10.0f;
  int burst = 0;
  bool looping = false;
  float below = 0.0f;  // the shape's centre sits this far under the object
};

engine::game_object& particle_area(engine::world& w, const area_spec& a, engine::game_object* hit) {
  auto& o = w.create_template(a.name);
  auto& p = o.add_component<engine::particle_system>();
  p.duration = a.duration;
  p.start_lifetime = a.lifetime;
  p.start_speed = a.speed;
  p.looping = a.looping;
  p.rate_over_time = a.rate;
  if (a.burst > 0) p.bursts.push_back({0.0f, a.burst});
  p.shape.kind = a.kind;
  p.shape.radius = a.radius;
  p.shape.position = engine::vec3(0.0f, -a.below, 0.0f);
  p.max_particles = 200;
  o.add_component<lizi_shuxing>().hit_game = hit;
  return o;
}

// A beam: its line, and the impact effect child at its far end.
engine::game_object& laser(engine::world& w, const std::string& name, engine::game_object* hit) {
  auto& o = w.create_template(name);
  auto& line = o.add_component<engine::line_renderer>();
  line.width_multiplier = 0.4f;
  line.shared_material = glow_material(name + "_mat");
  line.shared_material->set_texture_scale("_MainTex", engine::vec2(1.0f));
  line.shared_material->set_texture_scale("_Noise", engine::vec2(1.0f));
  auto& impact = w.create_object("HitEffect", &o);
  impact.add_component<engine::particle_system>().looping = true;
  if (hit) impact.add_component<engine::mesh_renderer>().shared_material = glow_material(name + "_hit_mat");
  auto& j = o.add_component<jiguang_shuxing>();
  j.HitOffset = 0.1f;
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

// A capture beam: its line, and the effect at the far end, found by name.
engine::game_object& capture_beam(engine::world& w, const std::string& name) {
  auto& o = w.create_template(name);
  o.add_component<engine::line_renderer>().width_multiplier = 0.15f;
  auto& end = w.create_object(chongwu_bozhuo::hit_effect_name, &o);
  end.add_component<engine::particle_system>().looping = true;
  o.add_component<chongwu_bozhuo>();
  return o;
}

// Skill flashes, the range ring, the capture beams, the ring and cast
// warning, and the death dissolve.
void make_skill_effects(engine::world& w, J& m) {
  put(m.yibanyuzhiti, 26, effect(w, "jineng_texiao", 0.6f));
  put(m.yibanyuzhiti, 41, effect(w, "shouhu_texiao", 1.0f));
  auto& range = effect(w, "gongji_fanwei", 1.0f);
  range.get_component<engine::particle_system>()->looping = true;
  put(m.yibanyuzhiti, 3, range);
  put(m.yibanyuzhiti, 79, capture_beam(w, "bozhuo_wanjia"));
  put(m.yibanyuzhiti, 80, capture_beam(w, "bozhuo_guai"));
  put(m.yibanyuzhiti, 25, effect(w, "quanquan", 1.0f));
  auto& warning = effect(w, "shifa_tishi", 1.5f);
  warning.get_component<engine::particle_system>()->looping = true;
  put(m.yibanyuzhiti, 52, warning);
  auto& dissolve = effect(w, "siwang_rongjie", 1.2f);
  dissolve.add_component<wangge_lizi>();
  put(m.yibanyuzhiti, 2, dissolve);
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
  make_skill_effects(w, m);
}

void make_attack_objects(engine::world& w, J& m) {
  engine::game_object* hit = &effect(w, "zidan_hit", 0.3f);
  engine::game_object* muzzle = &effect(w, "zidan_kaishi", 0.2f);
  const std::vector<std::pair<std::size_t, shot_spec>> shots = {
      {0, {"zidan_jianqi", 0.6f}},      {1, {"zidan_jian", 0.2f}},      {2, {"zidan_huoqiu", 0.35f}},
      {3, {"zidan_faqiu", 0.4f}},       {4, {"zidan_feidan", 0.25f}},   {5, {"xiaoqiu_1", 0.3f, false}},
      {6, {"xiaoqiu_3", 0.3f, false}},  {7, {"xiaoqiu_4", 0.3f, false}}, {10, {"xiaoqiu_guai", 0.3f, false}},
      {22, {"guidaopao", 0.5f}},      {24, {"baofengxue", 1.5f}},
      {25, {"longjuanfeng", 1.2f}},     {26, {"zidanfengbao", 0.3f}},   {27, {"dianqiu", 1.0f}},
      {28, {"kuangre_baozha", 0.6f}},   {29, {"daofeng", 0.8f}},
  };
  for (const auto& [index, spec] : shots) put(m.zidan_yuzhiti, index, projectile(w, spec, hit, muzzle));
  // the spin blade turns about the unit it follows and hits what it sweeps
  auto& blade = projectile(w, {"xuanzhuan_dao", 2.0f, false}, hit, nullptr);
  blade.get_component<zidan_shuxing>()->rotateAmount = 90.0f;
  put(m.zidan_yuzhiti, 53, blade);
  // the blade a monster releases now and then: it circles its owner, then flies off
  put(m.zidan_yuzhiti, 11, projectile(w, {"meiyoukaigua_dao", 1.0f, false}, hit, nullptr));
  using S = engine::emission_shape;
  const std::vector<std::pair<std::size_t, area_spec>> areas = {
      // still areas: a shape radius of 0.5 makes the struck capsule match the
      // warning circle, whose radius is the record's size + 1
      {16, {"siwang_duwu", 2.0f, 1.0f, 0.0f, 0.5f}},
      {17, {"zibao", 0.3f, 0.5f, 0.0f, 0.5f}},
      {20, {"rongyan", 1.5f, 0.5f, 0.0f, 0.5f}},
      {21, {"shijianniuqu", 2.0f, 1.0f, 0.0f, 0.5f}},
      {30, {"huoyu", 1.5f, 0.5f, 0.0f, 0.5f}},
      // spikes burst up and out of the ground
      {31, {"bingci", 0.5f, 0.4f, 8.0f, 0.3f, S::hemisphere, 0.0f, 24, false, 0.6f}},
      // the roll's trail sprays all round the hitbox it follows, for as long
      // as the roll sets; looping, it would never stop
      {43, {"fangun_guiji", 2.0f, 0.3f, 6.0f, 0.5f, S::sphere, 40.0f, 0, false}},
  };
  for (const auto& [index, spec] : areas) put(m.zidan_yuzhiti, index, particle_area(w, spec, hit));
  put(m.zidan_yuzhiti, 23, laser(w, "jinghua_guangshu", hit));
  // the glow a ranged boss gathers while it charges its volley (unit column 56)
  auto& charge = effect(w, "xuli_texiao", 0.8f);
  charge.get_component<engine::particle_system>()->looping = true;
  put(m.zidan_yuzhiti, 12, charge);
  // the beam monsters breathe from a muzzle
  put(m.zidan_yuzhiti, 32, laser(w, "guai_jiguang", hit));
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
