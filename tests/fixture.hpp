// A world to step in tests, with the global random generator scripted.
#pragma once
#include <memory>

#include "engine/random.hpp"
#include "engine/world.hpp"

namespace testing_support {

class world_fixture {
public:
  world_fixture() {
    auto r = std::make_unique<engine::scripted_rng>();
    rng_ = r.get();
    old_rng_ = engine::set_global_random(std::move(r));
  }
  ~world_fixture() { engine::set_global_random(std::move(old_rng_)); }

  engine::world& w() { return world_; }
  engine::scripted_rng& rng() { return *rng_; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world_.step(1.0f / 60.0f);
  }
  void seconds(float s) { world_.run_for(s); }

private:
  engine::world world_;
  engine::scripted_rng* rng_ = nullptr;
  std::unique_ptr<engine::rng> old_rng_;
};

}  // namespace testing_support
