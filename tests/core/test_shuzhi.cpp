/*
 * Checks the number helpers against tables of cases: strict text parsing, float formatting and
 * float-to-int conversion. The try_ parsers report failure through their bool and leave the output
 * alone, while parse_int and parse_float return zero and log a warning naming the place passed in.
 * Tests that expect warnings hold a log_capture for their whole body and read the captured lines
 * from it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/shuzhi.hpp"
#include "engine/log.hpp"

namespace {

struct int_case {
  const char* text;
  bool ok;
  int value;
};

TEST(shuzhi, try_parse_int_accepts_only_plain_signed_decimals) {
  const int_case cases[] = {
      {"0", true, 0},           {"42", true, 42},     {"-7", true, -7},         {"007", true, 7},
      {"2147483647", true, std::numeric_limits<int>::max()},
      {"-2147483648", true, std::numeric_limits<int>::min()},
      {"2147483648", false, 0}, {"3.0", false, 0},    {"", false, 0},           {"-", false, 0},
      {"+3", false, 0},         {" 3", false, 0},     {"3 ", false, 0},         {"3x", false, 0},
      {"1e3", false, 0},        {"abc", false, 0},
  };
  for (const auto& c : cases) {
    // No case expects 99, so a parser that wrote 0 before failing would be caught.
    int out = 99;
    EXPECT_EQ(try_parse_int(c.text, out), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(out, c.ok ? c.value : 99) << '"' << c.text << "\" must leave the output alone on failure";
  }
}

struct float_case {
  const char* text;
  bool ok;
  float value;
};

TEST(shuzhi, try_parse_float_reads_dot_decimals_only) {
  // Infinity cannot get in by either route: the word is refused, and so is 1e999, which is too
  // large for a float.
  const float_case cases[] = {
      {"2.5", true, 2.5f},  {"-0.1", true, -0.1f}, {"3", true, 3.0f},   {".5", true, 0.5f},
      {"0.0", true, 0.0f},  {"", false, 0},        {"2,5", false, 0},   {"+1", false, 0},
      {" 1", false, 0},     {"1.5x", false, 0},    {"inf", false, 0},   {"nan", false, 0},
      {"-nan", false, 0},   {".", false, 0},       {"1e999", false, 0},
  };
  for (const auto& c : cases) {
    float out = 99.0f;
    EXPECT_EQ(try_parse_float(c.text, out), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(out, c.ok ? c.value : 99.0f) << '"' << c.text << '"';
  }
}

TEST(shuzhi, parse_failures_give_zero_and_name_the_place) {
  engine::log_capture log;
  EXPECT_EQ(parse_int("12", "unit row 3 cell 4"), 12);
  EXPECT_FLOAT_EQ(parse_float("1.25", "unit row 3 cell 5"), 1.25f);
  // Checked before the failing calls, because the captured lines add up over the test.
  EXPECT_TRUE(log.lines().empty());

  EXPECT_EQ(parse_int("3.0", "unit row 3 cell 4"), 0);
  EXPECT_EQ(parse_float("", "unit row 3 cell 5"), 0.0f);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.count("unit row 3 cell 4"), 1);
  EXPECT_EQ(log.count("3.0"), 1);
  EXPECT_EQ(log.count("unit row 3 cell 5"), 1);
}

// A damaged table can hold a cell of megabytes or raw control bytes: the
// warning quotes a short, printable piece of it.
TEST(shuzhi, a_warning_quotes_a_short_printable_piece_of_the_cell) {
  engine::log_capture log;
  std::string huge(1 << 20, 'x');
  // A zero byte at the front: the warning must still show what follows it instead of ending there.
  huge[0] = '\0';
  huge[1] = '\n';
  EXPECT_EQ(parse_float(huge, "unit row 9 cell 1"), 0.0f);
  // Fatal on mismatch, since the next line indexes the first entry.
  ASSERT_EQ(log.lines().size(), 1u);
  const std::string& line = log.lines()[0];
  EXPECT_LT(line.size(), 200u);
  EXPECT_EQ(log.count("\\x00\\x0a"), 1);
  // The dots before the closing quote mark that the cell was cut.
  EXPECT_EQ(log.count("...\" is not a number"), 1);
  EXPECT_EQ(line.find('\n'), std::string::npos);
}

TEST(shuzhi, float_text_is_shortest_round_trip) {
  const std::pair<float, const char*> cases[] = {
      {3.0f, "3"}, {2.5f, "2.5"}, {-0.1f, "-0.1"}, {0.1f, "0.1"}, {0.0f, "0"}, {-0.0f, "0"},
      {100.0f, "100"}, {1.0f / 3.0f, "0.33333334"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(float_text(value), text);

  // 16777217 is 2^24 + 1, which a float cannot hold, so the literal is already 16777216 when
  // formatted.
  for (float v : {0.3f, 123.456f, -7.125f, 1e-7f, 16777217.0f}) {
    float back = 0;
    ASSERT_TRUE(try_parse_float(float_text(v), back)) << float_text(v);
    EXPECT_EQ(back, v);
  }
}

TEST(shuzhi, rounding_and_cutting) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const int max = std::numeric_limits<int>::max();
  const int min = std::numeric_limits<int>::min();
  struct row {
    float value;
    int rounded;
    int cut;
  };
  // Ties go to the even neighbour: 1.5 and 2.5 both round to 2. 0.49999997 guards against rounding
  // by adding a half, as that float sum comes out as 1. NaN gives 0, and values beyond int, such
  // as 3e9, stop at its limits.
  const row cases[] = {
      {0.5f, 0, 0},   {1.5f, 2, 1},   {2.5f, 2, 2},     {-0.5f, 0, 0},  {-1.5f, -2, -1},
      {-2.5f, -2, -2}, {2.4f, 2, 2},   {2.6f, 3, 2},     {-2.6f, -3, -2}, {0.49999997f, 0, 0},
      {7.0f, 7, 7},   {nan, 0, 0},    {inf, max, max},  {-inf, min, min}, {3e9f, max, max},
      {-3e9f, min, min},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(round_half_even(c.value), c.rounded) << c.value;
    EXPECT_EQ(cut_toward_zero(c.value), c.cut) << c.value;
  }
}

}  // namespace
