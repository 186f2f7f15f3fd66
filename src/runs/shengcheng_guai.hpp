// A room's encounter controller.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/collider.hpp"
#include "engine/component.hpp"
#include "engine/handle.hpp"

class shengcheng_guai : public engine::component_of<shengcheng_guai> {
public:
  engine::ref<engine::box_collider> bounds_box;  // the room box

  // provided by the room work
  int fangjian_leixing = 1;         // 0 start or cleared, 1 combat, 2 mutation room
  int fangjian_tubian_leixing = 0;  // 0 task result, 1 or 2 three cards; 2 the final room
  int wancheng_bool = 0;            // 0 not started, 1 fighting, 2 cleared
  std::vector<engine::ref<engine::game_object>> guaizong;  // living monsters
  std::int64_t shanghai_zonghe = 0;  // damage total of the room
  bool renwu_wancheng = false;      // the room task is met
  int dangqian_renwu = 0;           // room task 0-8
  int chuguai_cishu = 3;            // waves left
  bool chuguai_zhong = false;       // a delayed spawn is pending
};
