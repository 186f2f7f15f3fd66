// A language row of the settings panel, and the text holders of the interface.
#pragma once
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/widgets.hpp"

class yuyan_shuxing : public engine::component_of<yuyan_shuxing> {
public:
  int leixing = 0;  // language number 0-5
  std::vector<engine::ref<engine::game_object>> list;  // list[0] the tick mark

  void awake() override;
  void zhixing();     // apply this row's language
  void quxiao_gou();  // untick this row

private:
  engine::game_object* gou();
};

// Puts a translation row into the tooltip of a tooltip trigger on its object.
class shubiao_shuxing : public engine::component_of<shubiao_shuxing> {
public:
  engine::ref<engine::tooltip_trigger> too;
  void start() override { too = object().get_component<engine::tooltip_trigger>(); }
  void wenben_fuzhi(int num);
};

// Skill description holder of the battle interface.
class mianban_jineng_shuoming : public engine::component_of<mianban_jineng_shuoming> {
public:
  engine::ref<engine::text_widget> text_zuo;
  engine::ref<engine::text_widget> text_you;
  engine::ref<engine::text_widget> text_shuoming;
};

// Text holder that nothing uses.
class mianban_shuoming : public engine::component_of<mianban_shuoming> {
public:
  engine::ref<engine::text_widget> text_zuo;
  engine::ref<engine::text_widget> text_you;
};
