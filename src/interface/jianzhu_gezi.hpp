// One cell of the build menu: a building type with its picture, level, kind
// and lock, selected to arm the placement with that type.
#pragma once
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/widgets.hpp"

class jianzhu_gezi : public engine::component_of<jianzhu_gezi> {
public:
  static constexpr std::size_t star_shu = 6;  // 0, 5 selection, 1 picture, 2 lock, 3, 4 unlocked
  std::string spr1;         // background, not selected
  std::string spr2;         // background, selected
  std::string jianzhu_spr;  // the building's picture
  std::vector<engine::ref<engine::game_object>> star;
  std::vector<engine::ref<engine::text_widget>> text;     // 0 level, 1 kind
  std::vector<engine::ref<engine::text_widget>> jianzao;  // 0 the cell's label
  int zhuangbei_leixing = 0;
  int dengji = 0;
  bool jiesuo = false;
  bool xze_bool = false;

  // Parts by child name ("star0".."star5", "text0", "text1", "jianzao0"),
  // since a template cannot hold handles into itself.
  void awake() override;
  // The label: translation row 115.
  void start() override;

  void jianzhu_fuzhi(int leixing, const std::string& jianzhu__spr, bool jiesuo_, int dengji_,
                     const std::string& zhongzu);
  // Bound to the cell's control.
  void jianzhu_xze();
  void jianzhu_buxze();
  // The building's skills in the build menu's info panel.
  void onbutton();

private:
  void xianshi_xze(bool on);
  void show_star(std::size_t i, bool on);
};
