#include "engine/collider.hpp"

#include <cmath>

#include "engine/game_object.hpp"

namespace engine {

bounds box_collider::bounds() const {
  const game_object& o = object();
  vec3 c = o.transform_point(center);
  vec3 half = size * 0.5f * o.lossy_scale();
  // the world box around the rotated box
  glm::mat3 r = glm::mat3_cast(o.rotation());
  vec3 e{0.0f};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) e[i] += std::abs(r[j][i]) * std::abs(half[j]);
  return {c, e};
}

}  // namespace engine
