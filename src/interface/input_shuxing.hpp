// Keyboard and joystick input of the hero.
#pragma once
#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"

class input_shuxing : public engine::component_of<input_shuxing> {
public:
  static engine::ref<input_shuxing> jing;
  engine::vec2 fangxiang{0.0f};  // movement direction of this frame
  void awake() override;
};
