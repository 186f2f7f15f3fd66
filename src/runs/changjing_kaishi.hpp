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
  std::vector<int> ints_tubian;  // mutations active in this level, in order of activation
  // Creates the hero at the given point; filled in with the level start.
  void chuangjian_juese(float weizhi_x, float weizhi_y, float weizhi_z);
  // The level's mutations on a unit being set up; filled in with the mutations.
  void tubian_fuzhi(guaishuxing& gshuxing);
};
