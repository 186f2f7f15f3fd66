// Clip set-up of a unit; the animation work fills it in.
#include "units/guaishuxing.hpp"

void guaishuxing::donghua_chushihua() {}
