/*
 * Sends each log line to a single replaceable sink shared by the whole process. A log_capture
 * swaps its own sink in and puts the previous one back when destroyed, so nested captures must end
 * in reverse order of creation.
 */
#include "engine/log.hpp"

#include <cstdio>

namespace engine {
namespace {

void stdout_sink(log_level level, const std::string& line) {
  const char* prefix = level == log_level::info ? "" : level == log_level::warn ? "warning: " : "error: ";
  std::FILE* out = level == log_level::info ? stdout : stderr;
  std::fprintf(out, "%s%s\n", prefix, line.c_str());
  std::fflush(out);
}

// A function-local static exists from its first use, so logging works even during static
// initialisation.
log_sink& current_sink() {
  static log_sink sink = stdout_sink;
  return sink;
}

}  // namespace

void log(log_level level, const std::string& line) { current_sink()(level, line); }

log_sink set_log_sink(log_sink sink) {
  log_sink old = current_sink();
  current_sink() = sink ? std::move(sink) : log_sink(stdout_sink);
  return old;
}

log_capture::log_capture() {
  previous_ = set_log_sink([this](log_level level, const std::string& line) {
    const char* prefix = level == log_level::info ? "" : level == log_level::warn ? "warning: " : "error: ";
    lines_.push_back(prefix + line);
  });
}

log_capture::~log_capture() { set_log_sink(previous_); }

// Counts lines, not occurrences: a line holding the needle twice adds one.
int log_capture::count(const std::string& needle) const {
  int n = 0;
  for (const auto& l : lines_)
    if (l.find(needle) != std::string::npos) ++n;
  return n;
}

}  // namespace engine
