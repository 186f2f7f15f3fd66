// Entry points of the hero controls; the roll work fills this in.
#include "units/guaishuxing.hpp"

void guaishuxing::juese_fangun() {}
