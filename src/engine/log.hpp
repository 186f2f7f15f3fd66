// One log for the whole game. Lines go to a sink (stdout by default) so the
// headless runner prints them and tests can capture them.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class log_level { info, warn, error };

using log_sink = std::function<void(log_level, const std::string&)>;

void log(log_level level, const std::string& line);
inline void log_info(const std::string& line) { log(log_level::info, line); }
inline void log_warn(const std::string& line) { log(log_level::warn, line); }
inline void log_error(const std::string& line) { log(log_level::error, line); }

// Replaces the sink; returns the previous one. An empty sink restores stdout.
log_sink set_log_sink(log_sink sink);

// Collects every line while alive (tests).
class log_capture {
public:
  log_capture();
  ~log_capture();
  log_capture(const log_capture&) = delete;
  log_capture& operator=(const log_capture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  // Number of captured lines containing `needle`.
  int count(const std::string& needle) const;
  void clear() { lines_.clear(); }

private:
  std::vector<std::string> lines_;
  log_sink previous_;
};

}  // namespace engine
