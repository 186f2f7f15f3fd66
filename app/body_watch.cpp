#include "body_watch.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/dungeon.hpp"
#include "engine/game_object.hpp"
#include "engine/physics.hpp"
#include "core/jingtougenzong.hpp"
#include "runs/shengcheng_guai.hpp"
#include "units/guaishuxing.hpp"

namespace autoplay {

namespace {

const char* side_name(int side) { return side == 0 ? "monster" : side == 1 ? "hero" : "pet"; }

// The floor of the room a point stands in (rooms are laid out with their
// floor at the room's own height), 0 between rooms.
float room_floor(const engine::dungeon_layout* layout, const engine::vec3& p) {
  if (!layout) return 0.0f;
  const engine::dungeon_room* r = layout->room(layout->room_at(p));
  const engine::game_object* inst = r ? r->instance.get() : nullptr;
  return inst ? inst->position().y : 0.0f;
}

// The top of the scenery a unit stands on, if any (a rock is a step up, not
// a fall): cast from a little above its feet, down past the floor.
std::optional<float> scenery_under(const guaishuxing& g) {
  using J = jingtougenzong;
  constexpr std::uint32_t scenery = 1u << J::lay_int_default | 1u << J::lay_int_plan | 1u << J::lay_int_zhuangshi;
  const auto hit = engine::physics::of(g.object().world())
                       .ray_cast(g.object().position() + engine::vec3(0.0f, 0.3f, 0.0f), engine::vec3(0.0f, -1.0f, 0.0f),
                                 3.0f, scenery, engine::query_triggers::ignore);
  if (!hit) return std::nullopt;
  return hit->point.y;
}

}  // namespace

// What a unit that has just left the floor is over: another unit, or nothing
// (a lunge, or scenery the ray under it missed).
void body_watch::describe_start(tracked& t, const guaishuxing& g, const std::vector<guaishuxing*>& units) {
  const engine::vec3 p = g.object().position();
  for (const guaishuxing* u : units) {
    if (u == &g || u->siwang_bool || !u->object().active_in_hierarchy()) continue;
    const engine::vec3 q = u->object().position();
    const float flat = glm::length(engine::vec2(p.x - q.x, p.z - q.z));
    if (q.y < p.y - 0.2f && flat < g.cap_fangxiang() + u->cap_fangxiang() + 0.1f) {
      std::snprintf(t.began, sizeof t.began, "on %s %d", side_name(u->guai_npc_shuxing), u->guai_leixing);
      return;
    }
  }
  std::snprintf(t.began, sizeof t.began, "%s", glm::length(g.pounce) > 0.0f ? "lunging" : "on no unit");
}

void body_watch::line(double now, const char* text) {
  std::fprintf(out_, "[bodies] t=%.2f %s\n", now, text);
  std::fflush(out_);
}

void body_watch::close_spell(tracked& t, double now) {
  if (t.up_since >= 0.0 && now - t.up_since > off_floor_seconds) {
    ++off_floor_;
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s %d off the floor %.2f s from t=%.2f, up to %.2f, began %s", side_name(t.side),
                  t.row, now - t.up_since, t.up_since, t.highest, t.began);
    line(now, buf);
  }
  t.up_since = -1.0;
  t.highest = 0.0f;
}

void body_watch::look(double now, const std::vector<guaishuxing*>& units, const engine::dungeon_layout* layout,
                      const std::vector<sealed_room>& fighting) {
  // units gone since the last look end their spell where they were last seen
  for (tracked& t : units_)
    if (!t.unit) close_spell(t, now);
  std::erase_if(units_, [](const tracked& t) { return !t.unit; });
  for (guaishuxing* g : units) {
    auto it = std::find_if(units_.begin(), units_.end(), [g](const tracked& t) { return t.unit.get() == g; });
    if (it == units_.end()) {
      units_.push_back({engine::ref<guaishuxing>(g), g->guai_leixing, g->guai_npc_shuxing});
      it = units_.end() - 1;
    }
    tracked& t = *it;
    t.side = g->guai_npc_shuxing;  // a captured monster becomes a pet
    // the dead lie where their last push left them; hidden ones are not in play
    if (g->siwang_bool || !g->object().active_in_hierarchy()) {
      close_spell(t, now);
      continue;
    }
    const engine::vec3 p = g->object().position();
    const float floor = room_floor(layout, p);
    float up = p.y - floor;
    // only a unit up off its room's floor may be standing on scenery
    if (up > off_floor_height)
      if (const std::optional<float> top = scenery_under(*g)) up = p.y - std::max(floor, *top);
    if (up > off_floor_height) {
      if (t.up_since < 0.0) {
        t.up_since = now;
        describe_start(t, *g, units);
      }
      t.highest = std::max(t.highest, up);
    } else {
      close_spell(t, now);
    }
  }
  // a monster a sealed room sent must stay within the room's footprint
  if (!layout) return;
  for (const sealed_room& s : fighting) {
    const engine::dungeon_room* r = layout->room(s.index);
    if (!r || !s.room) continue;
    const engine::bounds& b = r->world_bounds;
    for (const auto& ref : s.room->guaizong) {
      const engine::game_object* o = ref.get();
      guaishuxing* g = o ? o->get_component<guaishuxing>() : nullptr;
      if (!g || g->siwang_bool) continue;
      const engine::vec3 p = o->position();
      const bool inside = p.x >= b.min().x && p.x <= b.max().x && p.z >= b.min().z && p.z <= b.max().z;
      if (inside) continue;
      auto it = std::find_if(units_.begin(), units_.end(), [g](const tracked& t) { return t.unit.get() == g; });
      if (it == units_.end() || it->outside) continue;
      it->outside = true;
      ++outside_room_;
      char buf[160];
      std::snprintf(buf, sizeof buf, "monster %d outside room %d at (%.2f, %.2f, %.2f)", g->guai_leixing, s.index, p.x,
                    p.y, p.z);
      line(now, buf);
    }
  }
}

void body_watch::summary(double now) {
  for (tracked& t : units_) close_spell(t, now);
  char buf[160];
  std::snprintf(buf, sizeof buf, "totals: off the floor %d, outside their room %d", off_floor_, outside_room_);
  line(now, buf);
}

}  // namespace autoplay
