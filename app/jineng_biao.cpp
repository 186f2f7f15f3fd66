// Designer tool: turns the readable skill source into the tab-separated skill
// table the game reads.
//
//   jineng_biao <source.txt> <table.tsv>
//
// Source lines are "id<TAB>name<TAB>column=value column=value ...", listing only
// non-zero columns by their names (units/jineng_lie.hpp); '#' starts a comment.
// Every row of the table has the id and name texts, then columns 2-199 as
// numbers; ids the source skips become empty lines so row numbers stay ids.
// Any mistake stops the tool with a message and exit code 1, failing the build.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/shuzhi.hpp"
#include "units/jineng_lie.hpp"

namespace {

constexpr int max_id = 99999;

struct source_row {
  std::string name;
  std::vector<float> columns = std::vector<float>(jineng_lie::count, 0.0f);
};

struct source_error {
  std::string message;
};

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

std::vector<std::string> split_tabs(const std::string& line, std::size_t max_pieces) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (pieces.size() + 1 < max_pieces) {
    const auto tab = line.find('\t', start);
    if (tab == std::string::npos) break;
    pieces.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  pieces.push_back(line.substr(start));
  return pieces;
}

bool is_whole_number_column(int column) {
  for (int c : jineng_lie::whole_number_columns)
    if (c == column) return true;
  return false;
}

void read_assignment(const std::string& pair, source_row& row, std::vector<bool>& seen) {
  const auto eq = pair.find('=');
  if (eq == std::string::npos) throw source_error{"expected column=value, found '" + pair + "'"};
  const std::string name = pair.substr(0, eq);
  const std::string text = pair.substr(eq + 1);
  const int column = jineng_lie::by_name(name);
  if (column < 0) throw source_error{"unknown column name '" + name + "'"};
  if (seen[static_cast<std::size_t>(column)]) throw source_error{"column '" + name + "' given twice"};
  seen[static_cast<std::size_t>(column)] = true;
  float value = 0.0f;
  if (!try_parse_float(text, value) || !std::isfinite(value))
    throw source_error{"column '" + name + "': '" + text + "' is not a number"};
  // Read back with an integer parse in the game, so it must stay a plain integer.
  if (is_whole_number_column(column) && (value != std::trunc(value) || std::fabs(value) > 16777216.0f))
    throw source_error{"column '" + name + "' holds whole numbers, not '" + text + "'"};
  row.columns[static_cast<std::size_t>(column)] = value;
}

// One source line into `rows`; blank and comment-only lines add nothing.
void read_line(std::string line, std::map<int, source_row>& rows) {
  if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (trim(line).empty()) return;
  const auto pieces = split_tabs(line, 3);
  int id = 0;
  const std::string id_text = trim(pieces[0]);
  if (!try_parse_int(id_text, id) || id < 0 || id > max_id)
    throw source_error{"row id '" + id_text + "' is not a whole number from 0 to " + std::to_string(max_id)};
  if (rows.count(id)) throw source_error{"row " + std::to_string(id) + " is given twice"};
  source_row row;
  if (pieces.size() > 1) row.name = trim(pieces[1]);
  if (row.name.find('"') != std::string::npos) throw source_error{"a name cannot hold '\"'"};
  std::vector<bool> seen(jineng_lie::count, false);
  if (pieces.size() > 2) {
    std::istringstream pairs(pieces[2]);
    for (std::string pair; pairs >> pair;) read_assignment(pair, row, seen);
  }
  rows.emplace(id, std::move(row));
}

std::string table_text(const std::map<int, source_row>& rows) {
  std::string out;
  int next = 0;
  for (const auto& [id, row] : rows) {
    for (; next < id; ++next) out += '\n';
    out += std::to_string(id) + '\t' + row.name;
    for (int c = jineng_lie::first_number; c < jineng_lie::count; ++c)
      out += '\t' + float_text(row.columns[static_cast<std::size_t>(c)]);
    out += '\n';
    next = id + 1;
  }
  return out;
}

// Through a temporary file, so a failed run never leaves half a table behind.
bool write_table(const std::filesystem::path& path, const std::string& text) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  const std::filesystem::path temp = path.string() + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file.flush()) return false;
  }
  std::filesystem::rename(temp, path, ec);
  return !ec;
}

}  // namespace

constexpr const char* usage =
    "usage: jineng_biao <source.txt> <table.tsv>\n"
    "Turns the readable skill source into the tab-separated skill table the game reads. Source lines are\n"
    "\"id<TAB>name<TAB>column=value ...\", naming only the non-zero columns (src/units/jineng_lie.hpp);\n"
    "'#' starts a comment. The build runs it on data/source/jineng.txt.\n"
    "Example: jineng_biao data/source/jineng.txt /tmp/05_jineng.tsv\n"
    "Exit codes: 0 written, 1 a mistake in the source (file:line: what) or the table cannot be written,\n"
    "2 a mistake on the command line.\n";

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << usage;
    return 0;
  }
  if (argc != 3) {
    std::cerr << usage;
    return 2;
  }
  const std::string source = argv[1];
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::cerr << source << ": cannot be read\n";
    return 1;
  }
  std::map<int, source_row> rows;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    try {
      read_line(line, rows);
    } catch (const source_error& e) {
      std::cerr << source << ":" << number << ": " << e.message << "\n";
      return 1;
    }
  }
  if (!write_table(argv[2], table_text(rows))) {
    std::cerr << argv[2] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
