// Placeholder until the combat effects land.
#include "core/jingtougenzong.hpp"

void jingtougenzong::jingtou_diaoxue() {}
engine::game_object* jingtougenzong::shifa_tishi(glm::vec3, float) { return nullptr; }
