// Ranged and channelled attacks; the attack work fills them in.
#include "units/guaishuxing.hpp"

void guaishuxing::_jiguang_jieshu() {}
