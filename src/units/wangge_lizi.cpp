/*
 * Places a particle effect on a body, either by collider width or by copied transform and mesh,
 * and then plays it.
 */
#include "units/wangge_lizi.hpp"

engine::particle_system* wangge_lizi::own_system() {
  if (!pss) pss = object().get_component<engine::particle_system>();
  return pss.get();
}

void wangge_lizi::box_tihuan(const engine::collider* cap, const engine::game_object* tran) {
  if (tran) object().set_position(tran->position());
  if (cap) {
    const float width = cap->bounds().size().x;
    object().set_local_scale(engine::vec3(width));
  }
  if (engine::particle_system* p = own_system()) p->play();
}

void wangge_lizi::wangge_tihuan(const std::string& mesh, engine::game_object* tran) {
  if (!tran) return;
  // The parent comes first, so the local scale copied below is measured in the same space as
  // tran's.
  object().set_parent(tran->parent());
  object().set_position(tran->position());
  object().set_rotation(tran->rotation());
  object().set_local_scale(tran->local_scale());
  for (const auto& r : ps)
    if (engine::particle_system* p = r.get()) p->shape_mesh = mesh;
  // When tran has a particle system itself, this effect's own system is not played.
  if (!tran->get_component<engine::particle_system>())
    if (engine::particle_system* p = own_system()) p->play();
}
