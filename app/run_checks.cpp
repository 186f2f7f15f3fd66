/*
 * Tests the data and save folders before a game starts, so that a bad one ends in a single
 * sentence instead of a failure in mid-game. The data side works in two passes: first that each
 * start-up table can be opened, then that the unit rows are complete and the skill rows they point
 * to exist. Each check stops at the first problem it meets. The save side creates the folder and a
 * short-lived file in it, so it changes the disk.
 */
#include "run_checks.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>

#include "content/content.hpp"
#include "core/biao.hpp"
#include "core/jingtougenzong.hpp"
#include "core/unit_rows.hpp"
#include "engine/assets.hpp"
#include "engine/log.hpp"
#include "units/jineng_lie.hpp"

namespace run_checks {

namespace {

// Positions in content::table_files. unplayable_data fills its two tables only when these slots
// are among content::slots_read_at_start; otherwise each unit row would count as missing.
constexpr int unit_slot = 0;
constexpr int skill_slot = 5;
// Columns count from 0, hence the + 1.
constexpr std::size_t unit_cells = unit_rows::last_column + 1;
// Unit columns that name skill rows: casts and innate buffs (lists), the beam's
// and the shot's attack and hit buff, then each combo step's attack and hit buff.
constexpr int unit_skill_list_columns[] = {23, 42};
constexpr int unit_skill_columns[] = {44, 46, 51, 52, 58, 59, 61, 62, 64, 65, 67, 68, 70, 71};

std::string table_name(int slot) { return content::table_files[static_cast<std::size_t>(slot)]; }

// Reads one table as the game does; warns when its last line has no line
// break, as every table the build writes ends with one.
bool read_table(const std::filesystem::path& dir, int slot, text_table& t) {
  const std::string name = table_name(slot);
  auto text = engine::read_file(dir / name);
  if (!text) return false;
  t.name = name;
  ::Gettext(*text, t);
  // Only a warning, since a table without the final line break can still be whole. The row number
  // counts from 0: with 65 rows read, the last is row 64.
  if (!text->empty() && text->back() != '\n' && !t.rows.empty())
    engine::log_warn("table " + name + " ends without a line break: its last row, " +
                     std::to_string(t.rows.size() - 1) + " (" + std::to_string(t.rows.back().size()) +
                     " cells), may be cut short");
  return true;
}

// Row 0 and negative numbers count as blank, and so does a row whose cells are all empty. The sign
// is tested before the cast, which would turn -1 into a huge index.
bool blank_row(const text_table& t, int row) {
  if (row <= 0 || !t.has_row(static_cast<std::size_t>(row))) return true;
  for (const std::string& c : t.rows[static_cast<std::size_t>(row)])
    if (!c.empty()) return false;
  return true;
}

// Used only to word the error text. A row outside the hero and boss ranges is called a monster.
const char* unit_kind(int row) {
  if (row >= unit_rows::hero_first && row <= unit_rows::hero_last) return "hero";
  if (row >= unit_rows::boss_first && row <= unit_rows::boss_last) return "boss";
  return "monster";
}

}  // namespace

std::string data_folder_problem(const std::filesystem::path& dir) {
  // The error_code overloads don't throw on a file system error; a path that can't be examined is
  // reported as a problem instead.
  std::error_code ec;
  if (!std::filesystem::exists(dir, ec)) return "data folder " + dir.string() + " does not exist";
  if (!std::filesystem::is_directory(dir, ec)) return "data folder " + dir.string() + " is not a folder";
  for (int slot : content::slots_read_at_start) {
    const std::string name = table_name(slot);
    std::filesystem::path p = dir / name;
    // the game reads only regular files; opening a pipe here would wait forever
    bool readable = std::filesystem::is_regular_file(p, ec);
    // A regular file may still refuse to be read, and only opening it shows that.
    if (readable) readable = static_cast<bool>(std::ifstream(p));
    if (!readable) {
      // the source folder lacks the tables the build generates
      const bool sources = slot == skill_slot && std::filesystem::exists(dir / "source" / "jineng.txt", ec);
      return "data folder " + dir.string() + " has no readable table " + name +
             (sources ? " (the build makes it from source/jineng.txt: use the build's copy, the default)" : "");
    }
  }
  return {};
}

std::string unplayable_data(const std::filesystem::path& dir) {
  text_table units, skills;
  for (int slot : content::slots_read_at_start) {
    text_table t;
    // Units and skills are kept for the checks below. Other tables go into a throwaway, read just
    // to prove they load and to raise the line break warning.
    text_table& into = slot == unit_slot ? units : slot == skill_slot ? skills : t;
    if (!read_table(dir, slot, into)) return "data folder " + dir.string() + " has no readable table " + table_name(slot);
  }
  // A set, so a skill shared by many units is looked up once and the lowest missing id is the one
  // reported.
  std::set<int> needed_skills;
  // Checks one unit row and collects the skills it names. A row with "12#30" in column 23 and 7 in
  // column 44 adds 7, 12 and 30. A 0 in a single-skill column means no skill.
  auto unit_row = [&](int row) -> std::string {
    const std::size_t cells = units.row_size(static_cast<std::size_t>(row));
    const std::string which = "table " + units.name + ": row " + std::to_string(row) + " (a " + unit_kind(row) + ")";
    if (blank_row(units, row)) return which + " is missing";
    if (cells < unit_cells)
      return which + " has " + std::to_string(cells) + " of the " + std::to_string(unit_cells) + " cells a unit needs";
    const auto r = static_cast<std::size_t>(row);
    for (int c : unit_skill_list_columns)
      for (int id : gezi_split_quling(units.cell(r, static_cast<std::size_t>(c)), "#")) needed_skills.insert(id);
    for (int c : unit_skill_columns)
      if (int id = units.cell_int(r, static_cast<std::size_t>(c)); id != 0) needed_skills.insert(id);
    return {};
  };
  for (int row = unit_rows::hero_first; row <= unit_rows::hero_last; ++row)
    if (std::string p = unit_row(row); !p.empty()) return p;
  // Runs straight through from the first monster to the last boss, so a blank row anywhere in
  // between is an error too.
  for (int row = unit_rows::monster_first; row <= unit_rows::boss_last; ++row)
    if (std::string p = unit_row(row); !p.empty()) return p;
  // Comes last because the set is complete only after each unit row has passed.
  for (int id : needed_skills)
    if (blank_row(skills, id))
      return "table " + skills.name + ": row " + std::to_string(id) + ", which the unit table names, is missing";
  return {};
}

// Reads the table again on its own and without the line break warning. A row of 0 or less, an
// unreadable file or a missing cell gives an empty name.
std::string unit_row_name(const std::filesystem::path& dir, int row) {
  text_table units;
  auto text = engine::read_file(dir / table_name(unit_slot));
  if (!text || row <= 0) return {};
  ::Gettext(*text, units);
  const auto r = static_cast<std::size_t>(row);
  return units.has_cell(r, 0) ? units.rows[r][0] : std::string{};
}

std::string save_folder_problem(const std::filesystem::path& persistent) {
  const std::filesystem::path folder = persistent / jingtougenzong::save_folder;
  std::error_code ec;
  if (std::filesystem::exists(persistent, ec) && !std::filesystem::is_directory(persistent, ec))
    return "save folder " + persistent.string() + " is not a folder";
  // Makes the missing parent folders as well, and leaves them in place.
  std::filesystem::create_directories(folder, ec);
  if (ec) return "save folder " + folder.string() + " cannot be made: " + ec.message();
  if (!std::filesystem::is_directory(folder, ec)) return "save folder " + folder.string() + " is not a folder";
  // the game writes a temp file beside each save and renames it over
  const std::filesystem::path probe = folder / (".write-check-" + std::to_string(::getpid()));
  // Creating a real file also catches a read-only disk, which permission bits alone would not
  // show. The process id in the name keeps two copies started together apart, and O_EXCL refuses
  // to open a file that already exists.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return "save folder " + folder.string() + " is not writable: " + std::strerror(errno);
  ::close(fd);
  ::unlink(probe.c_str());
  return {};
}

}  // namespace run_checks
