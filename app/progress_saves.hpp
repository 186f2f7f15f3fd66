// Prepares a save folder holding the progress a player would have before
// starting a given level with a given hero: the hero unlocked, the level
// reachable, and a run record for every level before it. Written through the
// game's own manager and save store, so the files are exactly the game's.
#pragma once
#include <filesystem>
#include <string>

namespace autoplay {

struct progress {
  int hero = 9;         // unit-table row 9-16, unlocked in the settings
  int start_level = 1;  // 1-16: the resume level, with run records for the levels before
};

// Returns an empty string on success, else what went wrong.
std::string prepare_progress(const std::filesystem::path& save_dir, const std::filesystem::path& data_dir,
                             const progress& p);

}  // namespace autoplay
