// What the runner checks before it starts a game: a data folder the game can
// read and play, and a save folder it can write. Each check returns an empty
// text when all is well, else one sentence naming the path and the reason.
#pragma once
#include <filesystem>
#include <string>

namespace run_checks {

// Every table the start-up reads is a readable regular file.
std::string data_folder_problem(const std::filesystem::path& dir);

// The tables hold every row the shipped templates are built from: the hero,
// monster and boss rows of the unit table, and the skill rows those rows name.
// A table whose last line has no line break is warned about (it may be cut).
std::string unplayable_data(const std::filesystem::path& dir);

// The name the unit table gives a row (its cell 0), or "".
std::string unit_row_name(const std::filesystem::path& dir, int row);

// Saves can be written under `persistent` (the folder is made if missing).
std::string save_folder_problem(const std::filesystem::path& persistent);

}  // namespace run_checks
