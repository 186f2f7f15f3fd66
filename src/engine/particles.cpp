#include "engine/particles.hpp"

#include "engine/world.hpp"

namespace engine {

void particle_system::awake() {
  if (play_on_awake) play();
}

void particle_system::play() {
  playing_ = true;
  started_ = world().time_precise();
  ++plays_;
}

void particle_system::stop() { playing_ = false; }

bool particle_system::is_playing() const {
  if (!playing_) return false;
  if (looping) return true;
  const double speed = simulation_speed > 0.0f ? simulation_speed : 1.0f;
  return world().time_precise() - started_ < static_cast<double>(duration) / speed;
}

}  // namespace engine
