// Random generators. The game draws only from the global generator and the
// manager's seeded one; both can be swapped for a scripted source in tests.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <random>

namespace engine {

class rng {
public:
  virtual ~rng() = default;
  // Uniform whole number in [lo, hi_exclusive); lo when the range is empty.
  virtual int range(int lo, int hi_exclusive) = 0;
  // Uniform decimal in [lo, hi].
  virtual float range(float lo, float hi) = 0;
  // Uniform decimal in [0, 1].
  float value() { return range(0.0f, 1.0f); }
};

// Mersenne twister with a fixed seed: the same seed gives the same draws.
class seeded_rng final : public rng {
public:
  explicit seeded_rng(std::uint32_t seed) : gen_(seed) {}
  int range(int lo, int hi_exclusive) override;
  float range(float lo, float hi) override;

private:
  std::mt19937 gen_;
};

// Returns queued values in order (clamped into the asked range); once a queue
// is empty it draws from a seeded generator, so rejection draws still end.
class scripted_rng final : public rng {
public:
  void push_int(int v) { ints_.push_back(v); }
  void push_float(float v) { floats_.push_back(v); }
  int range(int lo, int hi_exclusive) override;
  float range(float lo, float hi) override;
  std::size_t ints_left() const { return ints_.size(); }

private:
  std::deque<int> ints_;
  std::deque<float> floats_;
  seeded_rng fallback_{12345};
};

// The engine's global generator (default: seeded_rng(0)).
rng& global_random();
// Replaces the global generator; returns the old one.
std::unique_ptr<rng> set_global_random(std::unique_ptr<rng> r);

}  // namespace engine
