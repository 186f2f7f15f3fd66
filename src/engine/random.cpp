/*
 * Two random sources share one interface, and one slot holds the generator the engine uses now. A
 * scripted source hands out its queue first and then draws from its seeded fallback; replacing the
 * global generator with null installs a fresh one seeded with 0.
 */
#include "engine/random.hpp"

#include <algorithm>

namespace engine {

int seeded_rng::range(int lo, int hi_exclusive) {
  if (hi_exclusive <= lo) return lo;
  std::uniform_int_distribution<int> d(lo, hi_exclusive - 1);
  return d(gen_);
}

float seeded_rng::range(float lo, float hi) {
  if (hi <= lo) return lo;
  std::uniform_real_distribution<float> d(lo, hi);
  return d(gen_);
}

int scripted_rng::range(int lo, int hi_exclusive) {
  // An empty range returns before the queue is read, so it uses up no scripted value.
  if (hi_exclusive <= lo) return lo;
  if (ints_.empty()) return fallback_.range(lo, hi_exclusive);
  int v = ints_.front();
  ints_.pop_front();
  // A queued 9 asked for in [0, 5) comes back as 4.
  return std::clamp(v, lo, hi_exclusive - 1);
}

float scripted_rng::range(float lo, float hi) {
  if (hi <= lo) return lo;
  if (floats_.empty()) return fallback_.range(lo, hi);
  float v = floats_.front();
  floats_.pop_front();
  return std::clamp(v, lo, hi);
}

namespace {
std::unique_ptr<rng>& global_slot() {
  static std::unique_ptr<rng> g = std::make_unique<seeded_rng>(0);
  return g;
}
}  // namespace

rng& global_random() { return *global_slot(); }

std::unique_ptr<rng> set_global_random(std::unique_ptr<rng> r) {
  auto old = std::move(global_slot());
  global_slot() = r ? std::move(r) : std::make_unique<seeded_rng>(0);
  return old;
}

}  // namespace engine
