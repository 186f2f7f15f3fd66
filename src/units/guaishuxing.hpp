// The unit: hero, monster or pet. Set-up and behaviour arrive with the units work.
#pragma once
#include <vector>

#include "engine/component.hpp"
#include "units/buff_shuju.hpp"

class guaishuxing : public engine::component_of<guaishuxing> {
public:
  static constexpr int trigger_slot_count = 15;

  int guai_leixing = 0;      // row in the unit table
  int guai_npc_shuxing = 0;  // side: 0 monster, 1 hero, 2 pet or ally
  float dangqian_shengmingzhi = 1.0f;  // current health
  // Trigger slots 0-14; only the hero's are filled, by picked rewards.
  std::vector<buff_shuju_list> buff_Shujus = std::vector<buff_shuju_list>(trigger_slot_count);
};
