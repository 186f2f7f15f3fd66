/*
 * Converts between text and numbers strictly and without undefined casts. The try_ functions judge
 * the whole text and stay silent; parse_int and parse_float build on them, log a failure with its
 * place and carry on with 0. Rounding goes through double and a shared clamp to the int range.
 */
#include "core/shuzhi.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/log.hpp"

namespace {

bool starts_like_a_number(std::string_view text) {
  // from_chars would also take "inf" and "nan"; the data never means those.
  if (text.empty()) return false;
  // Only a minus may precede the number, so "+5" and " 5" are refused.
  std::size_t i = text[0] == '-' ? 1 : 0;
  return i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.');
}

void warn_bad_number(std::string_view text, const std::string& place, const char* kind) {
  std::string why = text.empty() ? "empty, " + std::string(kind) + " expected"
                                 : "\"" + log_excerpt(text) + "\" is not " + kind;
  engine::log_warn(place + ": " + why);
}

}  // namespace

// Keeps a log entry to one short line: a line feed becomes \x0a. The limit of 60 counts input
// bytes, so escapes can make the result longer.
std::string log_excerpt(std::string_view text) {
  constexpr std::size_t most = 60;
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < most; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else if (c >= 0x80) {
      out += static_cast<char>(c);  // UTF-8 names stay readable
    } else {
      static const char hex[] = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (text.size() > most) out += "...";
  return out;
}

namespace {

// Casting a double outside the int range is undefined, so such values stop at the nearest limit
// and NaN becomes 0.
int saturate(double whole) {
  if (std::isnan(whole)) return 0;
  if (whole >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (whole <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(whole);
}

}  // namespace

bool try_parse_int(std::string_view text, int& out) {
  if (!starts_like_a_number(text)) return false;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing characters and overflow both fail, so "12a" is not read as 12, and out keeps its old
  // value.
  if (ec != std::errc{} || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

bool try_parse_float(std::string_view text, float& out) {
  if (!starts_like_a_number(text)) return false;
  float value = 0.0f;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

int parse_int(std::string_view text, const std::string& place) {
  int value = 0;
  if (try_parse_int(text, value)) return value;
  warn_bad_number(text, place, "an integer");
  return 0;
}

float parse_float(std::string_view text, const std::string& place) {
  float value = 0.0f;
  if (try_parse_float(text, value)) return value;
  warn_bad_number(text, place, "a number");
  return 0.0f;
}

std::string float_text(float value) {
  // "-0" would read back fine but looks like a bug in a table or save file.
  if (value == 0.0f) value = 0.0f;
  // Without a format argument to_chars writes the shortest text that reads back as the same float.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc{}) return "0";
  return std::string(buf, end);
}

int round_half_even(float value) {
  double x = value;
  double down = std::floor(x);
  double frac = x - down;
  double whole = down;
  // Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
  if (frac > 0.5 || (frac == 0.5 && std::fmod(down, 2.0) != 0.0)) whole = down + 1.0;
  return saturate(whole);
}

// Drops the fraction, so -2.7 gives -2 where floor would give -3.
int cut_toward_zero(float value) { return saturate(std::trunc(static_cast<double>(value))); }
