// Unit set-up: run once, when the unit is created, in a fixed order.
#include "units/guaishuxing.hpp"

#include <algorithm>
#include <cstdint>

#include "core/jingtougenzong.hpp"
#include "core/shuzhi.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "runs/changjing_kaishi.hpp"
#include "units/guai_gongji_buff.hpp"
#include "units/guai_gongji_wuqi.hpp"
#include "units/jineng_shuxing.hpp"

namespace {

// General templates set-up creates, by their fixed index.
constexpr int sector_indicator = 39;
constexpr int reach_ring = 42;
constexpr int marker_monster = 63;
constexpr int marker_hero = 64;
constexpr int marker_pet = 81;

// Avoidance bits: monsters avoid only monsters, the hero's side only its own.
constexpr std::uint32_t avoid_monster_ground = 1u << 1;
constexpr std::uint32_t avoid_monster_flying = 1u << 30;
constexpr std::uint32_t avoid_hero_ground = 1u << 2;
constexpr std::uint32_t avoid_hero_flying = 1u << 29;

// Two units made in the same frame at the same point still differ.
std::uint64_t units_created = 0;

// Callers must handle null. A missing manager returns it silently; an index out of range or an
// empty slot also logs a warning, and set-up goes on without that object.
engine::game_object* general_template(const jingtougenzong* m, int index) {
  if (!m) return nullptr;
  if (index < 0 || static_cast<std::size_t>(index) >= m->yibanyuzhiti.size() || !m->yibanyuzhiti[index]) {
    engine::log_warn("general template " + std::to_string(index) + " is missing");
    return nullptr;
  }
  return m->yibanyuzhiti[static_cast<std::size_t>(index)].get();
}

std::string point_text(const engine::vec3& p) {
  return "(" + float_text(p.x) + ", " + float_text(p.y) + ", " + float_text(p.z) + ")";
}

}  // namespace

// The unit's set-up, in the numbered steps below: 1 empty trigger slots, 2 materials,
// 3 parts, 4 the table row, 5 size, 6 side and weapons, 7 solid colliders and
// agent size, 8 damage, 9 patrol points, 10 innate buffs, 11 unique id, 12 reach
// indicators, 13 agent turning, 14 clip speeds, 15 current weapons, 16-17 paths,
// 18 the level's mutations, 19 half-width, 20 starting health.
void guaishuxing::awake() {
  // The manager may be absent. Steps 4 and 18 are then skipped, and the helpers called below make
  // their own check.
  jingtougenzong* m = jingtougenzong::jing.get();
  // handles copied from a live original name the original's parts, never ours
  forget_copied_parts();
  // 1
  buff_Shujus.assign(trigger_slot_count, {});
  buff_Shujus_yidong.assign(trigger_slot_count, {});
  // 2
  collect_materials();
  // 3
  find_parts();
  // 4
  if (m) m->guai_shuxing_peibiao(*this);
  // 5
  object().set_local_scale(object().local_scale() * (1.0f + yuanshi_daxiao_bili));
  // 6
  guai_npc_fenpei();
  // 7
  if (engine::collider* c = col.get()) c->is_trigger = false;
  // The capsule is stored only now. Before this step cap_fangxiang() looks it up on the object
  // each time; steps 12, 16 and 19 use the stored handle.
  capp = object().get_component<engine::capsule_collider>();
  if (engine::capsule_collider* c = capp.get()) {
    c->is_trigger = false;
    if (engine::nav_agent* a = ai.get()) {
      // The agent is wider than the body, so units keep some space between them: a capsule radius
      // of 0.5 gives an agent radius of 0.65.
      a->radius = c->radius * 1.3f;
      a->height = c->height;
    }
  }
  // 8
  dangqian_shanghai = yuanshi_shanghai;
  // 9
  if (path_lubiao_v3.empty()) path_lubiao_v3.assign(2, object().position());
  // 10
  rouge_buff_fuzhi();
  // 11
  weiyima = float_text(world().time()) + point_text(object().position()) + "#" + std::to_string(++units_created);
  // 12
  shanxing_fanweigongji_jiance_();
  // 13
  if (engine::nav_agent* a = ai.get()) {
    a->can_rotate = true;
    if (guai_npc_shuxing == 1) {
      // The hero's agent is switched off but still exists, so path_settings() below fills in its
      // values all the same.
      a->set_enabled(false);
      a->slow_when_not_facing_target = false;
    }
  }
  // 14
  donghua_chushihua();
  // 15
  wuqilinshi = gongjiwuqi_zhu;
  // 16, 17
  path_settings();
  // 18
  if (m)
    if (changjing_kaishi* level = m->changjing.get()) level->tubian_fuzhi(*this);
  // 19
  yuanshi_daxiao = cap_fangxiang();
  // 20
  health_cap();
}

void guaishuxing::on_destroy() {
  // the hero's reach ring and target ring have no parent, so they would outlive the hero
  for (auto* ring : {&gongji_fanwei_quanquan, &mubiao_quan})
    if (engine::game_object* r = ring->get()) world().destroy(r);
  // so are the capture beams
  for (auto* beam : {&bozhuo_guai, &bozhuo_wanjia})
    if (engine::game_object* b = beam->get()) world().destroy(b);
}

void guaishuxing::forget_copied_parts() {
  // The handles are reset without destroying what they name, since those objects belong to the
  // original. Being empty also matters later: the indicator step makes its objects only when their
  // handles are empty, and minimap_marker() destroys whatever its handle still names.
  for (auto* r : {&xiaoditu_biaoshi, &shanxing_fanweigongji_jiance, &gongji_fanwei_quanquan, &mubiao_quan,
                  &jixingbuding, &bozhuo_guai, &bozhuo_wanjia, &quanquan})
    r->reset();
  // This handle is looked up again rather than cleared, because step 10 ends and applies buffs
  // through the unit's own buff component.
  gongji_buff = object().get_component<guai_gongji_buff>();
  pss_xuanyun.reset();
  mat.clear();
}

void guaishuxing::collect_materials() {
  // Entries are appended, so the list must be empty on entry; forget_copied_parts() clears it just
  // before.
  for (auto* r : object().get_components_in_children<engine::mesh_renderer>()) mat.push_back(r->material_instance());
  for (auto* r : object().get_components_in_children<engine::skinned_mesh_renderer>())
    mat.push_back(r->material_instance());
}

void guaishuxing::find_parts() {
  // Any of these lookups may find nothing. The handle is then empty, and the later steps test it
  // before use.
  engine::game_object& o = object();
  jineng = o.get_component<jineng_shuxing>();
  col = o.get_component<engine::collider>();
  ai = o.get_component<engine::nav_agent>();
  rig = o.get_component<engine::rigid_body>();
  // Both handles name the same agent, so what is set through rvo also applies to ai.
  rvo = ai;
  seek = o.get_component<engine::path_seeker>();
  ani = o.get_component<engine::state_machine>();
  // clips play only through the clip player
  if (engine::state_machine* s = ani.get()) s->set_controller(nullptr);
  anim = o.get_component<engine::clip_player>();
  mover = o.get_component<engine::ground_mover>();
  if (engine::rigid_body* r = rig.get()) r->use_gravity = zhongli;
}

// ---------------------------------------------------------------- side assignment

// Steps: 1 drop the target, 2 sort the weapons by hand, 3 a fall-back hit box
// when there is no main weapon, 4 avoidance and layers by side, 5 the minimap marker.
void guaishuxing::guai_npc_fenpei() {
  // 1
  mubiao_tra.reset();
  // 2
  wuqi_quanbu.clear();
  // The weapon lists are rebuilt from the unit's own children. Without clearing, entries copied
  // from another unit or left by an earlier run would remain beside the new ones.
  gongjiwuqi_zhu.clear();
  gongjiwuqi_zuo.clear();
  gongjiwuqi_you.clear();
  for (guai_gongji_wuqi* w : object().get_components_in_children<guai_gongji_wuqi>()) {
    // The parts are needed before the weapon's own awake: step 4 below gives the arrowhead a layer
    // through a handle found here.
    w->find_parts();
    wuqi_quanbu.emplace_back(w);
    // A weapon with any other slot value joins no hand list, but it still gets its owner and,
    // through wuqi_quanbu, its layer.
    if (w->zhushou_fushou == 0) gongjiwuqi_zhu.emplace_back(w);
    else if (w->zhushou_fushou == 1) gongjiwuqi_zuo.emplace_back(w);
    else if (w->zhushou_fushou == 2) gongjiwuqi_you.emplace_back(w);
    w->shuxing = this;
  }
  // 3
  guai_gongji_wuqi* fall_back = nullptr;
  // Only the main hand is tested, so a unit with just a left or right weapon also gets the box.
  // Step 15 of awake() copies this list into the current weapons, which on_trigger_stay() requires
  // to be non-empty.
  if (gongjiwuqi_zhu.empty()) {
    fall_back_weapon();
    if (!gongjiwuqi_zhu.empty()) fall_back = gongjiwuqi_zhu.front().get();
  }
  // 4
  avoidance_and_layers();
  // The box is not in wuqi_quanbu, so the layer loop in avoidance_and_layers() does not reach it.
  // It must be set here, after that call has chosen wuqi_lay.
  if (fall_back) fall_back->object().layer = wuqi_lay;
  // 5
  minimap_marker();
}

void guaishuxing::fall_back_weapon() {
  const jingtougenzong* m = jingtougenzong::jing.get();
  engine::game_object* empty = m ? m->kong_game.get() : nullptr;
  // Either way the box becomes a child of the unit, so it moves and turns with it.
  engine::game_object& box = empty ? world().instantiate(*empty, &object()) : world().create_object("kong_game", &object());
  const engine::capsule_collider* body = object().get_component<engine::capsule_collider>();
  if (!body) engine::log_warn(object().name + ": no body capsule; the fall-back hit box takes the default size");
  // This collider is never attached to an object; it only supplies default sizes for a unit
  // without a body capsule.
  engine::capsule_collider shape_of_body;
  if (!body) body = &shape_of_body;
  auto& hit = box.add_component<engine::capsule_collider>();
  hit.is_trigger = true;
  // one unit ahead in the unit's own facing: the box's local space is the unit's
  hit.center = body->center + engine::vec_forward;
  // The box is a quarter larger than the body: a radius of 0.4 becomes 0.5 and a height of 2
  // becomes 2.5.
  hit.radius = body->radius * 1.25f;
  hit.height = body->height * 1.25f;
  hit.direction = body->direction;
  // The weapon is added after its capsule so that its find_parts() can find one. Its slot keeps
  // the default 0, which matches the main-hand list it joins below.
  auto& w = box.add_component<guai_gongji_wuqi>();
  w.shuxing = this;
  gongjiwuqi_zhu.emplace_back(&w);
}

void guaishuxing::avoidance_and_layers() {
  engine::path_seeker* s = seek.get();
  engine::nav_agent* a = rvo.get();
  int body_layer;
  std::uint32_t ground, flying;
  // Sides 1 and 2, the hero and the pet, share one set of bits and layers. Any other side returns
  // before the agent or a layer is touched, and wuqi_lay keeps its earlier value.
  if (guai_npc_shuxing == 0) {
    if (s) s->graph_mask = 2;
    ground = avoid_monster_ground, flying = avoid_monster_flying;
    body_layer = jingtougenzong::lay_int_guai;
    wuqi_lay = jingtougenzong::lay_int_guai_wuqi;
  } else if (guai_npc_shuxing == 1 || guai_npc_shuxing == 2) {
    if (s) s->graph_mask = 1;
    ground = avoid_hero_ground, flying = avoid_hero_flying;
    body_layer = jingtougenzong::lay_int_play;
    wuqi_lay = jingtougenzong::lay_int_play_wuqi;
  } else {
    return;
  }
  // The agent's own bit says whether it walks or flies, while the mask holds both bits of its
  // side. A walking monster has layer 1 << 1 and mask (1 << 1) | (1 << 30), so it avoids walking
  // and flying monsters but not the hero's side.
  if (a && (guai_dimian_fei == 0 || guai_dimian_fei == 1)) {
    a->avoidance_layer = guai_dimian_fei == 0 ? ground : flying;
    a->avoidance_mask = ground | flying;
  }
  object().layer = body_layer;
  for (const auto& ref : wuqi_quanbu) {
    guai_gongji_wuqi* w = ref.get();
    if (!w) continue;
    w->object().layer = wuqi_lay;
    // The arrowhead is an object of its own, so it is given the weapon layer separately.
    if (engine::game_object* tip = w->gongjiantou_weizhi.get()) tip->layer = wuqi_lay;
  }
}

void guaishuxing::minimap_marker() {
  // The old marker goes first, so running the side assignment again, for example after a change of
  // side, does not leave two markers on one unit.
  if (engine::game_object* old = xiaoditu_biaoshi.get()) world().destroy(old);
  xiaoditu_biaoshi.reset();
  jingtougenzong* m = jingtougenzong::jing.get();
  int index;
  if (guai_npc_shuxing == 1) {
    // The hero registers itself with the manager here, before the template is looked up, so it is
    // known as the player even if its marker template is missing.
    if (m) m->player = this;
    index = marker_hero;
  } else if (guai_npc_shuxing == 0) {
    index = marker_monster;
  } else if (guai_npc_shuxing == 2) {
    index = marker_pet;
  } else {
    return;
  }
  engine::game_object* tpl = general_template(m, index);
  if (!tpl) return;
  engine::game_object& marker = world().instantiate(*tpl, object().position(), tpl->rotation());
  marker.set_parent(&object());
  xiaoditu_biaoshi = &marker;
}

// ---------------------------------------------------------------- buffs, indicators, skin

void guaishuxing::rouge_buff_fuzhi() {
  // Active records are undone before the innate ones are applied. Otherwise a repeated call would
  // put the innate effects on top of themselves.
  if (guai_gongji_buff* b = gongji_buff.get()) b->buff_jieshu();
  buff_fuzhi();
}

void guaishuxing::buff_fuzhi() {
  jingtougenzong* m = jingtougenzong::jing.get();
  // Group 0 holds the innate records; a unit with no groups has none to apply.
  if (!m || jiti_buff_shuju.empty()) return;
  // a copy: applying may change the groups
  buff_shuju_list innate = jiti_buff_shuju[0];
  for (const auto& r : innate) m->buff_shuxing_fuzhi(&object(), &object(), r, glm::vec3(0.0f), 0);
}

void guaishuxing::shanxing_fanweigongji_jiance_() {
  const jingtougenzong* m = jingtougenzong::jing.get();
  // The reach is measured from the unit's centre, so its half-width is added: a range of 5 and a
  // half-width of 0.5 give 5.5. Both indicators are scaled by it once, when made; a later call
  // keeps existing ones at their old size.
  float reach = gongji_yuancheng_fanwei_max + cap_fangxiang();
  if (!shanxing_fanweigongji_jiance) {
    if (engine::game_object* tpl = general_template(m, sector_indicator)) {
      engine::game_object& s = world().instantiate(*tpl, &object());
      s.set_local_position(glm::vec3(0.0f));
      s.set_rotation(engine::identity_rotation());
      s.set_local_scale(s.local_scale() * reach);
      s.set_active(false);
      shanxing_fanweigongji_jiance = &s;
    }
  }
  if (guai_npc_shuxing == 1 && !gongji_fanwei_quanquan) {
    if (engine::game_object* tpl = general_template(m, reach_ring)) {
      // The ring has no parent, unlike the sector above, so it does not follow the hero by itself
      // and on_destroy() has to remove it.
      engine::game_object& ring = world().instantiate(*tpl);
      ring.set_rotation(engine::identity_rotation());
      // The ring is sized through its particles and not its object scale. Without a particle
      // system it keeps the template's size.
      if (auto* p = ring.get_component_in_children<engine::particle_system>(true)) p->start_size_multiplier *= reach;
      ring.set_active(false);
      gongji_fanwei_quanquan = &ring;
    }
  }
}

void guaishuxing::chongwu_pifu() {
  const jingtougenzong* m = jingtougenzong::jing.get();
  if (!m || m->materials.empty() || !m->materials[0]) {
    engine::log_warn(object().name + ": no pet material to put on");
    return;
  }
  // Plain and skinned meshes are separate component types, so both passes are needed to cover the
  // whole model.
  for (auto* r : object().get_components_in_children<engine::mesh_renderer>()) r->set_material(m->materials[0]);
  for (auto* r : object().get_components_in_children<engine::skinned_mesh_renderer>())
    r->set_material(m->materials[0]);
}

float guaishuxing::cap_fangxiang() const {
  const engine::capsule_collider* c = capp ? capp.get() : object().get_component<engine::capsule_collider>();
  return jingtougenzong::cap_fangxiang(c);
}

float guaishuxing::half_width_of(const engine::collider& c) {
  // Whichever collider of a unit is passed in, the answer is the half-width of that unit's body.
  // The collider itself is measured only when its object holds no unit, and the cast gives null if
  // it is not a capsule.
  if (const guaishuxing* u = c.object().get_component<guaishuxing>()) return u->cap_fangxiang();
  return jingtougenzong::cap_fangxiang(dynamic_cast<const engine::capsule_collider*>(&c));
}

// The floor keeps a heavily slowed unit moving: -0.5 and 0.1 both give 0.2, while 1.3 passes
// unchanged.
float guaishuxing::yidong_shuaxin() const { return std::max(0.2f, yidong_sudu_baifenbi); }

// ---------------------------------------------------------------- paths and health

void guaishuxing::path_settings() {
  // The stopping distances grow with the body. A half-width of 0.5 gives an end distance of 0.5, a
  // slow-down distance of 1 and a waypoint distance of 1.5.
  float e = cap_fangxiang();
  if (engine::path_seeker* s = seek.get()) {
    s->graph_mask = 3;
    s->smoothing = engine::path_smoothing::bezier;
  }
  if (engine::nav_agent* a = ai.get()) {
    a->rotation_speed = 90.0f;
    a->end_reached_distance = e;
    a->slowdown_distance = 2.0f * e;
    a->pick_next_waypoint_distance = 3.0f * e;
    a->acceleration = 30.0f;
    a->when_close_to_destination = engine::close_to_destination::stop;
  }
  if (engine::nav_agent* a = rvo.get()) {
    a->max_neighbours = 5;
    a->agent_time_horizon = 0.3f;
    a->obstacle_time_horizon = 1.0f;
  }
}

void guaishuxing::health_cap() {
  // This runs last in set-up, so the maximum read here includes whatever the earlier steps made of
  // it. Monsters and pets start at full health.
  dangqian_shengmingzhi = yuanshi_shengmingzhi;
  if (guai_npc_shuxing != 1) return;
  // the hero carries the health it ended the previous level with
  const jingtougenzong* m = jingtougenzong::jing.get();
  const cundang* run = m ? m->dangqian_cundang() : nullptr;
  if (!run) return;
  // Carried health is capped by the present maximum: with a maximum of 100, a saved 70 stays 70
  // and a saved 150 becomes 100. Without a run record the hero has already returned with full
  // health.
  dangqian_shengmingzhi = std::min(yuanshi_shengmingzhi, run->dangqian_shengmingzhi);
}
