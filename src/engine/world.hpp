// The world owns every scene object, the clocks, the routines and the frame.
//
// One frame, step(dt):
//  1. Clocks: real time += dt; game time += dt * time scale.
//  2. Physics steps of 0.02 s of game time (none at time scale 0): fixed_update,
//     then each system's physics_step (the physics system also hands out its
//     trigger callbacks there).
//  3. Input snapshot.
//  4. start for components not yet started, then update, in creation order.
//  5. Routines whose wait is over resume, in the order they started.
//  6. Systems animate (clip events, clip-end callbacks).
//  7. Systems tween; late_update.
//  8. End of frame: deferred destroys, then a pending scene load.
//
// Awake runs when a component is added to an active object (after the whole
// hierarchy of an instantiated template exists), or when its object first
// becomes active. Templates never receive callbacks.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.hpp"
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/input.hpp"
#include "engine/random.hpp"
#include "engine/routine.hpp"

namespace engine {

// A frame service (physics, animation, tweens...) that the world drives.
class system {
public:
  virtual ~system() = default;
  virtual void physics_step(float /*dt*/) {}
  virtual void animate(float /*dt*/) {}
  virtual void tween(float /*dt*/) {}
  // Called just before an object's slot is freed.
  virtual void on_object_destroyed(game_object& /*obj*/) {}
};

class world {
public:
  world();
  ~world();
  world(const world&) = delete;
  world& operator=(const world&) = delete;

  // The world handles resolve against (the most recently created live world).
  static world* current();
  std::uint32_t serial() const { return serial_; }

  // --- objects
  game_object& create_object(const std::string& name, game_object* parent = nullptr);
  // A template root: kept out of the scene, never called back, survives scene loads.
  game_object& create_template(const std::string& name);
  // Deep copy of `src` (hierarchy and components). With a parent the copy keeps
  // the source's local transform under it; the second form places it in world space.
  game_object& instantiate(const game_object& src, game_object* parent = nullptr);
  game_object& instantiate(const game_object& src, const vec3& position, const quat& rotation,
                           game_object* parent = nullptr);
  // Deferred to the end of the frame (later still with a delay). Harmless twice.
  void destroy(game_object* obj, float delay_seconds = 0.0f);
  void destroy(component* c);
  void dont_destroy_on_load(game_object& obj);
  std::size_t object_count() const { return live_objects_; }

  game_object* find(const std::string& name) const;
  // In scene order: roots by slot, then depth first in child order, each
  // object's components in order; inactive subtrees skipped unless asked.
  template <class T>
  T* find_object_of_type(bool include_inactive = false) const {
    auto found = components_of(detail::query_id<T>(), &detail::is_a<T>, include_inactive, true);
    return found.empty() ? nullptr : detail::cast_to<T>(found.front());
  }
  template <class T>
  std::vector<T*> find_objects_of_type(bool include_inactive = false) const {
    std::vector<T*> out;
    for (component* c : components_of(detail::query_id<T>(), &detail::is_a<T>, include_inactive, false))
      out.push_back(detail::cast_to<T>(c));
    return out;
  }
  // As find_objects_of_type, keeping those `keep` accepts (asked in scene
  // order, of live components that pass the activity test).
  template <class T, class Keep>
  std::vector<T*> find_objects_of_type_if(Keep&& keep, bool include_inactive = false) const {
    const std::function<bool(const component&)> test = [&](const component& c) {
      return keep(*detail::cast_to<T>(const_cast<component*>(&c)));
    };
    std::vector<T*> out;
    for (component* c : components_of(detail::query_id<T>(), &detail::is_a<T>, include_inactive, false, &test))
      out.push_back(detail::cast_to<T>(c));
    return out;
  }
  // Scene roots (no templates) in creation order.
  std::vector<game_object*> roots() const;

  // --- scenes
  using scene_builder = std::function<void(world&)>;
  void register_scene(const std::string& name, scene_builder builder);
  bool has_scene(const std::string& name) const { return scenes_.count(name) != 0; }
  // At the end of this frame: every object not persistent is destroyed, then
  // the builder runs. Unknown names are logged and ignored.
  void load_scene(const std::string& name);
  // Builds a scene now, without destroying anything (the first scene).
  void build_scene(const std::string& name);
  const std::string& scene_name() const { return scene_name_; }
  // Counts scene builds, so a loader can tell a fresh build of the same name.
  std::uint64_t scene_builds() const { return scene_builds_; }

  // --- frame
  void step(float dt);
  // Steps frames of `dt` until `seconds` of real time have passed.
  void run_for(float seconds, float dt = 1.0f / 60.0f);
  std::uint64_t frame_count() const { return frame_; }

  // advances whenever any object's children or components change
  std::uint64_t structure_clock() const { return structure_clock_; }

  // Objects marked with watch_transform() whose world transform may have
  // changed since the list was last taken (each at most once). An object is
  // listed when its cached world values are dropped, so one whose values are
  // not cached when the list is taken must be handled by the taker as moved.
  void watch_transform(game_object& o);
  void take_moved(std::vector<slot_id>& out);

  // --- time
  float time() const { return static_cast<float>(time_); }
  float realtime() const { return static_cast<float>(realtime_); }
  double time_precise() const { return time_; }
  double realtime_precise() const { return realtime_; }
  float delta_time() const { return delta_; }
  float unscaled_delta_time() const { return unscaled_delta_; }
  float time_scale() const { return time_scale_; }
  void set_time_scale(float s) { time_scale_ = s < 0.0f ? 0.0f : s; }
  static constexpr float fixed_delta_time = 0.02f;

  // --- routines
  routine_id start_routine(component* owner, routine r);
  routine_id start_routine(game_object* owner, routine r);
  void stop_routine(routine_id id);
  void stop_routines(component* owner);
  std::size_t routine_count() const;

  // --- services
  engine::input& input() { return input_; }
  engine::screen& screen() { return screen_; }
  engine::assets& assets() { return assets_; }
  template <class T, class... Args>
  T& add_system(Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T& r = *s;
    systems_.push_back(std::move(s));
    return r;
  }
  // The answer is kept per type until another system is added.
  template <class T>
  T* get_system() const {
    std::uint32_t q = detail::query_id<T>();
    if (q >= found_systems_.size()) found_systems_.resize(q + 1);
    found_system& f = found_systems_[q];
    if (f.known_at != systems_.size() + 1) {
      f.s = nullptr;
      for (const auto& s : systems_)
        if (auto* t = dynamic_cast<T*>(s.get())) {
          f.s = t;
          break;
        }
      f.known_at = systems_.size() + 1;
    }
    return static_cast<T*>(f.s);
  }
  // Quit request (the game asks to close).
  void quit() { quit_ = true; }
  bool quit_requested() const { return quit_; }

  // --- internals used by game_object and component
  game_object* object_at(const slot_id& id) const {
    if (id.world != serial_ || id.index >= objects_.size()) return nullptr;
    const auto& s = objects_[id.index];
    return s.gen == id.gen ? s.obj.get() : nullptr;
  }
  component* component_at(const slot_id& id) const {
    if (id.world != serial_ || id.index >= components_.size()) return nullptr;
    const auto& s = components_[id.index];
    return s.gen == id.gen ? s.c : nullptr;
  }
  void register_component(component& c, game_object& owner);
  void mirror_flags(const component& c) {
    if (c.id_.world != serial_ || c.id_.index >= components_.size()) return;
    component_slot& s = components_[c.id_.index];
    if (s.c != &c) return;
    if (s.enabled != c.enabled_ || s.active != c.object_->active_in_hierarchy_) ++flags_clock_;
    s.enabled = c.enabled_;
    s.active = c.object_->active_in_hierarchy_;
  }
  // advances whenever a component's mirrored enabled or active flag changes
  std::uint64_t flags_clock() const { return flags_clock_; }
  void activate_subtree(game_object& obj);
  void deactivate_subtree(game_object& obj);
  void awaken(component& c);

private:
  struct listed {
    std::uint64_t serial;
    slot_id id;
  };
  struct object_slot {
    std::unique_ptr<game_object> obj;
    std::uint32_t gen = 1;
  };
  struct component_slot {
    component* c = nullptr;
    std::uint32_t gen = 1;
    // copies of the component's enabled flag and its owner's activity, kept
    // where they are written, so the start list passes over what waits
    // hidden or switched off without reaching the component itself
    bool enabled = true;
    bool active = true;
  };
  struct routine_entry {
    std::uint64_t serial;
    slot_id owner_component;
    slot_id owner_object;
    routine::handle h;
    bool dead = false;
  };
  struct pending_destroy {
    slot_id obj;
    double at;
  };

  game_object& new_object(const std::string& name, game_object* parent, bool as_template);
  game_object& clone_tree(const game_object& src, game_object* parent);
  void awaken_tree(game_object& root);
  void destroy_now(game_object& obj);
  void free_tree(game_object& obj);
  void end_of_frame();
  void run_physics();
  void run_components_start_update();
  void run_routines();
  void run_late_update();
  bool routine_ready(const routine_entry& e) const;
  bool routine_owner_alive(const routine_entry& e) const;
  void kill_routines_of(const slot_id& obj, const std::vector<slot_id>& comps);
  routine_id start(slot_id owner_component, slot_id owner_object, routine r);
  template <class Fn>
  void for_each_root(Fn&& fn) const {
    for (const auto& s : objects_)
      if (s.obj && !s.obj->template_ && !s.obj->destroyed_ && !s.obj->parent_.world) fn(*s.obj);
  }
  std::vector<game_object*> roots_in_creation_order() const;
  template <class Fn>
  void for_each_listed(const std::vector<listed>& list, Fn&& fn);
  void prefetch_listed(const std::vector<listed>& list, std::size_t i, std::size_t n) const;
  // Live components of the classes that are a T (asked by query id, tested
  // with is_a), in the order a walk of the scene roots would meet them.
  // The scene order of a query's candidates is kept; see scene_order_of.
  struct ordered_entry {
    slot_id c;
    slot_id root;
  };
  struct scene_order {
    bool built = false;
    std::size_t types_seen = 0;
    // the rows that may hold a T, each with its version when the order was made
    std::vector<std::pair<std::uint32_t, std::uint64_t>> rows;
    std::vector<ordered_entry> order;
  };
  const scene_order& scene_order_of(std::uint32_t query, bool (*is_a)(const component&)) const;
  // A subtree moved among its siblings or to another parent.
  void reordered(const game_object& moved);
  std::vector<component*> components_of(std::uint32_t query, bool (*is_a)(const component&),
                                        bool include_inactive, bool first_only,
                                        const std::function<bool(const component&)>* keep = nullptr) const;

  std::uint32_t serial_;
  std::vector<object_slot> objects_;
  std::vector<std::uint32_t> free_objects_;
  std::vector<component_slot> components_;
  std::vector<std::uint32_t> free_components_;
  // Components by callback, in creation order (creation serial): awoken ones
  // waiting to start, and started ones per callback; swept at frame end.
  void list_in_order(std::vector<listed>& list, const component& c);
  std::vector<listed> to_start_;
  std::vector<listed> to_update_;
  std::vector<listed> to_late_update_;
  std::vector<listed> to_fixed_update_;
  std::uint64_t component_serial_ = 0;
  // Live components by class number, in creation order; dead ids are swept
  // out whenever a list doubles.
  struct typed_list {
    std::vector<slot_id> ids;
    std::size_t compact_at = 32;
    // advances when one is added, or when a subtree holding one moves
    std::uint64_t version = 0;
  };
  std::vector<typed_list> by_type_;
  mutable std::vector<scene_order> scene_orders_;  // by query id
  bool lists_dirty_ = false;  // a list holds something to sweep out
  std::size_t live_objects_ = 0;
  std::uint64_t object_serial_ = 0;
  // advances whenever an object's children or components change
  std::uint64_t structure_clock_ = 0;
  std::uint64_t flags_clock_ = 0;
  std::vector<slot_id> moved_watched_;
  friend class game_object;  // stamps its child list from structure_clock_

  std::vector<routine_entry> routines_;
  std::uint64_t routine_serial_ = 0;
  std::uint64_t running_routine_ = 0;

  std::vector<pending_destroy> pending_destroys_;
  std::vector<slot_id> pending_component_destroys_;
  std::map<std::string, scene_builder> scenes_;
  std::string pending_scene_;
  std::string scene_name_;
  std::uint64_t scene_builds_ = 0;

  double time_ = 0.0;
  double realtime_ = 0.0;
  float delta_ = 0.0f;
  float unscaled_delta_ = 0.0f;
  float time_scale_ = 1.0f;
  double physics_accumulator_ = 0.0;
  std::uint64_t frame_ = 0;
  bool quit_ = false;
  bool tearing_down_ = false;

  engine::input input_;
  engine::screen screen_;
  engine::assets assets_;
  std::vector<std::unique_ptr<system>> systems_;
  struct found_system {
    system* s = nullptr;
    std::size_t known_at = 0;  // systems_.size() + 1 when looked up
  };
  mutable std::vector<found_system> found_systems_;
};

// Finds the first component of type T in the current world.
template <class T>
T* find_object_of_type(bool include_inactive = false) {
  world* w = world::current();
  return w ? w->find_object_of_type<T>(include_inactive) : nullptr;
}

// Singleton rule: the first instance claims `field` in awake; a later one
// destroys its own object. Returns true when `self` holds the field.
template <class T>
bool claim_singleton(ref<T>& field, T* self) {
  if (field && field.get() != self) {
    self->world().destroy(&self->object());
    return false;
  }
  field = ref<T>(self);
  return true;
}

}  // namespace engine
