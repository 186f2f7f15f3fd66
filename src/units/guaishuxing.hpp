// The unit: hero, monster or pet. Set-up and behaviour arrive with the units work.
#pragma once
#include "engine/component.hpp"

class guaishuxing : public engine::component_of<guaishuxing> {
public:
  int guai_leixing = 0;      // row in the unit table
  int guai_npc_shuxing = 0;  // side: 0 monster, 1 hero, 2 pet or ally
  float dangqian_shengmingzhi = 1.0f;  // current health
};
