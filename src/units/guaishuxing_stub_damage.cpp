// Placeholders until damage and death land: just enough for a hit to show
// and a death to count.
#include "units/guaishuxing.hpp"

void guaishuxing::beida(float shanghai, engine::game_object*, glm::vec3, int, bool) {
  if (shanghai > 0.0f) dangqian_shengmingzhi -= shanghai;
}

void guaishuxing::guai_siwang(engine::game_object*, bool, glm::vec3) { siwang_bool = true; }
