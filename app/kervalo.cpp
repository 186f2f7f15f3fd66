// Headless runner: builds the first scene and steps the game at 1/60 s.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "autoplay.hpp"
#include "core/unit_rows.hpp"
#include "progress_saves.hpp"
#include "content/content.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/web.hpp"
#include "engine/world.hpp"

namespace {

// Every table the start-up reads must be a readable file; returns the first problem.
std::string check_data_folder(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return "data folder " + dir.string() + " does not exist";
  for (int slot : content::slots_read_at_start) {
    const std::string name = content::table_files[static_cast<std::size_t>(slot)];
    std::filesystem::path p = dir / name;
    // the game reads only regular files; opening a pipe here would wait forever
    bool readable = std::filesystem::is_regular_file(p, ec);
    if (readable) readable = static_cast<bool>(std::ifstream(p));
    if (!readable) return "data folder " + dir.string() + " has no readable table " + name;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"kervalo: plays the game headless"};
  unsigned seed = 1;
  std::string data_dir = KERVALO_DEFAULT_DATA_DIR;
  std::string save_dir;
  double max_seconds = 10.0;
  bool autoplay = false;
  bool network = false;
  int levels = 1;
  int hero = 0;
  int start_level = 0;
  app.add_flag("--autoplay", autoplay, "a bot plays from the main menu through the levels");
  app.add_option("--levels", levels, "levels the bot plays (with --autoplay)")->check(CLI::Range(1, 16));
  auto* hero_opt = app.add_option("--hero", hero, "hero row the bot chooses on the hero page (with --autoplay)")
                       ->check(CLI::Range(unit_rows::hero_first, unit_rows::hero_last));
  auto* start_opt =
      app.add_option("--start-level", start_level, "level the bot starts from the level list (with --autoplay)")
          ->check(CLI::Range(1, 16));
  app.add_option("--seed", seed, "seed of the global random generator");
  app.add_option("--data", data_dir, "folder holding the design tables");
  app.add_option("--save-dir", save_dir, "persistent data folder (saves)");
  app.add_flag("--network", network, "fetch the network date over the web (offline by default)");
  auto* max_opt =
      app.add_option("--max-seconds", max_seconds, "game seconds to run")->check(CLI::NonNegativeNumber);
  CLI11_PARSE(app, argc, argv);
  // the bot stops when its levels are won; its time limit only catches a stuck run
  if (autoplay && max_opt->count() == 0) max_seconds = 900.0 * levels;

  if (std::string problem = check_data_folder(data_dir); !problem.empty()) {
    std::fprintf(stderr, "error: %s\n", problem.c_str());
    return 2;
  }

  if (hero_opt->count() + start_opt->count() > 0) {
    if (!autoplay || save_dir.empty()) {
      std::fprintf(stderr, "error: --hero and --start-level need --autoplay and --save-dir\n");
      return 2;
    }
    // the save folder gets the progress a player would have by then
    const autoplay::progress p{hero > 0 ? hero : 9, start_level > 0 ? start_level : 1};
    if (std::string problem = autoplay::prepare_progress(save_dir, data_dir, p); !problem.empty()) {
      std::fprintf(stderr, "error: %s\n", problem.c_str());
      return 2;
    }
  }

  engine::set_global_random(std::make_unique<engine::seeded_rng>(seed));
  engine::world w;
  w.assets().set_data_dir(data_dir);
  if (!save_dir.empty()) w.assets().set_persistent_data_path(save_dir);
  if (network) w.add_system<engine::curl_web_client>();
  content::register_scenes(w);
  w.build_scene(content::zhujiemian_scene);

  constexpr float dt = 1.0f / 60.0f;
  // a game paused by a modal screen stops game time; real time bounds the run too
  const double real_cap = max_seconds * 4.0 + 60.0;
  if (autoplay) {
    autoplay::bot bot(w, {levels, max_seconds, hero, start_level}, stdout);
    while (bot.result() == autoplay::outcome::playing && !w.quit_requested() && w.realtime_precise() < real_cap) {
      bot.act();
      w.step(dt);
    }
    // let the last press land: the next level's load and its save
    for (int i = 0; i < 3; ++i) w.step(dt);
    bot.summary();
    switch (bot.result()) {
      case autoplay::outcome::won:
        return 0;
      case autoplay::outcome::no_level:
        return 3;
      default:
        return 1;
    }
  }
  while (w.time_precise() < max_seconds - 1e-9 && !w.quit_requested()) {
    if (w.realtime_precise() >= real_cap) {
      engine::log_info("stopped after " + std::to_string(static_cast<int>(real_cap)) + " s of real time");
      break;
    }
    w.step(dt);
  }
  engine::log_info("ran " + std::to_string(w.frame_count()) + " frames");
  return 0;
}
