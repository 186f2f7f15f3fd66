// Knock-back helpers.
#include <algorithm>

#include "core/jingtougenzong.hpp"

void jingtougenzong::fangzhi_chuanqiang(engine::rigid_body& rig) {
  glm::vec3& v = rig.velocity;
  v.x = std::max(std::min(v.x, 40.0f), -40.0f);
  // Upward speed is held to 2 while the other limits are 40, so (60, 10, -50) becomes (40, 2,
  // -40).
  v.y = std::max(std::min(v.y, 2.0f), -40.0f);
  v.z = std::max(std::min(v.z, 40.0f), -40.0f);
}
