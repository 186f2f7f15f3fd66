// Trails and lines. Headless they draw nothing; they keep the widths and
// timing that effects scale and switch.
#pragma once
#include <vector>

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/render.hpp"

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

// A polyline in world space, drawn with a material; switched off it is hidden.
class line_renderer : public component_of<line_renderer, renderer> {
public:
  float width_multiplier = 1.0f;
  std::vector<vec3> points;
  // Sets point i, growing the line to hold it.
  void set_position(std::size_t i, const vec3& p) {
    if (points.size() <= i) points.resize(i + 1, p);
    points[i] = p;
  }
  vec3 get_position(std::size_t i) const { return i < points.size() ? points[i] : vec3(0.0f); }
};

}  // namespace engine
