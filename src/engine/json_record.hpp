// JSON text of flat records: one object, keys in a fixed order. Reading applies
// only the keys the text holds, so a missing key keeps the record's value; a
// list present replaces the record's list whole.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

namespace json_detail {
// Values that the reader accepts; false means the key is skipped.
bool get(const nlohmann::json& v, int& out);
bool get(const nlohmann::json& v, float& out);
bool get(const nlohmann::json& v, bool& out);
bool get(const nlohmann::json& v, std::vector<int>& out);
bool get(const nlohmann::json& v, std::vector<std::string>& out);
// Floats go out as their shortest text ("0.1", not 0.10000000149...).
nlohmann::ordered_json put(float v);
inline nlohmann::ordered_json put(int v) { return v; }
inline nlohmann::ordered_json put(bool v) { return v; }
inline nlohmann::ordered_json put(const std::vector<int>& v) { return v; }
inline nlohmann::ordered_json put(const std::vector<std::string>& v) { return v; }
// The object the text holds, or a discarded value (never throws).
nlohmann::json parse_object(std::string_view text);
void log_skipped(const std::string& what, const std::string& key);
}  // namespace json_detail

// Whether `text` is exactly one JSON object.
bool is_json_object(std::string_view text);

template <class R>
class json_record {
public:
  template <class T>
  json_record& field(std::string key, T R::*member) {
    fields_.push_back({key,
                       [member, key](nlohmann::ordered_json& o, const R& r) { o[key] = json_detail::put(r.*member); },
                       [member](const nlohmann::json& v, R& r) {
                         T value{};
                         if (!json_detail::get(v, value)) return false;
                         r.*member = std::move(value);
                         return true;
                       }});
    return *this;
  }

  std::string write(const R& r) const {
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    for (const auto& f : fields_) f.put(o, r);
    return o.dump();
  }

  // False, with `r` untouched, when the text is not one JSON object. A key of
  // the wrong type is skipped with a log line naming `what` and the key.
  bool read(std::string_view text, R& r, const std::string& what) const {
    nlohmann::json o = json_detail::parse_object(text);
    if (o.is_discarded()) return false;
    for (const auto& f : fields_) {
      auto it = o.find(f.key);
      if (it == o.end()) continue;
      if (!f.get(*it, r)) json_detail::log_skipped(what, f.key);
    }
    return true;
  }

  std::size_t size() const { return fields_.size(); }
  bool has_field(std::string_view key) const {
    for (const auto& f : fields_)
      if (f.key == key) return true;
    return false;
  }

private:
  struct entry {
    std::string key;
    std::function<void(nlohmann::ordered_json&, const R&)> put;
    std::function<bool(const nlohmann::json&, R&)> get;
  };
  std::vector<entry> fields_;
};

}  // namespace engine
