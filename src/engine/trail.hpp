// A trail left behind a moving object (a weapon swing). Headless, it keeps
// only the width the game scales.
#pragma once
#include "engine/component.hpp"

namespace engine {

class trail_renderer : public component_of<trail_renderer> {
public:
  float width_multiplier = 1.0f;
};

}  // namespace engine
