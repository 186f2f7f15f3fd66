#include "engine/world.hpp"

#include <algorithm>

#include "engine/log.hpp"

namespace engine {
namespace {
world* g_current = nullptr;
std::uint32_t g_next_serial = 1;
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

game_object* world::object_at(const slot_id& id) const {
  if (id.world != serial_ || id.index >= objects_.size()) return nullptr;
  const auto& s = objects_[id.index];
  if (s.gen != id.gen || !s.obj) return nullptr;
  return s.obj.get();
}

component* world::component_at(const slot_id& id) const {
  if (id.world != serial_ || id.index >= components_.size()) return nullptr;
  const auto& s = components_[id.index];
  if (s.gen != id.gen) return nullptr;
  return s.c;
}

game_object& world::new_object(const std::string& name, game_object* parent, bool as_template) {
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
  o.template_ = as_template || (parent && parent->template_);
  if (parent) {
    o.parent_ = parent->id_;
    parent->children_.push_back(o.id_);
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
  slot.c = &c;
  c.object_ = &owner;
  c.id_ = {serial_, index, slot.gen};
  if (!owner.template_) live_components_.push_back(c.id_);
}

// ---------------------------------------------------------------- activation

void world::awaken(component& c) {
  if (c.destroyed_ || c.object_->template_) return;
  slot_id id = c.id_;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.awake();
  }
  // awake may have disabled or destroyed it
  component* still = component_at(id);
  if (still && still->enabled_ && still->object_->active_in_hierarchy()) still->on_enable();
}

void world::activate_subtree(game_object& obj) {
  if (obj.template_) return;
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
  o.local_position_ = src.local_position_;
  o.local_rotation_ = src.local_rotation_;
  o.local_scale_ = src.local_scale_;
  o.touch_transform();
  for (const auto& c : src.components_) {
    if (c->destroyed_) continue;
    auto copy = c->clone();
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
  if (parent) copy.set_parent(parent, false);
  awaken_tree(copy);
  return copy;
}

game_object& world::instantiate(const game_object& src, const vec3& position, const quat& rotation,
                                game_object* parent) {
  game_object& copy = clone_tree(src, nullptr);
  if (parent) copy.set_parent(parent, false);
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

void world::dont_destroy_on_load(game_object& obj) { obj.root()->persistent_ = true; }

void world::kill_routines_of(const slot_id& obj, const std::vector<slot_id>& comps) {
  for (auto& e : routines_) {
    if (e.dead) continue;
    bool owned = (e.owner_object.world && e.owner_object == obj) ||
                 (e.owner_component.world && std::find(comps.begin(), comps.end(), e.owner_component) != comps.end());
    if (!owned) continue;
    e.dead = true;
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
      if (c->awoken_ && !tearing_down_) c->on_destroy();
    }
  }
  o = object_at(root_id);
  if (!o) return;
  if (game_object* p = o->parent()) {
    auto& kids = p->children_;
    kids.erase(std::remove(kids.begin(), kids.end(), root_id), kids.end());
    o->parent_ = {};
  }
  free_tree(*o);
}

void world::free_tree(game_object& obj) {
  std::vector<slot_id> kids = obj.children_;
  for (const slot_id& k : kids)
    if (game_object* c = object_at(k)) free_tree(*c);
  // by index: a system's callback may add another system
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->on_object_destroyed(obj);
  std::vector<slot_id> comps;
  for (auto& c : obj.components_) comps.push_back(c->id_);
  kill_routines_of(obj.id_, comps);
  for (const slot_id& cid : comps) {
    auto& slot = components_[cid.index];
    slot.c = nullptr;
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
  scene_name_ = name;
  ++scene_builds_;
  auto builder = it->second;  // a builder may register scenes
  builder(*this);
}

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

bool world::routine_owner_alive(const routine_entry& e) const {
  if (e.owner_component.world) return component_at(e.owner_component) != nullptr;
  return object_at(e.owner_object) != nullptr;
}

bool world::routine_ready(const routine_entry& e) const {
  const wait_state& w = e.h.promise().wait;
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
      return !w.pred || w.pred();
  }
  return true;
}

void world::run_routines() {
  std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (routines_[i].dead || !routines_[i].h) continue;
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

template <class Fn>
void world::for_each_live_component(Fn&& fn) {
  std::size_t n = live_components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    component* c = component_at(live_components_[i]);
    if (!c || c->destroyed_ || !c->awoken_) continue;
    if (!c->enabled_ || !c->object_->active_in_hierarchy()) continue;
    fn(*c);
  }
}

void world::run_physics() {
  if (time_scale_ <= 0.0f) return;
  physics_accumulator_ += delta_;
  int guard = 0;
  while (physics_accumulator_ >= fixed_delta_time - 1e-9 && guard++ < 50) {
    physics_accumulator_ -= fixed_delta_time;
    for_each_live_component([](component& c) {
      if (c.started_) c.fixed_update();
    });
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->physics_step(fixed_delta_time);
  }
}

void world::run_components_start_update() {
  std::size_t n = live_components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    component* c = component_at(live_components_[i]);
    if (!c || c->destroyed_ || !c->awoken_ || c->started_) continue;
    if (!c->enabled_ || !c->object_->active_in_hierarchy()) continue;
    c->started_ = true;
    c->start();
  }
  for (std::size_t i = 0; i < n; ++i) {
    component* c = component_at(live_components_[i]);
    if (!c || c->destroyed_ || !c->started_) continue;
    if (!c->enabled_ || !c->object_->active_in_hierarchy()) continue;
    c->update();
  }
}

void world::run_late_update() {
  for_each_live_component([](component& c) {
    if (c.started_) c.late_update();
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
    if (c->awoken_) c->on_destroy();
    kill_routines_of({}, {cid});
    auto& list = owner.components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p->id_ == cid; });
    auto& slot = components_[cid.index];
    slot.c = nullptr;
    ++slot.gen;
    free_components_.push_back(cid.index);
    if (it != list.end()) list.erase(it);
  }

  // objects whose time has come; destroying may queue more
  for (int pass = 0; pass < 8; ++pass) {
    std::vector<pending_destroy> due;
    std::vector<pending_destroy> later;
    for (const auto& p : pending_destroys_) (p.at <= time_ ? due : later).push_back(p);
    if (due.empty()) break;
    pending_destroys_ = std::move(later);
    for (const auto& p : due)
      if (game_object* o = object_at(p.obj)) destroy_now(*o);
  }

  if (!pending_scene_.empty()) {
    std::string name = std::move(pending_scene_);
    pending_scene_.clear();
    for (game_object* r : roots())
      if (!r->persistent_ && object_at(r->id_)) destroy_now(*r);
    pending_destroys_.erase(std::remove_if(pending_destroys_.begin(), pending_destroys_.end(),
                                           [&](const pending_destroy& p) { return !object_at(p.obj); }),
                            pending_destroys_.end());
    build_scene(name);
  }

  live_components_.erase(std::remove_if(live_components_.begin(), live_components_.end(),
                                        [&](const slot_id& id) { return component_at(id) == nullptr; }),
                         live_components_.end());
}

void world::step(float dt) {
  world* previous = g_current;
  g_current = this;
  ++frame_;
  unscaled_delta_ = dt;
  delta_ = dt * time_scale_;
  realtime_ += dt;
  time_ += delta_;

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
  double end = realtime_ + seconds - 1e-9;
  while (realtime_ < end && !quit_) step(dt);
}

// ---------------------------------------------------------------- game_object

bool game_object::active_in_hierarchy() const {
  for (const game_object* o = this; o; o = o->parent())
    if (!o->active_self_) return false;
  return true;
}

void game_object::set_active(bool on) {
  if (active_self_ == on) return;
  bool was = active_in_hierarchy();
  if (!on && was && !destroyed_) world_->deactivate_subtree(*this);
  active_self_ = on;
  if (on && !was && active_in_hierarchy() && !destroyed_) world_->activate_subtree(*this);
}

std::uint64_t transform_clock() { return game_object::transform_clock_; }

bool game_object::transform_changed_since(std::uint64_t t) const {
  for (const game_object* o = this; o; o = o->parent())
    if (o->transform_stamp_ > t) return true;
  return false;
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

std::size_t game_object::sibling_index() const {
  game_object* p = parent();
  if (!p) return 0;
  auto it = std::find(p->children_.begin(), p->children_.end(), id_);
  return static_cast<std::size_t>(it - p->children_.begin());
}

void game_object::set_sibling_index(std::size_t i) {
  game_object* p = parent();
  if (!p) return;
  auto& kids = p->children_;
  kids.erase(std::remove(kids.begin(), kids.end(), id_), kids.end());
  kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(std::min(i, kids.size())), id_);
}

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
  if (new_parent == this || (new_parent && new_parent->is_child_of(*this))) return;
  if (new_parent == parent()) return;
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
  }
  parent_ = new_parent ? new_parent->id_ : slot_id{};
  if (new_parent) new_parent->children_.push_back(id_);
  touch_transform();
  if (keep_world) {
    set_position(wp);
    set_rotation(wr);
    vec3 ps = new_parent ? new_parent->lossy_scale() : vec3(1.0f);
    local_scale_ = vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  if (live && !was_active && will_be_active) world_->activate_subtree(*this);
}

mat4 game_object::local_to_world() const {
  mat4 local = glm::translate(mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
               glm::scale(mat4(1.0f), local_scale_);
  if (game_object* p = parent()) return p->local_to_world() * local;
  return local;
}

vec3 game_object::position() const {
  if (game_object* p = parent()) return p->transform_point(local_position_);
  return local_position_;
}

quat game_object::rotation() const {
  if (game_object* p = parent()) return glm::normalize(p->rotation() * local_rotation_);
  return local_rotation_;
}

vec3 game_object::lossy_scale() const {
  if (game_object* p = parent()) return p->lossy_scale() * local_scale_;
  return local_scale_;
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
  if (glm::length(d) < 1e-6f) return;
  set_rotation(look_rotation(d, up));
}

vec3 game_object::transform_point(const vec3& local) const { return vec3(local_to_world() * vec4(local, 1.0f)); }

vec3 game_object::inverse_transform_point(const vec3& world_point) const {
  return vec3(glm::inverse(local_to_world()) * vec4(world_point, 1.0f));
}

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

void component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (destroyed_ || !awoken_ || !object_->active_in_hierarchy()) {
    if (on && !awoken_ && !destroyed_ && object_->active_in_hierarchy() && !object_->template_)
      object_->world().awaken(*this);
    return;
  }
  if (on)
    on_enable();
  else
    on_disable();
}

bool component::is_active_and_enabled() const { return enabled_ && !destroyed_ && object_->active_in_hierarchy(); }

}  // namespace engine
