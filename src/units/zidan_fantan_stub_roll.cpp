// Placeholder until the roll hitbox lands.
#include "units/zidan_fantan.hpp"

void zidan_fantan::beigongji_qingchu_(engine::collider&) {}
