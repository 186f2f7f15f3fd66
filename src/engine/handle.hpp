// Generation handles. A ref names an object or component by slot index and
// generation in one world; it reads as none once the target is destroyed, and
// also once its world is gone.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

class game_object;
class component;

struct slot_id {
  std::uint32_t world = 0;  // 0: no world, so a default id resolves to nothing
  std::uint32_t index = 0;
  std::uint32_t gen = 0;
  friend bool operator==(const slot_id&, const slot_id&) = default;
};

namespace detail {
game_object* resolve_object(const slot_id& id);
component* resolve_component(const slot_id& id);
slot_id id_of(const game_object* o);
slot_id id_of(const component* c);
}  // namespace detail

template <class T>
class ref {
public:
  ref() = default;
  ref(std::nullptr_t) {}
  ref(T* p) {
    if (!p) return;
    // through the base, so a game class may have its own field named `id`
    id_ = detail::id_of(p);
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
  ref(const ref<U>& other) : id_(other.id()) {}

  T* get() const {
    if constexpr (std::is_base_of_v<game_object, T>) {
      return static_cast<T*>(detail::resolve_object(id_));
    } else {
      return static_cast<T*>(detail::resolve_component(id_));
    }
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }
  void reset() { id_ = {}; }
  const slot_id& id() const { return id_; }

  // Two refs are equal when they name the same slot and generation.
  friend bool operator==(const ref& a, const ref& b) { return a.id_ == b.id_; }
  friend bool operator==(const ref& a, std::nullptr_t) { return !a.alive(); }

private:
  slot_id id_;
};

}  // namespace engine
