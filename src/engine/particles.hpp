// Particle systems. Headless, a system keeps its timing and the settings the
// game scales; a play runs for duration ÷ speed seconds of game time, or
// until stopped when it loops.
//
// Only a system whose collision module is on carries particles: nothing else
// can observe them. Those particles are points. On each physics step (world
// frame step 2) they are emitted by rate and bursts from the emission shape,
// age, move in a straight line and, when their path this step meets a
// collider on the module's mask (triggers ignored), lose lifetime and bounce.
// With collision reports on, the system's object then hears
// on_particle_collision(other) once per struck object, in first-hit order,
// and get_collision_events(other, ...) hands out that object's hits.
//
// Emission is deterministic (a low-discrepancy pattern over the shape), so a
// particle attack plays the same on every run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "engine/world.hpp"

namespace engine {

class collider;

struct particle {
  vec3 position{0.0f};
  vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;  // seconds; collisions take from it
};

struct particle_burst {
  float time = 0.0f;  // seconds into the pass
  int count = 1;
};

enum class emission_shape { sphere, hemisphere, cone };

struct particle_shape_module {
  emission_shape kind = emission_shape::cone;
  float radius = 1.0f;        // world units before the object's scale
  float angle = 25.0f;        // cone half-angle in degrees, about local +z
  vec3 position{0.0f};        // local offset of the shape's centre
};

struct particle_collision_module {
  bool enabled = false;
  float bounce = 0.0f;          // fraction of speed kept, reflected off the surface
  float lifetime_loss = 0.0f;   // fraction of the start lifetime lost per hit [0, 1]
  bool send_collision_messages = false;
  std::uint32_t collides_with = 0xffffffffu;  // layer mask
};

struct particle_collision_event {
  vec3 intersection{0.0f};
  vec3 normal{0.0f};
  vec3 velocity{0.0f};
  ref<collider> col;
};

class particle_system : public component_of<particle_system> {
public:
  // --- main settings
  float start_size_multiplier = 1.0f;  // scales every particle's start size
  float duration = 1.0f;               // seconds of one pass [>= 0]
  float start_lifetime = 1.0f;         // seconds a particle lives
  float start_delay = 0.0f;            // seconds before emission begins
  float start_speed = 5.0f;            // world units per second
  int max_particles = 1000;
  float simulation_speed = 1.0f;       // pass speed factor [> 0]
  bool looping = false;
  bool play_on_awake = true;
  bool scale_with_hierarchy = false;
  float start_size = 1.0f;             // size of a new particle, world units
  std::string shape_mesh;  // mesh asset the emitter shape takes; empty: the system's own shape

  // --- emission and modules
  float rate_over_time = 10.0f;  // particles per second while the pass runs
  std::vector<particle_burst> bursts;
  particle_shape_module shape;
  particle_collision_module collision;

  void awake() override;
  // Restarts the pass from its beginning.
  void play();
  void stop();
  bool is_playing() const;
  // How many times play() ran: lets tests see a replay.
  std::uint32_t play_count() const { return plays_; }

  // --- particles (only while the collision module is on)
  std::size_t particle_count() const { return particles_.size(); }
  // Copies the live particles into `out` (resized to fit); returns how many.
  std::size_t get_particles(std::vector<particle>& out) const;
  // The hits on `other` of the latest collision report; returns how many.
  std::size_t get_collision_events(const game_object& other, std::vector<particle_collision_event>& out) const;

  // One simulation step of `dt` seconds of game time (the simulation system
  // calls it; tests may too).
  void simulate(float dt);

private:
  friend class particle_simulation;  // passes over systems that carry nothing
  struct struck {
    ref<game_object> obj;
    std::vector<particle_collision_event> events;
  };

  void emit(std::uint64_t count);
  std::uint64_t bursts_between(float from, float to) const;
  void report();

  bool playing_ = false;
  double started_ = 0.0;
  std::uint32_t plays_ = 0;
  float last_elapsed_ = 0.0f;     // pass time already emitted for
  std::uint64_t rate_emitted_ = 0;
  std::uint64_t serial_ = 0;      // index into the emission pattern
  std::vector<particle> particles_;
  std::vector<struck> report_;
};

// Steps every particle system that collides, once per physics step.
class particle_simulation : public system {
public:
  static particle_simulation& of(world& w);
  void add(particle_system& p);
  void physics_step(float dt) override;

private:
  std::vector<ref<particle_system>> systems_;
};

}  // namespace engine
