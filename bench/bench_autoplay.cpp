// Game seconds simulated per wall second while the bot plays chapter 1
// (seed 7, four levels), the way `kervalo --autoplay --seed 7 --levels 4` runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "autoplay.hpp"
#include "content/content.hpp"
#include "engine/random.hpp"
#include "engine/world.hpp"

namespace {

// Two clocks run here: the benchmark's own time covers whole iterations, set-up included, while
// game_s_per_wall_s divides by wall_seconds, which covers only the loop of bot actions and world
// steps.
void BM_AutoplayChapter1(benchmark::State& state) {
  // The process id keeps runs going on at the same time out of each other's saves.
  const auto saves = std::filesystem::temp_directory_path() / ("kervalo_bench_autoplay_" + std::to_string(::getpid()));
  std::FILE* quiet = std::fopen("/dev/null", "w");
  double game_seconds = 0.0, wall_seconds = 0.0;
  bool skipped = false;
  for (auto _ : state) {
    // Progress left by an earlier iteration would change what the bot meets, so each one starts
    // from an empty folder.
    std::filesystem::remove_all(saves);
    engine::set_global_random(std::make_unique<engine::seeded_rng>(7));
    engine::world w;
    w.assets().set_data_dir(KERVALO_BENCH_DATA_DIR);
    w.assets().set_persistent_data_path(saves);
    content::register_scenes(w);
    // Leaving the loop instead of returning lets the file handle and the save folder be cleaned up
    // before the skip is reported.
    if (!w.has_scene("rouge1")) {
      skipped = true;
      break;
    }
    w.build_scene(content::zhujiemian_scene);
    autoplay::bot bot(w, {4, 3600.0}, quiet);
    const auto t0 = std::chrono::steady_clock::now();
    // Bounded by real time, four times the bot's 3600 s limit, because game time can stand still
    // behind a modal screen.
    while (bot.result() == autoplay::outcome::playing && w.realtime_precise() < 4 * 3600.0) {
      bot.act();
      w.step(1.0f / 60.0f);
    }
    wall_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The world is new in each iteration, so its clock is that iteration's game time alone.
    game_seconds += w.time_precise();
    if (bot.result() != autoplay::outcome::won) state.SkipWithError("the bot did not win chapter 1");
  }
  if (quiet) std::fclose(quiet);
  std::filesystem::remove_all(saves);
  if (skipped) {
    state.SkipWithError("no level scenes registered yet");
    return;
  }
  state.counters["game_s_per_wall_s"] = wall_seconds > 0.0 ? game_seconds / wall_seconds : 0.0;
  state.counters["game_s"] = benchmark::Counter(game_seconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AutoplayChapter1)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
