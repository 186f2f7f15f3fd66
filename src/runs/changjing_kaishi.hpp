// The level controller of a level scene.
#pragma once
#include "engine/component.hpp"
#include "engine/handle.hpp"

class shengcheng_guai;

class changjing_kaishi : public engine::component_of<changjing_kaishi> {
public:
  engine::ref<shengcheng_guai> dangqian_shengcheng;  // the current room
  // Creates the hero at the given point; filled in with the level start.
  void chuangjian_juese(float weizhi_x, float weizhi_y, float weizhi_z);
};
