// The physics system: rigid bodies on Bullet, queries and trigger contacts.
//
// Reach it with physics::of(world) (it is created with the first collider or
// body, or registered up front with world.add_system<physics>()).
//
// Each physics step (world frame step 2, 0.02 s of game time, none at time
// scale 0), after fixed_update:
//  1. Object transforms go to Bullet: static colliders and kinematic bodies
//     follow their objects; a dynamic body moved by code is teleported.
//  2. Bullet steps once; dynamic bodies write their pose and velocity back.
//  3. Trigger contacts are found and handed out as one batch: each pair of
//     colliders once, in pair order (the earlier-created collider of each pair,
//     then the later), enter, stay or exit by what the pair did this step. The
//     earlier collider's object hears first, then the other's. Each enabled
//     component on an active object of the pair hears, with the other collider.
//
// A trigger contact needs a trigger collider, a rigid body (kinematic counts)
// on at least one side, two different bodies, and layers that collide. A pair
// ends with an exit when a collider is disabled, its object deactivated, or it
// moves apart; when a collider or object is destroyed its pairs are dropped
// without callbacks (the other side's handles then read as none).
//
// Queries see the scene as it is at the call: colliders created, moved or
// resized this frame count at once. They take a layer mask (bit n = layer n),
// say whether triggers count, and return colliders in creation order. Raw
// pointers in results are good until the end of the calling function.
#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/collider.hpp"
#include "engine/math.hpp"
#include "engine/rigid_body.hpp"
#include "engine/world.hpp"

namespace engine {

enum class query_triggers { collide, ignore };

inline constexpr std::uint32_t all_layers = 0xffffffffu;
inline constexpr int layer_count = 32;

struct ray_hit {
  collider* col = nullptr;
  vec3 point{0.0f};
  vec3 normal{0.0f};
  float distance = 0.0f;
};

class physics : public system {
public:
  physics();
  ~physics() override;
  physics(const physics&) = delete;
  physics& operator=(const physics&) = delete;

  // The world's physics system, created on first use.
  static physics& of(world& w);

  // --- settings
  vec3 gravity() const;
  void set_gravity(const vec3& g);
  // Layer-collision matrix: row `layer` is the mask of layers it collides with.
  // Two layers collide only when each row names the other. Default: all collide.
  void set_layer_collision(int a, int b, bool collide);
  void set_layer_mask(int layer, std::uint32_t mask);
  std::uint32_t layer_mask(int layer) const;
  bool layers_collide(int a, int b) const;

  // --- queries
  std::vector<collider*> overlap_sphere(const vec3& center, float radius, std::uint32_t mask = all_layers,
                                        query_triggers triggers = query_triggers::collide);
  // A box of the given half-size, turned by `rotation`.
  std::vector<collider*> overlap_box(const vec3& center, const vec3& half_extents, const quat& rotation,
                                     std::uint32_t mask = all_layers,
                                     query_triggers triggers = query_triggers::collide);
  // A capsule whose core runs from p0 to p1.
  std::vector<collider*> overlap_capsule(const vec3& p0, const vec3& p1, float radius,
                                         std::uint32_t mask = all_layers,
                                         query_triggers triggers = query_triggers::collide);
  // The nearest hit within max_distance (ties go to the earlier collider). A
  // ray that starts inside a collider does not hit that collider. A zero or
  // non-finite direction hits nothing.
  std::optional<ray_hit> ray_cast(const vec3& origin, const vec3& direction,
                                  float max_distance = std::numeric_limits<float>::infinity(),
                                  std::uint32_t mask = all_layers,
                                  query_triggers triggers = query_triggers::collide);
  // Every hit within max_distance, in collider creation order.
  std::vector<ray_hit> ray_cast_all(const vec3& origin, const vec3& direction,
                                    float max_distance = std::numeric_limits<float>::infinity(),
                                    std::uint32_t mask = all_layers,
                                    query_triggers triggers = query_triggers::collide);

  // --- registration (colliders and bodies call these when enabled/destroyed)
  void add_collider(collider& c);
  void remove_collider(collider& c);
  void add_body(rigid_body& b);
  void remove_body(rigid_body& b);
  std::size_t collider_count() const;

  // --- world frame
  void physics_step(float dt) override;
  void on_object_destroyed(game_object& obj) override;

  struct impl;

private:
  std::unique_ptr<impl> impl_;
};

}  // namespace engine
