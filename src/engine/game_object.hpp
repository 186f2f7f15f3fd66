// Scene object: name, tag, layer, active flag, transform, ordered children and
// ordered components. Created and destroyed only through the world.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"

namespace engine {

class world;

// The transform clock: advances on every change to any object's transform.
std::uint64_t transform_clock();

namespace detail {
// Advances whenever any object's layer changes, so the physics need not read
// every object to notice one.
inline std::uint64_t layer_clock = 1;
}  // namespace detail

// An object's layer, read and assigned like an int.
class layer_value {
public:
  layer_value(int v = 0) : v_(v) {}
  layer_value(const layer_value&) = default;
  layer_value& operator=(const layer_value& o) { return *this = o.v_; }
  layer_value& operator=(int v) {
    if (v != v_) ++detail::layer_clock;
    v_ = v;
    return *this;
  }
  operator int() const { return v_; }

private:
  int v_;
};

class game_object {
public:
  game_object(const game_object&) = delete;
  game_object& operator=(const game_object&) = delete;

  const slot_id& id() const { return id_; }
  engine::world& world() const { return *world_; }

  std::string name;
  std::string tag = "Untagged";
  layer_value layer = 0;

  // --- active state
  bool active_self() const { return active_self_; }
  // Kept up to date when this object or one above it changes.
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool on);
  bool is_template() const { return template_; }
  bool is_persistent() const { return persistent_; }
  bool is_destroyed() const { return destroyed_; }

  // --- transform (local values are relative to the parent)
  vec3 local_position() const { return local_position_; }
  quat local_rotation() const { return local_rotation_; }
  vec3 local_scale() const { return local_scale_; }
  void set_local_position(const vec3& p) {
    local_position_ = p;
    touch_transform();
  }
  void set_local_rotation(const quat& q) {
    local_rotation_ = glm::normalize(q);
    touch_transform();
  }
  void set_local_scale(const vec3& s) {
    local_scale_ = s;
    touch_transform();
  }
  void set_local_euler(const vec3& deg) { set_local_rotation(euler(deg)); }

  vec3 position() const;
  quat rotation() const;
  vec3 lossy_scale() const;
  vec3 euler_angles() const { return engine::euler_angles(rotation()); }
  void set_position(const vec3& p);
  void set_rotation(const quat& q);
  void set_euler(const vec3& deg) { set_rotation(euler(deg)); }
  void set_position_and_rotation(const vec3& p, const quat& q) {
    set_position(p);
    set_rotation(q);
  }
  vec3 forward() const { return forward_of(rotation()); }
  vec3 right() const { return right_of(rotation()); }
  vec3 up() const { return up_of(rotation()); }
  void look_at(const vec3& target, const vec3& up = vec_up);
  mat4 local_to_world() const;
  vec3 transform_point(const vec3& local) const;
  vec3 inverse_transform_point(const vec3& world_point) const;
  vec3 transform_direction(const vec3& local_dir) const { return rotation() * local_dir; }
  // Clock value of the last change to this object's local transform or parent;
  // the world transform changed since clock value t if any object up the chain
  // has a later stamp. Lets caches (physics) skip objects that did not move.
  std::uint64_t transform_stamp() const { return transform_stamp_; }
  bool transform_changed_since(std::uint64_t t) const { return chain_stamp() > t; }

  // --- hierarchy
  game_object* parent() const;
  game_object* root();
  // Keeps the world position, rotation and scale unless `keep_world` is false.
  void set_parent(game_object* new_parent, bool keep_world = true);
  std::size_t child_count() const { return children_.size(); }
  // Child by index; null when out of range.
  game_object* child(std::size_t i) const;
  std::vector<game_object*> children() const;
  // Index among the parent's children (0 for a root).
  std::size_t sibling_index() const;
  void set_sibling_index(std::size_t i);
  // First descendant (depth first) with this name.
  game_object* find_child(const std::string& child_name) const;
  bool is_child_of(const game_object& ancestor) const;

  // --- components
  template <class T, class... Args>
  T& add_component(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& r = *c;
    attach(std::move(c));
    return r;
  }
  component& add_component_copy(const component& c);

  template <class T>
  T* get_component() const {
    for (const auto& c : components_)
      if (!c->destroyed_ && detail::is_a<T>(*c)) return detail::cast_to<T>(c.get());
    return nullptr;
  }
  template <class T>
  std::vector<T*> get_components() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->destroyed_ && detail::is_a<T>(*c)) out.push_back(detail::cast_to<T>(c.get()));
    return out;
  }
  // This object first, then its descendants depth first in child order;
  // inactive objects (and what is under them) are skipped unless asked for.
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const {
    T* found = nullptr;
    visit_subtree(include_inactive, [&](const game_object& o) {
      if (!found) found = o.get_component<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> get_components_in_children(bool include_inactive = false) const {
    std::vector<T*> out;
    visit_subtree(include_inactive, [&](const game_object& o) {
      for (T* t : o.get_components<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  // This object first, then its ancestors.
  template <class T>
  T* get_component_in_parent() const {
    for (const game_object* o = this; o; o = o->parent())
      if (T* t = o->get_component<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<component>>& components() const { return components_; }

  // Walks this object and its descendants in hierarchy order; `fn` returns
  // false to stop. Inactive objects are skipped with their subtree unless
  // include_inactive is set.
  template <class Fn>
  bool visit_subtree(bool include_inactive, Fn&& fn) const {
    if (!include_inactive && !active_self_) return true;
    if (!fn(*this)) return false;
    for (std::size_t i = 0; i < children_.size(); ++i) {
      game_object* c = child(i);
      if (c && !c->visit_subtree(include_inactive, fn)) return false;
    }
    return true;
  }

private:
  friend class world;
  friend class component;
  friend std::uint64_t transform_clock();
  game_object() = default;
  void attach(std::unique_ptr<component> c);
  void touch_transform() {
    transform_stamp_ = ++transform_clock_;
    local_cached_ = false;
    if (cached_) forget_world_transform();
  }
  // Drops the cached world values here and below (where any are held).
  void forget_world_transform();
  // Recomputes the cached active-in-hierarchy flag here and below.
  void refresh_active_in_hierarchy();
  std::uint64_t chain_stamp() const {
    return (cached_ & has_stamp) ? chain_stamp_ : chain_stamp_slow();
  }
  std::uint64_t chain_stamp_slow() const;
  static inline std::uint64_t transform_clock_ = 0;

  // World values, each computed the way it always was and kept until this
  // object or one above it moves. A child holds a value only while its parent
  // holds the one it was made from, so forgetting stops where nothing is held.
  enum : std::uint8_t { has_matrix = 1, has_inverse = 2, has_rotation = 4, has_scale = 8, has_position = 16, has_stamp = 32 };
  mutable std::uint8_t cached_ = 0;
  mutable std::uint64_t chain_stamp_ = 0;  // latest stamp here and above
  mutable mat4 world_matrix_{1.0f};
  mutable mat4 world_inverse_{1.0f};
  mutable quat world_rotation_ = identity_rotation();
  mutable vec3 world_scale_{1.0f};
  mutable vec3 world_position_{0.0f};

  engine::world* world_ = nullptr;
  slot_id id_;
  slot_id parent_;
  std::vector<slot_id> children_;
  // Stamped from a world-wide clock whenever children_ changes, so a child's
  // remembered index is good while its parent's stamp is the one it saw.
  std::uint64_t children_stamp_ = 0;
  mutable std::uint64_t sibling_seen_stamp_ = 0;
  mutable std::size_t sibling_seen_index_ = 0;
  void children_changed();
  std::vector<std::unique_ptr<component>> components_;
  vec3 local_position_{0.0f};
  quat local_rotation_ = identity_rotation();
  vec3 local_scale_{1.0f};
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool template_ = false;
  bool persistent_ = false;
  bool destroyed_ = false;      // destruction has begun
  bool watched_ = false;        // listed in the world when its transform is dropped
  bool moved_listed_ = false;   // in that list now
  std::uint64_t serial_ = 0;    // creation order
  std::uint64_t transform_stamp_ = 0;
  // The local matrix outlives a parent's move: most moving children (a
  // unit's colliders, its parts) sit still relative to what carries them.
  // Last, so the fields read most keep their places.
  mutable bool local_cached_ = false;
  mutable mat4 local_matrix_{1.0f};
};

inline bool component::is_active_and_enabled() const {
  return enabled_ && !destroyed_ && object_->active_in_hierarchy();
}

}  // namespace engine
