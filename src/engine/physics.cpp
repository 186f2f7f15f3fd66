#include "engine/physics.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/game_object.hpp"
#include "engine/lib_clock.hpp"
#include "engine/log.hpp"
#include "engine/physics_impl.hpp"

namespace engine {
namespace {

collider_kind kind_of(const collider& c) {
  if (dynamic_cast<const box_collider*>(&c)) return collider_kind::box;
  if (dynamic_cast<const sphere_collider*>(&c)) return collider_kind::sphere;
  if (dynamic_cast<const capsule_collider*>(&c)) return collider_kind::capsule;
  return collider_kind::other;
}

shape_params params_of(collider_kind k, const collider& c) {
  shape_params p;
  switch (k) {
    case collider_kind::box: {
      const auto& b = static_cast<const box_collider&>(c);
      p.v = {b.center.x, b.center.y, b.center.z, b.size.x, b.size.y, b.size.z, 0.0f, 0.0f};
      break;
    }
    case collider_kind::sphere: {
      const auto& s = static_cast<const sphere_collider&>(c);
      p.v = {s.center.x, s.center.y, s.center.z, s.radius, 0.0f, 0.0f, 0.0f, 0.0f};
      break;
    }
    case collider_kind::capsule: {
      const auto& s = static_cast<const capsule_collider&>(c);
      p.v = {s.center.x, s.center.y, s.center.z, s.radius, s.height, static_cast<float>(s.direction), 0.0f, 0.0f};
      break;
    }
    case collider_kind::other:
      break;
  }
  return p;
}

btDbvtVolume volume_of(const bounds& b) { return btDbvtVolume::FromMM(to_bt(b.min()), to_bt(b.max())); }

// Leaves are kept a little larger than their shapes, so a unit walking a few
// centimetres a step does not take its leaf out of the tree and put it back
// every step. Every query tests the exact shape after the tree and sorts what
// it keeps, so a loose leaf changes no answer, only how many are tested. A
// shape that shrank well inside its leaf gets a snug one again.
constexpr btScalar leaf_margin = 0.25f;

// Whether the leaf had to change.
bool fit_leaf(btDbvt& tree, btDbvtNode* leaf, const btDbvtVolume& tight) {
  const btDbvtVolume& now = leaf->volume;
  if (now.Contain(tight)) {
    btVector3 slack = now.Extents() - tight.Extents();
    if (slack.x() <= 2 * leaf_margin && slack.y() <= 2 * leaf_margin && slack.z() <= 2 * leaf_margin) return false;
  }
  btDbvtVolume v = tight;
  v.Expand(btVector3(leaf_margin, leaf_margin, leaf_margin));
  tree.update(leaf, v);
  return true;
}

// A collider with a body asks the trigger tree for a box this much larger
// than its own, and asks again only once it leaves that box or the tree
// changes; what it was given is tested exactly every step.
constexpr float trigger_look_margin = 0.5f;

bool inside(const bounds& inner, const bounds& outer) {
  const vec3 a = inner.min(), b = inner.max(), lo = outer.min(), hi = outer.max();
  return a.x >= lo.x && a.y >= lo.y && a.z >= lo.z && b.x <= hi.x && b.y <= hi.y && b.z <= hi.z;
}

bool finite(const vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// ---------------------------------------------------------------- impl

physics::impl::impl() {
  layer_masks.fill(all_layers);
  dynamics.setGravity(to_bt(gravity));
  dynamics.getPairCache()->setOverlapFilterCallback(&filter);
}

physics::impl::~impl() {
  // Bullet objects must leave the world before they are freed
  for (auto& b : bodies) remove_body_from_world(*b);
  for (auto& e : colliders) remove_static(*e);
}

int physics::impl::layer_out_of_range(const game_object& o) {
  if (warned_layers.insert(o.layer).second)
    log_warn("physics: layer " + std::to_string(o.layer) + " on \"" + o.name + "\" is out of range 0-31; using 0");
  return 0;
}

bool physics::impl::layers_collide(int a, int b) const {
  return ((layer_masks[a] >> b) & 1u) && ((layer_masks[b] >> a) & 1u);
}

void physics::impl::bind(world& world) {
  if (w) return;
  w = &world;
  // colliders and bodies enabled before the system existed
  for (collider* c : world.find_objects_of_type<collider>())
    if (c->is_active_and_enabled()) owner->add_collider(*c);
  for (rigid_body* b : world.find_objects_of_type<rigid_body>())
    if (b->is_active_and_enabled()) owner->add_body(*b);
}

// The cached shapes follow what moved. The world lists each collider's object
// when its cached world transform is dropped (it or something above it moved
// or changed parent), shape sizes and trigger flags advance a clock when set,
// and a body added or dropped marks the colliders whose body it may be; so a
// refresh visits only the listed objects' colliders and the marked ones,
// unless a size or a trigger flag changed, when it visits them all. Objects
// are listed only while their transform is cached; every refreshed collider
// leaves its object's transform (its stamp) cached, so a later move lists it.
void physics::impl::refresh() {
  w->take_moved(moved);
  const bool all = !refreshed || any_other_kind || refreshed_shape_clock != detail::collider_shape_clock ||
                   refreshed_trigger_clock != detail::collider_trigger_clock;
  refreshed = true;
  refreshed_shape_clock = detail::collider_shape_clock;
  refreshed_trigger_clock = detail::collider_trigger_clock;
  if (all) {
    refresh_all();
    return;
  }
  due.swap(relook_due);
  relook_due.clear();
  for (const slot_id& id : moved) {
    if (!w->object_at(id) || id.index >= by_object.size()) continue;
    const object_colliders& under = by_object[id.index];
    if (under.gen != id.gen) continue;
    // those whose collider is still among the object's components
    for (collider_entry* e : under.entries)
      if (w->component_at(e->id)) due.push_back(e);
  }
  // in registration order, as a full pass would take them
  std::sort(due.begin(), due.end(), [](auto* a, auto* b) { return a->seq < b->seq; });
  due.erase(std::unique(due.begin(), due.end()), due.end());
  for (collider_entry* e : due) {
    if (e->dead) continue;
    collider* c = resolve(*e);
    if (!c) {
      drop_collider(*e);
      continue;
    }
    refresh_entry(*e, *c);
  }
#if defined(KERVALO_CHECK_PHYSICS_CACHE) || !defined(NDEBUG)
  check_unseen_changes();
#endif
  compact();
}

void physics::impl::refresh_all() {
  relook_due.clear();
  const std::size_t n = colliders.size();
  for (std::size_t i = 0; i < n; ++i) {
    // the entries, colliders and objects lie all over the heap: ask for
    // their memory a few entries ahead
    if (i + 16 < n) {
      const char* entry = reinterpret_cast<const char*>(colliders[i + 16].get());
      __builtin_prefetch(entry);
      __builtin_prefetch(entry + 64);
    }
    if (i + 8 < n) {
      const collider_entry* ahead = colliders[i + 8].get();
      const char* c = static_cast<const char*>(ahead->hint_collider);
      __builtin_prefetch(c);
      __builtin_prefetch(c + 64);
      // the object's cached stamp sits in its second line
      __builtin_prefetch(static_cast<const char*>(ahead->hint_object) + 64);
    }
    collider_entry& e = *colliders[i];
    if (e.dead) continue;
    collider* c = resolve(e);
    if (!c) {
      drop_collider(e);
      continue;
    }
    refresh_entry(e, *c);
  }
  compact();
}

// Debug and sanitizer builds check that nothing changed behind the watch: a
// collider whose object moved while its transform was not cached, a size
// written one coordinate at a time, or a trigger flag or body change missed
// by the trigger tree would otherwise go stale. The check reads stamps up the
// chain itself, so it caches nothing the watch relies on.
void physics::impl::check_unseen_changes() {
  // the lists kept beside the entries: each live entry under its object, the
  // ones with a body in order and those the statics sync needs among its
  // list, unless due for a rebuild
  std::size_t with = 0, st = 0;
  bool lists_wrong = false;
  for (auto& ep : colliders) {
    const collider_entry& e = *ep;
    if (e.dead) continue;
    const bool listed = e.object.index < by_object.size() && by_object[e.object.index].gen == e.object.gen &&
                        std::count(by_object[e.object.index].entries.begin(),
                                   by_object[e.object.index].entries.end(), &e) == 1;
    if (!listed && resolve(e)) lists_wrong = true;
    if (e.body.world != 0 && !bodied_stale && (with >= bodied.size() || bodied[with++] != &e)) lists_wrong = true;
    if (!static_side_stale && ((e.body.world == 0 && !e.trigger) || e.static_object)) {
      while (st < static_side.size() && static_side[st] != &e) ++st;
      if (st == static_side.size()) lists_wrong = true;
    }
  }
  if (!bodied_stale && with != bodied.size()) lists_wrong = true;
  if (lists_wrong) {
    log_error("physics: the per-object or with-body collider lists went stale");
#ifdef KERVALO_CHECK_PHYSICS_CACHE
    std::abort();
#endif
    bodied_stale = static_side_stale = true;
  }
  for (auto& ep : colliders) {
    collider_entry& e = *ep;
    if (e.dead) continue;
    collider* c = resolve(e);
    if (!c) continue;
    bool moved_unseen = false;
    for (const game_object* o = &c->object(); o && !moved_unseen; o = o->parent())
      moved_unseen = o->transform_stamp() > e.synced_clock;
    const bool resized_unseen = !(params_of(e.kind, *c) == e.params);
    const bool tree_wrong = (c->is_trigger && e.body.world == 0) != (e.trigger_leaf != nullptr) ||
                            e.trigger != static_cast<bool>(c->is_trigger);
    if (!moved_unseen && !resized_unseen && !tree_wrong) continue;
    log_error("physics: collider on \"" + c->object().name + "\" " +
              (resized_unseen ? "changed size without notice (a coordinate written alone?)"
               : moved_unseen ? "moved unseen"
                              : "is in the wrong trigger tree"));
#ifdef KERVALO_CHECK_PHYSICS_CACHE
    std::abort();
#endif
    refresh_entry(e, *c);
  }
}

void physics::impl::refresh_entry(collider_entry& e, collider& c) {
  shape_params p = params_of(e.kind, c);
  bool resized = e.fresh || e.kind == collider_kind::other || !(p == e.params);
  // this also leaves the object's stamp cached, so its next move is listed
  bool changed = c.object().transform_changed_since(e.synced_clock) || resized;
  if (changed) {
    e.shape = c.shape();
    e.params = p;
    e.synced_clock = transform_clock();
    e.fresh = false;
    e.shape_dirty = true;
    btDbvtVolume v = volume_of(e.shape.aabb());
    lib_clock::scope lib;
    fit_leaf(tree, e.leaf, v);
    if (e.trigger_leaf && fit_leaf(trigger_tree, e.trigger_leaf, v)) ++trigger_tree_version;
  }
  // the body is the nearest one at or above the object: a move alone cannot
  // change which it is, a move together with a hierarchy change can
  const std::uint64_t hierarchy = w->structure_clock();
  if (resized || e.relook || (changed && e.body_hierarchy != hierarchy)) {
    rigid_body* b = c.attached_rigid_body();
    slot_id body = b ? b->id() : slot_id{};
    if (!(body == e.body)) bodied_stale = static_side_stale = true;
    e.body = body;
    e.relook = false;
    e.body_hierarchy = hierarchy;
  }
  if (e.trigger != c.is_trigger) static_side_stale = true;
  e.trigger = c.is_trigger;
  place_trigger_leaf(e, c);
  if (e.shape_dirty && ((e.body.world == 0 && !e.trigger) || e.static_object)) statics_dirty = true;
}

void physics::impl::place_trigger_leaf(collider_entry& e, const collider& c) {
  const bool wanted = c.is_trigger && e.body.world == 0;
  if (wanted == (e.trigger_leaf != nullptr)) return;
  lib_clock::scope lib;
  ++trigger_tree_version;
  if (wanted) {
    e.trigger_leaf = trigger_tree.insert(volume_of(e.shape.aabb()), &e);
  } else {
    trigger_tree.remove(e.trigger_leaf);
    e.trigger_leaf = nullptr;
  }
}

void physics::impl::drop_collider(collider_entry& e) {
  if (e.dead) return;
  remove_static(e);
  if (e.leaf) {
    lib_clock::scope lib;
    tree.remove(e.leaf);
  }
  e.leaf = nullptr;
  if (e.trigger_leaf) {
    lib_clock::scope lib;
    trigger_tree.remove(e.trigger_leaf);
    ++trigger_tree_version;
  }
  e.trigger_leaf = nullptr;
  collider_by_slot.erase(key(e.id));
  unlist_under_object(e);
  e.dead = true;
  any_dead = true;
  bodied_stale = static_side_stale = true;
}

void physics::impl::list_under_object(collider_entry& e) {
  if (e.object.index >= by_object.size()) by_object.resize(std::size_t(e.object.index) + 1);
  object_colliders& under = by_object[e.object.index];
  // a reused slot: what was listed belonged to a destroyed object
  if (under.gen != e.object.gen) {
    under.gen = e.object.gen;
    under.entries.clear();
  }
  under.entries.push_back(&e);
}

void physics::impl::unlist_under_object(collider_entry& e) {
  if (e.object.index >= by_object.size()) return;
  object_colliders& under = by_object[e.object.index];
  if (under.gen == e.object.gen) std::erase(under.entries, &e);
}

const std::vector<collider_entry*>& physics::impl::with_body() {
  if (bodied_stale) {
    bodied_stale = false;
    bodied.clear();
    for (const auto& e : colliders)
      if (!e->dead && e->body.world != 0) bodied.push_back(e.get());
  }
  return bodied;
}

const std::vector<collider_entry*>& physics::impl::statics_to_sync() {
  if (static_side_stale) {
    static_side_stale = false;
    static_side.clear();
    for (const auto& e : colliders)
      if (!e->dead && ((e->body.world == 0 && !e->trigger) || e->static_object)) static_side.push_back(e.get());
  }
  return static_side;
}

void physics::impl::drop_body(body_entry& e) {
  if (e.dead) return;
  remove_body_from_world(e);
  body_by_slot.erase(key(e.id));
  e.dead = true;
  any_dead = true;
  // its colliders go to the next body up, or to none
  for (auto& cp : colliders)
    if (!cp->dead && cp->body == e.id) mark_relook(*cp);
}

void physics::impl::mark_relook(collider_entry& e) {
  if (e.relook) return;
  e.relook = true;
  relook_due.push_back(&e);
}

void physics::impl::compact() {
  if (!any_dead) return;
  any_dead = false;
  std::erase_if(relook_due, [](const collider_entry* e) { return e->dead; });
  colliders.erase(std::remove_if(colliders.begin(), colliders.end(), [](const auto& e) { return e->dead; }),
                  colliders.end());
  bodies.erase(std::remove_if(bodies.begin(), bodies.end(), [](const auto& e) { return e->dead; }), bodies.end());
}

template <class Fn>
void physics::impl::candidates_in(btDbvt& in, const bounds& box, Fn&& fn) {
  if (!in.m_root) return;
  // the leaves are gathered first so that only the tree walk counts as library time
  struct collect : btDbvt::ICollide {
    std::vector<collider_entry*>& out;
    explicit collect(std::vector<collider_entry*>& o) : out(o) {}
    void Process(const btDbvtNode* n) override { out.push_back(static_cast<collider_entry*>(n->data)); }
  };
  std::vector<collider_entry*> found;
  found.swap(leaves);
  found.clear();
  {
    collect policy(found);
    lib_clock::scope lib;
    in.collideTVNoStackAlloc(in.m_root, volume_of(box), stack, policy);
  }
  for (collider_entry* e : found) fn(*e);
  found.swap(leaves);
}

// ---------------------------------------------------------------- triggers

// A pair needs a body on at least one side, and a level holds many triggers
// with none (rooms, doors, plots). So a trigger with a body looks around
// itself, and each collider with a body looks for the bodiless triggers
// touching it (they have a tree of their own, kept as bodies and trigger
// flags change); the tests per pair are the ones the trigger's side would make.
// The sort at the end makes the order of discovery irrelevant.
const std::vector<trigger_pair>& physics::impl::find_trigger_pairs() {
  std::vector<trigger_pair>& found = found_pairs;
  std::vector<collider_entry*>& near = near_scratch;
  found.clear();
  auto consider = [&](collider_entry& t, collider_entry& o, int t_layer) {
    collider* oc = resolve(o);
    if (!oc || !oc->is_active_and_enabled()) return;
    // a pair of triggers is taken once, from the earlier one
    if (oc->is_trigger && o.serial < t.serial) return;
    if (!layers_collide(t_layer, checked_layer(oc->object()))) return;
    bool t_body = t.body.world != 0, o_body = o.body.world != 0;
    if (!t_body && !o_body) return;
    if (t_body && o_body && t.body == o.body) return;
    if (!shapes::overlap(t.shape, o.shape)) return;
    bool t_first = t.serial < o.serial;
    const collider_entry& lo = t_first ? t : o;
    const collider_entry& hi = t_first ? o : t;
    found.push_back({lo.serial, hi.serial, lo.id, hi.id});
  };
  const std::vector<collider_entry*>& with = with_body();
  for (collider_entry* tp : with) {
    collider_entry& t = *tp;
    // the flag as the refresh just saw it, so most are passed over unread
    if (t.body.world == 0 || !t.trigger) continue;
    collider* tc = resolve(t);
    if (!tc || !tc->is_trigger || !tc->is_active_and_enabled()) continue;
    int t_layer = checked_layer(tc->object());
    near.clear();
    candidates(t.shape.aabb(), [&](collider_entry& o) {
      if (&o != &t) near.push_back(&o);
    });
    for (collider_entry* o : near) consider(t, *o, t_layer);
  }
  for (collider_entry* op : with) {
    collider_entry& o = *op;
    if (o.body.world == 0 || o.dead) continue;
    collider* oc = resolve(o);
    if (!oc || !oc->is_active_and_enabled()) continue;
    const bounds box = o.shape.aabb();
    if (o.triggers_seen_version != trigger_tree_version || !inside(box, o.triggers_seen_box)) {
      o.triggers_seen_box = bounds{box.center, box.extents + vec3(trigger_look_margin)};
      o.triggers_seen_version = trigger_tree_version;
      o.triggers_seen.clear();
      candidates_in(trigger_tree, o.triggers_seen_box, [&](collider_entry& t) { o.triggers_seen.push_back(&t); });
    }
    // nothing below changes the list: it is read in place
    for (collider_entry* t : o.triggers_seen) {
      if (t == &o || t->body.world != 0) continue;
      collider* tc = resolve(*t);
      if (!tc || !tc->is_trigger || !tc->is_active_and_enabled()) continue;
      consider(*t, o, checked_layer(tc->object()));
    }
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.same(b); }),
              found.end());
  return found;
}

void physics::impl::deliver_triggers(const std::vector<trigger_pair>& now) {
  using kind = trigger_kind;
  std::vector<trigger_event>& events = events_scratch;
  events.clear();
  std::size_t i = 0, j = 0;
  while (i < pairs.size() || j < now.size()) {
    if (j == now.size() || (i < pairs.size() && pairs[i] < now[j])) {
      events.push_back({kind::exit, pairs[i++]});
    } else if (i == pairs.size() || now[j] < pairs[i]) {
      events.push_back({kind::enter, now[j++]});
    } else {
      events.push_back({kind::stay, now[j]});
      ++i;
      ++j;
    }
  }
  pairs = now;

  // Callbacks may create, disable or destroy anything: everything is
  // re-resolved by id before each call. A component whose class showed it
  // ignores this callback is not called again (the call would do nothing).
  auto hears = [](const component& c, kind k) {
    return k == kind::enter ? c.hears_trigger_enter() : k == kind::stay ? c.hears_trigger_stay() : c.hears_trigger_exit();
  };
  std::vector<slot_id>& comps = listeners_scratch;
  auto tell = [&](kind k, const slot_id& listener_obj_collider, const slot_id& other_id) {
    component* own = w->component_at(listener_obj_collider);
    if (!own) return;
    comps.clear();
    for (const auto& c : own->object().components())
      if (hears(*c, k)) comps.push_back(c->id());
    for (const slot_id& cid : comps) {
      component* c = w->component_at(cid);
      auto* other = static_cast<collider*>(w->component_at(other_id));
      if (!c || !other || !c->is_active_and_enabled()) continue;
      switch (k) {
        case kind::enter:
          c->on_trigger_enter(*other);
          break;
        case kind::stay:
          c->on_trigger_stay(*other);
          break;
        case kind::exit:
          c->on_trigger_exit(*other);
          break;
      }
    }
  };
  for (const trigger_event& e : events) {
    // a pair whose collider is gone is dropped without a call
    if (!w->component_at(e.p.lo) || !w->component_at(e.p.hi)) continue;
    tell(e.k, e.p.lo, e.p.hi);
    tell(e.k, e.p.hi, e.p.lo);
  }
}

// ---------------------------------------------------------------- physics

physics::physics() : impl_(std::make_unique<impl>()) { impl_->owner = this; }

physics::~physics() = default;

physics& physics::of(world& w) {
  physics* p = w.get_system<physics>();
  if (!p) p = &w.add_system<physics>();
  p->impl_->bind(w);
  return *p;
}

vec3 physics::gravity() const { return impl_->gravity; }

void physics::set_gravity(const vec3& g) {
  impl_->gravity = g;
  impl_->dynamics.setGravity(to_bt(g));
}

void physics::set_layer_collision(int a, int b, bool collide) {
  if (a < 0 || a >= layer_count || b < 0 || b >= layer_count) {
    log_error("physics: layer pair " + std::to_string(a) + ", " + std::to_string(b) + " is out of range 0-31");
    return;
  }
  auto set = [&](int row, int bit) {
    if (collide)
      impl_->layer_masks[row] |= 1u << bit;
    else
      impl_->layer_masks[row] &= ~(1u << bit);
  };
  set(a, b);
  set(b, a);
  ++impl_->layer_matrix_clock;
}

void physics::set_layer_mask(int layer, std::uint32_t mask) {
  if (layer < 0 || layer >= layer_count) {
    log_error("physics: layer " + std::to_string(layer) + " is out of range 0-31");
    return;
  }
  impl_->layer_masks[layer] = mask;
  ++impl_->layer_matrix_clock;
}

std::uint32_t physics::layer_mask(int layer) const {
  return layer >= 0 && layer < layer_count ? impl_->layer_masks[layer] : 0u;
}

bool physics::layers_collide(int a, int b) const {
  if (a < 0 || a >= layer_count || b < 0 || b >= layer_count) return false;
  return impl_->layers_collide(a, b);
}

void physics::add_collider(collider& c) {
  impl& m = *impl_;
  if (!m.w) m.bind(c.world());
  if (m.collider_by_slot.count(impl::key(c.id()))) return;
  auto e = std::make_unique<collider_entry>();
  e->id = c.id();
  e->serial = c.serial();
  e->kind = kind_of(c);
  e->seq = m.next_seq++;
  e->object = c.object().id();
  e->trigger = c.is_trigger;
  if (e->kind == collider_kind::other) m.any_other_kind = true;
  m.w->watch_transform(c.object());
  e->shape = c.shape();
  e->hint_collider = &c;
  e->hint_object = &c.object();
  {
    lib_clock::scope lib;
    e->leaf = m.tree.insert(volume_of(e->shape.aabb()), e.get());
  }
  m.collider_by_slot[impl::key(c.id())] = e.get();
  m.list_under_object(*e);
  m.static_side_stale = true;
  m.colliders.push_back(std::move(e));
}

void physics::remove_collider(collider& c) {
  auto it = impl_->collider_by_slot.find(impl::key(c.id()));
  if (it != impl_->collider_by_slot.end()) impl_->drop_collider(*it->second);
}

void physics::add_body(rigid_body& b) {
  impl& m = *impl_;
  if (!m.w) m.bind(b.world());
  if (m.body_by_slot.count(impl::key(b.id()))) return;
  auto e = std::make_unique<body_entry>();
  e->id = b.id();
  m.body_by_slot[impl::key(b.id())] = e.get();
  m.bodies.push_back(std::move(e));
  // it becomes the body of the colliders below it that had another or none
  b.object().visit_subtree(true, [&](const game_object& o) {
    for (const auto& c : o.components()) {
      if (!detail::is_a<collider>(*c)) continue;
      if (auto it = m.collider_by_slot.find(impl::key(c->id())); it != m.collider_by_slot.end())
        m.mark_relook(*it->second);
    }
    return true;
  });
}

void physics::remove_body(rigid_body& b) {
  auto it = impl_->body_by_slot.find(impl::key(b.id()));
  if (it != impl_->body_by_slot.end()) impl_->drop_body(*it->second);
}

std::size_t physics::collider_count() const { return impl_->collider_by_slot.size(); }

void physics::on_object_destroyed(game_object& obj) {
  for (const auto& c : obj.components()) {
    std::uint64_t k = impl::key(c->id());
    if (auto it = impl_->collider_by_slot.find(k); it != impl_->collider_by_slot.end())
      impl_->drop_collider(*it->second);
    if (auto it = impl_->body_by_slot.find(k); it != impl_->body_by_slot.end()) impl_->drop_body(*it->second);
  }
}

void physics::physics_step(float dt) {
  impl& m = *impl_;
  if (!m.w) {
    if (world* cur = world::current()) m.bind(*cur);
    if (!m.w) return;
  }
  m.refresh();
  m.sync_statics();
  m.sync_bodies(dt);
  {
    lib_clock::scope lib;
    m.dynamics.stepSimulation(dt, 0);
  }
  m.write_back_bodies();
  m.refresh();
  m.deliver_triggers(m.find_trigger_pairs());
  m.compact();
}

// ---------------------------------------------------------------- queries

namespace {

struct query_filter {
  std::uint32_t mask;
  query_triggers triggers;
};

}  // namespace

template <class Test>
static std::vector<collider*> run_overlap(physics::impl& m, const bounds& box, query_filter f, Test&& test) {
  std::vector<collider*> out;
  if (!m.w) return out;
  m.refresh();
  std::vector<collider_entry*> hits;
  m.candidates(box, [&](collider_entry& e) {
    collider* c = m.resolve(e);
    if (!c || !c->is_active_and_enabled()) return;
    if (f.triggers == query_triggers::ignore && c->is_trigger) return;
    if (!((f.mask >> m.checked_layer(c->object())) & 1u)) return;
    if (test(e.shape)) hits.push_back(&e);
  });
  std::sort(hits.begin(), hits.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
  out.reserve(hits.size());
  for (collider_entry* e : hits) out.push_back(m.resolve(*e));
  return out;
}

std::vector<collider*> physics::overlap_sphere(const vec3& center, float radius, std::uint32_t mask,
                                               query_triggers triggers) {
  if (!finite(center) || !std::isfinite(radius) || radius < 0.0f) return {};
  world_shape q = world_shape::sphere(center, radius);
  return run_overlap(*impl_, q.aabb(), {mask, triggers}, [&](const world_shape& s) {
    vec3 p = shapes::closest_point(s, center);
    vec3 d = p - center;
    return glm::dot(d, d) <= radius * radius;
  });
}

std::vector<collider*> physics::overlap_box(const vec3& center, const vec3& half_extents, const quat& rotation,
                                            std::uint32_t mask, query_triggers triggers) {
  if (!finite(center) || !finite(half_extents)) return {};
  world_shape q = world_shape::box(center, rotation, half_extents);
  return run_overlap(*impl_, q.aabb(), {mask, triggers}, [&](const world_shape& s) { return shapes::overlap(q, s); });
}

std::vector<collider*> physics::overlap_capsule(const vec3& p0, const vec3& p1, float radius, std::uint32_t mask,
                                                query_triggers triggers) {
  if (!finite(p0) || !finite(p1) || !std::isfinite(radius) || radius < 0.0f) return {};
  world_shape q = world_shape::capsule(p0, p1, radius);
  return run_overlap(*impl_, q.aabb(), {mask, triggers}, [&](const world_shape& s) { return shapes::overlap(q, s); });
}

static std::vector<ray_hit> run_ray(physics::impl& m, const vec3& origin, const vec3& direction, float max_distance,
                                    query_filter f) {
  std::vector<ray_hit> out;
  if (!m.w || !finite(origin) || !finite(direction) || std::isnan(max_distance) || max_distance < 0.0f) return out;
  float len = glm::length(direction);
  if (!(len > 1e-12f)) return out;
  vec3 d = direction / len;
  m.refresh();
  if (!m.tree.m_root) return out;
  // the broad phase needs a finite segment: stop where the tree ends
  const btDbvtVolume& all = m.tree.m_root->volume;
  float reach = glm::length(origin - from_bt(all.Center())) + glm::length(from_bt(all.Extents())) + 1.0f;
  float limit = std::min(max_distance, reach);
  if (!(limit > 0.0f)) return out;
  struct collect : btDbvt::ICollide {
    std::vector<collider_entry*> found;
    void Process(const btDbvtNode* n) override { found.push_back(static_cast<collider_entry*>(n->data)); }
  } policy;
  {
    lib_clock::scope lib;
    btDbvt::rayTest(m.tree.m_root, to_bt(origin), to_bt(origin + d * limit), policy);
  }
  std::sort(policy.found.begin(), policy.found.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
  for (collider_entry* e : policy.found) {
    collider* c = m.resolve(*e);
    if (!c || !c->is_active_and_enabled()) continue;
    if (f.triggers == query_triggers::ignore && c->is_trigger) continue;
    if (!((f.mask >> m.checked_layer(c->object())) & 1u)) continue;
    if (auto h = shapes::ray(e->shape, origin, d, max_distance)) out.push_back({c, h->point, h->normal, h->distance});
  }
  return out;
}

std::optional<ray_hit> physics::ray_cast(const vec3& origin, const vec3& direction, float max_distance,
                                         std::uint32_t mask, query_triggers triggers) {
  std::vector<ray_hit> all = run_ray(*impl_, origin, direction, max_distance, {mask, triggers});
  if (all.empty()) return std::nullopt;
  // hits come in creation order, so the first of equal distances wins
  auto best = std::min_element(all.begin(), all.end(),
                               [](const ray_hit& a, const ray_hit& b) { return a.distance < b.distance; });
  return *best;
}

std::vector<ray_hit> physics::ray_cast_all(const vec3& origin, const vec3& direction, float max_distance,
                                           std::uint32_t mask, query_triggers triggers) {
  return run_ray(*impl_, origin, direction, max_distance, {mask, triggers});
}

}  // namespace engine
