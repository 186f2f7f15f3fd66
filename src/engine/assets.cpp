/*
 * The constructor picks both folders from the environment, and the setters can replace them later.
 * read_text serves in-memory text first and hands any other slot to read_file, logging when the
 * slot is empty or the read fails.
 */
#include "engine/assets.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/log.hpp"

namespace engine {

assets::assets() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    persistent_ = std::filesystem::path(xdg) / "kervalo";
  else if (const char* home = std::getenv("HOME"); home && *home)
    persistent_ = std::filesystem::path(home) / ".local" / "share" / "kervalo";
  else
    persistent_ = "kervalo-data";
  data_dir_ = "data";
}

std::optional<std::string> read_file(const std::filesystem::path& p) {
  std::error_code ec;
  // The error_code overload reports a failed lookup as false instead of throwing, and a folder is
  // turned away here too.
  if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  // An empty file sets only the failbit of ss, so it yields an empty string, not nullopt.
  if (in.bad()) return std::nullopt;
  return ss.str();
}

std::optional<std::string> assets::read_text(const text_asset& a) const {
  if (a.text) return a.text;
  if (a.name.empty()) {
    log_error("text asset slot is empty");
    return std::nullopt;
  }
  auto t = read_file(data_dir_ / a.name);
  if (!t) log_error("cannot read text asset " + (data_dir_ / a.name).string());
  return t;
}

}  // namespace engine
