/*
 * Shows a status marker on a unit, keeping it in the caller's handle. The first call copies and
 * places a template; later calls restart the same object for as long as the handle is alive.
 */
#include "units/biaoji.hpp"

#include "core/jingtougenzong.hpp"
#include "engine/world.hpp"
#include "units/guaishuxing.hpp"

engine::game_object* biaoji_xianshi(guaishuxing& unit, engine::ref<engine::game_object>& field, int index,
                                    biaoji_weizhi place, bool child) {
  if (engine::game_object* shown = field.get()) {
    jingtougenzong::lizi_xunhuan_quxiao(shown, true);
    return shown;
  }
  jingtougenzong* m = jingtougenzong::jing.get();
  engine::game_object* t = m ? m->yibanyuzhiti_at(index) : nullptr;
  if (!t) return nullptr;
  engine::bounds b;
  if (engine::collider* c = unit.col.get()) b = c->bounds();
  else b.center = unit.object().position();
  glm::vec3 at = b.center;
  // A collider whose top is at y = 2 gets its marker at 3.5.
  if (place == biaoji_weizhi::head) at.y = b.max().y + 1.5f;
  if (place == biaoji_weizhi::feet) at.y = b.min().y + 0.1f;
  engine::game_object& marker = unit.world().instantiate(*t, at, t->rotation(), child ? &unit.object() : nullptr);
  marker.set_position(at);
  // A collider 1 unit wide has a half-extent of 0.5, so its marker is half the template's size.
  marker.set_local_scale(marker.local_scale() * b.extents.x);
  field = &marker;
  return &marker;
}
