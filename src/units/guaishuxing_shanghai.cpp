// Damage and death, as far as unit behaviour needs them until the damage
// work lands: health goes down, and a unit at zero health is dead, once.
#include "units/guaishuxing.hpp"

#include "engine/world.hpp"

void guaishuxing::beida(float shanghai, engine::game_object* gongjidanwei, engine::vec3, int, bool) {
  if (shanghai == 0.0f) return;
  dangqian_shengmingzhi -= shanghai;
  if (dangqian_shengmingzhi <= 0.0f) guai_siwang(gongjidanwei);
}

void guaishuxing::guai_siwang(engine::game_object*, bool, engine::vec3) {
  if (siwang_bool) return;
  siwang_bool = true;
  if (engine::nav_agent* agent = ai.get()) agent->can_move = false;
}

void guaishuxing::baoji_chufa(int, engine::game_object*) {}
