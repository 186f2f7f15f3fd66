// A bar of the interface (health, capture progress). Filled in with the
// interface screens; for now it keeps what it was last told to show.
#pragma once
#include "engine/component.hpp"

class xuetiao_shuxing : public engine::component_of<xuetiao_shuxing> {
public:
  bool xianshi_bool = false;
  float bili_shown = 0.0f;
  // Shows or hides the bar; shown, it reads dangqian / yuanshi.
  void xianshi(bool xianshi_bool_, float dangqian, float yuanshi);
  // dangqian / yuanshi, 0 for a maximum of 0.
  static float bili(float dangqian, float yuanshi);
};
