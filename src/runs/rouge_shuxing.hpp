// A reward card: one skill-table row as labelled lines in five sections, and
// the pick that hands the row to the hero.
#pragma once
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/widgets.hpp"

// One line of a card: [0] the label, [1] the value.
class rouge_wenben_shuxing : public engine::component_of<rouge_wenben_shuxing> {
public:
  std::vector<engine::ref<engine::text_widget>> text;
  // Finds its two texts among its children, so a copy never points at its template.
  void awake() override;
  void text_zuoyou(const std::string& zuo, const std::string& you);

private:
  void qude();
};

class rouge_shuxing : public engine::component_of<rouge_shuxing> {
public:
  std::vector<std::string> sprr;                            // card pictures by column 89
  std::vector<engine::ref<engine::image>> sprites;
  std::vector<engine::ref<engine::game_object>> gameObjects;  // sections 0-4
  std::vector<engine::ref<engine::text_widget>> text;       // [0] caption, [1] subtitle
  int rouge_leixing = 0;

  // Columns each view may show, in ascending order.
  static const std::vector<int> upgrade_lie;
  static const std::vector<int> wuqi_gongji_lie;
  static const std::vector<int> wuqi_xiaoguo_lie;

  void zhixing(int num);
  void zhixing_wuqi(int zidan_leixing, int zidan_buff);
  void onbutton();
  void _wuqi_buff(int zidan_leixing, const std::vector<int>& rouge_int);

private:
  void qingkong();
  engine::game_object* section(int i) const;
  engine::game_object* hang(int section_index, std::size_t yuzhiti_index);
  void set_caption(std::size_t i, const std::string& s) const;
};
