// Number conversions for design-table cells and save files. Everything is
// locale-free: the data always uses '.' as the decimal point.
#pragma once
#include <string>
#include <string_view>

// Strict parses: the whole text must be a plain signed decimal ("-12"; no '+',
// no spaces). An integer parse rejects "3.0". False leaves `out` untouched.
bool try_parse_int(std::string_view text, int& out);
bool try_parse_float(std::string_view text, float& out);

// A cell's text as a log line may quote it: at most 60 bytes, control and
// other non-printing bytes written as \xNN, "..." when cut.
std::string log_excerpt(std::string_view text);

// As above, but a bad text gives 0 and one warning line naming `place`.
int parse_int(std::string_view text, const std::string& place);
float parse_float(std::string_view text, const std::string& place);

// Shortest text that reads back to the same float: "3", "2.5", "-0.1".
std::string float_text(float value);

// Halves go to the even neighbour; "cut" drops the fraction. Both saturate to
// the int range and give 0 for NaN.
int round_half_even(float value);
int cut_toward_zero(float value);
