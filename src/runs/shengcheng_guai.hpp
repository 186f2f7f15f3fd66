// A room's encounter controller.
#pragma once
#include <vector>

#include "engine/collider.hpp"
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"

class shengcheng_guai : public engine::component_of<shengcheng_guai> {
public:
  engine::ref<engine::box_collider> bounds_box;  // the room box
  std::vector<engine::ref<engine::game_object>> guaizong;  // the room's living monsters
  int dangqian_renwu = 0;       // the room task, 0-8
  bool renwu_wancheng = false;  // whether the room task is currently met
};
