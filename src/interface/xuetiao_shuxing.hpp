// A bar: a slider found among its children, or its own picture's fill.
#pragma once
#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/widgets.hpp"

class xuetiao_shuxing : public engine::component_of<xuetiao_shuxing> {
public:
  engine::ref<engine::slider> ima;
  engine::ref<engine::image> tupian;

  void awake() override { qude(); }
  void start() override { qude(); }
  // Shows or hides the bar; shown, the slider reads dangqian / yuanshi.
  void xianshi(bool xianshi_bool, float dangqian, float yuanshi);
  // The same with the picture's fill.
  void xianshi_tupian(bool xianshi_bool, float dangqian, float yuanshi);

  // dangqian / yuanshi, 0 for a maximum of 0.
  static float bili(float dangqian, float yuanshi);

private:
  void qude();
};
