// Walls: spike traps in rooms that fight, lamps in every room.
#pragma once
#include <vector>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"

class shengcheng_guai;

// Marks a spike-trap anchor inside a wall.
class xianjing_jianqiang_weizhi : public engine::component_of<xianjing_jianqiang_weizhi> {};

class weiqiang_shuxing : public engine::component_of<weiqiang_shuxing> {
public:
  static constexpr int yuzhiti_jianqiang = 66;  // spike trap, general list
  static constexpr const char* deng_maodian = "diandeng";  // name of a lamp anchor child
  static constexpr engine::vec3 deng_weizhi{0.0f, 8.4f, 0.6f};

  std::vector<engine::ref<engine::game_object>> diandeng;  // lamp anchors
  std::vector<engine::ref<engine::game_object>> jianqiang_weizhi;
  engine::ref<shengcheng_guai> dangqian_shengchengguai;

  void chushihua();
  // Fills the lamp anchors from the children named so, unless they already lie on this wall.
  void find_anchors();
};
