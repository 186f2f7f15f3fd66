/*
 * Pins how tab-separated text becomes a table, how list cells split into numbers, and how checked
 * reads behave on bad data. Text goes through Gettext or Gettext_zhongji into a table's rows, and
 * the table's readers then hand out cells or items by index. Reads and splits that meet bad data
 * return a fallback and log a line, which log_capture collects for counting. A table remembers
 * which places it has warned about until it is filled again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/biao.hpp"
#include "engine/log.hpp"

namespace {

using rows2 = std::vector<std::vector<std::string>>;
using strings = std::vector<std::string>;
using ints = std::vector<int>;

// Uses a new table per call, so a result holds the rows of this text alone.
rows2 read(std::string_view text) {
  text_table t;
  Gettext(text, t);
  return t.rows;
}

TEST(Gettext, every_line_is_a_row_and_empty_pieces_keep_their_place) {
  EXPECT_EQ(read("a\tb\n\nc"), (rows2{{"a", "b"}, {""}, {"c"}}));
  // The final line feed opens one more row with a single empty cell: four rows here, three above.
  EXPECT_EQ(read("a\tb\n\nc\n"), (rows2{{"a", "b"}, {""}, {"c"}, {""}}));
  EXPECT_EQ(read("\t1\t\t"), (rows2{{"", "1", "", ""}}));
  EXPECT_EQ(read(""), (rows2{{""}}));
}

TEST(Gettext, quotes_and_carriage_returns_vanish) {
  EXPECT_EQ(read("x\"y\"\tz"), (rows2{{"xy", "z"}}));
  EXPECT_EQ(read("a\tb\r\nc\r\n"), read("a\tb\nc\n"));
  // A lone '\r' is not a line end.
  EXPECT_EQ(read("a\rb"), (rows2{{"ab"}}));
}

TEST(Gettext, rereading_refills_the_same_table) {
  text_table t;
  t.name = "unit";
  // Refilling happens in place, so a pointer taken earlier sees the new rows, and the name stays.
  const text_table* holder = &t;
  Gettext("0\n1\t2\n", t);
  Gettext("0\n1\t2\n", t);
  EXPECT_EQ(t.rows, (rows2{{"0"}, {"1", "2"}, {""}}));

  Gettext("9", t);
  EXPECT_EQ(holder->rows, (rows2{{"9"}}));
  EXPECT_EQ(t.name, "unit");
}

TEST(Gettext_zhongji, splits_cells_at_hash_and_keeps_quotes) {
  text_table3 t;
  // "#3#" has a separator at both ends and gives three items: "", "3" and "". The carriage return
  // goes, but the quotes around q stay, unlike in Gettext.
  Gettext_zhongji("1#2\t\"q\"\r\n\n#3#\n", t);
  using rows3 = std::vector<std::vector<std::vector<std::string>>>;
  EXPECT_EQ(t.rows, (rows3{{{"1", "2"}, {"\"q\""}}, {{""}}, {{"", "3", ""}}, {{""}}}));

  Gettext_zhongji("5", t);
  EXPECT_EQ(t.rows, (rows3{{{"5"}}}));
}

TEST(splitters, text_pieces_keep_empties) {
  EXPECT_EQ(gezi_split(""), strings{""});
  EXPECT_EQ(gezi_split("1##2"), (strings{"1", "", "2"}));
  EXPECT_EQ(gezi_split("#"), (strings{"", ""}));
  EXPECT_EQ(gezi_split("a&b#c", "&"), (strings{"a", "b#c"}));
  EXPECT_EQ(gezi_split("a::b:c::", "::"), (strings{"a", "b:c", ""}));
  // Matches are taken from the left without overlap: "aa" uses the first two letters, leaving ""
  // before it and "a" after.
  EXPECT_EQ(gezi_split("aaa", "aa"), (strings{"", "a"}));
  // An empty separator matches nowhere, so the whole text is one piece.
  EXPECT_EQ(gezi_split("a#b", ""), strings{"a#b"});
}

TEST(splitters, zero_dropping_and_zero_keeping_lists) {
  engine::log_capture log;
  EXPECT_EQ(gezi_split_int("3#0#5"), (ints{3, 5}));
  EXPECT_EQ(gezi_split_int("0"), ints{});
  EXPECT_EQ(gezi_split_int("0#0#-4#0"), ints{-4});
  // Without a separator argument the pieces stay strings in their own spelling, but zero is judged
  // by value: "0.0" and "-0.0" go, "1.50" keeps its last digit. With a separator the result is
  // ints.
  EXPECT_EQ(gezi_split_quling("0.5#0#0.0#2"), (strings{"0.5", "2"}));
  EXPECT_EQ(gezi_split_quling("-0.0#1.50"), strings{"1.50"});
  EXPECT_EQ(gezi_split_quling("7&0&8", "&"), (ints{7, 8}));
  EXPECT_EQ(gezi_split_quling("1, 0, 2", ", "), (ints{1, 2}));
  // Zeros stay here because a number's index carries meaning, as in a position.
  EXPECT_EQ(gezi_split_weizhi("1&0&2"), (ints{1, 0, 2}));
  EXPECT_EQ(gezi_split_weizhi("0"), ints{0});
  EXPECT_EQ(beibao_gezi_weizhi("4&0&-3"), glm::vec3(4, 0, -3));
  EXPECT_EQ(beibao_gezi_weizhi("1&2&3&4"), glm::vec3(1, 2, 3));
  EXPECT_TRUE(log.lines().empty());
}

TEST(splitters, bad_pieces_count_as_zero_and_log) {
  engine::log_capture log;
  EXPECT_EQ(gezi_split_int("3#x#5"), (ints{3, 5}));
  // Pieces count from 0, so "x" is piece 1. It reads as zero and is then dropped like a real zero.
  EXPECT_EQ(log.count("\"3#x#5\") piece 1"), 1);

  // Integer lists hold plain integers; "2.0" is a data error, not 2.
  EXPECT_EQ(gezi_split_weizhi("1&2.0"), (ints{1, 0}));
  EXPECT_EQ(gezi_split_int(""), ints{});
  EXPECT_EQ(gezi_split_int("4#"), ints{4});  // a list never ends with its separator
  EXPECT_EQ(gezi_split_quling("a#1"), strings{"1"});
  // One line for each of the five calls above.
  EXPECT_EQ(log.lines().size(), 5u);

  log.clear();
  EXPECT_EQ(beibao_gezi_weizhi("4&5"), glm::vec3(4, 5, 0));
  EXPECT_EQ(log.lines().size(), 1u);

  // a damaged cell of 100 KB is quoted in short
  log.clear();
  // The second piece is "5" plus the spaces, which is no number, and the third is absent: two
  // messages, both with y and z at 0.
  EXPECT_EQ(beibao_gezi_weizhi("4&5" + std::string(100000, ' ')), glm::vec3(4, 0, 0));
  EXPECT_EQ(log.count("beibao_gezi_weizhi(\"4&5      "), 2);
  for (const std::string& line : log.lines()) EXPECT_LT(line.size(), 200u);
}

class checked_table : public ::testing::Test {
 protected:
  // Row 1 holds five cells: "1", "2.5", "3.0", an empty one and "x". Row 2 is the single empty
  // cell after the last line feed.
  void SetUp() override {
    table.name = "skill";
    Gettext("0\n1\t2.5\t3.0\t\tx\n", table);
  }
  text_table table;
  engine::log_capture log;
};

TEST_F(checked_table, good_cells_read_silently) {
  EXPECT_EQ(table.cell(1, 1), "2.5");
  EXPECT_EQ(table.cell_int(1, 0), 1);
  EXPECT_FLOAT_EQ(table.cell_float(1, 1), 2.5f);
  EXPECT_FLOAT_EQ(table.cell_float(1, 2), 3.0f);
  EXPECT_EQ(table.cell(2, 0), "");  // the trailing-LF row exists
  EXPECT_EQ(table.size(), 3u);
  EXPECT_EQ(table.row_size(1), 5u);
  // Asking for a size beyond the table answers 0 without a log line.
  EXPECT_EQ(table.row_size(9), 0u);
  EXPECT_FALSE(table.has_row(3));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(checked_table, bad_reads_give_fallbacks) {
  EXPECT_EQ(table.cell(7, 0), "");
  EXPECT_EQ(table.cell(1, 9), "");
  EXPECT_EQ(table.cell_int(7, 1), 0);
  EXPECT_EQ(table.cell_float(0, 3), 0.0f);
  EXPECT_EQ(table.cell_int(1, 1), 0);  // "2.5" is not an integer
  EXPECT_EQ(table.cell_int(1, 2), 0);  // nor is "3.0"
  EXPECT_EQ(table.cell_float(1, 3), 0.0f);
  EXPECT_EQ(table.cell_float(1, 4), 0.0f);
  // Eight reads at eight different places, so no warning is held back as a repeat.
  EXPECT_EQ(log.lines().size(), 8u);
  EXPECT_EQ(log.count("skill row 7 cell 0"), 1);
  EXPECT_EQ(log.count("skill row 1 cell 2"), 1);
}

TEST_F(checked_table, each_place_warns_once_until_the_table_is_refilled) {
  // 400 bad reads hit just two places. The raw, int and float readers share one warning per place.
  for (int frame = 0; frame < 100; ++frame) {
    table.cell_int(1, 4);
    table.cell_float(1, 4);
    table.cell(5, 5);
    table.cell_int(5, 5);
  }
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.count("skill row 1 cell 4"), 1);
  EXPECT_EQ(log.count("skill row 5 cell 5"), 1);

  // Even the same text makes the table forget its warnings, so the count for this cell rises to 2.
  Gettext("0\n1\t2.5\t3.0\t\tx\n", table);
  table.cell_int(1, 4);
  EXPECT_EQ(log.count("skill row 1 cell 4"), 2);
}

TEST(text_table3, items_are_checked_too) {
  engine::log_capture log;
  text_table3 t;
  t.name = "order1";
  Gettext_zhongji("0\n3#4\tx", t);
  EXPECT_EQ(t.item(1, 0, 1), "4");
  EXPECT_EQ(t.item_int(1, 0, 0), 3);
  EXPECT_EQ(t.cell_size(1, 0), 2u);
  EXPECT_EQ(t.cell_size(1, 5), 0u);
  EXPECT_TRUE(log.lines().empty());

  // An item's place includes its item index: twelve bad reads at three places leave three lines.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t.item(1, 0, 2), "");
    EXPECT_EQ(t.item_int(1, 0, 2), 0);
    EXPECT_EQ(t.item(4, 0, 0), "");
    EXPECT_EQ(t.item_int(1, 1, 0), 0);
  }
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_EQ(log.count("order1 row 1 cell 1 item 0"), 1);
}

}  // namespace
