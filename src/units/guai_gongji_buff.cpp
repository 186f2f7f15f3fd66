#include "units/guai_gongji_buff.hpp"

#include "units/guaishuxing.hpp"

void guai_gongji_buff::awake() {
  if (!gshuxing) gshuxing = object().get_component<guaishuxing>();
}

void guai_gongji_buff::buff_jieshu() {}
