// Particle systems. Headless, a system keeps only its timing and the settings
// the game scales; nothing is simulated. A play runs for duration ÷ speed
// seconds of game time, or until stopped when it loops.
#pragma once
#include <cstdint>
#include <string>

#include "engine/component.hpp"

namespace engine {

class particle_system : public component_of<particle_system> {
public:
  float start_size_multiplier = 1.0f;  // scales every particle's start size
  float duration = 1.0f;               // seconds of one pass [>= 0]
  float start_lifetime = 1.0f;         // seconds a particle lives
  float simulation_speed = 1.0f;       // pass speed factor [> 0]
  bool looping = false;
  bool play_on_awake = true;
  bool scale_with_hierarchy = false;
  float start_size = 1.0f;             // size of a new particle, world units
  std::string shape_mesh;  // mesh asset the emitter shape takes; empty: the system's own shape

  void awake() override;
  // Restarts the pass from its beginning.
  void play();
  void stop();
  bool is_playing() const;
  // How many times play() ran: lets tests see a replay.
  std::uint32_t play_count() const { return plays_; }

private:
  bool playing_ = false;
  double started_ = 0.0;
  std::uint32_t plays_ = 0;
};

}  // namespace engine
