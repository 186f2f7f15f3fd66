/*
 * Runs a tree of game objects and their components frame by frame, from creation and activation to
 * their removal at the end of a frame. Objects and components sit in slot tables and are named by
 * an id of world, index and generation, so code that calls out to user callbacks keeps ids and
 * looks them up again afterwards. A step goes through physics, input, start and update, routines,
 * systems, late update and then the deferred work: queued destroys, a scene switch and the sweep
 * of the callback lists. Cached transforms, sibling indexes and scene orders are guarded by flags,
 * stamps and versions, so whatever changes the tree must also bump or clear these.
 */
#include "engine/world.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <unordered_map>

#include "engine/log.hpp"

namespace engine {
namespace {
// Handles resolve against this one world. A new world takes the place in its constructor, and
// step() takes it for the length of a frame.
world* g_current = nullptr;
// Starts at 1 so that an id whose world is 0 names nothing; the code tests `.world` for exactly
// that.
std::uint32_t g_next_serial = 1;

// The component of a callback list entry, unless it is gone or its slot's
// copies of its flags show it switched off or hidden (then it is not read).
template <class Slots>
component* enabled_at(const Slots& slots, std::uint32_t serial, const slot_id& id) {
  // A list entry that was cleared to {} fails the world test, and an entry for a reused slot fails
  // the generation test below.
  if (id.world != serial || id.index >= slots.size()) return nullptr;
  const auto& s = slots[id.index];
  return s.gen == id.gen && s.enabled && s.active ? s.c : nullptr;
}
}  // namespace

namespace detail {
// An id made by another world gives null even when its index and generation would fit here,
// because the serial is compared first.
game_object* resolve_object(const slot_id& id) {
  world* w = g_current;
  if (!w || id.world != w->serial()) return nullptr;
  return w->object_at(id);
}
component* resolve_component(const slot_id& id) {
  world* w = g_current;
  if (!w || id.world != w->serial()) return nullptr;
  return w->component_at(id);
}
slot_id id_of(const game_object* o) { return o->id(); }
slot_id id_of(const component* c) { return c->id(); }

// Numbers the types 0, 1, 2 and so on in the order they are first met, so the result can index
// by_type_ directly. The table is static, so a type keeps its number across worlds.
std::uint32_t dynamic_type_id(const std::type_info& t) {
  static std::unordered_map<const std::type_info*, std::uint32_t> ids;
  auto [it, fresh] = ids.try_emplace(&t, static_cast<std::uint32_t>(ids.size()));
  (void)fresh;
  return it->second;
}
// Query numbers are dense as well: scene_order_of uses them as an index into scene_orders_.
std::uint32_t new_query_id() {
  static std::uint32_t next = 0;
  return next++;
}
}  // namespace detail

world::world() : serial_(g_next_serial++) { g_current = this; }

// Routine frames go first, while the objects they may refer to still exist. The roots then go
// through destroy_now, templates included; tearing_down_ holds back on_destroy there, but
// on_disable still runs for what is active.
world::~world() {
  tearing_down_ = true;
  for (auto& e : routines_)
    if (e.h) e.h.destroy();
  routines_.clear();
  for (game_object* r : roots_in_creation_order()) destroy_now(*r);
  objects_.clear();
  if (g_current == this) g_current = nullptr;
}

world* world::current() { return g_current; }

// ---------------------------------------------------------------- slots

game_object& world::new_object(const std::string& name, game_object* parent, bool as_template) {
  // A freed slot is used again before the table grows. Its generation was raised when it was
  // freed, so ids of the earlier occupant do not match the new object.
  std::uint32_t index;
  if (!free_objects_.empty()) {
    index = free_objects_.back();
    free_objects_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(objects_.size());
    objects_.push_back({});
  }
  auto& slot = objects_[index];
  slot.obj.reset(new game_object());
  game_object& o = *slot.obj;
  o.world_ = this;
  o.id_ = {serial_, index, slot.gen};
  o.name = name;
  o.serial_ = ++object_serial_;
  // Being a template passes down from the parent, so whatever is created under a template stays
  // out of the running scene too.
  o.template_ = as_template || (parent && parent->template_);
  if (parent) {
    o.parent_ = parent->id_;
    parent->children_.push_back(o.id_);
    parent->children_changed();
    o.active_in_hierarchy_ = parent->active_in_hierarchy_;
  }
  ++live_objects_;
  return o;
}

game_object& world::create_object(const std::string& name, game_object* parent) {
  return new_object(name, parent, false);
}

game_object& world::create_template(const std::string& name) { return new_object(name, nullptr, true); }

// Gives the component a slot and, unless its owner is a template, a creation serial and a place in
// the row of its class. The slot holds a plain pointer; the owner's components_ list owns the
// component.
void world::register_component(component& c, game_object& owner) {
  std::uint32_t index;
  if (!free_components_.empty()) {
    index = free_components_.back();
    free_components_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(components_.size());
    components_.push_back({});
  }
  auto& slot = components_[index];
  slot.c = &c;
  c.object_ = &owner;
  ++structure_clock_;
  c.id_ = {serial_, index, slot.gen};
  // Copies the flags into the slot, where enabled_at reads them without touching the component.
  // The owner must be set before this.
  mirror_flags(c);
  c.type_ = detail::dynamic_type_id(typeid(c));
  // Templates stop here: without a row entry no query finds their components, and without a serial
  // they have no place in the callback lists.
  if (owner.template_) return;
  c.serial_ = ++component_serial_;
  if (c.type_ >= by_type_.size()) by_type_.resize(c.type_ + 1);
  typed_list& list = by_type_[c.type_];
  // Rows are not trimmed when a component dies; dead ids are swept when the row reaches its limit.
  // The limit then becomes twice what survived, at least 32: 100 survivors give 200, 10 give 32.
  // This keeps the cost of sweeping small per registration.
  if (list.ids.size() >= list.compact_at) {
    std::erase_if(list.ids, [&](const slot_id& id) { return component_at(id) == nullptr; });
    list.compact_at = std::max<std::size_t>(32, list.ids.size() * 2);
  }
  list.ids.push_back(c.id_);
  ++list.version;
}

// Raises the version of each row that has a component in the moved subtree, which makes
// scene_order_of rebuild the orders that use those rows. It must follow any move that changes the
// relative order of objects.
void world::reordered(const game_object& moved) {
  moved.visit_subtree(true, [&](const game_object& o) {
    for (const auto& c : o.components_)
      if (c->type_ < by_type_.size()) ++by_type_[c->type_].version;
    return true;
  });
}

// ---------------------------------------------------------------- activation

void world::awaken(component& c) {
  if (c.destroyed_ || c.object_->template_) return;
  slot_id id = c.id_;
  if (!c.awoken_) {
    // Set before the call, so that code inside awake which leads back here does not run awake a
    // second time.
    c.awoken_ = true;
    c.awake();
  }
  // awake may have disabled or destroyed it
  component* still = component_at(id);
  if (still && still->enabled_ && still->object_->active_in_hierarchy()) still->on_enable();
  // Looked up once more because on_enable is user code as well and may have removed the component.
  still = component_at(id);
  if (still && !still->started_ && !still->listed_ && !still->destroyed_) {
    still->listed_ = true;
    list_in_order(to_start_, *still);
  }
}

// Keeps a list sorted by creation serial. New components usually have the highest serial and are
// appended; one that woke late, from a hidden object, is put in its place: serial 7 goes between 5
// and 9.
void world::list_in_order(std::vector<listed>& list, const component& c) {
  listed e{c.serial_, c.id_};
  if (list.empty() || list.back().serial < e.serial) {
    list.push_back(e);
    return;
  }
  auto at = std::upper_bound(list.begin(), list.end(), e.serial,
                             [](std::uint64_t s, const listed& x) { return s < x.serial; });
  list.insert(at, e);
}

void world::activate_subtree(game_object& obj) {
  if (obj.template_) return;
  // The ids are gathered before any callback runs, since awake and on_enable may add, move or
  // remove objects during the walk. Each object is then looked up and its activity tested again,
  // so one that a callback has hidden is passed over.
  std::vector<slot_id> order;
  obj.visit_subtree(false, [&](const game_object& o) {
    order.push_back(o.id_);
    return true;
  });
  for (const slot_id& oid : order) {
    game_object* o = object_at(oid);
    if (!o || !o->active_in_hierarchy()) continue;
    std::vector<slot_id> comps;
    for (auto& c : o->components_) comps.push_back(c->id_);
    for (const slot_id& cid : comps)
      if (component* c = component_at(cid)) awaken(*c);
  }
}

// Calls on_disable on the awoken, enabled components of the subtree. Callers run it before they
// change the active flags or the parent, so the callbacks still see the object active and in its
// old place.
void world::deactivate_subtree(game_object& obj) {
  if (obj.template_) return;
  std::vector<slot_id> comps;
  obj.visit_subtree(false, [&](const game_object& o) {
    for (auto& c : o.components_)
      if (c->awoken_ && c->enabled_ && !c->destroyed_) comps.push_back(c->id_);
    return true;
  });
  for (const slot_id& cid : comps)
    if (component* c = component_at(cid)) c->on_disable();
}

void world::awaken_tree(game_object& root) { activate_subtree(root); }

// ---------------------------------------------------------------- instantiate

game_object& world::clone_tree(const game_object& src, game_object* parent) {
  game_object& o = new_object(src.name, parent, false);
  o.tag = src.tag;
  o.layer = src.layer;
  o.active_self_ = src.active_self_;
  // new_object took over the parent's activity as if the copy were switched on, so the state is
  // worked out again from the copied active_self_.
  o.refresh_active_in_hierarchy();
  o.local_position_ = src.local_position_;
  o.local_rotation_ = src.local_rotation_;
  o.local_scale_ = src.local_scale_;
  o.touch_transform();
  for (const auto& c : src.components_) {
    if (c->destroyed_) continue;
    auto copy = c->clone();
    // The source may already have awoken or started. Were these flags carried over, awaken would
    // skip awake for the copy.
    copy->awoken_ = false;
    copy->started_ = false;
    copy->destroyed_ = false;
    component& ref_c = *copy;
    o.components_.push_back(std::move(copy));
    register_component(ref_c, o);
  }
  // copy the child list first: cloning may grow the slot table under `src`
  std::vector<slot_id> kids = src.children_;
  for (const slot_id& k : kids)
    if (game_object* child = object_at(k)) clone_tree(*child, &o);
  return o;
}

game_object& world::instantiate(const game_object& src, game_object* parent) {
  slot_id src_id = src.id_;
  game_object& copy = clone_tree(src, nullptr);
  (void)src_id;
  // With keep_world false the copied local values are kept and now count relative to the new
  // parent. Waking comes last, so awake already sees the final parent and transform.
  if (parent) copy.set_parent(parent, false);
  awaken_tree(copy);
  return copy;
}

game_object& world::instantiate(const game_object& src, const vec3& position, const quat& rotation,
                                game_object* parent) {
  game_object& copy = clone_tree(src, nullptr);
  if (parent) copy.set_parent(parent, false);
  // Position and rotation are world values, so they are set after the parent, whose transform is
  // needed to turn them into local ones. The scale stays the source's local scale.
  copy.set_position(position);
  copy.set_rotation(rotation);
  awaken_tree(copy);
  return copy;
}

// ---------------------------------------------------------------- destroy

void world::destroy(game_object* obj, float delay_seconds) {
  if (!obj || obj->destroyed_ || obj->template_) return;
  pending_destroys_.push_back({obj->id_, time_ + std::max(0.0f, delay_seconds)});
}

void world::destroy(component* c) {
  if (!c || c->destroyed_) return;
  pending_component_destroys_.push_back(c->id_);
}

// The mark goes on the root because a scene switch looks at roots alone, so the whole tree around
// obj is kept.
void world::dont_destroy_on_load(game_object& obj) { obj.root()->persistent_ = true; }

// Stops the routines owned by the object or by one of the components. Either part may be empty:
// the `.world` tests keep an empty id from matching routines that have no owner of that kind.
void world::kill_routines_of(const slot_id& obj, const std::vector<slot_id>& comps) {
  for (auto& e : routines_) {
    if (e.dead) continue;
    bool owned = (e.owner_object.world && e.owner_object == obj) ||
                 (e.owner_component.world && std::find(comps.begin(), comps.end(), e.owner_component) != comps.end());
    if (!owned) continue;
    e.dead = true;
    // A coroutine frame cannot be destroyed while its own body is running. The running routine is
    // just marked dead, and the code that resumed it destroys the frame on return.
    if (e.serial != running_routine_ && e.h) {
      e.h.destroy();
      e.h = {};
    }
  }
}

// Removes a subtree at once, in this order: on_disable, all objects marked destroyed, on_destroy,
// unlinking from the parent, freeing. Because callbacks run in between, the root and each member
// are looked up by id again after each stage.
void world::destroy_now(game_object& obj) {
  if (obj.destroyed_) return;
  slot_id root_id = obj.id_;
  // on_disable for what is live, then on_destroy once, parents before children
  if (obj.active_in_hierarchy()) deactivate_subtree(obj);
  std::vector<slot_id> order;
  game_object* o = object_at(root_id);
  if (!o) return;
  o->visit_subtree(true, [&](const game_object& x) {
    order.push_back(x.id_);
    return true;
  });
  // The whole subtree is marked before the first on_destroy, so a callback that tries to destroy
  // another member finds it already taken and returns.
  for (const slot_id& oid : order)
    if (game_object* x = object_at(oid)) x->destroyed_ = true;
  for (const slot_id& oid : order) {
    game_object* x = object_at(oid);
    if (!x) continue;
    std::vector<slot_id> comps;
    for (auto& c : x->components_) comps.push_back(c->id_);
    for (const slot_id& cid : comps) {
      component* c = component_at(cid);
      if (!c || c->destroyed_) continue;
      c->destroyed_ = true;
      ++structure_clock_;
      // A component that never awoke gets no on_destroy, so the call pairs with awake.
      if (c->awoken_ && !tearing_down_) c->on_destroy();
    }
  }
  o = object_at(root_id);
  if (!o) return;
  // Taken out of the parent's list before it is freed, so the parent keeps no id of a dead child.
  // World values that were computed through the parent no longer hold and are dropped.
  if (game_object* p = o->parent()) {
    auto& kids = p->children_;
    kids.erase(std::remove(kids.begin(), kids.end(), root_id), kids.end());
    p->children_changed();
    o->parent_ = {};
    o->refresh_active_in_hierarchy();
    if (o->cached_) o->forget_world_transform();
  }
  free_tree(*o);
}

// Frees children before their parent. Systems are told while the object and its components are
// still whole; the slots are released after that, and the memory last.
void world::free_tree(game_object& obj) {
  std::vector<slot_id> kids = obj.children_;
  for (const slot_id& k : kids)
    if (game_object* c = object_at(k)) free_tree(*c);
  // by index: a system's callback may add another system
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->on_object_destroyed(obj);
  std::vector<slot_id> comps;
  for (auto& c : obj.components_) comps.push_back(c->id_);
  kill_routines_of(obj.id_, comps);
  if (!comps.empty()) lists_dirty_ = true;
  for (const slot_id& cid : comps) {
    auto& slot = components_[cid.index];
    slot.c = nullptr;
    // Raising the generation is what makes old ids fail: an id with generation 3 no longer matches
    // once the slot holds 4. It comes before the component is deleted, so even its destructor
    // cannot be reached through a handle.
    ++slot.gen;
    free_components_.push_back(cid.index);
  }
  std::uint32_t index = obj.id_.index;
  auto& slot = objects_[index];
  ++slot.gen;
  free_objects_.push_back(index);
  --live_objects_;
  slot.obj.reset();  // deletes obj and its components
}

// ---------------------------------------------------------------- scenes

void world::register_scene(const std::string& name, scene_builder builder) { scenes_[name] = std::move(builder); }

// Records the request, and the switch takes place in end_of_frame. If several valid names come in
// one frame the last one counts; an unknown name is logged and leaves an earlier request standing.
void world::load_scene(const std::string& name) {
  if (!has_scene(name)) {
    log_error("no scene named \"" + name + "\"");
    return;
  }
  pending_scene_ = name;
}

void world::build_scene(const std::string& name) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) {
    log_error("no scene named \"" + name + "\"");
    return;
  }
  // Set before the builder runs, so code called from the builder already sees the new scene's
  // name.
  scene_name_ = name;
  ++scene_builds_;
  auto builder = it->second;  // a builder may register scenes
  builder(*this);
}

// Returns the first object whose name matches exactly, or null. Once there is a match the
// remaining roots are passed over.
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
  // The kept order is also dropped when a class has been added to by_type_, since components of
  // that class might answer this query and no row watches it yet.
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
    // Whether a class answers the query is the same for all its components, so one answer serves
    // the whole row: above 0 yes, below 0 no, 0 not known. An unknown class is settled by testing
    // the first live component in the row.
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
      // Climbs from the object to its root, noting child positions from the bottom up; the path is
      // reversed when it is added to the key. Component 1 on the second child of the root in slot
      // 4 gets 4, 2, 0, 1. Component 0 of that root gets 4, 0, 0 and sorts first, because child
      // positions start at 1.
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
  // A closing entry, so that the key of match i runs from starts[i] to starts[i + 1] for the last
  // match too.
  starts.push_back(keys.size());
  std::vector<std::size_t> order(found.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Indexes are sorted instead of the matches, since the keys have different lengths and lie end
  // to end in one shared array.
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

// Goes through the kept scene order and applies the tests that may change without a rebuild:
// alive, active, and the caller's own condition. With first_only it stops at the first hit, so the
// result holds one component at most.
std::vector<component*> world::components_of(std::uint32_t query, bool (*is_a)(const component&),
                                             bool include_inactive, bool first_only,
                                             const std::function<bool(const component&)>* keep) const {
  const scene_order& f = scene_order_of(query, is_a);
  std::vector<component*> out;
  for (const ordered_entry& e : f.order) {
    component* c = component_at(e.c);
    if (!c || c->destroyed_) continue;
    if (!include_inactive && !c->object_->active_in_hierarchy_) continue;
    // When a whole tree is destroyed its root is marked before the components are, so this hides
    // components whose own mark has not been set yet.
    const game_object* r = object_at(e.root);
    if (!r || r->destroyed_) continue;
    if (keep && !(*keep)(*c)) continue;
    out.push_back(c);
    if (first_only) break;
  }
  return out;
}

// Sorted by serial because slots are reused: a new object may sit in a lower slot than an older
// one. Templates are included, which the destructor relies on; roots() leaves them out.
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

// ---------------------------------------------------------------- routines

routine_id world::start(slot_id owner_component, slot_id owner_object, routine r) {
  routine::handle h = r.release();
  if (!h) return 0;
  routine_id id = ++routine_serial_;
  routines_.push_back({id, owner_component, owner_object, h, false});
  // run up to the first wait now; the vector may grow meanwhile
  std::uint64_t outer = running_routine_;
  running_routine_ = id;
  h.resume();
  running_routine_ = outer;
  // Found by serial, as the first run may have started more routines and moved the entries. A
  // routine that finished, or was stopped during this run, is destroyed here; its id is still
  // returned but names nothing running.
  for (auto& e : routines_) {
    if (e.serial != id) continue;
    if (h.done() || e.dead) {
      h.destroy();
      e.h = {};
      e.dead = true;
    }
    break;
  }
  return id;
}

routine_id world::start_routine(component* owner, routine r) {
  if (!owner || owner->destroyed_) return 0;
  return start(owner->id_, {}, std::move(r));
}

routine_id world::start_routine(game_object* owner, routine r) {
  if (!owner || owner->destroyed_) return 0;
  return start({}, owner->id_, std::move(r));
}

// An unknown or finished id has no effect. The entry itself stays in the list, marked dead, until
// run_routines sweeps it, so indexes held by a running loop remain valid.
void world::stop_routine(routine_id id) {
  for (auto& e : routines_) {
    if (e.serial != id || e.dead) continue;
    e.dead = true;
    if (id != running_routine_ && e.h) {
      e.h.destroy();
      e.h = {};
    }
  }
}

void world::stop_routines(component* owner) {
  if (!owner) return;
  kill_routines_of({}, {owner->id_});
}

std::size_t world::routine_count() const {
  std::size_t n = 0;
  for (const auto& e : routines_)
    if (!e.dead) ++n;
  return n;
}

// An entry has either a component or an object as its owner. Being inactive or disabled does not
// count as gone, so the routines of a hidden object go on.
bool world::routine_owner_alive(const routine_entry& e) const {
  if (e.owner_component.world) return component_at(e.owner_component) != nullptr;
  return object_at(e.owner_object) != nullptr;
}

bool world::routine_ready(const routine_entry& e) const {
  const wait_state& w = e.h.promise().wait;
  // A wait set during this frame is not over before the next one, however short. A wait of 0
  // seconds set in frame 10 is ready in frame 11 at the earliest.
  if (w.set_frame >= frame_) return false;
  switch (w.kind) {
    case wait_kind::none:
    case wait_kind::next_frame:
      return true;
    case wait_kind::game_time:
      return time_ >= w.until;
    case wait_kind::real_time:
      return realtime_ >= w.until;
    case wait_kind::until:
      // A condition is asked anew each time the routine is checked; a missing one counts as met.
      return !w.pred || w.pred();
  }
  return true;
}

void world::run_routines() {
  // The count is fixed up front: routines started during the loop have already run to their first
  // wait in start(). Entries are reached by index, since resuming may append to the vector and
  // move its memory.
  std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (routines_[i].dead || !routines_[i].h) continue;
    // An owner can vanish without its routines being told, so it is tested before each resume.
    if (!routine_owner_alive(routines_[i])) {
      routines_[i].h.destroy();
      routines_[i].h = {};
      routines_[i].dead = true;
      continue;
    }
    if (!routine_ready(routines_[i])) continue;
    routine::handle h = routines_[i].h;
    std::uint64_t id = routines_[i].serial;
    running_routine_ = id;
    h.resume();
    running_routine_ = 0;
    // index i still names this routine: entries are only appended here
    if (h.done() || routines_[i].dead) {
      h.destroy();
      routines_[i].h = {};
      routines_[i].dead = true;
    }
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const routine_entry& e) { return e.dead; }),
                  routines_.end());
}

// ---------------------------------------------------------------- frame

// The components of a list lie all over the heap: their memory and their
// objects' is asked for a few entries ahead of the call. Only addresses are
// read here; a slot that has been freed is a harmless fetch.
void world::prefetch_listed(const std::vector<listed>& list, std::size_t i, std::size_t n) const {
  // Works in two stages, since the component's address must first be read from its slot. The slot
  // of entry 8 is asked for at i = 0, and at i = 4 its pointer is read and the component itself is
  // asked for.
  if (i + 8 < n && list[i + 8].id.index < components_.size())
    __builtin_prefetch(&components_[list[i + 8].id.index]);
  if (i + 4 < n && list[i + 4].id.index < components_.size())
    if (const component* ahead = components_[list[i + 4].id.index].c) __builtin_prefetch(ahead);
}

// Each callback list holds, in creation order, the live components that may
// have that callback; one whose class lacks it leaves after its first call.
template <class Fn>
void world::for_each_listed(const std::vector<listed>& list, Fn&& fn) {
  // The length is taken once, so entries appended by a callback wait for the next pass. The list
  // is read by index because such an insert may move its memory.
  std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    prefetch_listed(list, i, n);
    component* c = enabled_at(components_, serial_, list[i].id);
    if (!c || c->destroyed_ || !c->awoken_) continue;
    if (!c->enabled_ || !c->object_->active_in_hierarchy_) continue;
    fn(*c);
  }
}

// Splits the frame's game time into steps of fixed_delta_time and carries the rest over: with a
// step of 0.02 and a frame of 0.05, two steps run and 0.01 remains. Nothing runs while time is
// stopped.
void world::run_physics() {
  if (time_scale_ <= 0.0f) return;
  physics_accumulator_ += delta_;
  int guard = 0;
  // The small tolerance lets a sum that fell just short through rounding still count as a full
  // step. At most 50 steps run in one frame, so a very long frame cannot hold the loop
  // indefinitely; time left over stays in the accumulator.
  while (physics_accumulator_ >= fixed_delta_time - 1e-9 && guard++ < 50) {
    physics_accumulator_ -= fixed_delta_time;
    for_each_listed(to_fixed_update_, [&](component& c) {
      if (!c.started_ || (c.no_callbacks_ & component::no_fixed_update)) return;
      c.fixed_update();
      // The bit is read again after the call because the call itself can set it. The list is left
      // alone here, as it is being walked, and the sweep at the end of the frame drops the entry.
      if (c.no_callbacks_ & component::no_fixed_update) lists_dirty_ = true;
    });
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->physics_step(fixed_delta_time);
  }
}

void world::run_components_start_update() {
  // What start() creates waits for the next frame. A component joins the
  // update lists when it starts, in creation order, so the lists never hold
  // the many components that sit unstarted on hidden objects.
  std::size_t n_start = to_start_.size();
  for (std::size_t i = 0; i < n_start; ++i) {
    component* c = enabled_at(components_, serial_, to_start_[i].id);
    if (!c || c->destroyed_ || !c->awoken_ || c->started_) continue;
    // A disabled or hidden component keeps its entry and is tried again in later frames.
    if (!c->enabled_ || !c->object_->active_in_hierarchy_) continue;
    c->started_ = true;
    lists_dirty_ = true;
    // a started entry names nothing, so the sweep drops it by its slot alone
    to_start_[i].id = {};
    list_in_order(to_update_, *c);
    list_in_order(to_late_update_, *c);
    list_in_order(to_fixed_update_, *c);
    c->start();
  }
  // Counted after the start pass, so a component that started just now gets its first update in
  // the same frame.
  std::size_t n_update = to_update_.size();
  for (std::size_t i = 0; i < n_update; ++i) {
    prefetch_listed(to_update_, i, n_update);
    component* c = enabled_at(components_, serial_, to_update_[i].id);
    if (!c || c->destroyed_ || !c->started_ || (c->no_callbacks_ & component::no_update)) continue;
    if (!c->enabled_ || !c->object_->active_in_hierarchy_) continue;
    c->update();
    if (c->no_callbacks_ & component::no_update) {
      // nothing in update adds to this list, so the entry is still at i
      lists_dirty_ = true;
      to_update_[i].id = {};
    }
  }
}

// Comes after routines, animation and tweens, so late_update sees the values they set in this
// frame.
void world::run_late_update() {
  for_each_listed(to_late_update_, [&](component& c) {
    if (!c.started_ || (c.no_callbacks_ & component::no_late_update)) return;
    c.late_update();
    if (c.no_callbacks_ & component::no_late_update) lists_dirty_ = true;
  });
}

// Carries out what was put off during the frame, at a point where no callback list is being
// walked. Component destroys come first, then objects that are due, then a scene switch, and last
// the sweep of the lists.
void world::end_of_frame() {
  // component destroys first: they never take objects with them
  auto comps = std::move(pending_component_destroys_);
  pending_component_destroys_.clear();
  for (const slot_id& cid : comps) {
    component* c = component_at(cid);
    if (!c || c->destroyed_) continue;
    game_object& owner = *c->object_;
    if (c->awoken_ && c->enabled_ && owner.active_in_hierarchy()) c->on_disable();
    c->destroyed_ = true;
    ++structure_clock_;
    if (c->awoken_) c->on_destroy();
    kill_routines_of({}, {cid});
    auto& list = owner.components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p->id_ == cid; });
    // The slot is released before the component leaves its owner's list, since erasing it there
    // deletes it. A look-up made from the destructor then gets null.
    auto& slot = components_[cid.index];
    slot.c = nullptr;
    ++slot.gen;
    free_components_.push_back(cid.index);
    lists_dirty_ = true;
    if (it != list.end()) list.erase(it);
  }

  // objects whose time has come; destroying may queue more
  for (int pass = 0; pass < 8; ++pass) {
    // most frames only wait on delayed destroys: nothing to split
    if (std::none_of(pending_destroys_.begin(), pending_destroys_.end(),
                     [&](const pending_destroy& p) { return p.at <= time_; }))
      break;
    std::vector<pending_destroy> due;
    std::vector<pending_destroy> later;
    for (const auto& p : pending_destroys_) (p.at <= time_ ? due : later).push_back(p);
    if (due.empty()) break;
    // The remaining entries are put back before anything is destroyed, so requests made by
    // callbacks are added to them and not lost.
    pending_destroys_ = std::move(later);
    for (const auto& p : due)
      if (game_object* o = object_at(p.obj)) destroy_now(*o);
  }

  if (!pending_scene_.empty()) {
    // The request is cleared before the old roots go, so a load_scene made from their callbacks is
    // kept for the next frame.
    std::string name = std::move(pending_scene_);
    pending_scene_.clear();
    for (game_object* r : roots())
      if (!r->persistent_ && object_at(r->id_)) destroy_now(*r);
    // Entries for objects that went with the old scene are dropped; persistent objects keep their
    // running delays.
    pending_destroys_.erase(std::remove_if(pending_destroys_.begin(), pending_destroys_.end(),
                                           [&](const pending_destroy& p) { return !object_at(p.obj); }),
                            pending_destroys_.end());
    build_scene(name);
  }

  if (!lists_dirty_) return;
  lists_dirty_ = false;
  auto gone_or = [&](std::vector<listed>& list, auto&& drop) {
    std::erase_if(list, [&](const listed& e) {
      const component* c = component_at(e.id);
      return c == nullptr || drop(*c);
    });
  };
  // start entries were cleared as they started,
  std::erase_if(to_start_, [&](const listed& e) { return component_at(e.id) == nullptr; });
  // so were update entries of classes without an update (one found
  // otherwise is passed over by the update loop's own test)
  std::erase_if(to_update_, [&](const listed& e) { return component_at(e.id) == nullptr; });
  gone_or(to_late_update_, [](const component& c) { return (c.no_callbacks_ & component::no_late_update) != 0; });
  gone_or(to_fixed_update_, [](const component& c) { return (c.no_callbacks_ & component::no_fixed_update) != 0; });
}

// Runs one frame. dt is real time; game time is scaled, so a dt of 0.02 at time_scale_ 0.5 adds
// 0.02 to realtime_ and 0.01 to time_. The clocks and the frame number move first because waits,
// delays and callbacks compare against them.
void world::step(float dt) {
  world* previous = g_current;
  g_current = this;
  ++frame_;
  unscaled_delta_ = dt;
  delta_ = dt * time_scale_;
  realtime_ += dt;
  time_ += delta_;

  // Physics runs ahead of the start pass, so a component that starts in this frame gets its first
  // fixed_update in a later one.
  run_physics();
  input_.snapshot(dt);
  run_components_start_update();
  run_routines();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->animate(delta_);
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->tween(delta_);
  run_late_update();
  end_of_frame();
  // Gives handles back to the world that was current before, so stepping one world does not
  // redirect the handles of another.
  g_current = previous ? previous : this;
}

// Steps until the given real time has passed or a quit is asked for. The small margin avoids an
// extra frame from rounding: 1 second at 0.25 gives 4 steps. dt must be positive for the loop to
// advance.
void world::run_for(float seconds, float dt) {
  double end = realtime_ + seconds - 1e-9;
  while (realtime_ < end && !quit_) step(dt);
}

// ---------------------------------------------------------------- game_object

void game_object::refresh_active_in_hierarchy() {
  game_object* p = parent();
  bool now = active_self_ && (!p || p->active_in_hierarchy_);
  if (now == active_in_hierarchy_) return;  // what is below already agrees
  active_in_hierarchy_ = now;
  for (const auto& c : components_) world_->mirror_flags(*c);
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (game_object* c = child(i)) c->refresh_active_in_hierarchy();
}

// Drops the cached world values of the object and its descendants. A world value is computed
// through the parent's, which is cached on the way, so a child with nothing cached has no cached
// values below it and can be skipped.
void game_object::forget_world_transform() {
  cached_ = 0;
  // Listed once until take_moved collects it, however often it moves in between.
  if (watched_ && !moved_listed_) {
    moved_listed_ = true;
    world_->moved_watched_.push_back(id_);
  }
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (game_object* c = child(i); c && c->cached_) c->forget_world_transform();
}

void game_object::set_active(bool on) {
  if (active_self_ == on) return;
  bool was = active_in_hierarchy();
  // on_disable runs while the object still counts as active; activation is the reverse, with the
  // flags set first and the callbacks after. Under an inactive parent neither happens: the flag is
  // stored and takes effect when the parent becomes active.
  if (!on && was && !destroyed_) world_->deactivate_subtree(*this);
  active_self_ = on;
  refresh_active_in_hierarchy();
  if (on && !was && active_in_hierarchy() && !destroyed_) world_->activate_subtree(*this);
}

std::uint64_t transform_clock() { return game_object::transform_clock_; }

// The newest stamp among the object and its ancestors, so a move anywhere above shows here too: an
// own stamp of 12 under a parent chain at 20 gives 20.
std::uint64_t game_object::chain_stamp_slow() const {
  const game_object* p = parent();
  chain_stamp_ = p ? std::max(transform_stamp_, p->chain_stamp()) : transform_stamp_;
  cached_ |= has_stamp;
  return chain_stamp_;
}

game_object* game_object::parent() const { return parent_.world ? world_->object_at(parent_) : nullptr; }

game_object* game_object::root() {
  game_object* o = this;
  while (game_object* p = o->parent()) o = p;
  return o;
}

game_object* game_object::child(std::size_t i) const {
  return i < children_.size() ? world_->object_at(children_[i]) : nullptr;
}

std::vector<game_object*> game_object::children() const {
  std::vector<game_object*> out;
  for (const slot_id& k : children_)
    if (game_object* c = world_->object_at(k)) out.push_back(c);
  return out;
}

void world::watch_transform(game_object& o) {
  o.watched_ = true;
  // Listed at once, without waiting for a move, so the first take_moved reports the object's
  // starting place.
  if (!o.moved_listed_) {
    o.moved_listed_ = true;
    moved_watched_.push_back(o.id_);
  }
}

// Hands over the ids collected since the last call and lets those objects be listed again. Ids of
// objects destroyed in the meantime may be among them, so the caller must look each one up.
void world::take_moved(std::vector<slot_id>& out) {
  out.clear();
  out.swap(moved_watched_);
  for (const slot_id& id : out)
    if (game_object* o = object_at(id)) o->moved_listed_ = false;
}

// One new stamp on the parent makes the remembered index of all its children stale at once,
// without visiting them. It must follow each change to children_.
void game_object::children_changed() { children_stamp_ = ++world_->structure_clock_; }

std::size_t game_object::sibling_index() const {
  game_object* p = parent();
  if (!p) return 0;
  // The index found earlier holds as long as the parent's stamp is the same. A stamp of 0 means no
  // change has been recorded yet, and is not trusted as a match.
  if (p->children_stamp_ != 0 && sibling_seen_stamp_ == p->children_stamp_) return sibling_seen_index_;
  auto it = std::find(p->children_.begin(), p->children_.end(), id_);
  sibling_seen_index_ = static_cast<std::size_t>(it - p->children_.begin());
  sibling_seen_stamp_ = p->children_stamp_;
  return sibling_seen_index_;
}

// The index counts after the object has been taken out, and is limited to the end. In A, B, C
// moving A to 1 gives B, A, C, and moving it to 9 gives B, C, A. A root has no siblings to move
// among.
void game_object::set_sibling_index(std::size_t i) {
  game_object* p = parent();
  if (!p) return;
  auto& kids = p->children_;
  kids.erase(std::remove(kids.begin(), kids.end(), id_), kids.end());
  kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(std::min(i, kids.size())), id_);
  p->children_changed();
  world_->reordered(*this);
}

// Searches depth first, so a match deep under the first child is found before a direct child
// further on. The object itself is not tested.
game_object* game_object::find_child(const std::string& child_name) const {
  for (std::size_t i = 0; i < children_.size(); ++i) {
    game_object* c = child(i);
    if (!c) continue;
    if (c->name == child_name) return c;
    if (game_object* d = c->find_child(child_name)) return d;
  }
  return nullptr;
}

bool game_object::is_child_of(const game_object& ancestor) const {
  for (const game_object* p = parent(); p; p = p->parent())
    if (p == &ancestor) return true;
  return false;
}

void game_object::set_parent(game_object* new_parent, bool keep_world) {
  // A move under itself or one of its own descendants would close a loop, and the walks up the
  // tree would not end. Such a call is ignored.
  if (new_parent == this || (new_parent && new_parent->is_child_of(*this))) return;
  if (new_parent == parent()) return;
  // World values are read before anything is relinked; afterwards they would be computed through
  // the new parent.
  vec3 wp = position();
  quat wr = rotation();
  vec3 ws = lossy_scale();
  bool was_active = active_in_hierarchy();
  bool will_be_active = active_self_ && (!new_parent || new_parent->active_in_hierarchy());
  bool live = !template_ && !destroyed_;
  // on_disable comes before the move and on_enable after all transform work, so callbacks see the
  // object whole in its old or its new place.
  if (live && was_active && !will_be_active) world_->deactivate_subtree(*this);
  if (game_object* old = parent()) {
    auto& kids = old->children_;
    kids.erase(std::remove(kids.begin(), kids.end(), id_), kids.end());
    old->children_changed();
  }
  parent_ = new_parent ? new_parent->id_ : slot_id{};
  if (new_parent) {
    new_parent->children_.push_back(id_);
    new_parent->children_changed();
  }
  refresh_active_in_hierarchy();
  world_->reordered(*this);
  touch_transform();
  if (keep_world) {
    set_position(wp);
    set_rotation(wr);
    vec3 ps = new_parent ? new_parent->lossy_scale() : vec3(1.0f);
    // Divides axis by axis to get the world scale back: a world scale of 2 under a parent of 4
    // gives 0.5. Where the parent's scale is 0 the world value is taken as the local one, which
    // avoids a division by zero.
    local_scale_ = vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    // The scale was written directly, so the local matrix and any cached world values have to be
    // dropped by hand.
    local_cached_ = false;
    if (cached_) forget_world_transform();
  }
  if (live && !was_active && will_be_active) world_->activate_subtree(*this);
}

// Builds the matrix at two levels, each kept until it is invalidated: the local one from position,
// rotation and scale, and the world one through the parent. Scale acts first, then rotation, then
// translation.
mat4 game_object::local_to_world() const {
  if (!(cached_ & has_matrix)) {
    auto make_local = [&] {
      return glm::translate(mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
             glm::scale(mat4(1.0f), local_scale_);
    };
    if (!local_cached_) {
      local_matrix_ = make_local();
      local_cached_ = true;
    }
#if defined(KERVALO_CHECK_PHYSICS_CACHE) || !defined(NDEBUG)
    // Compares the kept local matrix bit by bit with a fresh one, to catch a local value that was
    // written without clearing local_cached_. The finding is logged and the fresh matrix used, or
    // the program aborts when the physics cache check is on. Builds without either setting skip
    // this and use the kept matrix as it is.
    if (const mat4 fresh = make_local(); std::memcmp(&local_matrix_, &fresh, sizeof fresh) != 0) {
      log_error("transform: a local value of \"" + name + "\" changed without notice");
#ifdef KERVALO_CHECK_PHYSICS_CACHE
      std::abort();
#endif
      local_matrix_ = fresh;
    }
#endif
    if (game_object* p = parent())
      world_matrix_ = p->local_to_world() * local_matrix_;
    else
      world_matrix_ = local_matrix_;
    cached_ |= has_matrix;
  }
  return world_matrix_;
}

vec3 game_object::position() const {
  if (!(cached_ & has_position)) {
    if (game_object* p = parent())
      world_position_ = p->transform_point(local_position_);
    else
      world_position_ = local_position_;
    cached_ |= has_position;
  }
  return world_position_;
}

quat game_object::rotation() const {
  if (!(cached_ & has_rotation)) {
    if (game_object* p = parent())
      world_rotation_ = glm::normalize(p->rotation() * local_rotation_);
    else
      world_rotation_ = local_rotation_;
    cached_ |= has_rotation;
  }
  return world_rotation_;
}

// Multiplies the scales axis by axis and leaves rotation out, so under a rotated parent with
// unequal scales it does not describe the true shape; the matrix does.
vec3 game_object::lossy_scale() const {
  if (!(cached_ & has_scale)) {
    if (game_object* p = parent())
      world_scale_ = p->lossy_scale() * local_scale_;
    else
      world_scale_ = local_scale_;
    cached_ |= has_scale;
  }
  return world_scale_;
}

void game_object::set_position(const vec3& p) {
  if (game_object* par = parent())
    local_position_ = par->inverse_transform_point(p);
  else
    local_position_ = p;
  touch_transform();
}

void game_object::set_rotation(const quat& q) {
  if (game_object* par = parent())
    local_rotation_ = glm::normalize(glm::inverse(par->rotation()) * q);
  else
    local_rotation_ = glm::normalize(q);
  touch_transform();
}

void game_object::look_at(const vec3& target, const vec3& up) {
  vec3 d = target - position();
  // A target at the object's own position gives no direction, so the rotation is left as it was.
  if (glm::length(d) < 1e-6f) return;
  set_rotation(look_rotation(d, up));
}

vec3 game_object::transform_point(const vec3& local) const { return vec3(local_to_world() * vec4(local, 1.0f)); }

// Keeps the inverse with the other cached world values, so converting many points inverts the
// matrix once. The matrix must be invertible, which needs a scale other than 0 on each axis.
vec3 game_object::inverse_transform_point(const vec3& world_point) const {
  if (!(cached_ & has_inverse)) {
    world_inverse_ = glm::inverse(local_to_world());
    cached_ |= has_inverse;
  }
  return vec3(world_inverse_ * vec4(world_point, 1.0f));
}

// Takes ownership and registers the component before waking it, since awaken finds it through its
// id. On a template or an inactive object it stays asleep until the object is activated.
void game_object::attach(std::unique_ptr<component> c) {
  component& r = *c;
  components_.push_back(std::move(c));
  world_->register_component(r, *this);
  if (!template_ && !destroyed_ && active_in_hierarchy()) world_->awaken(r);
}

component& game_object::add_component_copy(const component& src) {
  auto c = src.clone();
  c->awoken_ = c->started_ = c->destroyed_ = false;
  component& r = *c;
  attach(std::move(c));
  return r;
}

// ---------------------------------------------------------------- component

world& component::world() const { return object_->world(); }

// Changes the flag and its slot copy, then calls on_enable or on_disable if the component is awake
// on an active object. On an inactive object no callback runs; on_enable comes with activation.
void component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  object_->world().mirror_flags(*this);
  if (destroyed_ || !awoken_ || !object_->active_in_hierarchy()) {
    // A component not yet awake goes through awaken, which runs awake before on_enable and lists
    // it for start.
    if (on && !awoken_ && !destroyed_ && object_->active_in_hierarchy() && !object_->template_)
      object_->world().awaken(*this);
    return;
  }
  if (on)
    on_enable();
  else
    on_disable();
}

}  // namespace engine
