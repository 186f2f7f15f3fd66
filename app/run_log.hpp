// How the runner prints the game's log: a warning or error printed once and
// counted after that, one line per navigation scan, and the saves noted for
// the bot's own save line instead of one line per file.
#pragma once
#include <string>
#include <vector>

namespace run_log {

struct settings {
  bool fold_saves = false;  // the bot reports saves, so "saved <key>" lines are kept back
  bool quiet = false;       // info lines are dropped (a world run only to prepare saves)
};

// Installs the runner's sink in place of the plain one.
void install(settings s);
void set_quiet(bool quiet);
// After this, failed writes of the save folder are not printed again: the
// player was told once that nothing will be saved.
void mute_save_failures();

// The save keys written, and those that failed, since the last call, in order.
std::vector<std::string> take_saves_written();
std::vector<std::string> take_saves_failed();

// One line per warning or error that repeated, with how often it came.
void print_repeats();

}  // namespace run_log
