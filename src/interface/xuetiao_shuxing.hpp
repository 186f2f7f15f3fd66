// A bar of the interface: health, cooldowns, capture progress. Headless, it
// keeps whether it is shown and the fraction it shows.
#pragma once
#include "engine/component.hpp"

class xuetiao_shuxing : public engine::component_of<xuetiao_shuxing> {
public:
  bool shown = true;
  float value = 0.0f;  // dangqian / yuanshi of the last call

  // As a slider.
  void xianshi(bool xianshi_bool, float dangqian, float yuanshi);
  // As a picture fill.
  void xianshi_tupian(bool xianshi_bool, float dangqian, float yuanshi);
};
