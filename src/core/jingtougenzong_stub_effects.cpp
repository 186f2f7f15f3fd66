// Placeholder until the combat effects land.
#include "core/jingtougenzong.hpp"

void jingtougenzong::jingtou_diaoxue() {}
