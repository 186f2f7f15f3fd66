// One frame of a walled room with a pillar, a hero and 30 monsters: behaviour,
// physics, crowd and clips together. Besides the mean, it reports the median
// and the worst frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "../tests/units/unit_world.hpp"

namespace {

using namespace unit_testing;

void BM_RoomFrame30Monsters(benchmark::State& state) {
  engine::world w;
  auto& nav = w.add_system<engine::navigation>();
  make_manager(w);
  build_room(w, true);
  build_nav(w, nav);
  make_unit(w, "hero", 1, {0, 0, -6.5f}, "hero", {.health = 1e9f});
  const char* kinds[] = {"grunt", "archer", "brute", "bat", "charger", "shaman"};
  for (int i = 0; i < 30; ++i) {
    float x = -7.5f + static_cast<float>(i % 10) * 1.65f;
    float z = 3.0f + static_cast<float>(i / 10) * 2.0f;
    if (std::abs(x) < 2.5f && z < 3.5f) z = 8.0f;
    make_unit(w, "monster" + std::to_string(i), 0, {x, 0, z}, kinds[i % 6], {}, [x](guaishuxing& g) {
      g.object().set_rotation(engine::euler(0, 180, 0));
      vec3 corner{x < 0 ? -6.0f : 6.0f, 0, -6};
      g.path_lubiao_v3 = {corner, {0, 0, -8}, {x, 0, 7}};
    });
  }
  // past the approach, into the fight
  for (int f = 0; f < 120; ++f) w.step(1.0f / 60.0f);
  std::vector<double> ms;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    w.step(1.0f / 60.0f);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
  }
}
BENCHMARK(BM_RoomFrame30Monsters)->Unit(benchmark::kMillisecond)->Iterations(1800);

}  // namespace
