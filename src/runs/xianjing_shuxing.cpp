/*
 * Runs a trap as a cycle of two parts that share the root's flag and hit list. The root starts the
 * attack state and sets gongji_zhong. While the clip runs, the hitting part checks the root's list
 * before it damages a unit and adds the unit afterwards. The clip's gongjizhong_jieshu event
 * clears both, which is what arms the trap again.
 */
#include "runs/xianjing_shuxing.hpp"

#include <algorithm>
#include <cmath>

#include "core/jingtougenzong.hpp"
#include "engine/world.hpp"
#include "units/damage_kind.hpp"
#include "units/guaishuxing.hpp"

const engine::event_table<xianjing_shuxing>& xianjing_shuxing::clip_events() {
  static const engine::event_table<xianjing_shuxing> table = {
      {"gongjizhong_jieshu", &xianjing_shuxing::gongjizhong_jieshu}};
  return table;
}

void xianjing_shuxing::awake() {
  animator = object().get_component<engine::state_machine>();
  // a copy starts idle with nobody hit
  gongji_zhong = false;
  list.clear();
}

// Reacts to staying, not entering, so a hero still inside when the clip ends sets off the next
// attack.
void xianjing_shuxing::on_trigger_stay(engine::collider& other) {
  if (other.object().tag != "Player" || gongji_zhong) return;
  if (engine::state_machine* sm = animator.get()) sm->play(gongji);
  gongji_zhong = true;
}

void xianjing_shuxing::gongjizhong_jieshu() {
  list.clear();
  gongji_zhong = false;
}

bool xianjing_shuxing::yi_jizhong(const engine::game_object& unit) const {
  return std::any_of(list.begin(), list.end(), [&](const auto& r) { return r.get() == &unit; });
}

void xianjing_gongji::awake() {
  col = object().get_component<engine::collider>();
  xianjing = object().get_component_in_parent<xianjing_shuxing>();
}

void xianjing_gongji::on_trigger_enter(engine::collider& other) {
  xianjing_shuxing* root = xianjing.get();
  if (!root || other.object().tag != "Player") return;
  guaishuxing* u = other.object().get_component<guaishuxing>();
  if (!u || root->yi_jizhong(u->object())) return;
  jingtougenzong* m = jingtougenzong::jing.get();
  float amount = m ? m->buff_fuzhi_num(jineng_leixing, glm::vec3(0.0f))->lie(6) : 0.0f;
  engine::vec3 dir(0.0f);
  if (engine::collider* own = col.get()) dir = other.bounds().center - own->bounds().center;
  float len = glm::length(dir);
  // Coinciding centres give a zero direction instead of a division by zero.
  dir = len > 1e-5f ? dir / len : engine::vec3(0.0f);
  engine::ref<xianjing_shuxing> keep(root);
  u->beida(amount, nullptr, dir, damage_kind::area, false);
  // The root is looked up again because the hit may have removed it.
  if (xianjing_shuxing* r = keep.get()) r->list.emplace_back(&u->object());
}
