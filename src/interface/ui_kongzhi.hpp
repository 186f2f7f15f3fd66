// The battle interface of a level scene: panels, slot lists and the centre
// prompt's carrier. Belongs to its scene. Filled in with the battle screen.
#pragma once
#include <string>
#include <vector>

#include "engine/camera.hpp"
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/widgets.hpp"

class anniu_shuxing;

class ui_kongzhi : public engine::component_of<ui_kongzhi> {
public:
  static engine::ref<ui_kongzhi> jing;

  std::vector<engine::ref<engine::game_object>> gezi;     // panels and objects by fixed index
  std::vector<engine::ref<engine::text_widget>> Textgui;  // text slots by fixed index
  engine::ref<engine::camera> UICamera;  // none for an overlay canvas

  void awake() override;

  // Battle-screen panel switch over the children of gezi[5]: child 0 and 6
  // always on, `num` on, the rest off.
  void zhandouui_paixu(int num);

  // --- controlled-unit skill buttons, the older level panel, the battle texts
  std::vector<engine::ref<anniu_shuxing>> anniu;  // 0, 1 control switch, 5 sprint, 6 race, 7 class
  anniu_shuxing* anniu_at(std::size_t i) const;
  // Writes the battle texts in the loaded language.
  void start() override;
  void nandu_xze(bool xianshi_bool);
  void jineng_jipao_();
  void jineng_zhongzu_();
  void jineng_bingzhong_();

  // Slot `i`, or none when the list is shorter or the object is gone.
  engine::game_object* gezi_at(std::size_t i) const;
  void set_text(std::size_t i, const std::string& text) const;
};
