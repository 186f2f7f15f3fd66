// What the game's command-line programs share: one exit code for every usage
// error, and checks whose messages say what was given and what is wanted.
#pragma once
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace command_line {

// A mistake on the command line, or a folder it names that cannot be used,
// exits with this, as is the custom for usage errors.
inline constexpr int usage_error = 2;

// Parses; on --help prints the help to stdout and gives 0, on a mistake prints
// it to stderr and gives usage_error. Returns -1 when the program goes on.
inline int parse(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);
    std::fprintf(stderr, "error: %s\nrun %s --help for the options\n", e.what(), app.get_name().c_str());
    return usage_error;
  }
  return -1;
}

// A whole number from lo to hi; `what` says what the number is.
inline CLI::Validator whole_number(long long lo, long long hi, const std::string& what) {
  const std::string range = std::to_string(lo) + "-" + std::to_string(hi);
  return CLI::Validator(
      [=](std::string& in) -> std::string {
        long long v = 0;
        const char* end = in.data() + in.size();
        auto [p, ec] = std::from_chars(in.data(), end, v);
        if (ec == std::errc::result_out_of_range || (ec == std::errc{} && p == end && (v < lo || v > hi)))
          return in + " is not " + what + " (" + range + ")";
        if (ec != std::errc{} || p != end) return "\"" + in + "\" is not a whole number; give " + what + " (" + range + ")";
        return {};
      },
      range);
}

// A finite number from lo to hi, with '.' as the decimal point.
inline CLI::Validator number(double lo, double hi, const std::string& what) {
  auto text = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return std::string(buf);
  };
  const std::string range = text(lo) + "-" + text(hi);
  return CLI::Validator(
      [=](std::string& in) -> std::string {
        double v = 0;
        const char* end = in.data() + in.size();
        auto [p, ec] = std::from_chars(in.data(), end, v);
        if (ec != std::errc{} || p != end || !std::isfinite(v) || v < lo || v > hi)
          return "\"" + in + "\" is not " + what + " from " + text(lo) + " to " + text(hi);
        return {};
      },
      range);
}

}  // namespace command_line
