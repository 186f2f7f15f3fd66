// The unit: hero, monster or pet. Set-up and behaviour arrive with the units work.
#pragma once
#include "engine/component.hpp"

class guaishuxing : public engine::component_of<guaishuxing> {
public:
  int guai_leixing = 0;      // row in the unit table
  int guai_npc_shuxing = 0;  // side: 0 monster, 1 hero, 2 pet or ally
  float dangqian_shengmingzhi = 1.0f;  // current health

  // --- what the keys, HUD buttons and revive need (filled in with the units work)
  float yuanshi_shengmingzhi = 1.0f;  // maximum health
  bool siwang_bool = false;           // dead
  void juese_fangun();                // roll
  void juese_gongji();                // attack
  void bozhuo_kaishi();               // capture
  void jineng_jipao_zhixing();        // sprint skill
  void jineng_zhongzu_zhixing();      // race skill
  void jineng_bingzhong_zhixing();    // class skill
};
