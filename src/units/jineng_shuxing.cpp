/*
 * Fills three part lists from child objects on awake and later switches them by level. kaishi
 * looks up the unit for gshuxing, then hands the level to dengji_moxing.
 */
#include "units/jineng_shuxing.hpp"

#include "units/guaishuxing.hpp"

namespace {
void show(const std::vector<engine::ref<engine::game_object>>& parts, bool on) {
  for (const auto& p : parts)
    if (engine::game_object* o = p.get()) o->set_active(on);
}
void collect(const engine::game_object& root, const char* name, std::vector<engine::ref<engine::game_object>>& out) {
  // A list that already has entries is kept, so a second awake adds no duplicates.
  if (!out.empty()) return;
  if (engine::game_object* group = root.find_child(name))
    for (engine::game_object* c : group->children()) out.emplace_back(c);
}
}  // namespace

void jineng_shuxing::awake() {
  collect(object(), "dengji1", dengji1);
  collect(object(), "dengji2", dengji2);
  collect(object(), "dengji3", dengji3);
}

void jineng_shuxing::kaishi(int level) {
  gshuxing = object().get_component_in_parent<guaishuxing>();
  dengji_moxing(level);
}

void jineng_shuxing::dengji_moxing(int level) {
  show(dengji1, false);
  if (level == 3) show(dengji3, true);
  else if (level == 2) show(dengji2, true);
}
