// A room's encounter controller.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/collider.hpp"
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"

class shengcheng_guai : public engine::component_of<shengcheng_guai> {
public:
  engine::ref<engine::box_collider> bounds_box;  // the room box

  // --- what hits and deaths change: living monsters, the room task, the damage total
  static constexpr int task_quick_kills = 2;
  static constexpr int task_ally_kill = 6;
  static constexpr int task_no_damage = 7;
  std::vector<engine::ref<engine::game_object>> guaizong;  // living monsters
  int dangqian_renwu = 0;                                   // room task 0-8
  bool renwu_wancheng = false;                              // the task is met
  std::vector<float> xiaomie3_time;                         // kill times, for task 2
  std::int64_t shanghai_zonghe = 0;                         // damage dealt in the room
  int tubian_anjiankuangmo_int = 0;
  // One combo step of the hero while mutation 13 runs; the mutation work fills it in.
  void tubian_anjiankuangmo();
};
