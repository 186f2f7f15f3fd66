// Look-ups over the scene: by name, the type index behind typed component
// queries (kept in scene order), and the roots.
#include "engine/world.hpp"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

namespace engine {

namespace detail {
std::uint32_t dynamic_type_id(const std::type_info& t) {
  static std::unordered_map<const std::type_info*, std::uint32_t> ids;
  auto [it, fresh] = ids.try_emplace(&t, static_cast<std::uint32_t>(ids.size()));
  (void)fresh;
  return it->second;
}
std::uint32_t new_query_id() {
  static std::uint32_t next = 0;
  return next++;
}
}  // namespace detail

game_object* world::find(const std::string& name) const {
  game_object* found = nullptr;
  for_each_root([&](const game_object& r) {
    if (found) return;
    r.visit_subtree(false, [&](const game_object& o) {
      if (o.name == name) found = const_cast<game_object*>(&o);
      return found == nullptr;
    });
  });
  return found;
}

// The relative scene order of live components changes only when a subtree
// moves (reparenting, sibling moves): removals keep the order of the rest, and
// new components land in their class's row. So a query's order is kept while
// the versions of the rows that may hold a T stay the same; what may change
// meanwhile (destroys, activity) is tested at each look-up.
const world::scene_order& world::scene_order_of(std::uint32_t query, bool (*is_a)(const component&)) const {
  if (query >= scene_orders_.size()) scene_orders_.resize(query + 1);
  scene_order& f = scene_orders_[query];
  if (f.built && f.types_seen == by_type_.size()) {
    bool same = true;
    for (const auto& [d, version] : f.rows)
      if (by_type_[d].version != version) {
        same = false;
        break;
      }
    if (same) return f;
  }
  f.built = true;
  f.types_seen = by_type_.size();
  f.rows.clear();
  f.order.clear();
  // Each match gets a key that orders it as the scene walk would: root slot,
  // then 1 + child index at each level, then 0 and the component's index (so
  // an object's components come before its children's).
  std::vector<ordered_entry> found;
  std::vector<std::uint32_t> keys;
  std::vector<std::size_t> starts;
  std::vector<std::uint32_t> path;
  for (std::uint32_t d = 0; d < by_type_.size(); ++d) {
    const auto& ids = by_type_[d].ids;
    signed char cell = detail::cast_cell(query, d);
    if (cell == 0) {
      for (const slot_id& id : ids)
        if (component* c = component_at(id)) {
          cell = is_a(*c) ? 1 : -1;
          break;
        }
    }
    if (cell < 0) continue;
    // a row not known yet (nothing live in it) is watched for what comes
    f.rows.emplace_back(d, by_type_[d].version);
    if (cell == 0) continue;
    for (const slot_id& id : ids) {
      component* c = component_at(id);
      if (!c || c->destroyed_) continue;
      const game_object* o = c->object_;
      path.clear();
      const game_object* r = o;
      for (const game_object* p = r->parent(); p; r = p, p = p->parent())
        path.push_back(static_cast<std::uint32_t>(r->sibling_index()) + 1);
      if (r->template_ || r->destroyed_) continue;
      std::uint32_t index = 0;
      while (index < o->components_.size() && o->components_[index].get() != c) ++index;
      starts.push_back(keys.size());
      keys.push_back(r->id_.index);
      keys.insert(keys.end(), path.rbegin(), path.rend());
      keys.push_back(0);
      keys.push_back(index);
      found.push_back({c->id_, r->id_});
    }
  }
  starts.push_back(keys.size());
  std::vector<std::size_t> order(found.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::lexicographical_compare(keys.begin() + static_cast<std::ptrdiff_t>(starts[a]),
                                        keys.begin() + static_cast<std::ptrdiff_t>(starts[a + 1]),
                                        keys.begin() + static_cast<std::ptrdiff_t>(starts[b]),
                                        keys.begin() + static_cast<std::ptrdiff_t>(starts[b + 1]));
  });
  f.order.reserve(order.size());
  for (std::size_t i : order) f.order.push_back(found[i]);
  return f;
}

std::vector<component*> world::components_of(std::uint32_t query, bool (*is_a)(const component&),
                                             bool include_inactive, bool first_only,
                                             const std::function<bool(const component&)>* keep) const {
  const scene_order& f = scene_order_of(query, is_a);
  std::vector<component*> out;
  for (const ordered_entry& e : f.order) {
    component* c = component_at(e.c);
    if (!c || c->destroyed_) continue;
    if (!include_inactive && !c->object_->active_in_hierarchy_) continue;
    const game_object* r = object_at(e.root);
    if (!r || r->destroyed_) continue;
    if (keep && !(*keep)(*c)) continue;
    out.push_back(c);
    if (first_only) break;
  }
  return out;
}

std::vector<game_object*> world::roots_in_creation_order() const {
  std::vector<game_object*> out;
  for (const auto& s : objects_)
    if (s.obj && !s.obj->destroyed_ && !s.obj->parent_.world) out.push_back(s.obj.get());
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->serial_ < b->serial_; });
  return out;
}

std::vector<game_object*> world::roots() const {
  std::vector<game_object*> out;
  for (game_object* r : roots_in_creation_order())
    if (!r->template_) out.push_back(r);
  return out;
}

}  // namespace engine
