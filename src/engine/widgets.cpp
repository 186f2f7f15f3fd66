/*
 * Runs the logic behind the UI controls: rich text split into styled spans, value changes that
 * notify handlers, and pointer events routed to an object's components. One hovered object is
 * remembered per world; entering another exits it first, and a click enters the object before it
 * reaches the receivers, then the button and the toggle. Callbacks may destroy controls, so
 * handler lists are copied and receivers are held by ref before calling out.
 */
#include "engine/widgets.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/game_object.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {

// Kind none means that the '<' is ordinary text. length runs from '<' through '>'.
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
    // One surrounding pair of quotes is optional; a quote still left after that makes the tag
    // plain text.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.empty() || v.find('"') != std::string_view::npos) return {};
    t.kind = tag::color_open;
    t.color = std::string(v);
  } else if (body.rfind("size=", 0) == 0) {
    std::string_view v = body.substr(5);
    // Only whole percentages count: size=150% gives 150, while size=20, size=-5% and size=1x% stay
    // in the text as written.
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

// Colours and sizes have separate stacks, so tags nest and the two kinds may close in either
// order. "a<size=50%>b</size>c" gives a at 100, b at 50 and c at 100.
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
    // Unknown tags and closing tags with nothing open are copied as text, one character at a time.
    if (!applies) {
      run += text[i++];
      continue;
    }
    // Must come before the stacks change, so that the collected run gets the style it was read
    // under.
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

// ---------------------------------------------------------------- controls

namespace engine {

// NaN is handled apart because std::clamp would pass it through.
void image::set_fill_amount(float f) { fill_ = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f); }

void button::click() {
  if (!interactable) return;
  // a handler may destroy this control; the object itself lives to the frame's end
  game_object& self = object();
  auto handlers = on_click;
  for (auto& h : handlers)
    if (h) h(self);
}

// The new value is stored before the handlers run, so one that sets the same value again returns
// at once instead of recursing.
void toggle::set_is_on(bool on) {
  if (on == is_on) return;
  is_on = on;
  game_object& self = object();
  auto handlers = on_value_changed;
  for (auto& h : handlers)
    if (h) h(self, on);
}

// min_value may be above max_value, for a reversed slider; std::clamp needs its bounds in order.
// NaN becomes the lower bound.
float slider::clamp_value(float v) const {
  float lo = std::min(min_value, max_value);
  float hi = std::max(min_value, max_value);
  return std::isnan(v) ? lo : std::clamp(v, lo, hi);
}

void slider::set_value(float v) {
  float next = clamp_value(v);
  if (next == value_) return;
  value_ = next;
  game_object& self = object();
  auto handlers = on_value_changed;
  for (auto& h : handlers)
    if (h) h(self, next);
}

void slider::set_value_without_notify(float v) { value_ = clamp_value(v); }

// The signed span handles a reversed slider: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
float slider::normalized_value() const {
  float span = max_value - min_value;
  return span == 0.0f ? 0.0f : (value_ - min_value) / span;
}

void tooltip_trigger::on_pointer_enter() {
  if (game_object* t = tooltip.get()) t->set_active(true);
}

void tooltip_trigger::on_pointer_exit() {
  if (game_object* t = tooltip.get()) t->set_active(false);
}

// An offset of (30, 40) with a range of 100 gives (0.3, 0.4), of length 0.5. Up to dead_zone the
// result is zero; beyond it the vector is not rescaled, and a length over 1 is cut to 1.
vec2 joystick::direction() const {
  if (!(handle_range > 0.0f) || !std::isfinite(offset_.x) || !std::isfinite(offset_.y)) return vec2{0.0f};
  vec2 d = offset_ / handle_range;
  float len = glm::length(d);
  if (len <= dead_zone || len == 0.0f) return vec2{0.0f};
  return len > 1.0f ? d / len : d;
}

namespace {

// Which object the pointer is over, per world.
class pointer_state : public system {
public:
  ref<game_object> hovered;
};

pointer_state& pointer_of(world& w) {
  if (auto* p = w.get_system<pointer_state>()) return *p;
  return w.add_system<pointer_state>();
}

template <class Fn>
void each_receiver(game_object& obj, Fn&& fn) {
  // Gathered first because a callback may change the component list; each ref is resolved again
  // just before its call, so a receiver destroyed or disabled by an earlier one is skipped.
  std::vector<ref<component>> targets;
  for (const auto& c : obj.components())
    if (dynamic_cast<pointer_receiver*>(c.get())) targets.emplace_back(c.get());
  for (auto& t : targets)
    if (component* c = t.get(); c && c->enabled())
      if (auto* r = dynamic_cast<pointer_receiver*>(c)) fn(*r);
}

}  // namespace

void pointer_enter(game_object& obj) {
  if (!obj.active_in_hierarchy()) return;
  pointer_state& p = pointer_of(obj.world());
  if (p.hovered.get() == &obj) return;
  if (game_object* old = p.hovered.get()) pointer_exit(*old);
  // Recorded before the callbacks, so a receiver that calls pointer_exit on this object finds it
  // hovered.
  p.hovered = &obj;
  each_receiver(obj, [](pointer_receiver& r) { r.on_pointer_enter(); });
}

void pointer_exit(game_object& obj) {
  pointer_state& p = pointer_of(obj.world());
  if (p.hovered.get() != &obj) return;
  // Cleared first, so a nested exit from a receiver stops at the check above.
  p.hovered.reset();
  each_receiver(obj, [](pointer_receiver& r) { r.on_pointer_exit(); });
}

void pointer_click(game_object& obj) {
  if (!obj.active_in_hierarchy()) return;
  pointer_enter(obj);
  ref<game_object> self(&obj);
  each_receiver(obj, [](pointer_receiver& r) { r.on_pointer_click(); });
  // A receiver may have destroyed the object, after which obj must not be used.
  if (!self) return;
  if (auto* b = obj.get_component<button>(); b && b->enabled()) b->click();
  if (auto* t = obj.get_component<toggle>(); t && t->enabled()) t->click();
}

void pointer_drag(game_object& obj, float value) {
  if (!obj.active_in_hierarchy()) return;
  // The value is in the slider's own units, not 0..1; set_value clamps it.
  if (auto* s = obj.get_component<slider>(); s && s->enabled() && s->interactable) s->set_value(value);
}

void set_child_active(game_object* parent, std::size_t index, bool on) {
  if (game_object* c = parent ? parent->child(index) : nullptr) c->set_active(on);
}

// Children before `first` are left as they are: 1 spares child 0.
void set_children_active(game_object* parent, std::size_t first, bool on) {
  if (!parent) return;
  for (std::size_t i = first; i < parent->child_count(); ++i) set_child_active(parent, i, on);
}

}  // namespace engine
