// Ranged, beam and cast phases; the ranged work fills them in.
#include "units/guaishuxing.hpp"

void guaishuxing::_jiguang_jieshu() {}
void guaishuxing::shanchu_penhuo_linshi() {}
void guaishuxing::yunshishu_chushihua() {}

