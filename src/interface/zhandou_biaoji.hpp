// Marker components of the battle interface: they carry editor data and have
// no behaviour of their own.
#pragma once
#include <string>
#include <vector>

#include "engine/animation.hpp"
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "engine/widgets.hpp"

class huishouzhan : public engine::component_of<huishouzhan> {};

// A falling-object marker.
class tianjiangwu_shuxing : public engine::component_of<tianjiangwu_shuxing> {
public:
  int tianjiangwu_leixing = 1;
  int bufffuzhi_num = 0;
  engine::vec4 rect{0.0f};
  engine::vec3 ray{0.0f};
  bool kaiqi = false;
  void dianji() {}
};

// The tutorial holder.
class xinshou_shuxing : public engine::component_of<xinshou_shuxing> {
public:
  std::vector<engine::ref<engine::text_widget>> text;
  std::vector<engine::ref<engine::state_machine>> ani;
  std::vector<engine::ref<engine::button>> anniu;
  std::vector<engine::ref<engine::game_object>> xze;
  std::vector<engine::ref<engine::game_object>> gameObjects;
  bool jiaocheng_xinshou_bool = false;
};
