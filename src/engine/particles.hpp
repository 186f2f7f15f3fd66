// Particle systems. Headless, a system keeps only the settings the game
// scales; nothing is simulated yet.
#pragma once
#include "engine/component.hpp"

namespace engine {

class particle_system : public component_of<particle_system> {
public:
  float start_size_multiplier = 1.0f;  // scales every particle's start size

  void play() { playing_ = true; }
  void stop() { playing_ = false; }
  bool is_playing() const { return playing_; }

private:
  bool playing_ = false;
};

}  // namespace engine
