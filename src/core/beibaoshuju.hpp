// The item record: one backpack item, filled from the building/item table.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "units/buff_shuju.hpp"

using jineng_id_list = std::vector<int>;

struct beibaoshuju {
  static constexpr std::size_t jineng_list_count = 10;

  int zhuangbei_leixing = 0;  // row of the building/item table; 0 = none
  int wupin_leixing = 0;      // item kind
  int goumaiqingkuang = 0;    // bought state, kept by the backpack
  int jiage = 0;              // price in coins
  std::vector<buff_shuju_list> jiti_buff_shuju;  // ten lists of skill records once filled; empty in a new record
  std::string weiyi = "0";    // backpack placement value, kept by the backpack
  std::string shuoming;       // description
};
