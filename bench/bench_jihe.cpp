// Target gathering as the projectile fan uses it: one radius-8 overlap, then
// one wall ray per candidate and the nearest-first order.
#include <benchmark/benchmark.h>

#include "core/jingtougenzong.hpp"
#include "engine/physics.hpp"
#include "engine/world.hpp"

namespace {

// Both the overlap query and the filtering of its result are timed; the scene is built once,
// before the loop.
void BM_geshandaniu_game(benchmark::State& state) {
  engine::world w;
  auto& m = w.create_object("manager").add_component<jingtougenzong>();
  const int units = static_cast<int>(state.range(0));
  for (int i = 0; i < units; ++i) {
    auto& o = w.create_object("unit");
    o.layer = jingtougenzong::lay_int_guai;
    // Rows of eight at the query's height: with 40 units x runs from -4 to 3 and z from -3 to 1,
    // so the farthest centre is 5 from the query point, well inside radius 8.
    o.set_position(engine::vec3(static_cast<float>(i % 8) - 4.0f, 1.0f, static_cast<float>(i / 8) - 3.0f));
    o.add_component<engine::capsule_collider>();
  }
  for (int i = 0; i < 12; ++i) {
    auto& wall = w.create_object("wall");
    wall.layer = jingtougenzong::lay_int_weiqiang;
    // The 2-wide boxes join into one wall from x = -13 to 11 at z = 9, behind every unit, so no
    // straight line from the query point to a unit's centre crosses it.
    wall.set_position(engine::vec3(static_cast<float>(i) * 2.0f - 12.0f, 1.0f, 9.0f));
    wall.add_component<engine::box_collider>().size = engine::vec3(2.0f, 3.0f, 0.5f);
  }
  auto& phys = engine::physics::of(w);
  for (auto _ : state) {
    auto found = phys.overlap_sphere(engine::vec3(0.0f, 1.0f, 0.0f), 8.0f, jingtougenzong::lay_guai);
    auto list = m.geshandaniu_game(found, engine::vec3(0.0f, 1.0f, 0.0f));
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_geshandaniu_game)->Arg(8)->Arg(40);

}  // namespace
