/*
 * Records damage numbers and drops each one once its age exceeds its lifetime. Both spawning and
 * reading expire old entries first, so a number that has run out is neither combined into nor
 * returned, even between ticks.
 */
#include "engine/floating_numbers.hpp"

#include <algorithm>

namespace engine {

floating_numbers& floating_numbers::of(engine::world& w) {
  if (auto* s = w.get_system<floating_numbers>()) return *s;
  return w.add_system<floating_numbers>(w);
}

floating_number& floating_numbers::spawn(const damage_number& style, floating_number n) {
  expire();
  ++spawns_;
  n.style = &style.object();
  n.lifetime = style.lifetime;
  n.born = world_.time_precise();
  if (style.combine && !n.group.empty()) {
    // The shown record keeps its own position, style and lifetime. A 7 joining a shown 5 leaves 12
    // with combined at 2.
    for (auto& shown : shown_) {
      if (shown.group != n.group) continue;
      shown.value += n.value;
      shown.born = n.born;
      ++shown.combined;
      return shown;
    }
  }
  shown_.push_back(std::move(n));
  // This reference points into the vector, so a later spawn or expiry can invalidate it.
  return shown_.back();
}

const std::vector<floating_number>& floating_numbers::showing() {
  expire();
  return shown_;
}

void floating_numbers::tween(float) {
  expire();
  for (auto& n : shown_)
    if (game_object* f = n.follow.get()) n.position = f->position();
}

void floating_numbers::expire() {
  const double now = world_.time_precise();
  std::erase_if(shown_, [now](const floating_number& n) { return now - n.born > n.lifetime; });
}

}  // namespace engine
