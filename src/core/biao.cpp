/*
 * Turns tab-separated text into rows of cell texts, and cell texts into numbers, lists or a vector
 * when a caller asks. Readers and splitters all cut text through split_view, whose pieces only
 * point into the text given, so each piece is copied or parsed while that text still exists. Table
 * lookups answer a bad place with a fallback and note it in the table's set of warned places,
 * which even a const read can change. Refilling a table empties that set with the rows, so new
 * data can warn afresh.
 */
#include "core/biao.hpp"

#include "core/shuzhi.hpp"
#include "engine/log.hpp"

namespace {

// cell and item return references, so their fallback must be an object that outlives the call.
const std::string empty_text;

// Pieces between separators, empty ones included; an empty separator never
// matches, so the whole text comes back as one piece.
std::vector<std::string_view> split_view(std::string_view text, std::string_view sep) {
  // The result holds at least one piece: "a##b" at "#" gives "a", "" and "b", and an empty text
  // gives a single empty piece.
  std::vector<std::string_view> pieces;
  if (sep.empty()) {
    pieces.push_back(text);
    return pieces;
  }
  std::size_t start = 0;
  for (std::size_t at = text.find(sep); at != std::string_view::npos; at = text.find(sep, start)) {
    pieces.push_back(text.substr(start, at - start));
    // Skips the whole separator, so matches never overlap: "aaa" at "aa" gives "" and "a".
    start = at + sep.size();
  }
  // A text ending in a separator gets a last empty piece here, so a table text ending in a newline
  // has one more row, holding one empty cell.
  pieces.push_back(text.substr(start));
  return pieces;
}

// `drop` is a set of single characters, not a phrase to search for.
std::string without(std::string_view text, std::string_view drop) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text)
    if (drop.find(ch) == std::string_view::npos) out.push_back(ch);
  return out;
}

std::string piece_place(const char* splitter, const std::string& str, std::size_t index) {
  return std::string(splitter) + "(\"" + log_excerpt(str) + "\") piece " + std::to_string(index);
}

std::string table_name(const std::string& name) { return name.empty() ? "(unnamed table)" : name; }

// Pieces read as integers at `sep`, zeros dropped when asked.
std::vector<int> split_ints(const char* splitter, const std::string& str, std::string_view sep, bool drop_zeros) {
  std::vector<int> out;
  auto pieces = split_view(str, sep);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // The index counts pieces before zeros are dropped, so a warning points at the place in the
    // source text. "3#0#5" gives 3, 0, 5, or 3, 5 with drop_zeros.
    int value = parse_int(pieces[i], piece_place(splitter, str, i));
    if (value != 0 || !drop_zeros) out.push_back(value);
  }
  return out;
}

}  // namespace

// ---- text_table ----

const std::string& text_table::cell(std::size_t row, std::size_t col) const {
  if (has_cell(row, col)) return rows[row][col];
  warn_missing(row, col);
  return empty_text;
}

int text_table::cell_int(std::size_t row, std::size_t col) const {
  if (!has_cell(row, col)) {
    warn_missing(row, col);
    return 0;
  }
  int value = 0;
  // Tries quietly first, since this may run often on the same bad cell. The parse_int call below
  // is made for its warning alone; its result is discarded.
  if (try_parse_int(rows[row][col], value)) return value;
  if (first_warning(row, col)) parse_int(rows[row][col], place(row, col));
  return 0;
}

float text_table::cell_float(std::size_t row, std::size_t col) const {
  if (!has_cell(row, col)) {
    warn_missing(row, col);
    return 0.0f;
  }
  float value = 0.0f;
  if (try_parse_float(rows[row][col], value)) return value;
  if (first_warning(row, col)) parse_float(rows[row][col], place(row, col));
  return 0.0f;
}

void text_table::clear() {
  rows.clear();
  warned_.clear();
}

bool text_table::first_warning(std::size_t row, std::size_t col) const {
  // emplace reports true only when the place is new. Missing and unreadable cells share the set,
  // so a cell that cell_int has warned about stays silent in cell_float.
  return warned_.emplace(row, col).second;
}

void text_table::warn_missing(std::size_t row, std::size_t col) const {
  if (!first_warning(row, col)) return;
  std::string why = has_row(row) ? "row has only " + std::to_string(rows[row].size()) + " cells"
                                 : "table has only " + std::to_string(rows.size()) + " rows";
  engine::log_warn(place(row, col) + ": beyond the end (" + why + ")");
}

std::string text_table::place(std::size_t row, std::size_t col) const {
  return table_name(name) + " row " + std::to_string(row) + " cell " + std::to_string(col);
}

// ---- text_table3 ----

const std::string& text_table3::item(std::size_t row, std::size_t cell, std::size_t index) const {
  // cell_size is 0 for a missing row or cell, so this one comparison guards all three indexes.
  if (index < cell_size(row, cell)) return rows[row][cell][index];
  if (first_warning(row, cell, index)) engine::log_warn(place(row, cell, index) + ": beyond the end");
  return empty_text;
}

int text_table3::item_int(std::size_t row, std::size_t cell, std::size_t index) const {
  if (index >= cell_size(row, cell)) {
    item(row, cell, index);  // logs the missing place
    return 0;
  }
  const std::string& text = rows[row][cell][index];
  int value = 0;
  if (try_parse_int(text, value)) return value;
  if (first_warning(row, cell, index)) parse_int(text, place(row, cell, index));
  return 0;
}

void text_table3::clear() {
  rows.clear();
  warned_.clear();
}

bool text_table3::first_warning(std::size_t row, std::size_t cell, std::size_t index) const {
  return warned_.emplace(row, cell, index).second;
}

std::string text_table3::place(std::size_t row, std::size_t cell, std::size_t index) const {
  return table_name(name) + " row " + std::to_string(row) + " cell " + std::to_string(cell) + " item " +
         std::to_string(index);
}

// ---- readers ----

void Gettext(std::string_view text, text_table& table) {
  table.clear();
  // Must stay a named local, because the line and cell views below point into it. Quotes are
  // removed, not interpreted: a tab between quotes still splits the cell.
  const std::string clean = without(text, "\"\r");
  for (std::string_view line : split_view(clean, "\n")) {
    auto& row = table.rows.emplace_back();
    for (std::string_view piece : split_view(line, "\t")) row.emplace_back(piece);
  }
}

void Gettext_zhongji(std::string_view text, text_table3& table) {
  table.clear();
  const std::string clean = without(text, "\r");
  for (std::string_view line : split_view(clean, "\n")) {
    auto& row = table.rows.emplace_back();
    for (std::string_view cell_text : split_view(line, "\t")) {
      auto& cell = row.emplace_back();
      // An empty cell still receives one empty item, so cell_size is 0 only where the cell does
      // not exist.
      for (std::string_view piece : split_view(cell_text, "#")) cell.emplace_back(piece);
    }
  }
}

// ---- cell splitters ----

std::vector<std::string> gezi_split(const std::string& str) { return gezi_split(str, "#"); }

std::vector<std::string> gezi_split(const std::string& str, const std::string& ss) {
  std::vector<std::string> out;
  for (std::string_view piece : split_view(str, ss)) out.emplace_back(piece);
  return out;
}

std::vector<std::string> gezi_split_quling(const std::string& str) {
  std::vector<std::string> out;
  auto pieces = split_view(str, "#");
  // The number only decides whether the piece stays; its spelling is kept, so "0.50#0#2" gives
  // "0.50" and "2".
  for (std::size_t i = 0; i < pieces.size(); ++i)
    if (parse_float(pieces[i], piece_place("gezi_split_quling", str, i)) != 0.0f) out.emplace_back(pieces[i]);
  return out;
}

std::vector<int> gezi_split_quling(const std::string& str, const std::string& cc) {
  return split_ints("gezi_split_quling", str, cc, true);
}

std::vector<int> gezi_split_int(const std::string& str) { return split_ints("gezi_split_int", str, "#", true); }

// Zeros stay because a piece's position carries meaning: "2&0&1" must remain three values.
std::vector<int> gezi_split_weizhi(const std::string& str) {
  return split_ints("gezi_split_weizhi", str, "&", false);
}

glm::vec3 beibao_gezi_weizhi(const std::string& str) {
  std::vector<int> parts = split_ints("beibao_gezi_weizhi", str, "&", false);
  if (parts.size() < 3)
    engine::log_warn("beibao_gezi_weizhi(\"" + log_excerpt(str) + "\"): only " + std::to_string(parts.size()) +
                     " components, the rest read as 0");
  glm::vec3 v(0.0f);
  // Stops at the shorter of three and the piece count: "4&5" gives (4, 5, 0), and a fourth piece
  // is ignored.
  for (std::size_t i = 0; i < 3 && i < parts.size(); ++i) v[static_cast<glm::length_t>(i)] = static_cast<float>(parts[i]);
  return v;
}
