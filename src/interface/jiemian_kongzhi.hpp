// The main interface: screens of the menus and the level flow.
#pragma once
#include "engine/component.hpp"
#include "engine/handle.hpp"

class jiemian_kongzhi : public engine::component_of<jiemian_kongzhi> {
public:
  static engine::ref<jiemian_kongzhi> jing;

  void awake() override;
  // Runs the manager's start-up once every singleton has claimed its field.
  void start() override;

  void zhujiemian();        // open the main menu
  void fanyi_peibiao();     // write the texts from the language table
  void shezhi_chushihua();  // fill the settings panel from the settings record
};
