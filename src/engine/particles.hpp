// Particle systems. Headless, a system simulates no particles: it keeps the
// settings the game changes and a play clock, so effects know how long they
// run and whether they still play.
//
// A system plays from when it is enabled (play_on_awake) or play() is called.
// Game time drives it, scaled by simulation_speed. A looping system plays
// until stopped; a one-shot stops by itself once duration + start_lifetime
// has passed (its last particles have died).
#pragma once
#include "engine/component.hpp"

namespace engine {

class particle_system : public component_of<particle_system> {
public:
  float start_size_multiplier = 1.0f;  // scales every particle's start size
  float duration = 1.0f;               // seconds of emission, at simulation speed 1
  float start_lifetime = 0.5f;         // seconds a particle lives
  float start_delay = 0.0f;
  bool looping = false;
  float simulation_speed = 1.0f;
  bool play_on_awake = true;
  bool scale_with_hierarchy = false;

  void on_enable() override;
  // Starts (or restarts) from the beginning.
  void play();
  // Stops emitting; what is out dies away, so is_playing turns false at once.
  void stop();
  bool is_playing() const;
  // Seconds of effect time since the last play. The current simulation speed
  // counts for the whole run, which is what an effect sped up to finish early wants.
  float elapsed() const;

private:
  bool playing_ = false;
  double started_ = 0.0;
};

}  // namespace engine
