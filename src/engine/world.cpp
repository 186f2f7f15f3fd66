/*
 * Runs the frame and the lifetime of scene objects and components. Objects and components live in
 * slot tables and are named by a world serial, an index and a generation, so code that runs
 * callbacks keeps ids and looks them up again instead of trusting pointers. A component is
 * awakened, waits in the start list, joins the per-callback lists when it starts, and leaves them
 * in the sweep at the end of a frame. Destroys and scene loads asked for during a frame are
 * queued, and end_of_frame carries them out once the callback loops are over.
 */
#include "engine/world.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "engine/log.hpp"

namespace engine {
namespace {
// The constructor points this at the newest world and step() switches it to the world being
// stepped. Ids of a different world resolve to null.
world* g_current = nullptr;
// Starts at 1, which leaves 0 to mean "no id"; kill_routines_of relies on that when it tests the
// world field.
std::uint32_t g_next_serial = 1;

// The component of a callback list entry, unless it is gone or its slot's
// copies of its flags show it switched off or hidden (then it is not read).
template <class Slots>
component* enabled_at(const Slots& slots, std::uint32_t serial, const slot_id& id) {
  // The bounds test comes before the slot is read, and the generation test rejects an id whose
  // slot was freed or reused.
  if (id.world != serial || id.index >= slots.size()) return nullptr;
  const auto& s = slots[id.index];
  return s.gen == id.gen && s.enabled && s.active ? s.c : nullptr;
}
}  // namespace

namespace detail {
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

}  // namespace detail

world::world() : serial_(g_next_serial++) { g_current = this; }

// Routine frames go first, while the objects they may refer to still exist. With tearing_down_
// set, destroy_now still calls on_disable but leaves out on_destroy. Clearing the table then
// releases objects the root walk did not reach.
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
  // The last freed slot is reused first, and its generation has already moved on. If slot 3 was
  // freed at generation 1, the new object gets generation 2, and an old id holding 1 no longer
  // resolves.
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
  // Being a template is inherited, so a child made under a template is kept out of callbacks as
  // well.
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
  // The slot pointer, owner and id must be in place before mirror_flags runs: it returns without
  // copying unless the id leads back to this component, and it reads the owner's activity.
  slot.c = &c;
  c.object_ = &owner;
  ++structure_clock_;
  c.id_ = {serial_, index, slot.gen};
  mirror_flags(c);
  c.type_ = detail::dynamic_type_id(typeid(c));
  // A template's component has a slot, an id and a type, but no creation serial and no entry in
  // by_type_, the lists of live components by class.
  if (owner.template_) return;
  c.serial_ = ++component_serial_;
  if (c.type_ >= by_type_.size()) by_type_.resize(c.type_ + 1);
  typed_list& list = by_type_[c.type_];
  // Dead ids are swept when the list reaches its limit, and the next limit is twice what survived,
  // at least 32. With 32 ids of which 20 are live the limit becomes 40; with 10 live it stays 32.
  // This spreads the cost of sweeping over many additions.
  if (list.ids.size() >= list.compact_at) {
    std::erase_if(list.ids, [&](const slot_id& id) { return component_at(id) == nullptr; });
    list.compact_at = std::max<std::size_t>(32, list.ids.size() * 2);
  }
  list.ids.push_back(c.id_);
  ++list.version;
}

// Advancing the version of each class found in the subtree makes a scene order stored with the
// older version recognisable as stale. The size test is needed because template components do not
// grow by_type_, so their class number may lie past its end.
void world::reordered(const game_object& moved) {
  moved.visit_subtree(true, [&](const game_object& o) {
    for (const auto& c : o.components_)
      if (c->type_ < by_type_.size()) ++by_type_[c->type_].version;
    return true;
  });
}

// ---------------------------------------------------------------- activation

void world::awaken(component& c) {
  // Awake runs once in a component's life, while on_enable can run at each activation. The id is
  // saved first because the component is looked up again after each callback.
  if (c.destroyed_ || c.object_->template_) return;
  slot_id id = c.id_;
  if (!c.awoken_) {
    // Set before the call, so that an activation triggered from inside awake does not run awake a
    // second time.
    c.awoken_ = true;
    c.awake();
  }
  // awake may have disabled or destroyed it
  component* still = component_at(id);
  if (still && still->enabled_ && still->object_->active_in_hierarchy()) still->on_enable();
  still = component_at(id);
  // A component that is switched off is queued too and waits in the start list until its flags
  // allow it to start. listed_ keeps it from being queued twice.
  if (still && !still->started_ && !still->listed_ && !still->destroyed_) {
    still->listed_ = true;
    list_in_order(to_start_, *still);
  }
}

// Keeps the list sorted by creation serial. A newer component is simply appended; one awakened
// late is inserted in its place, so 5 added to 3, 7, 9 gives 3, 5, 7, 9. The serial is stored in
// the entry, so the order holds even after an entry's id has been cleared.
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
  // Ids are collected before any callback runs, because awake and on_enable may add, move or
  // destroy objects. Objects created meanwhile are not in this list.
  std::vector<slot_id> order;
  obj.visit_subtree(false, [&](const game_object& o) {
    order.push_back(o.id_);
    return true;
  });
  for (const slot_id& oid : order) {
    game_object* o = object_at(oid);
    // An earlier callback may have destroyed this object or switched it off.
    if (!o || !o->active_in_hierarchy()) continue;
    std::vector<slot_id> comps;
    for (auto& c : o->components_) comps.push_back(c->id_);
    for (const slot_id& cid : comps)
      if (component* c = component_at(cid)) awaken(*c);
  }
}

void world::deactivate_subtree(game_object& obj) {
  if (obj.template_) return;
  // Gathers components that are awoken and enabled, the ones awaken would have given on_enable,
  // and calls them after the walk so that a callback cannot disturb it.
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
  // The copy is an ordinary object even when the source is a template. No callbacks are made from
  // here; the caller awakens the tree once the whole hierarchy exists.
  game_object& o = new_object(src.name, parent, false);
  o.tag = src.tag;
  o.layer = src.layer;
  o.active_self_ = src.active_self_;
  o.refresh_active_in_hierarchy();
  o.local_position_ = src.local_position_;
  o.local_rotation_ = src.local_rotation_;
  o.local_scale_ = src.local_scale_;
  o.touch_transform();
  for (const auto& c : src.components_) {
    if (c->destroyed_) continue;
    auto copy = c->clone();
    // A copy starts its own life: awake and start must run for it even if the source has already
    // had them.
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
  // Copied as a root and attached afterwards, so a parent that lies inside `src` is not altered
  // while it is being copied. Awakening comes last, when the copy has its final parent.
  game_object& copy = clone_tree(src, nullptr);
  (void)src_id;
  if (parent) copy.set_parent(parent, false);
  awaken_tree(copy);
  return copy;
}

game_object& world::instantiate(const game_object& src, const vec3& position, const quat& rotation,
                                game_object* parent) {
  game_object& copy = clone_tree(src, nullptr);
  if (parent) copy.set_parent(parent, false);
  // World position and rotation are set after attaching, because set_parent with false keeps the
  // local transform and would carry the copy along with the parent.
  copy.set_position(position);
  copy.set_rotation(rotation);
  awaken_tree(copy);
  return copy;
}

// ---------------------------------------------------------------- destroy

void world::destroy(game_object* obj, float delay_seconds) {
  if (!obj || obj->destroyed_ || obj->template_) return;
  // Due times are in game time, so a delay stands still at time scale 0. A negative delay counts
  // as 0, which makes the object due at the next end of frame. Queuing an object twice is fine, as
  // the second id no longer resolves.
  pending_destroys_.push_back({obj->id_, time_ + std::max(0.0f, delay_seconds)});
}

void world::destroy(component* c) {
  if (!c || c->destroyed_) return;
  pending_component_destroys_.push_back(c->id_);
}

// The mark goes on the root because a scene load tests roots, so the whole tree is kept.
void world::dont_destroy_on_load(game_object& obj) { obj.root()->persistent_ = true; }

void world::kill_routines_of(const slot_id& obj, const std::vector<slot_id>& comps) {
  for (auto& e : routines_) {
    if (e.dead) continue;
    // The test on the world field stops an empty id, as end_of_frame passes for the object, from
    // matching routines that have no owning object.
    bool owned = (e.owner_object.world && e.owner_object == obj) ||
                 (e.owner_component.world && std::find(comps.begin(), comps.end(), e.owner_component) != comps.end());
    if (!owned) continue;
    e.dead = true;
    // The routine now running must not have its frame destroyed beneath it, so it is just marked
    // dead. Entries stay in the vector, which leaves the indices of the others unchanged.
    if (e.serial != running_routine_ && e.h) {
      e.h.destroy();
      e.h = {};
    }
  }
}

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
  // The whole subtree is marked before the first on_destroy, so a callback that asks to destroy
  // one of these objects returns early.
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
      if (c->awoken_ && !tearing_down_) c->on_destroy();
    }
  }
  o = object_at(root_id);
  if (!o) return;
  // Detached before being freed, so the parent's child list does not keep the id of a freed
  // object.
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

void world::free_tree(game_object& obj) {
  // Children are freed before their parent. The id list is a copy, and lookups skip a child that
  // is already gone.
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
    // Advancing the generation makes old ids fail at once, before the component's memory is
    // released with its object below.
    ++slot.gen;
    free_components_.push_back(cid.index);
  }
  // Copied out because `obj` is deleted by the last statement, after which nothing of it may be
  // read.
  std::uint32_t index = obj.id_.index;
  auto& slot = objects_[index];
  ++slot.gen;
  free_objects_.push_back(index);
  --live_objects_;
  slot.obj.reset();  // deletes obj and its components
}

// ---------------------------------------------------------------- scenes

void world::register_scene(const std::string& name, scene_builder builder) { scenes_[name] = std::move(builder); }

void world::load_scene(const std::string& name) {
  if (!has_scene(name)) {
    log_error("no scene named \"" + name + "\"");
    return;
  }
  // The last valid request in a frame wins.
  pending_scene_ = name;
}

void world::build_scene(const std::string& name) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) {
    log_error("no scene named \"" + name + "\"");
    return;
  }
  // Name and count are set first, so the builder already sees the new scene's values.
  scene_name_ = name;
  ++scene_builds_;
  auto builder = it->second;  // a builder may register scenes
  builder(*this);
}

// ---------------------------------------------------------------- frame

// The components of a list lie all over the heap: their memory and their
// objects' is asked for a few entries ahead of the call. Only addresses are
// read here; a slot that has been freed is a harmless fetch.
void world::prefetch_listed(const std::vector<listed>& list, std::size_t i, std::size_t n) const {
  // Two stages: the slot eight entries ahead, then the component four ahead, whose address is read
  // from a slot requested four turns earlier. At i = 5 that is the slot of entry 13 and the
  // component of entry 9, whose slot was requested at i = 1.
  if (i + 8 < n && list[i + 8].id.index < components_.size())
    __builtin_prefetch(&components_[list[i + 8].id.index]);
  if (i + 4 < n && list[i + 4].id.index < components_.size())
    if (const component* ahead = components_[list[i + 4].id.index].c) __builtin_prefetch(ahead);
}

// Each callback list holds, in creation order, the live components that may
// have that callback; one whose class lacks it leaves after its first call.
template <class Fn>
void world::for_each_listed(const std::vector<listed>& list, Fn&& fn) {
  std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    prefetch_listed(list, i, n);
    component* c = enabled_at(components_, serial_, list[i].id);
    if (!c || c->destroyed_ || !c->awoken_) continue;
    if (!c->enabled_ || !c->object_->active_in_hierarchy_) continue;
    fn(*c);
  }
}

void world::run_physics() {
  if (time_scale_ <= 0.0f) return;
  physics_accumulator_ += delta_;
  int guard = 0;
  // Game time is saved up and spent in fixed steps. With frames of 1/60 s the first runs no step
  // (0.0167), and the second runs one (0.0333, leaving 0.0133). The small tolerance keeps rounding
  // from delaying a step that is due. At most 50 steps run per frame: a frame of 1.5 s runs 50 and
  // carries 0.5 s over.
  while (physics_accumulator_ >= fixed_delta_time - 1e-9 && guard++ < 50) {
    physics_accumulator_ -= fixed_delta_time;
    for_each_listed(to_fixed_update_, [&](component& c) {
      if (!c.started_ || (c.no_callbacks_ & component::no_fixed_update)) return;
      c.fixed_update();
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
    if (!c->enabled_ || !c->object_->active_in_hierarchy_) continue;
    c->started_ = true;
    lists_dirty_ = true;
    // a started entry names nothing, so the sweep drops it by its slot alone
    to_start_[i].id = {};
    // The entry above is cleared before start() is called, because start may awaken other
    // components and so shift entries in the start list. The component joins the three lists
    // whatever its class overrides.
    list_in_order(to_update_, *c);
    list_in_order(to_late_update_, *c);
    list_in_order(to_fixed_update_, *c);
    c->start();
  }
  // Counted after the start loop, so a component started in this frame is also updated in it.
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

void world::run_late_update() {
  for_each_listed(to_late_update_, [&](component& c) {
    if (!c.started_ || (c.no_callbacks_ & component::no_late_update)) return;
    c.late_update();
    if (c.no_callbacks_ & component::no_late_update) lists_dirty_ = true;
  });
}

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
    // Searched for after the callbacks, which may have changed the owner's component list. The
    // slot is given up before the erase deletes the component, so its id has stopped resolving by
    // then.
    auto& list = owner.components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p->id_ == cid; });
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
    // Put back before anything is destroyed, so that new requests from callbacks join this queue
    // and the next pass finds those already due. What is left after eight passes waits for the
    // next frame.
    pending_destroys_ = std::move(later);
    for (const auto& p : due)
      if (game_object* o = object_at(p.obj)) destroy_now(*o);
  }

  if (!pending_scene_.empty()) {
    // Taken out before the old scene is destroyed, so a load requested by a callback or by the
    // builder is kept for the next frame.
    std::string name = std::move(pending_scene_);
    pending_scene_.clear();
    for (game_object* r : roots())
      if (!r->persistent_ && object_at(r->id_)) destroy_now(*r);
    // Delayed destroys of objects that survived the load stay queued; the rest name nothing any
    // more.
    pending_destroys_.erase(std::remove_if(pending_destroys_.begin(), pending_destroys_.end(),
                                           [&](const pending_destroy& p) { return !object_at(p.obj); }),
                            pending_destroys_.end());
    build_scene(name);
  }

  if (!lists_dirty_) return;
  lists_dirty_ = false;
  // Sweeping waits until here because no callback loop is walking the lists now. `drop` is asked
  // about live components, since a dead id is removed first.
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

void world::step(float dt) {
  // Callbacks of this world must resolve handles against it, so it is made current for the frame
  // and the earlier one is restored. If there was none, for example because the newest world has
  // been destroyed, this one stays current.
  world* previous = g_current;
  g_current = this;
  ++frame_;
  unscaled_delta_ = dt;
  delta_ = dt * time_scale_;
  realtime_ += dt;
  time_ += delta_;

  // Physics comes before the input snapshot, so fixed_update sees the input of the previous frame,
  // while start and update see this frame's.
  run_physics();
  input_.snapshot(dt);
  run_components_start_update();
  run_routines();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->animate(delta_);
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->tween(delta_);
  run_late_update();
  end_of_frame();
  g_current = previous ? previous : this;
}

void world::run_for(float seconds, float dt) {
  // Whole frames are run, so the end may be overshot: 1 s in steps of 0.3 s takes four frames. The
  // small margin avoids an extra frame caused by rounding. `dt` has to be positive, since the loop
  // ends by real time passing or by a quit request.
  double end = realtime_ + seconds - 1e-9;
  while (realtime_ < end && !quit_) step(dt);
}

}  // namespace engine
