// Headless runner: builds the first scene and steps the game at 1/60 s.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "autoplay.hpp"
#include "command_line.hpp"
#include "core/jingtougenzong.hpp"
#include "core/unit_rows.hpp"
#include "progress_saves.hpp"
#include "run_checks.hpp"
#include "run_log.hpp"
#include "content/content.hpp"
#include "engine/assets.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/web.hpp"
#include "engine/world.hpp"

namespace {

// One bound serves --levels, --start-level and the wrap in level_span. Since both options stop at
// 16, a run reaches at most 16 + 16 - 1 = 31, so play passes the last level once at most.
constexpr int last_level = 16;
constexpr double seconds_per_level = 900.0;
// Upper limit for --max-seconds. It also keeps the real-time cap in main, at most 4000060, small
// enough for the cast to int in the log lines.
constexpr double most_seconds = 1e6;

// Printed as the footer of the help text. The codes repeat what main returns, so a change to one
// needs the same change in the other.
const char* const exit_codes =
    "Exit codes:\n"
    "  0  the run finished (with --autoplay: every level asked for was won)\n"
    "  1  with --autoplay: a defeat with no revive left, or the bot gave up (--max-seconds ran out)\n"
    "  2  a mistake on the command line, a data folder the game cannot read or play, or (with\n"
    "     --autoplay, --hero or --start-level) a save folder it cannot write\n"
    "  3  with --autoplay: the level to play has no scene\n"
    "\n"
    "Saves go to kervalo_/ in the save folder: --save-dir, else $XDG_DATA_HOME/kervalo, else\n"
    "$HOME/.local/share/kervalo. That folder is kept between runs and shared by every copy of the\n"
    "game, so a run there continues the last one; give --save-dir a fresh folder for a repeatable run.\n";

// Words the levels a run will play for the opening line. First 3 with count 1 gives "level 3" and
// first 3 with count 4 gives "levels 3-6". First 15 with count 4 ends at 18, past the last level,
// so it gives "levels 15-16, then 1-2".
std::string level_span(int first, int count) {
  const int last = first + count - 1;
  if (last <= last_level) return count == 1 ? "level " + std::to_string(first)
                                            : "levels " + std::to_string(first) + "-" + std::to_string(last);
  // after the last level play goes back to level 1
  return "levels " + std::to_string(first) + "-" + std::to_string(last_level) + ", then 1-" +
         std::to_string(last - last_level) + " (after level 16 play returns to level 1)";
}

// %g drops trailing zeros, so 10.0 prints as "10" where std::to_string would give "10.000000".
std::string seconds_text(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

// Hero 0 means --hero was not given, so the saved choice stands. Otherwise the name is looked up
// in the unit table, and a row without a name shows its number alone.
std::string hero_text(const std::filesystem::path& data_dir, int hero) {
  if (hero == 0) return "the hero the saves hold (9 in a new game)";
  std::string name = run_checks::unit_row_name(data_dir, hero);
  return "hero " + std::to_string(hero) + (name.empty() ? "" : " (" + name + ")");
}

}  // namespace

// Parses the options, checks the data and save folders, writes prepared progress if asked, then
// builds the menu scene and steps it. With --autoplay the bot's outcome picks the exit code.
// Without it the run lasts until the time limit or a quit and returns 0.
int main(int argc, char** argv) {
  CLI::App app{"kervalo: plays the game headless, at the main menu or (--autoplay) with a bot pressing the controls"};
  app.name("kervalo");
  app.footer(exit_codes);
  unsigned seed = 1;
  std::string data_dir = KERVALO_DEFAULT_DATA_DIR;
  std::string save_dir;
  double max_seconds = 10.0;
  bool autoplay = false;
  bool network = false;
  int levels = 1;
  // 0 stands for "not given" in hero and start_level. The option checks refuse 0, so a typed value
  // can't be mistaken for it.
  int hero = 0;
  int start_level = 0;
  // The option pointers are kept because later options name them in needs(), and because count()
  // tells a typed value from a default.
  auto* autoplay_opt = app.add_flag("--autoplay", autoplay, "a bot plays from the main menu through the levels");
  app.add_option("--levels", levels, "levels the bot plays (default 1)")
      ->check(command_line::whole_number(1, last_level, "a number of levels"))
      ->needs(autoplay_opt);
  auto* save_opt = app.add_option("--save-dir", save_dir,
                                  "save folder (default $XDG_DATA_HOME/kervalo, else $HOME/.local/share/kervalo)");
  auto* hero_opt =
      app.add_option("--hero", hero,
                     "hero row the bot chooses on the hero page (default: the saved choice, 9 in a new game); "
                     "writes the hero's unlock into --save-dir first")
          ->check(command_line::whole_number(unit_rows::hero_first, unit_rows::hero_last, "a hero row"))
          ->needs(autoplay_opt)
          ->needs(save_opt);
  auto* start_opt =
      app.add_option("--start-level", start_level,
                     "level the bot starts from the level list or continue (default: a new game at level 1); "
                     "writes the progress up to it into --save-dir first")
          ->check(command_line::whole_number(1, last_level, "a level"))
          ->needs(autoplay_opt)
          ->needs(save_opt);
  app.add_option("--seed", seed, "seed of the global random generator (default 1)")
      ->check(command_line::whole_number(0, 4294967295LL, "a seed"));
  app.add_option("--data", data_dir, "folder holding the design tables (default: the build's copy, " +
                                         std::string(KERVALO_DEFAULT_DATA_DIR) + ")");
  app.add_flag("--network", network, "fetch the network date over the web (default: offline)");
  auto* max_opt = app.add_option("--max-seconds", max_seconds,
                                 "game seconds to run (default 10; with --autoplay 900 per level, after which "
                                 "the bot gives up)")
                      ->check(command_line::number(0.0, most_seconds, "a number of seconds"));
  // A code of 0 or more means the run ends here with that code; a negative one means carry on.
  if (int code = command_line::parse(app, argc, argv); code >= 0) return code;
  // the bot stops when its levels are won; its time limit only catches a stuck run
  if (autoplay && max_opt->count() == 0) max_seconds = seconds_per_level * levels;

  // Installed before the checks, since reading the tables can already log warnings. Saves are
  // folded only when a bot is there to report them.
  run_log::install({autoplay, false});
  // Prints the repeat counts on every return from here on. It is declared before the world and so
  // destroyed after it, which lets the counts include lines logged while the world is torn down.
  struct repeats_at_exit {
    ~repeats_at_exit() { run_log::print_repeats(); }
  } repeats;

  // The order matters: this check finds missing or unreadable tables, and the next one reads their
  // contents.
  if (std::string problem = run_checks::data_folder_problem(data_dir); !problem.empty()) {
    std::fprintf(stderr, "error: %s\n", problem.c_str());
    return command_line::usage_error;
  }
  if (std::string problem = run_checks::unplayable_data(data_dir); !problem.empty()) {
    std::fprintf(stderr, "error: the game cannot be played from this data: %s\n", problem.c_str());
    return command_line::usage_error;
  }

  // the folder a player's game would save to when none is given
  const engine::assets defaults;
  const std::filesystem::path persistent =
      save_dir.empty() ? defaults.persistent_data_path() : std::filesystem::path(save_dir);
  const int first_level = start_level > 0 ? start_level : 1;
  std::string opening = "kervalo: seed " + std::to_string(seed);
  if (autoplay)
    opening += ", " + hero_text(data_dir, hero) + ", " + (start_opt->count() ? "" : std::string("a new game, ")) +
               "plays " + level_span(first_level, levels);
  else
    opening += ", at the main menu for " + seconds_text(max_seconds) + " game seconds";
  opening += ", data " + data_dir + ", saves " + (persistent / jingtougenzong::save_folder).string();
  std::printf("%s\n", opening.c_str());
  // Flushed so that the opening line comes out ahead of anything written to stderr, even when
  // stdout is a pipe.
  std::fflush(stdout);

  // A bot run can't go on without its saves and stops here. A menu run only warns once, then
  // silences the later write failures.
  if (std::string problem = run_checks::save_folder_problem(persistent); !problem.empty()) {
    if (autoplay) {
      std::fprintf(stderr, "error: %s (choose another with --save-dir)\n", problem.c_str());
      return command_line::usage_error;
    }
    std::fprintf(stderr, "warning: %s: nothing will be saved this run\n", problem.c_str());
    run_log::mute_save_failures();
  }

  // Runs for either option, and the one not given gets a default: --start-level 5 alone unlocks
  // the first hero row, and --hero 12 alone prepares level 1.
  if (hero_opt->count() + start_opt->count() > 0) {
    // the save folder gets the progress a player would have by then; the
    // start-up that writes it is the game's own, so only its problems show
    const autoplay::progress p{hero > 0 ? hero : unit_rows::hero_first, first_level};
    run_log::set_quiet(true);
    std::string problem = autoplay::prepare_progress(save_dir, data_dir, p);
    run_log::set_quiet(false);
    // Both lists are emptied here, or the bot's first save report would include the files of this
    // preparation. The failures are taken even when a problem is already known, but that earlier
    // problem is the one shown.
    run_log::take_saves_written();
    if (!run_log::take_saves_failed().empty() && problem.empty()) problem = "the progress could not be saved";
    if (!problem.empty()) {
      std::fprintf(stderr, "error: %s\n", problem.c_str());
      return command_line::usage_error;
    }
    std::printf("progress written: hero %d unlocked, resume level %d, run records 0-%d\n", p.hero, p.start_level,
                p.start_level - 1);
  }

  const auto began = std::chrono::steady_clock::now();
  // Seeded after the preparation, so that random draws made there can't shift the sequence of the
  // run itself.
  engine::set_global_random(std::make_unique<engine::seeded_rng>(seed));
  engine::world w;
  // Both folders must be set before the scene is built, because the manager reads tables and saves
  // as it starts.
  w.assets().set_data_dir(data_dir);
  w.assets().set_persistent_data_path(persistent);
  if (network) w.add_system<engine::curl_web_client>();
  content::register_scenes(w);
  w.build_scene(content::zhujiemian_scene);

  constexpr float dt = 1.0f / 60.0f;
  // a game paused by a modal screen stops game time; real time bounds the run too
  const double real_cap = max_seconds * 4.0 + 60.0;
  if (autoplay) {
    // The bot gets hero and start_level as typed, zeros included, not the defaults filled in for
    // the preparation.
    autoplay::bot bot(w, {levels, max_seconds, hero, start_level}, stdout);
    for (;;) {
      bot.act();
      // Tested between the bot's action and the step, so the world isn't stepped again once the
      // run is decided.
      if (bot.result() != autoplay::outcome::playing || w.quit_requested() || w.realtime_precise() >= real_cap) break;
      w.step(dt);
    }
    // Still playing here means that the loop was ended from outside the bot, by a quit or by the
    // real-time cap.
    if (bot.result() == autoplay::outcome::playing)
      engine::log_info(w.quit_requested() ? "stopped: the game quit"
                                          : "stopped after " + std::to_string(static_cast<int>(real_cap)) +
                                                " s of real time with game time held (a screen paused it)");
    // the summary before the last press lands (the next level's load), then
    // the frames that carry out that press and its save
    bot.summary();
    std::printf("%llu frames in %.1f s\n", static_cast<unsigned long long>(w.frame_count()),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    std::fflush(stdout);
    // These four frames come after the count printed above and are not part of it.
    for (int i = 0; i < 4; ++i) w.step(dt);
    switch (bot.result()) {
      case autoplay::outcome::won:
        return 0;
      case autoplay::outcome::no_level:
        return 3;
      // Takes in a defeat, a bot that gave up, and a run cut short by a quit or the cap.
      default:
        return 1;
    }
  }
  // The margin counts a clock within 1e-9 of the limit as having reached it, so rounding can't add
  // a frame. With --max-seconds 0 no step is taken.
  while (w.time_precise() < max_seconds - 1e-9 && !w.quit_requested()) {
    if (w.realtime_precise() >= real_cap) {
      engine::log_info("stopped after " + std::to_string(static_cast<int>(real_cap)) + " s of real time");
      break;
    }
    w.step(dt);
  }
  engine::log_info("ran " + std::to_string(w.frame_count()) + " frames");
  // Also reached after a quit or the real-time cap: without the bot there is nothing to win or
  // lose.
  return 0;
}
