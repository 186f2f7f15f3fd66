/*
 * Keeps the shown state and fill ratio of a bar.
 */
#include "interface/xuetiao_shuxing.hpp"

void xuetiao_shuxing::xianshi(bool xianshi_bool_, float dangqian, float yuanshi) {
  xianshi_bool = xianshi_bool_;
  // Hiding leaves bili_shown at its last value.
  if (xianshi_bool) bili_shown = bili(dangqian, yuanshi);
}

float xuetiao_shuxing::bili(float dangqian, float yuanshi) { return yuanshi == 0.0f ? 0.0f : dangqian / yuanshi; }
