// Combat effects that attack objects use: resizing, finishing particles early,
// and the attack trail.
#include "core/jingtougenzong.hpp"
#include "engine/collider.hpp"
#include "engine/log.hpp"
#include "engine/particles.hpp"
#include "engine/trails.hpp"
#include "engine/world.hpp"

namespace {

constexpr int attack_trail = 24;

}  // namespace

engine::game_object* jingtougenzong::yiban(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= yibanyuzhiti.size() || !yibanyuzhiti[static_cast<std::size_t>(index)]) {
    engine::log_warn("general template " + std::to_string(index) + " is missing");
    return nullptr;
  }
  return yibanyuzhiti[static_cast<std::size_t>(index)].get();
}

engine::game_object* jingtougenzong::yuzhiti_fangda(engine::game_object* obj, float daxiao) {
  if (!obj) return nullptr;
  obj->set_local_scale(obj->local_scale() * daxiao);
  for (auto* p : obj->get_components_in_children<engine::particle_system>(true)) p->scale_with_hierarchy = true;
  for (auto* t : obj->get_components_in_children<engine::trail_renderer>(true)) t->width_multiplier *= daxiao;
  for (auto* l : obj->get_components_in_children<engine::line_renderer>(true)) l->width_multiplier *= daxiao;
  return obj;
}

float jingtougenzong::lizi_xunhuan_zhenquxiao(engine::game_object* mubiao, bool loop) {
  if (!mubiao) return 0.0f;
  auto systems = mubiao->get_components_in_children<engine::particle_system>(true);
  for (auto* p : systems) {
    p->looping = loop;
    p->simulation_speed = loop ? 1.0f : p->simulation_speed * 3.0f;
  }
  return systems.empty() ? 0.0f : systems.front()->duration;
}

void jingtougenzong::gongji_jianying(engine::game_object* gongji_wuqi) {
  if (!gongji_wuqi) return;
  engine::game_object* tpl = yiban(attack_trail);
  if (!tpl) return;
  engine::game_object& trail = world().instantiate(*tpl, gongji_wuqi);
  const auto* cap = gongji_wuqi->get_component<engine::capsule_collider>();
  if (!cap) {
    trail.set_local_position(engine::vec3(0.0f));
    return;
  }
  trail.set_local_position(cap->center + direction_cap(cap->axis()) * (0.2f - cap->height * 0.5f));
  float local_x = gongji_wuqi->local_scale().x;
  float k = local_x != 0.0f ? gongji_wuqi->lossy_scale().x / local_x : 1.0f;
  for (auto* t : trail.get_components_in_children<engine::trail_renderer>(true)) t->width_multiplier = cap->radius * k;
}
