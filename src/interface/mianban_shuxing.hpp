// The info panel of items and buildings. So far only its name lookups.
#pragma once
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/widgets.hpp"

class beibao_gezi;

class mianban_shuxing : public engine::component_of<mianban_shuxing> {
public:
  // Each returns column 0 of a translation row, or "" for a number it does not name.
  std::string wupin_leixing_mingcheng(int num) const;             // item kind
  std::string taozhuang_wupin_leixing_mingcheng(int num) const;   // set-piece kind
  std::string taozhuang_xuqiu_mingcheng_(int num) const;          // set requirement
  std::string shangxiazuoyou_mingcheng_(int num) const;           // direction
  std::string yidongchufa_mingcheng_(int num) const;              // move trigger

  // provided by the backpack work
  std::vector<engine::ref<engine::text_widget>> text;  // text[5]: the skill list
  void mianban_shuxing_fuzhi(const std::vector<engine::ref<beibao_gezi>>& beibao, int zhuangbei_leixing,
                             beibao_gezi* gezi, const std::string& sprite, int mianban_leixing);
  // end of what the backpack work provides
};
