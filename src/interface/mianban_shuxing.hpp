// The info panel of items and buildings. So far only its name lookups.
#pragma once
#include <string>

#include "engine/component.hpp"

class mianban_shuxing : public engine::component_of<mianban_shuxing> {
public:
  // Each returns column 0 of a translation row, or "" for a number it does not name.
  std::string wupin_leixing_mingcheng(int num) const;             // item kind
  std::string taozhuang_wupin_leixing_mingcheng(int num) const;   // set-piece kind
  std::string taozhuang_xuqiu_mingcheng_(int num) const;          // set requirement
  std::string shangxiazuoyou_mingcheng_(int num) const;           // direction
  std::string yidongchufa_mingcheng_(int num) const;              // move trigger
};
