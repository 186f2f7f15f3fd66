// The skill-table tool, and the skill table the build ships.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/biao.hpp"
#include "core/shuzhi.hpp"
#include "engine/assets.hpp"
#include "units/buff_shuju.hpp"
#include "units/jineng_lie.hpp"

namespace {

namespace lie = jineng_lie;

// Tests the skill table at both ends: the tool that turns a text source into a table, and the
// finished table in the data folder. SkillTool writes a source into a temporary folder, runs the
// tool through the shell and leaves the table to be read back with Gettext, or checked for absence
// after an error. The shipped table is loaded once per test by shipped_table() and checked row by
// row. Both parts depend on a row's index being its skill id, with unused ids held by a row of one
// empty cell.
struct run_result {
  int exit_code;
  std::string out;
};

// Both paths are put in single quotes, so spaces in them are harmless but a single quote would
// break the command.
run_result run_tool(const std::filesystem::path& source, const std::filesystem::path& table) {
  const std::string cmd =
      std::string(KERVALO_JINENG_BIAO) + " '" + source.string() + "' '" + table.string() + "' 2>&1";
  // The -1 stays if the pipe can't be opened or the command doesn't exit normally, so neither case
  // passes as success.
  run_result r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) r.out += buf.data();
  const int status = pclose(p);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The constructor makes only the top folder. The "tables" folder in table_path() has to come from
// the tool itself.
class SkillTool : public ::testing::Test {
protected:
  SkillTool() : dir_(std::filesystem::temp_directory_path() / ("kervalo_jineng_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~SkillTool() override { std::filesystem::remove_all(dir_); }

  run_result generate(const std::string& source_text) {
    // Binary mode writes the line ends exactly as the test gives them, and the temporary stream
    // closes before the tool starts.
    std::ofstream(dir_ / "jineng.txt", std::ios::binary) << source_text;
    return run_tool(dir_ / "jineng.txt", table_path());
  }
  std::filesystem::path table_path() const { return dir_ / "tables" / "05_jineng.tsv"; }

private:
  std::filesystem::path dir_;
};

TEST_F(SkillTool, writes_every_column_with_rows_numbered_by_id) {
  const auto r = generate(
      "# a comment line\n"
      "\n"
      "3\tlong arrow\tspeed=12  damage=0.1\trebound_code=2   # trailing comment\n"
      "0\tnone\n");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  const auto text = engine::read_file(table_path());
  ASSERT_TRUE(text);
  text_table t;
  Gettext(*text, t);
  ASSERT_EQ(t.size(), 5u) << "rows 0-3 and the empty row after the last line feed";
  // Ids 1 and 2 are not in the source, yet they take up a row each so that row 3 is skill 3. The
  // source also lists 3 before 0, so the tool has to order the rows.
  EXPECT_EQ(t.rows[1], std::vector<std::string>{""});
  EXPECT_EQ(t.rows[2], std::vector<std::string>{""});
  ASSERT_EQ(t.row_size(3), 200u);
  EXPECT_EQ(t.cell(3, 0), "3");
  EXPECT_EQ(t.cell(3, 1), "long arrow");
  EXPECT_EQ(t.cell(3, lie::speed), "12");
  EXPECT_EQ(t.cell(3, lie::damage), "0.1");
  EXPECT_EQ(t.cell(3, lie::rebound_code), "2");
  // A column the source doesn't name is written as "0", not left empty.
  EXPECT_EQ(t.cell(3, 199), "0");
  ASSERT_EQ(t.row_size(0), 200u);
  EXPECT_EQ(t.cell(0, 1), "none");
}

TEST_F(SkillTool, rejects_mistakes_with_the_line_and_writes_nothing) {
  struct bad {
    const char* source;
    const char* message;
  };
  const bad cases[] = {
      {"1\tx\tsped=3\n", ":1: unknown column name 'sped'"},
      {"\n1\tx\tspeed=1.2.3\n", ":2: column 'speed': '1.2.3' is not a number"},
      {"1\tx\tspeed=\n", "is not a number"},
      {"1\tx\tspeed=nan\n", "is not a number"},
      {"1\tx\tspeed\n", "expected column=value"},
      {"1\tx\trebound_code=1.5\n", "column 'rebound_code' holds whole numbers"},
      {"1\tx\tcast_count=2.5\n", "column 'cast_count' holds whole numbers"},
      {"1\tx\tspeed=1 speed=2\n", "given twice"},
      {"1\tx\n1\ty\n", ":2: row 1 is given twice"},
      {"one\tx\n", "row id 'one'"},
      {"-1\tx\n", "row id '-1'"},
      {"1\ta \"b\"\n", "cannot hold"},
  };
  for (const bad& b : cases) {
    SCOPED_TRACE(b.source);
    const auto r = generate(b.source);
    EXPECT_NE(r.exit_code, 0);
    EXPECT_NE(r.out.find(b.message), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(table_path()));
  }
}

// ---- the table the build generates from data/source/jineng.txt

text_table shipped_table() {
  text_table t;
  t.name = "shipped skill table";
  const auto text = engine::read_file(std::filesystem::path(KERVALO_DATA_DIR) / "tables" / "05_jineng.tsv");
  // A missing file is reported but an empty table is still returned, so the caller's own checks
  // run and fail instead of a null result being dereferenced.
  EXPECT_TRUE(text) << "the build writes the skill table";
  if (text) Gettext(*text, t);
  return t;
}

// Both ends are included: range(61, 66) gives six ids. If last is below first the result is empty.
std::vector<int> range(int first, int last) {
  std::vector<int> ids;
  for (int i = first; i <= last; ++i) ids.push_back(i);
  return ids;
}

std::vector<int> reward_rows() {
  std::vector<int> ids;
  // Each pair is a first and last id, both included. The seven ranges give 348 ids, and 706 below
  // makes 349.
  for (auto [a, b] : {std::pair{170, 225}, {300, 367}, {400, 447}, {460, 507}, {521, 560}, {570, 617}, {631, 670}}) {
    auto part = range(a, b);
    ids.insert(ids.end(), part.begin(), part.end());
  }
  ids.push_back(706);
  return ids;
}

// The filler row of an unused id has just one cell, so more than one cell marks a real skill.
bool is_row(const text_table& t, int id) { return t.row_size(static_cast<std::size_t>(id)) > 1; }

TEST(ShippedSkillTable, every_row_the_game_names_exists) {
  const text_table t = shipped_table();
  // Some ids appear here and again in the ranges below, such as 119 and 121. They are simply
  // checked twice.
  std::vector<int> named = {6, 15, 98, 116, 119, 121, 123, 129, 132, 135, 283, 407, 408, 409, 418};
  for (auto part : {range(61, 66), range(118, 128), range(133, 134), range(137, 142), range(569, 616), reward_rows()})
    named.insert(named.end(), part.begin(), part.end());
  for (int id : named) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(is_row(t, id));
    // The id in the first cell must equal the row index; a row that slipped by one would be found
    // here.
    EXPECT_EQ(t.cell(static_cast<std::size_t>(id), 0), std::to_string(id));
  }
}

TEST(ShippedSkillTable, every_row_is_numeric_and_whole_where_read_as_whole) {
  const text_table t = shipped_table();
  int rows = 0;
  for (std::size_t r = 0; r < t.size(); ++r) {
    if (!is_row(t, static_cast<int>(r))) continue;
    ++rows;
    SCOPED_TRACE(r);
    // The loops below index the row directly, so a row of the wrong length has to stop the test
    // first.
    ASSERT_EQ(t.row_size(r), static_cast<std::size_t>(lie::count));
    for (std::size_t c = lie::first_number; c < lie::count; ++c) {
      float value = 0.0f;
      EXPECT_TRUE(try_parse_float(t.rows[r][c], value)) << "column " << c << ": " << t.rows[r][c];
    }
    for (int c : lie::whole_number_columns) {
      int value = 0;
      EXPECT_TRUE(try_parse_int(t.rows[r][static_cast<std::size_t>(c)], value)) << "column " << c;
    }
  }
  // Without this lower limit an empty table would pass, since the loop would find nothing to
  // check.
  EXPECT_GT(rows, 400);
}

TEST(ShippedSkillTable, rewards_hazards_and_casts_are_playable) {
  const text_table t = shipped_table();
  for (int id : reward_rows()) {
    SCOPED_TRACE(id);
    // reward_slot gives a negative number for a category that belongs to no slot.
    EXPECT_GE(reward_slot(t.cell_float(static_cast<std::size_t>(id), lie::reward_category)), 0)
        << "a picked reward must join a trigger slot";
  }
  // The level reads these periods at its start.
  for (int id : {120, 122, 124, 125, 126, 127, 132, 135, 137, 138, 140, 141, 142}) {
    SCOPED_TRACE(id);
    EXPECT_GT(t.cell_float(static_cast<std::size_t>(id), lie::period), 0.0f);
  }
  EXPECT_GT(t.cell_float(129, lie::cast_count), 0.0f) << "the combo-monster threshold";
  // A cast delivers the row of its template number and the row of its attack.
  for (std::size_t r = 0; r < t.size(); ++r) {
    if (!is_row(t, static_cast<int>(r))) continue;
    const int attack = t.cell_int(r, lie::cast_attack_row);
    // 0 in this column means that the row casts nothing, so its template and count are not looked
    // at.
    if (attack == 0) continue;
    SCOPED_TRACE(r);
    EXPECT_TRUE(is_row(t, attack)) << "attack row " << attack;
    EXPECT_TRUE(is_row(t, t.cell_int(r, lie::cast_template))) << "template row";
    // A row that does cast has to do so at least once; a count of 0 would make the attack row
    // pointless.
    EXPECT_GE(t.cell_int(r, lie::cast_count), 1);
  }
}

}  // namespace
