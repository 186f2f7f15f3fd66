// Trails and lines. Headless they draw nothing; they keep the widths and
// timing that effects scale and switch.
#pragma once
#include <vector>

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace engine {

// A ribbon left behind a moving object.
class trail_renderer : public component_of<trail_renderer> {
public:
  float width_multiplier = 1.0f;
  float time = 0.3f;  // seconds a point of the ribbon stays
  bool emitting = true;
  vec4 start_color{1.0f};  // colour at the head of the ribbon
  vec4 end_color{1.0f};    // colour at its tail
};

// A polyline in world space.
class line_renderer : public component_of<line_renderer> {
public:
  float width_multiplier = 1.0f;
  std::vector<vec3> points;
};

}  // namespace engine
