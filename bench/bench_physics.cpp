// Queries in a fighting room: 30 unit capsules on bodies and 40 wall boxes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/physics.hpp"
#include "engine/world.hpp"

namespace {

constexpr int kUnitLayer = 13;
constexpr int kWallLayer = 9;

struct room {
  engine::world w;
  engine::physics* phys = nullptr;

  room() {
    phys = &engine::physics::of(w);
    auto& floor = w.create_object("floor");
    floor.layer = kWallLayer;
    floor.set_position({0, -0.5f, 0});
    floor.add_component<engine::box_collider>().size = {40, 1, 40};
    // 40 wall pieces: the room's edge and a few inner walls
    for (int i = 0; i < 40; ++i) {
      auto& wall = w.create_object("wall");
      wall.layer = kWallLayer;
      float a = static_cast<float>(i) * 0.157f;
      float r = i < 32 ? 18.0f : 6.0f;
      wall.set_position({std::cos(a * 4.0f) * r, 1.5f, std::sin(a * 4.0f) * r});
      wall.set_euler({0, static_cast<float>(i) * 17.0f, 0});
      wall.add_component<engine::box_collider>().size = {3, 3, 0.5f};
    }
    for (int i = 0; i < 30; ++i) {
      auto& unit = w.create_object("unit");
      unit.layer = kUnitLayer;
      unit.set_position({static_cast<float>(i % 6) * 2.5f - 6.0f, 1.0f, static_cast<float>(i / 6) * 2.5f - 6.0f});
      auto& cap = unit.add_component<engine::capsule_collider>();
      cap.radius = 0.5f;
      cap.height = 2.0f;
      auto& rb = unit.add_component<engine::rigid_body>();
      rb.freeze_rotation = true;
    }
    // let the units settle on the floor
    for (int i = 0; i < 60; ++i) w.step(1.0f / 60.0f);
  }
};

void BM_OverlapSphere(benchmark::State& state) {
  room r;
  std::size_t found = 0;
  for (auto _ : state) {
    auto hits = r.phys->overlap_sphere({0, 1, 0}, 8.0f, 1u << kUnitLayer);
    found = hits.size();
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_OverlapSphere);

void BM_RayCastClosest(benchmark::State& state) {
  room r;
  bool hit = false;
  for (auto _ : state) {
    // line of sight from a unit towards the room edge, against the walls
    auto h = r.phys->ray_cast({-6, 1, -6}, {1, 0, 0.7f}, 30.0f, 1u << kWallLayer);
    hit = h.has_value();
    benchmark::DoNotOptimize(h);
  }
  state.counters["hit"] = hit ? 1.0 : 0.0;
}
BENCHMARK(BM_RayCastClosest);

// One frame's worth of physics: a step with every unit moving.
void BM_PhysicsStep(benchmark::State& state) {
  room r;
  auto bodies = r.w.find_objects_of_type<engine::rigid_body>();
  for (auto _ : state) {
    for (auto* rb : bodies) rb->velocity.x = 1.0f;
    r.phys->physics_step(engine::world::fixed_delta_time);
  }
}
BENCHMARK(BM_PhysicsStep);

}  // namespace
