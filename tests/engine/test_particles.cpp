/*
 * Fires bursts of particles at boxes and checks what they hit, when they die, how many are emitted
 * and where they fly. Each test sets up a particle system with a listener on the same object,
 * steps the world, then reads the live particles or the collisions the listener stored. The
 * listener asks the system for its hits during the callback, so the two components have to share
 * one object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/collider.hpp"
#include "engine/particles.hpp"
#include "engine/physics.hpp"
#include "engine/world.hpp"
#include "fixture.hpp"

namespace {

using engine::vec3;

// Keeps every collision report it hears: the struck object and its hits.
struct collision_log : engine::component_of<collision_log> {
  // Holds the name as a copy, so an entry stays readable after the struck object is gone.
  struct entry {
    std::string other;
    std::vector<engine::particle_collision_event> events;
  };
  std::vector<entry> heard;
  void on_particle_collision(engine::game_object& other) override {
    entry e{other.name, {}};
    // The system is used without a null check: this listener belongs only on an object that also
    // has a particle system.
    object().get_component<engine::particle_system>()->get_collision_events(other, e.events);
    heard.push_back(e);
  }
};

class ParticleCollisions : public ::testing::Test, public testing_support::world_fixture {
protected:
  engine::game_object& box(const std::string& name, vec3 at, int layer, bool trigger = false) {
    auto& o = w().create_object(name);
    o.layer = layer;
    o.set_position(at);
    auto& c = o.add_component<engine::box_collider>();
    // One unit thick in z, so a box at z 5 shows its near face at 4.5, the hit depth the tests
    // expect.
    c.size = vec3(4, 4, 1);
    c.is_trigger = trigger;
    return o;
  }
  // A burst of `count` particles along +z from the origin.
  engine::particle_system& spray(int count, std::uint32_t mask, float loss = 1.0f) {
    auto& o = w().create_object("spray");
    auto& p = o.add_component<engine::particle_system>();
    p.start_speed = 10.0f;
    p.start_lifetime = 2.0f;
    // With no steady rate, the burst at time 0 is the sole source and the particle count is exact.
    p.rate_over_time = 0.0f;
    p.bursts.push_back({0.0f, count});
    // Zero radius and zero angle make all particles leave the same point straight along +z. At
    // speed 10 for 2 seconds they could travel 20 units.
    p.shape.radius = 0.0f;
    p.shape.angle = 0.0f;
    p.collision.enabled = true;
    p.collision.lifetime_loss = loss;
    p.collision.send_collision_messages = true;
    p.collision.collides_with = mask;
    o.add_component<collision_log>();
    return p;
  }
};

TEST_F(ParticleCollisions, particles_report_their_hit_points_by_mask_and_die_on_impact) {
  box("trigger", vec3(0, 0, 2), 3, true);  // triggers never stop particles
  box("other_layer", vec3(0, 0, 3), 4);
  box("wall", vec3(0, 0, 5), 3);
  // The mask selects layer 3, which both the trigger and the wall are on, so the trigger is passed
  // because of what it is and not because of its layer.
  engine::particle_system& p = spray(5, 1u << 3);
  // The wall's face is 4.5 units away, reached after 0.45 seconds, well before the lifetime of 2
  // ends.
  seconds(1.0f);
  const auto& heard = p.object().get_component<collision_log>()->heard;
  ASSERT_EQ(heard.size(), 1u);  // one report for the whole burst
  EXPECT_EQ(heard[0].other, "wall");
  ASSERT_EQ(heard[0].events.size(), 5u);
  for (const auto& e : heard[0].events) {
    EXPECT_NEAR(e.intersection.z, 4.5f, 1e-3f);
    EXPECT_NEAR(e.normal.z, -1.0f, 1e-3f);
    EXPECT_TRUE(e.col);
  }
  EXPECT_EQ(p.particle_count(), 0u);
}

TEST_F(ParticleCollisions, without_lifetime_loss_or_reports_particles_stay_and_nobody_hears) {
  box("wall", vec3(0, 0, 5), 3);
  engine::particle_system& p = spray(3, 1u << 3, 0.0f);
  // Late enough for the hit at 0.45 seconds and early enough that nobody has expired. The further
  // 1.5 seconds make 2.3, past the lifetime of 2.
  seconds(0.8f);
  EXPECT_EQ(p.particle_count(), 3u);  // stopped at the wall: bounce 0
  std::vector<engine::particle> parts;
  p.get_particles(parts);
  for (const auto& q : parts) EXPECT_NEAR(q.position.z, 4.5f, 1e-3f);
  seconds(1.5f);
  EXPECT_EQ(p.particle_count(), 0u);  // their lifetime ran out

  engine::particle_system& quiet = spray(3, 1u << 3);
  quiet.collision.send_collision_messages = false;
  seconds(1.0f);
  EXPECT_TRUE(quiet.object().get_component<collision_log>()->heard.empty());
  // a system whose collisions are off carries no particles at all
  engine::particle_system& off = spray(3, 1u << 3);
  off.collision.enabled = false;
  frames(3);
  EXPECT_EQ(off.particle_count(), 0u);
}

TEST_F(ParticleCollisions, rate_and_looping_bursts_emit_on_schedule_up_to_the_cap) {
  engine::particle_system& p = spray(4, 0u);
  p.looping = true;
  p.duration = 0.5f;
  // Longer than the whole test, so no particle expires and the count equals what was emitted.
  p.start_lifetime = 10.0f;
  p.rate_over_time = 10.0f;
  p.max_particles = 1000;
  p.play();
  seconds(1.1f);
  // bursts at 0, 0.5 and 1.0 (3 x 4) and ten a second
  EXPECT_NEAR(static_cast<float>(p.particle_count()), 12.0f + 11.0f, 1.0f);
  // Some 23 are alive by now, and the next second would add far more than two, so the count must
  // stop at the cap.
  p.max_particles = 25;
  seconds(1.0f);
  EXPECT_EQ(p.particle_count(), 25u);
}

TEST_F(ParticleCollisions, sphere_and_hemisphere_directions_reach_every_bearing_at_every_height) {
  struct shape_case {
    engine::emission_shape kind;
    float split;  // the height of a direction that parts its two bands
  };
  // A sphere is split at height 0. A hemisphere has no lower half, so its heights are parted at
  // 0.5 instead.
  const std::vector<shape_case> cases = {{engine::emission_shape::sphere, 0.0f},
                                         {engine::emission_shape::hemisphere, 0.5f}};
  for (const auto& c : cases) {
    engine::particle_system& p = spray(64, 0u);
    p.shape.kind = c.kind;
    frames(3);
    std::vector<engine::particle> parts;
    ASSERT_EQ(p.get_particles(parts), 64u);
    // eight bearings by two height bands
    std::vector<int> cells(16, 0);
    for (const auto& q : parts) {
      const vec3 d = q.velocity / glm::length(q.velocity);
      // The bearing as a share of a full turn, shifted by one to be positive. A bearing of -100
      // degrees gives 0.72, and times 8 that is octant 5.
      const float turn = std::atan2(d.x, d.z) / 6.2831853f + 1.0f;
      // The final remainder keeps the index in range should rounding bring the product up to 8.
      const int octant = static_cast<int>((turn - std::floor(turn)) * 8.0f) % 8;
      // Cells 0 to 7 are the low band and 8 to 15 the high one. 64 particles give 4 a cell on
      // average, and none may stay empty.
      ++cells[octant + (d.y > c.split ? 8 : 0)];
    }
    for (int i = 0; i < 16; ++i)
      EXPECT_GT(cells[i], 0) << static_cast<int>(c.kind) << " octant " << i % 8 << (i >= 8 ? " high" : " low");
    w().destroy(&p.object());
  }
}

}  // namespace
