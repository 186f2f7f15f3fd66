// One crowd step with 30 agents crossing a walled room with a pillar, and a
// room's mesh build.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/collider.hpp"
#include "engine/navigation.hpp"

namespace {

using engine::vec3;

void add_box(engine::world& w, vec3 center, vec3 size, int layer) {
  engine::game_object& o = w.create_object("box");
  o.layer = layer;
  o.set_position(center);
  o.add_component<engine::box_collider>().size = size;
}

// The floor's top lies at y = 0 (centre -0.5, height 1), where the agents are placed. The walls
// are 21 long against the floor's 20, so they overlap at the corners and leave no gap. The first
// mask takes in all three layers used here, the second only the floor's.
engine::nav_build_input room(engine::world& w) {
  add_box(w, {0, -0.5f, 0}, {20, 1, 20}, 6);
  add_box(w, {0, 1.5f, 10}, {21, 3, 1}, 11);
  add_box(w, {0, 1.5f, -10}, {21, 3, 1}, 11);
  add_box(w, {10, 1.5f, 0}, {1, 3, 21}, 11);
  add_box(w, {-10, 1.5f, 0}, {1, 3, 21}, 11);
  add_box(w, {0, 1.0f, 0}, {3, 2, 3}, 9);
  return engine::gather_nav_input(w, {{0, 1, 0}, {11, 2, 11}}, (1u << 6) | (1u << 9) | (1u << 11), 1u << 6);
}

void BM_CrowdStep30(benchmark::State& state) {
  engine::world w;
  auto& nav = w.add_system<engine::navigation>();
  nav.build(room(w));
  std::vector<engine::nav_agent*> agents;
  for (int i = 0; i < 30; ++i) {
    // Three columns of ten: i = 23 gives z = -8 + 3 * 1.6 = -3.2 and x = -4, clear of the pillar's
    // side at x = -1.5.
    float z = -8.0f + static_cast<float>(i % 10) * 1.6f;
    float x = i < 10 ? -8.0f : (i < 20 ? 8.0f : -4.0f);
    engine::game_object& o = w.create_object("agent" + std::to_string(i));
    o.set_position({x, 0, z});
    auto& a = o.add_component<engine::nav_agent>();
    a.max_speed = 4.0f;
    a.radius = 0.5f;
    agents.push_back(&a);
  }
  int flip = 0;
  for (auto _ : state) {
    // keep them walking: send each one across the room now and then
    if (flip++ % 100 == 0)
      for (auto* a : agents) {
        vec3 p = a->object().position();
        // From (-8, 0, -8) the target is (7.2, 0, 7.2); the factor 0.9 keeps it inside the walls.
        a->set_destination({-p.x * 0.9f, 0, -p.z * 0.9f});
      }
    nav.physics_step(engine::world::fixed_delta_time);
  }
  state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_CrowdStep30);

void BM_BuildRoomMesh(benchmark::State& state) {
  engine::world w;
  // Gathered once, so only the build is timed.
  engine::nav_build_input in = room(w);
  for (auto _ : state) {
    engine::nav_build_result r = engine::build_nav_mesh(in, {});
    benchmark::DoNotOptimize(r.mesh.get());
  }
}
BENCHMARK(BM_BuildRoomMesh)->Unit(benchmark::kMillisecond);

}  // namespace
