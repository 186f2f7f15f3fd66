// The buff runtime of a unit: its active effect records. Starting, ticking
// and ending records arrive with the timed-buff work.
#pragma once
#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "units/buff_shuju.hpp"

class guaishuxing;

class guai_gongji_buff : public engine::component_of<guai_gongji_buff> {
public:
  engine::ref<guaishuxing> gshuxing;  // the bearer
  buff_shuju_list buff_list;          // active records

  void awake() override;
  // Ends every active record.
  void buff_jieshu();
};
