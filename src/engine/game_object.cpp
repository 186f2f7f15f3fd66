// A scene object: its activity, children, cached world transform and
// components, and a component's enabled flag.
#include "engine/world.hpp"

#include <algorithm>
#include <cstring>

#include "engine/log.hpp"

namespace engine {

// Reads the parent's stored flag rather than walking up, so a parent must be refreshed before its
// children; the recursion runs top down for that reason.
void game_object::refresh_active_in_hierarchy() {
  game_object* p = parent();
  bool now = active_self_ && (!p || p->active_in_hierarchy_);
  if (now == active_in_hierarchy_) return;  // what is below already agrees
  active_in_hierarchy_ = now;
  for (const auto& c : components_) world_->mirror_flags(*c);
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (game_object* c = child(i)) c->refresh_active_in_hierarchy();
}

// A watched object enters the moved list at most once until take_moved clears its mark. It is
// listed by a move only if some world value was cached since the last drop, because
// touch_transform and the loop below pass over objects that hold nothing.
void game_object::forget_world_transform() {
  cached_ = 0;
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
  // Deactivation runs while active_in_hierarchy_ still reads true, and activation below waits
  // until the flags are refreshed. Switching on under an inactive parent changes active_self_
  // alone, so neither call is made.
  if (!on && was && !destroyed_) world_->deactivate_subtree(*this);
  active_self_ = on;
  refresh_active_in_hierarchy();
  if (on && !was && active_in_hierarchy() && !destroyed_) world_->activate_subtree(*this);
}

std::uint64_t transform_clock() { return game_object::transform_clock_; }

std::uint64_t game_object::chain_stamp_slow() const {
  const game_object* p = parent();
  // With an own stamp of 5 and a parent chain at 9 this keeps 9, so transform_changed_since(7)
  // holds although only the parent moved. Asking the parent also caches its stamp, which lets a
  // later move above reach this one.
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

// Ids that no longer resolve are left out, so positions in this list can differ from the indexes
// child() takes.
std::vector<game_object*> game_object::children() const {
  std::vector<game_object*> out;
  for (const slot_id& k : children_)
    if (game_object* c = world_->object_at(k)) out.push_back(c);
  return out;
}

void world::watch_transform(game_object& o) {
  o.watched_ = true;
  // Listed at once, so the next take_moved reports the object even if it has not moved since.
  if (!o.moved_listed_) {
    o.moved_listed_ = true;
    moved_watched_.push_back(o.id_);
  }
}

void world::take_moved(std::vector<slot_id>& out) {
  out.clear();
  out.swap(moved_watched_);
  // Clearing the mark lets the next drop list the object again; ids whose object is gone stay in
  // `out`, so the caller must resolve them.
  for (const slot_id& id : out)
    if (game_object* o = object_at(id)) o->moved_listed_ = false;
}

// The stamp comes from one clock for the whole world. With a counter per parent, a child moved
// between two parents both at 3 would trust the index it had under the first.
void game_object::children_changed() { children_stamp_ = ++world_->structure_clock_; }

std::size_t game_object::sibling_index() const {
  game_object* p = parent();
  if (!p) return 0;
  if (p->children_stamp_ != 0 && sibling_seen_stamp_ == p->children_stamp_) return sibling_seen_index_;
  auto it = std::find(p->children_.begin(), p->children_.end(), id_);
  sibling_seen_index_ = static_cast<std::size_t>(it - p->children_.begin());
  sibling_seen_stamp_ = p->children_stamp_;
  return sibling_seen_index_;
}

void game_object::set_sibling_index(std::size_t i) {
  game_object* p = parent();
  if (!p) return;
  auto& kids = p->children_;
  // Removed before the insert, so `i` counts among the remaining siblings: in A B C, moving A to 1
  // gives B A C, and any index past the end puts it last.
  kids.erase(std::remove(kids.begin(), kids.end(), id_), kids.end());
  kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(std::min(i, kids.size())), id_);
  p->children_changed();
  world_->reordered(*this);
}

game_object* game_object::find_child(const std::string& child_name) const {
  for (std::size_t i = 0; i < children_.size(); ++i) {
    game_object* c = child(i);
    if (!c) continue;
    if (c->name == child_name) return c;
    // A match deep under the first child wins over a second child of that name; inactive objects
    // are searched too.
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
  // Refuses a parent that is this object or lies below it, which would close a loop and make every
  // walk up the chain endless.
  if (new_parent == this || (new_parent && new_parent->is_child_of(*this))) return;
  if (new_parent == parent()) return;
  // World values are read before the links change, since afterwards they would be computed through
  // the new parent.
  vec3 wp = position();
  quat wr = rotation();
  vec3 ws = lossy_scale();
  bool was_active = active_in_hierarchy();
  bool will_be_active = active_self_ && (!new_parent || new_parent->active_in_hierarchy());
  bool live = !template_ && !destroyed_;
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
    // Divides axis by axis: a world scale of 6 under a parent scale of 2 gives a local 3. Where
    // the parent's scale is 0 the world value is stored as it is, avoiding a division by zero.
    local_scale_ = vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    // local_scale_ was written directly, without touch_transform, so the local matrix has to be
    // dropped by hand.
    local_cached_ = false;
    if (cached_) forget_world_transform();
  }
  // Comes last, so the subtree is activated with its new parent, flags and transform already in
  // place.
  if (live && !was_active && will_be_active) world_->activate_subtree(*this);
}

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
    // Catches a local value written without clearing local_cached_: the error is logged and the
    // fresh matrix used, or the program stops when KERVALO_CHECK_PHYSICS_CACHE is defined.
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
    // Renormalised at each level so that rounding does not build up down a deep chain.
    if (game_object* p = parent())
      world_rotation_ = glm::normalize(p->rotation() * local_rotation_);
    else
      world_rotation_ = local_rotation_;
    cached_ |= has_rotation;
  }
  return world_rotation_;
}

// A plain product per axis that ignores rotation, so it is not an exact scale when a rotated child
// sits under an unevenly scaled parent.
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
  // A target at the object's own position gives no direction, so the rotation is kept.
  if (glm::length(d) < 1e-6f) return;
  set_rotation(look_rotation(d, up));
}

vec3 game_object::transform_point(const vec3& local) const { return vec3(local_to_world() * vec4(local, 1.0f)); }

vec3 game_object::inverse_transform_point(const vec3& world_point) const {
  if (!(cached_ & has_inverse)) {
    world_inverse_ = glm::inverse(local_to_world());
    cached_ |= has_inverse;
  }
  return vec3(world_inverse_ * vec4(world_point, 1.0f));
}

void game_object::attach(std::unique_ptr<component> c) {
  component& r = *c;
  components_.push_back(std::move(c));
  // Registered before it is awakened; on a template or an inactive object it is attached without
  // being awakened.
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

void component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  object_->world().mirror_flags(*this);
  // A component not yet awake gets no callback from here; enabling it on an active, non-template
  // object awakens it instead. Under an inactive object only the flag changes.
  if (destroyed_ || !awoken_ || !object_->active_in_hierarchy()) {
    if (on && !awoken_ && !destroyed_ && object_->active_in_hierarchy() && !object_->template_)
      object_->world().awaken(*this);
    return;
  }
  // The flag is already stored, so enabled() gives the new value inside either callback.
  if (on)
    on_enable();
  else
    on_disable();
}

}  // namespace engine
