// A weapon's swing clip; the melee work fills it in.
#include "units/guai_gongji_wuqi.hpp"

void guai_gongji_wuqi::gongjianshou() {}
