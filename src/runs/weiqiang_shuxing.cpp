/*
 * Furnishes a wall with spike traps and lamps at anchors found beneath the wall itself. The room
 * handle must be set before chushihua runs: without a room, or with a fangjian_leixing of 0 or
 * less, the traps are left out and only lamps are made. Templates come from the manager, so
 * without one nothing is placed.
 */
#include "runs/weiqiang_shuxing.hpp"

#include <algorithm>
#include <string>

#include "core/Extensions.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "runs/shengcheng_guai.hpp"
#include "runs/xianjing_shuxing.hpp"

void weiqiang_shuxing::find_anchors() {
  // std::all_of is true for an empty list, hence the separate test. One dead handle, or one
  // pointing at another wall's child, is enough to have the whole list rebuilt.
  bool own = !diandeng.empty() && std::all_of(diandeng.begin(), diandeng.end(), [&](const auto& a) {
    return a && a->is_child_of(object());
  });
  if (own) return;
  diandeng.clear();
  for (engine::game_object* c : object().children())
    if (c->name == deng_maodian) diandeng.emplace_back(c);
}

void weiqiang_shuxing::chushihua() {
  shengcheng_guai* room = dangqian_shengchengguai.get();
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m) return;
  engine::world& w = world();
  if (room && room->fangjian_leixing > 0) {
    // Emptied first, so a second call does not list the same anchors twice.
    jianqiang_weizhi.clear();
    for (auto* a : object().get_components_in_children<xianjing_jianqiang_weizhi>(true))
      if (&a->object() != &object()) jianqiang_weizhi.emplace_back(&a->object());
    int level = m->shezhi_cundang ? m->shezhi_cundang->guanka_int : 1;
    int k = room->fangjian_tubian_leixing >= 2 ? room->fangjian_tubian_leixing : 1;
    // The upper end of a whole-number draw is left out: level 3 in a room of mutation type 2 draws
    // from range(1, 6), which is 1 to 5 traps.
    int n = engine::global_random().range(1, level * k);
    const auto spike = static_cast<std::size_t>(yuzhiti_jianqiang);
    engine::game_object* tpl = spike < m->yibanyuzhiti.size() ? m->yibanyuzhiti[spike].get() : nullptr;
    for (const auto& anchor : Extensions::List_next(jianqiang_weizhi, n)) {
      if (!anchor) continue;
      if (!tpl) {
        engine::log_warn("wall trap: no general template 66");
        // Leaves the loop, so a missing template is logged once and not for each anchor.
        break;
      }
      engine::game_object& t = w.instantiate(*tpl, anchor.get());
      // The new trap is told which room it stands in, as the template cannot know it.
      if (auto* root = t.get_component_in_children<xianjing_shuxing>(true)) root->dangqian_shengchengguai = room;
    }
  }
  find_anchors();
  // Drawn once per wall, so all lamps of one wall are copies of the same template.
  engine::ref<engine::game_object> lamp = Extensions::Random(m->diandeng);
  if (!lamp) return;
  for (auto it = diandeng.rbegin(); it != diandeng.rend(); ++it) {
    engine::game_object* anchor = it->get();
    if (!anchor) continue;
    engine::game_object& l = w.instantiate(*lamp, anchor);
    l.set_local_position(deng_weizhi);
  }
}
