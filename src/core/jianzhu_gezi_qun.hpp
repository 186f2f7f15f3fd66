// The backpack pieces of one item type, within a set or the build menu.
#pragma once
#include <memory>
#include <vector>

#include "core/fangzi_shuju.hpp"
#include "engine/handle.hpp"

class beibao_gezi;

struct jianzhu_gezi_qun {
  int zhuangbei_leixing = 0;  // row of the building/item table
  std::vector<engine::ref<beibao_gezi>> beibao;  // filled by the backpack
  int num = 0;
  std::shared_ptr<fangzi_shuju> fangzishuju = std::make_shared<fangzi_shuju>();
};
