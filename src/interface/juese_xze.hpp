// A hero portrait on the hero page: selecting it shows that hero's details,
// price, unlock marks and showcase model.
#pragma once
#include <string>
#include <vector>

#include "core/unit_rows.hpp"
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"

class juese_xze : public engine::component_of<juese_xze> {
public:
  int juese_leixing = unit_rows::hero_first;
  std::vector<engine::ref<engine::game_object>> gameObjects;  // [0] the selection highlight

  void zhixing();
  void tubiao_quxiao();
  static std::string juese_jiesuo_wenben(int num);
};
