// The special-effect object of the battle interface: screen-wide animations
// played by name. Entry 0 of `animators` plays the fall, entry 1 the camera effect.
#pragma once
#include <vector>

#include "engine/animation.hpp"
#include "engine/component.hpp"
#include "engine/handle.hpp"

class texie_shuxing : public engine::component_of<texie_shuxing> {
public:
  std::vector<engine::ref<engine::state_machine>> animators;

  void jingtou_diaoxue();
  void jingtou_texie();
  void jingtou_texie_shifang();
};
