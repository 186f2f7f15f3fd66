// A placed building or item object.
#pragma once
#include "engine/component.hpp"

class fangzi_shuxing : public engine::component_of<fangzi_shuxing> {
public:
  int zhuangbei_leixing = 0;  // building type
};
