/*
 * Spawns point particles along a fixed pattern, moves them against the physics world and tells the
 * system's object what they struck. Waking registers a system with the world's single stepper,
 * which calls simulate() on it each physics step. That step works out from the world clock how
 * many particles are due, emits them, advances the lot by ray casts and only then calls the
 * listeners. The hits stay readable until the next simulated step clears them.
 */
#include "engine/particles.hpp"

#include <algorithm>
#include <cmath>

#include "engine/collider.hpp"
#include "engine/physics.hpp"

namespace engine {

namespace {

// A three-dimensional golden-ratio sequence: each axis steps by its own
// irrational, so elevation, bearing and depth are independent and every
// bearing is reached at every elevation (one shared step draws a spiral).
constexpr double step_1 = 0.8191725133961645;  // 1 / g, g^4 = g + 1
constexpr double step_2 = 0.6710436067037893;  // 1 / g^2
constexpr double step_3 = 0.5497004779019703;  // 1 / g^3
constexpr float two_pi = 6.2831853f;

// Fractional part of 0.5 + n * step: with step_1, entry 0 is 0.5 and entry 1 about 0.319. The sum
// is done in double because a float would have few fraction bits left at large n.
float entry(std::uint64_t n, double step) {
  const double x = 0.5 + static_cast<double>(n) * step;
  return static_cast<float>(x - std::floor(x));
}

// Direction and local start point of pattern entry n.
void pattern(const particle_shape_module& s, std::uint64_t n, vec3& dir, vec3& at) {
  // Bounds the product in entry() so its fraction stays precise; the pattern repeats after this
  // many particles.
  n %= 1000003u;
  const float u = entry(n, step_1);
  const float az = entry(n, step_2) * two_pi;
  float cos_polar = 1.0f;
  switch (s.kind) {
    // Even steps in the cosine cover equal areas of the sphere, where even steps in the angle
    // would crowd the poles.
    case emission_shape::sphere: cos_polar = 1.0f - 2.0f * u; break;
    case emission_shape::hemisphere: cos_polar = 1.0f - u; break;
    case emission_shape::cone: cos_polar = 1.0f - u * (1.0f - std::cos(glm::radians(std::clamp(s.angle, 0.0f, 90.0f)))); break;
  }
  // Rounding can push the difference just below zero, and the root would then be NaN.
  const float sin_polar = std::sqrt(std::max(0.0f, 1.0f - cos_polar * cos_polar));
  if (s.kind == emission_shape::cone) {
    // the tilt grows with the distance from the axis, as a cone's rays do
    dir = vec3(sin_polar * std::cos(az), sin_polar * std::sin(az), cos_polar);
    // The root spreads starts evenly over the disc: u = 0.25 lands at half the radius, which
    // encloses a quarter of the area.
    const float r = s.radius * std::sqrt(u);
    at = s.position + vec3(r * std::cos(az), r * std::sin(az), 0.0f);
  } else {
    dir = vec3(sin_polar * std::cos(az), cos_polar, sin_polar * std::sin(az));
    at = s.position + dir * (s.radius * entry(n, step_3));
  }
}

}  // namespace

void particle_system::awake() {
  particle_simulation::of(world()).add(*this);
  if (play_on_awake) play();
}

// Particles in flight and the pattern index carry over, so a replay continues the pattern.
void particle_system::play() {
  playing_ = true;
  started_ = world().time_precise();
  ++plays_;
  last_elapsed_ = -start_delay;
  rate_emitted_ = 0;
}

void particle_system::stop() { playing_ = false; }

bool particle_system::is_playing() const {
  if (!playing_) return false;
  if (looping) return true;
  const double speed = simulation_speed > 0.0f ? simulation_speed : 1.0f;
  return world().time_precise() - started_ < static_cast<double>(duration) / speed;
}

std::size_t particle_system::get_particles(std::vector<particle>& out) const {
  out.assign(particles_.begin(), particles_.end());
  return out.size();
}

std::size_t particle_system::get_collision_events(const game_object& other,
                                                  std::vector<particle_collision_event>& out) const {
  out.clear();
  for (const auto& s : report_)
    if (s.obj.get() == &other) out = s.events;
  return out.size();
}

// Counts the window [from, to), so consecutive steps never take a burst twice. Looping with
// duration 2, a burst at 0.5 and the window [1.9, 2.6), k runs 0 to 1 and only t = 2.5 counts.
std::uint64_t particle_system::bursts_between(float from, float to) const {
  std::uint64_t n = 0;
  if (!(duration > 0.0f)) {
    for (const auto& b : bursts)
      if (b.time >= from && b.time < to && b.count > 0) n += static_cast<std::uint64_t>(b.count);
    return n;
  }
  // a looping pass repeats its bursts every duration
  const float first = looping ? std::floor(std::max(from, 0.0f) / duration) : 0.0f;
  const float last = looping ? std::floor(std::max(to, 0.0f) / duration) : 0.0f;
  for (float k = first; k <= last; k += 1.0f)
    for (const auto& b : bursts) {
      const float t = b.time + k * duration;
      if (b.count > 0 && t >= from && t < to && (looping || b.time < duration)) n += static_cast<std::uint64_t>(b.count);
    }
  return n;
}

void particle_system::emit(std::uint64_t count) {
  const game_object& o = object();
  // Particles over the cap are dropped, not postponed: simulate() has already counted them as
  // emitted.
  for (std::uint64_t i = 0; i < count && particles_.size() < static_cast<std::size_t>(std::max(max_particles, 0)); ++i) {
    vec3 dir, at;
    pattern(shape, serial_++, dir, at);
    particle p;
    p.position = o.transform_point(at);
    vec3 d = o.transform_direction(dir);
    const float len = glm::length(d);
    p.velocity = len > 1e-6f ? d / len * start_speed : vec3(0.0f);
    p.lifetime = start_lifetime;
    particles_.push_back(p);
  }
}

void particle_system::simulate(float dt) {
  report_.clear();
  if (!collision.enabled) {
    particles_.clear();
    return;
  }
  const float speed = simulation_speed > 0.0f ? simulation_speed : 1.0f;
  const float step = dt * speed;
  if (playing_) {
    // The delay is subtracted after scaling, so it too runs at the simulation speed: a delay of 1
    // at speed 2 lasts half a second.
    const float elapsed = static_cast<float>((world().time_precise() - started_) * speed) - start_delay;
    const float end = looping ? elapsed : std::min(elapsed, duration);
    std::uint64_t due = 0;
    if (end > 0.0f && rate_over_time > 0.0f) {
      // Taking the difference of running totals loses no fractions: at rate 10, time 0.25 gives 2
      // in total and 0.35 gives 3, so one is due.
      const auto target = static_cast<std::uint64_t>(std::floor(rate_over_time * end));
      if (target > rate_emitted_) due = target - rate_emitted_;
      // The total never falls, so lowering the rate pauses emission until the new target catches
      // up.
      rate_emitted_ = std::max(rate_emitted_, target);
    }
    due += bursts_between(last_elapsed_, elapsed);
    last_elapsed_ = elapsed;
    emit(due);
  }
  physics& phys = physics::of(world());
  std::vector<particle> alive;
  alive.reserve(particles_.size());
  for (particle p : particles_) {
    p.age += step;
    if (p.age >= p.lifetime) continue;
    const vec3 move = p.velocity * step;
    const float len = glm::length(move);
    std::optional<ray_hit> hit;
    if (len > 1e-6f) hit = phys.ray_cast(p.position, move / len, len, collision.collides_with, query_triggers::ignore);
    if (!hit) {
      p.position += move;
      alive.push_back(p);
      continue;
    }
    if (collision.send_collision_messages) {
      game_object& other = hit->col->object();
      auto it = std::find_if(report_.begin(), report_.end(), [&](const struck& s) { return s.obj.get() == &other; });
      if (it == report_.end()) it = report_.insert(report_.end(), struck{ref<game_object>(&other), {}});
      // Recorded before the lifetime loss and the bounce, so a fatal hit is still reported, with
      // the incoming velocity.
      it->events.push_back({hit->point, hit->normal, p.velocity, ref<collider>(hit->col)});
    }
    // The loss is a share of the start lifetime, not of what remains: at 0.5, the second hit
    // always kills.
    p.lifetime -= std::clamp(collision.lifetime_loss, 0.0f, 1.0f) * start_lifetime;
    if (p.age >= p.lifetime) continue;
    // The rest of this step's move is given up; the bounce shows from the next step.
    p.position = hit->point;
    p.velocity = glm::reflect(p.velocity, hit->normal) * collision.bounce;
    alive.push_back(p);
  }
  particles_ = std::move(alive);
  // Comes last, so listeners see the finished particle list.
  if (!report_.empty()) report();
}

void particle_system::report() {
  // handles, since a listener may destroy what a later one, or a later struck object, is
  std::vector<ref<component>> listeners;
  for (const auto& c : object().components()) listeners.emplace_back(c.get());
  // A copy, since a listener that reaches simulate() would clear report_ during the loop.
  const std::vector<struck> hits = report_;
  for (const auto& s : hits)
    for (const auto& l : listeners) {
      if (!object().active_in_hierarchy()) return;
      game_object* other = s.obj.get();
      if (!other) break;
      component* c = l.get();
      if (c && c->is_active_and_enabled()) c->on_particle_collision(*other);
    }
}

particle_simulation& particle_simulation::of(world& w) {
  particle_simulation* s = w.get_system<particle_simulation>();
  return s ? *s : w.add_system<particle_simulation>();
}

void particle_simulation::add(particle_system& p) {
  ref<particle_system> r(&p);
  // A system listed twice would be stepped twice per physics step.
  if (std::find(systems_.begin(), systems_.end(), r) == systems_.end()) systems_.push_back(r);
}

void particle_simulation::physics_step(float dt) {
  // By index, so a system a collision listener creates waits for the next
  // step; those destroyed meanwhile read as none and are swept after.
  const std::size_t n = systems_.size();
  bool any_gone = false;
  for (std::size_t i = 0; i < n; ++i) {
    particle_system* p = systems_[i].get();
    if (!p) {
      any_gone = true;
      continue;
    }
    // most systems carry nothing: a step would find nothing to clear, so
    // their objects are not looked at
    if (!p->collision.enabled && p->particles_.empty() && p->report_.empty()) continue;
    // An inactive object's particles freeze, but the pass time follows the world clock, so
    // emission that fell due meanwhile comes at the next active step, up to the cap.
    if (p->object().active_in_hierarchy()) p->simulate(dt);
  }
  if (any_gone) std::erase_if(systems_, [](const ref<particle_system>& r) { return !r.alive(); });
}

}  // namespace engine
