// Attack dispatch; the attack work fills it in.
#include "core/jingtougenzong.hpp"

void jingtougenzong::jiaotu(int, glm::vec3, glm::vec3, int) {}
