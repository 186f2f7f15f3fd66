// The level controller of a level scene.
#pragma once
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"

class guaishuxing;
class shengcheng_guai;

class changjing_kaishi : public engine::component_of<changjing_kaishi> {
public:
  engine::ref<shengcheng_guai> dangqian_shengcheng;  // the current room
  int yaoshi = 0;       // keys of this level
  int yaoshi_boss = 0;  // boss keys of this level
  // --- chapter and stage of this level, read by the pause label and the victory reward
  int daguanka = 0;
  int xiaoguanka = 0;
  std::vector<int> ints_tubian;  // ids of the mutations active in this level
  static constexpr int tubian_shared_damage = 18;
  // Creates the hero at the given point; filled in with the level start.
  void chuangjian_juese(float weizhi_x, float weizhi_y, float weizhi_z);
  // The level's mutations on a unit being set up; filled in with the mutations.
  void tubian_fuzhi(guaishuxing& gshuxing);
};
