// A room's encounter controller.
#pragma once
#include "engine/collider.hpp"
#include "engine/component.hpp"
#include "engine/handle.hpp"

class shengcheng_guai : public engine::component_of<shengcheng_guai> {
public:
  engine::ref<engine::box_collider> bounds_box;  // the room box

  // --- room task and combo spawns, as far as the hero's combo needs them
  int dangqian_renwu = 0;        // room task 0-8
  bool renwu_wancheng = false;   // whether the task is met now
  int tubian_anjiankuangmo_int = 0;
  // One combo step of the hero while mutation 13 runs; the mutation work fills it in.
  void tubian_anjiankuangmo();
};
