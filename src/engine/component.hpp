// Base of every behaviour. Override only the callbacks you use; the world calls
// them in the frame order written in world.hpp.
#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/handle.hpp"

namespace engine {

class world;
class game_object;
class collider;

class component {
public:
  component() = default;
  // Copies the behaviour's state only: a copy is a fresh, unattached component.
  component(const component& other) : enabled_(other.enabled_) {}
  component& operator=(const component&) = delete;
  virtual ~component() = default;

  virtual std::unique_ptr<component> clone() const = 0;

  virtual void awake() {}
  virtual void on_enable() {}
  virtual void start() {}
  // The base versions note that the class has no such callback, so the world
  // stops visiting this component for it (the call itself did nothing); an
  // override therefore never calls the base version.
  virtual void update() { no_callbacks_ |= no_update; }
  virtual void late_update() { no_callbacks_ |= no_late_update; }
  virtual void fixed_update() { no_callbacks_ |= no_fixed_update; }
  virtual void on_trigger_enter(collider&) { no_callbacks_ |= no_trigger_enter; }
  virtual void on_trigger_stay(collider&) { no_callbacks_ |= no_trigger_stay; }
  virtual void on_trigger_exit(collider&) { no_callbacks_ |= no_trigger_exit; }
  virtual void on_particle_collision(game_object&) {}
  virtual void on_disable() {}
  virtual void on_destroy() {}

  game_object& object() const { return *object_; }
  engine::world& world() const;
  const slot_id& id() const { return id_; }

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  // Enabled and on an object that is active in the hierarchy.
  inline bool is_active_and_enabled() const;  // defined with game_object
  bool started() const { return started_; }
  // False once a call showed that this class ignores that trigger callback.
  bool hears_trigger_enter() const { return !(no_callbacks_ & no_trigger_enter); }
  bool hears_trigger_stay() const { return !(no_callbacks_ & no_trigger_stay); }
  bool hears_trigger_exit() const { return !(no_callbacks_ & no_trigger_exit); }

  // Small number naming this component's class (see detail::is_a).
  std::uint32_t type_id() const { return type_; }

private:
  friend class world;
  friend class game_object;
  static constexpr std::uint8_t no_update = 1, no_late_update = 2, no_fixed_update = 4;
  static constexpr std::uint8_t no_trigger_enter = 8, no_trigger_stay = 16, no_trigger_exit = 32;
  game_object* object_ = nullptr;  // the owner outlives its components
  slot_id id_;
  std::uint32_t type_ = 0;
  std::uint64_t serial_ = 0;  // creation order
  bool listed_ = false;       // queued to start
  std::uint8_t no_callbacks_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
};

// Gives a component its clone(): derive as `struct foo : component_of<foo> {}`.
template <class Derived, class Base = component>
class component_of : public Base {
public:
  using Base::Base;
  std::unique_ptr<component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

namespace detail {
// Class numbers: one per component class met (dynamic type) and one per type
// asked for in a query. The answer "is a component of class d a T" is found
// by dynamic_cast once per pair and kept, so look-ups never compare type names.
std::uint32_t dynamic_type_id(const std::type_info& t);
std::uint32_t new_query_id();
template <class T>
std::uint32_t query_id() {
  static const std::uint32_t id = new_query_id();
  return id;
}
// cast_table[query][dynamic type]: 0 not known yet, 1 yes, -1 no.
inline std::vector<std::vector<signed char>> cast_table;
inline signed char& cast_cell(std::uint32_t query, std::uint32_t dyn) {
  if (query >= cast_table.size()) cast_table.resize(query + 1);
  auto& row = cast_table[query];
  if (dyn >= row.size()) row.resize(dyn + 1, 0);
  return row[dyn];
}
template <class T>
bool is_a(const component& c) {
  signed char& cell = cast_cell(query_id<T>(), c.type_id());
  if (cell == 0) cell = dynamic_cast<const T*>(&c) ? 1 : -1;
  return cell > 0;
}
// Only valid once is_a<T>(*c) holds.
template <class T>
T* cast_to(component* c) {
  if constexpr (std::is_base_of_v<component, T>)
    return static_cast<T*>(c);
  else
    return dynamic_cast<T*>(c);
}
}  // namespace detail

}  // namespace engine
