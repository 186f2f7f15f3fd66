// Ground area-of-effect indicators: circle, arc, line and scatter lines, each
// drawn by its parts' materials with a fill progress that effects animate.
//
// An indicator's parts are children found by name when it wakes ("circle";
// "centre" for each masked centre part of an arc; "body" and "head" of a
// line; "line" for the first line of a scatter), so a template holds no
// handles into its own hierarchy. Material values are the named floats of the
// part renderers' own materials ("_FillProgress", "_Progress", "_Arc", "_Angle").
#pragma once
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/render.hpp"
#include "engine/tween.hpp"

namespace engine {

// The material of the first renderer on `part`; none without one.
material* part_material(game_object* part);
// Runs material value `key` of `part` from `from` to `to` over `seconds` (the
// tween dies with `part`); sets the value at once when seconds is not above 0.
tween_handle tween_part_value(game_object* part, const std::string& key, float from, float to, float seconds);

class circle_indicator : public component_of<circle_indicator> {
public:
  float radius = 1.0f;
  float fill = 1.0f;
  ref<game_object> circle;

  void awake() override;
};

class arc_indicator : public component_of<arc_indicator> {
public:
  float radius = 1.0f;
  float angle = 90.0f;  // opening in degrees
  float fill = 1.0f;
  std::vector<ref<game_object>> centres;  // masked centre parts

  void awake() override;
};

class line_indicator : public component_of<line_indicator> {
public:
  float angle = 0.0f;  // turn about the vertical axis, degrees
  float length = 3.0f;
  float width = 0.5f;
  float fill = 1.0f;
  ref<game_object> body;
  ref<game_object> head;

  void awake() override;
  // Lays out the body and head for the current settings and runs their fill
  // over `shijian` seconds.
  void zhixing(float shijian);
};

class scatter_line_indicator : public component_of<scatter_line_indicator> {
public:
  float width = 0.5f;
  float length = 3.0f;
  float arc = 90.0f;
  int arrows = 1;
  float fill = 1.0f;
  std::vector<ref<line_indicator>> lines;

  void awake() override;
  // Makes `arrows` lines (copies of the first) and lays each out over `shijian`.
  void layout(float shijian);
};

}  // namespace engine
