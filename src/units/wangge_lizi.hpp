// A death-dissolve effect: particles fitted to a dying unit's body, kept in
// the manager's pool and reused once they have finished.
#pragma once
#include <string>
#include <vector>

#include "engine/collider.hpp"
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/particles.hpp"

class wangge_lizi : public engine::component_of<wangge_lizi> {
public:
  // Systems whose emitter shape takes a mesh (scene data).
  std::vector<engine::ref<engine::particle_system>> ps;
  // The effect's own system, found at start or when first needed.
  engine::ref<engine::particle_system> pss;

  void start() override { own_system(); }
  engine::particle_system* own_system();
  // Moves to `tran`, takes the width of the collider's bounds as its scale, plays.
  void box_tihuan(const engine::collider* cap, const engine::game_object* tran);
  // Takes the place of `tran` and emits from `mesh`.
  void wangge_tihuan(const std::string& mesh, engine::game_object* tran);
};
