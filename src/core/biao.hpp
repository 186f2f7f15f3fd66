// Design-data tables: tab-separated text read into rows of cell texts. Cells
// stay text; callers convert what they need when they use it.
#pragma once
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

// Row r is line r of the text; row numbers are ids, so row 0 describes nothing.
struct text_table {
  std::string name;  // for log lines
  std::vector<std::vector<std::string>> rows;

  // Reads beyond the end, or of a cell that is not a number, give "" or 0 and
  // log one warning per place, however often the place is read.
  const std::string& cell(std::size_t row, std::size_t col) const;
  int cell_int(std::size_t row, std::size_t col) const;
  float cell_float(std::size_t row, std::size_t col) const;

  std::size_t size() const { return rows.size(); }
  bool has_row(std::size_t row) const { return row < rows.size(); }
  bool has_cell(std::size_t row, std::size_t col) const { return has_row(row) && col < rows[row].size(); }
  std::size_t row_size(std::size_t row) const { return has_row(row) ? rows[row].size() : 0; }

  // Empties the rows and forgets which places already warned.
  void clear();

 private:
  bool first_warning(std::size_t row, std::size_t col) const;
  void warn_missing(std::size_t row, std::size_t col) const;
  std::string place(std::size_t row, std::size_t col) const;

  mutable std::set<std::pair<std::size_t, std::size_t>> warned_;
};

// The cells of a text table split once more at '#'.
struct text_table3 {
  std::string name;
  std::vector<std::vector<std::vector<std::string>>> rows;

  const std::string& item(std::size_t row, std::size_t cell, std::size_t index) const;
  int item_int(std::size_t row, std::size_t cell, std::size_t index) const;

  std::size_t size() const { return rows.size(); }
  bool has_row(std::size_t row) const { return row < rows.size(); }
  std::size_t row_size(std::size_t row) const { return has_row(row) ? rows[row].size() : 0; }
  std::size_t cell_size(std::size_t row, std::size_t cell) const {
    return cell < row_size(row) ? rows[row][cell].size() : 0;
  }

  void clear();

 private:
  bool first_warning(std::size_t row, std::size_t cell, std::size_t index) const;
  std::string place(std::size_t row, std::size_t cell, std::size_t index) const;

  mutable std::set<std::tuple<std::size_t, std::size_t, std::size_t>> warned_;
};

// Both readers empty the table and refill it in place, so every holder of the
// table sees the new rows. Empty lines and cells keep their place.
// Gettext drops every '"' and '\r' first; Gettext_zhongji drops only '\r'.
void Gettext(std::string_view text, text_table& table);
void Gettext_zhongji(std::string_view text, text_table3& table);

// Cell splitters. Every piece is kept unless the name says zeros are dropped;
// a piece that is not a number counts as 0 and logs a warning.
std::vector<std::string> gezi_split(const std::string& str);                          // at '#'
std::vector<std::string> gezi_split(const std::string& str, const std::string& ss);   // at each whole `ss`
std::vector<std::string> gezi_split_quling(const std::string& str);                   // '#', non-zero decimals, own text
std::vector<int> gezi_split_quling(const std::string& str, const std::string& cc);    // at `cc`, non-zero ints
std::vector<int> gezi_split_int(const std::string& str);                              // '#', non-zero ints
std::vector<int> gezi_split_weizhi(const std::string& str);                           // '&', zeros kept
glm::vec3 beibao_gezi_weizhi(const std::string& str);                                 // '&', first three ints
