// The main interface: screens of the menus and the level flow.
#pragma once
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/widgets.hpp"

class xuetiao_shuxing;

class jiemian_kongzhi : public engine::component_of<jiemian_kongzhi> {
public:
  static engine::ref<jiemian_kongzhi> jing;

  // --- bars by fixed index (entry 0: the hero's health)
  std::vector<engine::ref<xuetiao_shuxing>> xuetiao;
  // Bar `i`, or none when the list is shorter or the bar is gone.
  xuetiao_shuxing* xuetiao_at(std::size_t i) const;

  std::vector<engine::ref<engine::text_widget>> text_ui;  // text slots by fixed index
  // Writes slot `i` when it exists.
  void set_text(std::size_t i, const std::string& text) const {
    if (engine::text_widget* t = i < text_ui.size() ? text_ui[i].get() : nullptr) t->text = text;
  }

  void awake() override;
  // Runs the manager's start-up once every singleton has claimed its field.
  void start() override;

  void zhujiemian();        // open the main menu
  void fanyi_peibiao();     // write the texts from the language table
  void shezhi_chushihua();  // fill the settings panel from the settings record
};
