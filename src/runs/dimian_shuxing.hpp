// Floor and edge dressing: random pieces, trap tiles and ground pieces.
#pragma once
#include <array>
#include <vector>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"

class shengcheng_guai;

// A floor. Its first three children are the anchors of the middle piece and
// the two side pieces; the rest are its own tiles.
class dimian_shuxing : public engine::component_of<dimian_shuxing> {
public:
  static constexpr int yuzhiti_xianjing = 65;  // floor trap, general list
  static const std::array<int, 18> ludi_shuliang;

  std::vector<engine::ref<engine::game_object>> dimian_zhong;  // [0] middle, [1] [2] side anchors
  engine::ref<shengcheng_guai> dangqian_shengchengguai;

  void chushihua();
  void diban_zhizao();
  // Fills the anchors from the first three children unless they already lie on this floor.
  void find_anchors();
};

// An edge of the level. Child 0 anchors the edge piece; children 2-8 are
// ground-piece slots.
class dimian_bianyuan : public engine::component_of<dimian_bianyuan> {
public:
  static const std::array<int, 15> ludi_shuliang;
  static constexpr int slot_first = 2;
  static constexpr int slot_last = 8;

  std::vector<engine::ref<engine::game_object>> gameObjects;

  void start() override;
};

// Holder of a side floor piece's parts; no behaviour.
class dimian_zuo_shuxing : public engine::component_of<dimian_zuo_shuxing> {
public:
  std::vector<engine::ref<engine::game_object>> paixu;
};
