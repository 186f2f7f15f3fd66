#include "run_log.hpp"

#include <cstdio>
#include <map>

#include "engine/log.hpp"

namespace run_log {

namespace {

struct state {
  settings s;
  bool mute_save_failures = false;
  std::vector<std::string> written, failed;
  // every warning and error line seen, with how often, in the order first seen
  std::map<std::string, int> seen;
  std::vector<std::string> order;
};

state& st() {
  static state s;
  return s;
}

bool starts_with(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

void print(engine::log_level level, const std::string& line) {
  const char* prefix = level == engine::log_level::info ? "" : level == engine::log_level::warn ? "warning: " : "error: ";
  std::FILE* out = level == engine::log_level::info ? stdout : stderr;
  std::fprintf(out, "%s%s\n", prefix, line.c_str());
  std::fflush(out);
}

void sink(engine::log_level level, const std::string& line) {
  state& g = st();
  if (level == engine::log_level::info) {
    // a scan reports every frame; its finished line is the one that matters
    if (starts_with(line, "Scanning... ") && line.size() >= 4 && line.compare(line.size() - 4, 4, "100%") != 0) return;
    if (starts_with(line, "saved ")) {
      g.written.push_back(line.substr(6));
      if (g.s.fold_saves) return;
    }
    if (!g.s.quiet) print(level, line);
    return;
  }
  // the save store's write failures are the errors that open "save <key>: "
  if (level == engine::log_level::error && starts_with(line, "save ")) {
    if (const auto colon = line.find(": "); colon != std::string::npos) g.failed.push_back(line.substr(5, colon - 5));
    if (g.mute_save_failures) return;
  }
  const std::string key = (level == engine::log_level::warn ? "w" : "e") + line;
  if (++g.seen[key] > 1) return;
  g.order.push_back(key);
  print(level, line);
}

std::vector<std::string> take(std::vector<std::string>& v) {
  std::vector<std::string> out;
  out.swap(v);
  return out;
}

}  // namespace

void install(settings s) {
  st().s = s;
  engine::set_log_sink(sink);
}

void set_quiet(bool quiet) { st().s.quiet = quiet; }
void mute_save_failures() { st().mute_save_failures = true; }

std::vector<std::string> take_saves_written() { return take(st().written); }
std::vector<std::string> take_saves_failed() { return take(st().failed); }

void print_repeats() {
  // a few are worth repeating in full; a damaged table can make hundreds
  constexpr int shown = 5;
  int repeated = 0;
  for (const std::string& key : st().order)
    if (int n = st().seen[key]; n > 1 && ++repeated <= shown)
      print(key[0] == 'w' ? engine::log_level::warn : engine::log_level::error,
            "this came " + std::to_string(n) + " times in all: " + key.substr(1));
  if (repeated > shown)
    print(engine::log_level::warn, "and " + std::to_string(repeated - shown) + " more lines above came more than once");
}

}  // namespace run_log
