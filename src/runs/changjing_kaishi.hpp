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
  // Creates the hero at the given point; filled in with the level start.
  void chuangjian_juese(float weizhi_x, float weizhi_y, float weizhi_z);
  // The level's mutations on a unit being set up; filled in with the mutations.
  void tubian_fuzhi(guaishuxing& gshuxing);

  // provided by the level-start work
  int rouge_gailv = 0;            // confirmed mutations: shifts the reward draw
  std::vector<int> ints_tubian;   // active mutation ids
  // provided by the mutations work
  void tubian_shengcheng();       // opens the mutation offer
};
