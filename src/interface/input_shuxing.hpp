// Keyboard and joystick input of the hero.
#pragma once
#include "engine/component.hpp"
#include "engine/handle.hpp"

class input_shuxing : public engine::component_of<input_shuxing> {
public:
  static engine::ref<input_shuxing> jing;
  void awake() override;
};
