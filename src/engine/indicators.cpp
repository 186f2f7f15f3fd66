/*
 * Finds indicator parts by name on waking and lays out line shapes, writing their fill into the
 * parts' material floats. A scatter's layout() clones its first line until there are enough,
 * copies its own settings into each line in use and has that line's zhixing() place the parts and
 * start their fills. Both layout steps work through the refs stored by awake() and return early
 * without them.
 */
#include "engine/indicators.hpp"

#include <algorithm>

#include "engine/world.hpp"

namespace engine {

material* part_material(game_object* part) {
  if (!part) return nullptr;
  renderer* r = part->get_component<renderer>();
  return r ? r->material_instance().get() : nullptr;
}

tween_handle tween_part_value(game_object* part, const std::string& key, float from, float to, float seconds) {
  material* m = part_material(part);
  if (!m) return {};
  if (!(seconds > 0.0f)) {
    m->floats[key] = to;
    return {};
  }
  m->floats[key] = from;
  ref<game_object> keep(part);
  // The setter looks the part and its material up again on each call, so it writes nothing once
  // the part is destroyed.
  auto set = [keep, key](float v) {
    if (material* mm = part_material(keep.get())) mm->floats[key] = v;
  };
  return tween_system::of(part->world()).value(part, from, to, seconds, set).set_ease(ease::linear).set_key(m);
}

void circle_indicator::awake() { circle = object().find_child("circle"); }

void arc_indicator::awake() {
  centres.clear();
  object().visit_subtree(true, [&](const game_object& o) {
    if (o.name == "centre") centres.emplace_back(const_cast<game_object*>(&o));
    return true;
  });
}

void line_indicator::awake() {
  body = object().find_child("body");
  head = object().find_child("head");
}

namespace {

float fill_part(float fill, float share) {
  // A part with no share of the length counts as unfilled, which also avoids a division by zero.
  if (share == 0.0f) return 0.0f;
  return std::clamp(fill / share, 0.0f, 1.0f);
}

}  // namespace

void line_indicator::zhixing(float shijian) {
  game_object* b = body.get();
  game_object* h = head.get();
  if (!b || !h) return;
  vec3 e = euler_angles(b->local_rotation());
  b->set_local_rotation(euler(e.x, angle, e.z));
  vec3 bs = b->local_scale();
  b->set_local_scale(vec3(width, bs.y, std::max(length - 2.0f, 0.0f)));
  vec3 hs = h->local_scale();
  h->set_local_scale(vec3(width, hs.y, std::min(length * 0.5f, 1.0f)));
  // Uses the rotation and scale just given to the body, so it has to come after both.
  h->set_position(b->position() + b->forward() * b->local_scale().z);
  h->set_rotation(b->rotation());
  // The body fills before the head. With length 3 the body's z scale is 1 and ratio is 1/3, so a
  // fill of 0.5 gives the body 1.5, clamped to 1, and the head (0.5 - 0.333) / 0.667 = 0.25.
  float ratio = length != 0.0f ? b->local_scale().z / length : 0.0f;
  tween_part_value(b, "_FillProgress", 0.0f, fill_part(fill, ratio), shijian);
  tween_part_value(h, "_FillProgress", 0.0f, fill_part(fill - ratio, 1.0f - ratio), shijian);
}

void scatter_line_indicator::awake() {
  lines.clear();
  if (game_object* first = object().find_child("line"))
    if (line_indicator* l = first->get_component<line_indicator>()) lines.emplace_back(l);
}

void scatter_line_indicator::layout(float shijian) {
  if (lines.empty() || !lines.front()) return;
  int n = std::max(arrows, 0);
  game_object& proto = lines.front()->object();
  while (static_cast<int>(lines.size()) < n) {
    game_object& copy = world().instantiate(proto, &object());
    lines.emplace_back(copy.get_component<line_indicator>());
  }
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    line_indicator* l = lines[static_cast<std::size_t>(i)].get();
    if (!l) continue;
    // Surplus lines are switched off but stay in the list, so a later layout with more arrows
    // reuses them before cloning.
    l->object().set_active(i < n);
    if (i >= n) continue;
    // Three arrows over an arc of 90 get -45, 0 and 45. One arrow is handled apart because n - 1
    // would be zero.
    l->angle = n == 1 ? 0.0f : arc / static_cast<float>(n - 1) * static_cast<float>(i) - arc / 2.0f;
    l->length = length;
    l->width = width;
    l->fill = fill;
    l->zhixing(shijian);
  }
}

}  // namespace engine
