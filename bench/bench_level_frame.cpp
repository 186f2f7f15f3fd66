// What a frame of a fight costs in the shipped first level (every room
// dressed, the battle interface up) against the same fight in a bare walled
// room: the hero and 30 monsters of the same rows in both. The shipped frame
// is also split into library time (Bullet, Detour, Recast) and our own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "content/content.hpp"
#include "core/cundang.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/collider.hpp"
#include "engine/lib_clock.hpp"
#include "engine/random.hpp"
#include "engine/rigid_body.hpp"
#include "engine/world.hpp"
#include "runs/changjing_kaishi.hpp"
#include "runs/shengcheng_guai.hpp"
#include "runs/xunlu.hpp"
#include "units/guaishuxing.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMonsters = 30;
constexpr int kWarmFrames = 120;
constexpr int kMeasuredFrames = 600;
// Each fight is replayed this many times from scratch; the run is the same
// every time (fixed seed, fixed steps), so a frame's cost is its fastest
// replay and a worst frame is the game's, not a stall of the machine.
constexpr int kReplays = 5;
// melee, archer, shaman, wisp: a mixed wave of the first chapter
constexpr int kRows[] = {50, 50, 52, 53, 55};

struct frame_stats {
  std::vector<double> frame_ms, lib_ms;
  double hero_hp_lost = 0.0;
  bool ok = false;
  double median() const {
    std::vector<double> v = frame_ms;
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  }
  double worst() const { return frame_ms.empty() ? 0.0 : *std::max_element(frame_ms.begin(), frame_ms.end()); }
  // the library's share of the worst frame
  double worst_lib() const {
    if (frame_ms.empty()) return 0.0;
    return lib_ms[static_cast<std::size_t>(std::max_element(frame_ms.begin(), frame_ms.end()) - frame_ms.begin())];
  }
  // Frame by frame, the fastest of the replays (with that replay's library time).
  static frame_stats fastest(const std::vector<frame_stats>& runs) {
    frame_stats out;
    if (runs.empty()) return out;
    out = runs.front();
    for (const frame_stats& r : runs) {
      out.ok = out.ok && r.ok && r.frame_ms.size() == out.frame_ms.size() && r.hero_hp_lost == out.hero_hp_lost;
      if (!out.ok) return out;
      for (std::size_t i = 0; i < r.frame_ms.size(); ++i)
        if (r.frame_ms[i] < out.frame_ms[i]) {
          out.frame_ms[i] = r.frame_ms[i];
          out.lib_ms[i] = r.lib_ms[i];
        }
    }
    return out;
  }
  static double mean(const std::vector<double>& v) {
    double s = 0.0;
    for (double x : v) s += x;
    return v.empty() ? 0.0 : s / static_cast<double>(v.size());
  }
};

class fight {
public:
  fight() : saves_(std::filesystem::temp_directory_path() / ("kervalo_bench_frame_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(saves_);
    engine::set_global_random(std::make_unique<engine::seeded_rng>(7));
    w_.assets().set_data_dir(KERVALO_BENCH_DATA_DIR);
    w_.assets().set_persistent_data_path(saves_);
    content::register_scenes(w_);
    w_.build_scene(content::zhujiemian_scene);
    frames(1);
  }
  ~fight() {
    engine::lib_clock::start(false);
    std::filesystem::remove_all(saves_);
  }
  fight(const fight&) = delete;
  fight& operator=(const fight&) = delete;

  jingtougenzong* manager() { return jingtougenzong::jing.get(); }

  // The shipped first level, the hero where it starts.
  bool shipped_level() {
    jingtougenzong* m = manager();
    if (!m || !m->shezhi_cundang || !w_.has_scene(content::level_scene(1))) return false;
    m->shezhi_cundang->guanka_int = 1;
    w_.load_scene(content::level_scene(1));
    frames(3);
    m = manager();
    return m && m->player && m->changjing;
  }

  // One room of floor and four walls at the origin, the level controller and
  // the hero it makes, and the room's path graph built the way a level does.
  bool bare_room() {
    jingtougenzong* m = manager();
    if (!m || !m->shezhi_cundang) return false;
    m->shezhi_cundang->guanka_int = 1;
    box("floor", {0, -0.5f, 0}, {30, 1, 30}, jingtougenzong::lay_int_plan);
    box("wall_n", {0, 1.5f, 15}, {31, 3, 1}, jingtougenzong::lay_int_weiqiang);
    box("wall_s", {0, 1.5f, -15}, {31, 3, 1}, jingtougenzong::lay_int_weiqiang);
    box("wall_e", {15, 1.5f, 0}, {1, 3, 31}, jingtougenzong::lay_int_weiqiang);
    box("wall_w", {-15, 1.5f, 0}, {1, 3, 31}, jingtougenzong::lay_int_weiqiang);
    w_.create_object("changjing").add_component<changjing_kaishi>();
    w_.create_object("qidian").add_component<shengcheng_guai>().fangjian_leixing = 0;
    frames(2);
    auto& tile = box("tile", {0, 0, 0}, {30, 4, 30}, jingtougenzong::lay_int_default);
    tile.is_trigger = true;
    if (xunlu* nav = xunlu::jing.get()) nav->daor_xunlubiao(tile, nullptr);
    tile.set_enabled(false);
    m = manager();
    return m && m->player;
  }

  // The hero and the monsters around it, all too tough to die, then a warm-up.
  void start_fight() {
    jingtougenzong& m = *manager();
    m.shezhi_cundang->shezhi_zidong = true;  // the hero fights back by itself
    guaishuxing& hero = *m.player;
    hero.yuanshi_shengmingzhi = hero.dangqian_shengmingzhi = 1e6f;
    const engine::vec3 at = hero.object().position();
    for (int i = 0; i < kMonsters; ++i) {
      float a = static_cast<float>(i) * 6.2831853f / kMonsters;
      float r = 3.0f + static_cast<float>(i % 3) * 1.5f;
      engine::vec3 p = at + engine::vec3(std::cos(a) * r, 0.0f, std::sin(a) * r);
      engine::game_object* tmpl = m.xunzhao_guai(kRows[i % std::size(kRows)]);
      if (!tmpl) continue;
      // facing the hero, so that it is seen at once
      const float yaw = std::atan2(at.x - p.x, at.z - p.z) * 57.29578f;
      engine::game_object& o = w_.instantiate(*tmpl, p, engine::euler(0.0f, yaw, 0.0f));
      if (auto* g = o.get_component<guaishuxing>()) g->yuanshi_shengmingzhi = g->dangqian_shengmingzhi = 1e6f;
    }
    frames(kWarmFrames);
  }

  frame_stats measure() {
    frame_stats s;
    jingtougenzong* m = manager();
    guaishuxing* hero = m ? m->player.get() : nullptr;
    if (!hero) return s;
    const double hp0 = hero->dangqian_shengmingzhi;
    engine::lib_clock::start(true);
    for (int i = 0; i < kMeasuredFrames; ++i) {
      engine::lib_clock::reset();
      const auto t0 = std::chrono::steady_clock::now();
      w_.step(kFrame);
      const auto t1 = std::chrono::steady_clock::now();
      s.frame_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      s.lib_ms.push_back(static_cast<double>(engine::lib_clock::total_ns) * 1e-6);
    }
    engine::lib_clock::start(false);
    if (guaishuxing* h = m->player.get()) s.hero_hp_lost = hp0 - h->dangqian_shengmingzhi;
    s.ok = true;
    return s;
  }

private:
  void frames(int n) {
    for (int i = 0; i < n; ++i) w_.step(kFrame);
  }
  engine::box_collider& box(const std::string& name, engine::vec3 center, engine::vec3 size, int layer) {
    engine::game_object& o = w_.create_object(name);
    o.layer = layer;
    o.set_position(center);
    auto& c = o.add_component<engine::box_collider>();
    c.size = size;
    return c;
  }

  std::filesystem::path saves_;
  engine::world w_;
};

void BM_LevelFightFrame(benchmark::State& state) {
  std::vector<frame_stats> shipped_runs, bare_runs;
  for (auto _ : state) {
    for (int replay = 0; replay < kReplays; ++replay) {
      {
        fight f;
        if (!f.shipped_level()) {
          state.SkipWithError("the shipped first level could not be built");
          return;
        }
        f.start_fight();
        shipped_runs.push_back(f.measure());
      }
      {
        fight f;
        if (!f.bare_room()) {
          state.SkipWithError("the bare room could not be built");
          return;
        }
        f.start_fight();
        bare_runs.push_back(f.measure());
      }
    }
  }
  const frame_stats shipped = frame_stats::fastest(shipped_runs), bare = frame_stats::fastest(bare_runs);
  if (!shipped.ok || !bare.ok) {
    state.SkipWithError("the replays of a fight differed, so their frames cannot be compared");
    return;
  }
  const double own = frame_stats::mean(shipped.frame_ms) - frame_stats::mean(shipped.lib_ms);
  state.counters["shipped_median_ms"] = shipped.median();
  state.counters["shipped_worst_ms"] = shipped.worst();
  state.counters["bare_median_ms"] = bare.median();
  state.counters["bare_worst_ms"] = bare.worst();
  state.counters["median_ratio"] = bare.median() > 0.0 ? shipped.median() / bare.median() : 0.0;
  state.counters["worst_ratio"] = bare.worst() > 0.0 ? shipped.worst() / bare.worst() : 0.0;
  state.counters["shipped_worst_lib_ms"] = shipped.worst_lib();
  state.counters["bare_worst_lib_ms"] = bare.worst_lib();
  state.counters["shipped_lib_ms"] = frame_stats::mean(shipped.lib_ms);
  state.counters["shipped_own_ms"] = own;
  state.counters["own_per_lib"] = frame_stats::mean(shipped.lib_ms) > 0.0 ? own / frame_stats::mean(shipped.lib_ms) : 0.0;
  state.counters["bare_lib_ms"] = frame_stats::mean(bare.lib_ms);
  state.counters["bare_own_ms"] = frame_stats::mean(bare.frame_ms) - frame_stats::mean(bare.lib_ms);
  // a fight where nobody is hit measures nothing
  state.counters["shipped_hero_hp_lost"] = shipped.hero_hp_lost;
  state.counters["bare_hero_hp_lost"] = bare.hero_hp_lost;
}
BENCHMARK(BM_LevelFightFrame)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
