#include "engine/particles.hpp"

#include "engine/world.hpp"

namespace engine {

void particle_system::on_enable() {
  if (play_on_awake) play();
}

void particle_system::play() {
  playing_ = true;
  started_ = world().time_precise();
}

void particle_system::stop() { playing_ = false; }

float particle_system::elapsed() const {
  if (!playing_) return 0.0f;
  double since = world().time_precise() - started_;
  return static_cast<float>(since * static_cast<double>(simulation_speed));
}

bool particle_system::is_playing() const {
  if (!playing_) return false;
  if (looping) return true;
  return elapsed() < start_delay + duration + start_lifetime;
}

}  // namespace engine
