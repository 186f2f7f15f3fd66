#include "engine/camera.hpp"

#include "engine/world.hpp"

namespace engine {

void impulse_source::generate_impulse(const vec3& velocity) { fired.push_back({velocity * force, world().time()}); }

}  // namespace engine
