// Base of every behaviour. Override only the callbacks you use; the world calls
// them in the frame order written in world.hpp.
#pragma once
#include <memory>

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
  virtual void update() {}
  virtual void late_update() {}
  virtual void fixed_update() {}
  virtual void on_trigger_enter(collider&) {}
  virtual void on_trigger_stay(collider&) {}
  virtual void on_trigger_exit(collider&) {}
  virtual void on_particle_collision(game_object&) {}
  virtual void on_disable() {}
  virtual void on_destroy() {}

  game_object& object() const { return *object_; }
  engine::world& world() const;
  const slot_id& id() const { return id_; }

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  // Enabled and on an object that is active in the hierarchy.
  bool is_active_and_enabled() const;
  bool started() const { return started_; }

private:
  friend class world;
  friend class game_object;
  game_object* object_ = nullptr;  // the owner outlives its components
  slot_id id_;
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

}  // namespace engine
