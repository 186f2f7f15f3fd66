#include "engine/widgets.hpp"

#include <charconv>

namespace engine {

namespace {

struct tag {
  enum kind_t { none, color_open, color_close, size_open, size_close } kind = none;
  std::string color;
  int size = 100;
  std::size_t length = 0;
};

// The tag starting at text[0] ('<'), if it is one we know.
tag read_tag(std::string_view text) {
  std::size_t close = text.find('>');
  if (close == std::string_view::npos) return {};
  std::string_view body = text.substr(1, close - 1);
  tag t;
  t.length = close + 1;
  if (body == "/color") {
    t.kind = tag::color_close;
  } else if (body == "/size") {
    t.kind = tag::size_close;
  } else if (body.rfind("color=", 0) == 0) {
    std::string_view v = body.substr(6);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.empty() || v.find('"') != std::string_view::npos) return {};
    t.kind = tag::color_open;
    t.color = std::string(v);
  } else if (body.rfind("size=", 0) == 0) {
    std::string_view v = body.substr(5);
    if (v.empty() || v.back() != '%') return {};
    v.remove_suffix(1);
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), t.size);
    if (ec != std::errc{} || end != v.data() + v.size() || t.size < 0) return {};
    t.kind = tag::size_open;
  } else {
    return {};
  }
  return t;
}

}  // namespace

std::vector<text_span> parse_rich_text(std::string_view text) {
  std::vector<text_span> spans;
  std::vector<std::string> colors;
  std::vector<int> sizes;
  std::string run;
  auto flush = [&] {
    if (run.empty()) return;
    spans.push_back({run, colors.empty() ? std::string{} : colors.back(), sizes.empty() ? 100 : sizes.back()});
    run.clear();
  };
  for (std::size_t i = 0; i < text.size();) {
    tag t = text[i] == '<' ? read_tag(text.substr(i)) : tag{};
    bool applies = t.kind == tag::color_open || t.kind == tag::size_open ||
                   (t.kind == tag::color_close && !colors.empty()) || (t.kind == tag::size_close && !sizes.empty());
    if (!applies) {
      run += text[i++];
      continue;
    }
    flush();
    if (t.kind == tag::color_open) colors.push_back(t.color);
    if (t.kind == tag::size_open) sizes.push_back(t.size);
    if (t.kind == tag::color_close) colors.pop_back();
    if (t.kind == tag::size_close) sizes.pop_back();
    i += t.length;
  }
  flush();
  return spans;
}

std::string text_widget::displayed_text() const {
  if (!rich_text) return text;
  std::string out;
  for (const auto& s : parse_rich_text(text)) out += s.text;
  return out;
}

}  // namespace engine
