// provided by the backpack work: the item piece, with only what the build menu reads.
#pragma once
#include <memory>

#include "core/beibaoshuju.hpp"
#include "engine/component.hpp"

class beibao_gezi : public engine::component_of<beibao_gezi> {
public:
  int zhuangbei_leixing = 0;                    // item type
  std::shared_ptr<::beibaoshuju> beibaoshuju;  // its item record
};
