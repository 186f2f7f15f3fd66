/*
 * Turns single JSON values into the field types of a flat record and back, and parses the text
 * that holds them. The get overloads take a value only when its kind and range fit the target, and
 * refuse by returning false instead of throwing, so json_record::read can skip one bad key and go
 * on. parse_object folds bad JSON and valid JSON that is not an object into one discarded value,
 * which is all its callers have to test.
 */
#include "engine/json_record.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/log.hpp"

namespace engine::json_detail {

bool get(const nlohmann::json& v, int& out) {
  // Unsigned values go first because is_number_integer is true for them too: read as int64,
  // 18446744073709551615 would wrap to -1 and pass the range test below.
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(u);
    return true;
  }
  if (!v.is_number_integer()) return false;
  auto i = v.get<std::int64_t>();
  if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(i);
  return true;
}

bool get(const nlohmann::json& v, float& out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  // The range test precedes the cast because narrowing 1e39 to float is undefined. Whole numbers
  // such as 3 are accepted as well.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

bool get(const nlohmann::json& v, bool& out) {
  if (!v.is_boolean()) return false;
  out = v.get<bool>();
  return true;
}

// A null list reads as an empty one.
bool get(const nlohmann::json& v, std::vector<int>& out) {
  out.clear();
  if (v.is_null()) return true;
  if (!v.is_array()) return false;
  out.reserve(v.size());
  for (const auto& e : v) {
    int i = 0;
    // On failure out keeps the elements before the bad one; json_record reads into a temporary, so
    // the record's own list survives.
    if (!get(e, i)) return false;
    out.push_back(i);
  }
  return true;
}

bool get(const nlohmann::json& v, std::vector<std::string>& out) {
  out.clear();
  if (v.is_null()) return true;
  if (!v.is_array()) return false;
  out.reserve(v.size());
  for (const auto& e : v) {
    if (!e.is_string()) return false;
    out.push_back(e.get<std::string>());
  }
  return true;
}

nlohmann::ordered_json put(float v) {
  if (!std::isfinite(v)) return 0.0;  // JSON has no NaN or infinity
  char buf[32];
  // to_chars writes no terminator, so its end pointer has to be passed on to from_chars.
  auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  // the double nearest the float's shortest text prints as that same text
  double d = 0.0;
  std::from_chars(buf, end, d);
  return d;
}

nlohmann::json parse_object(std::string_view text) {
  nlohmann::json o = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (!o.is_discarded() && !o.is_object()) return nlohmann::json(nlohmann::json::value_t::discarded);
  return o;
}

void log_skipped(const std::string& what, const std::string& key) {
  log_warn(what + ": key \"" + key + "\" has the wrong type; kept the current value");
}

}  // namespace engine::json_detail

namespace engine {

bool is_json_object(std::string_view text) { return !json_detail::parse_object(text).is_discarded(); }

}  // namespace engine
