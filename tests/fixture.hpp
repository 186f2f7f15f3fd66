// A world to step in tests, with the global random generator scripted.
#pragma once
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

#include "engine/random.hpp"
#include "engine/world.hpp"

namespace testing_support {

class world_fixture {
public:
  world_fixture() {
    auto r = std::make_unique<engine::scripted_rng>();
    rng_ = r.get();
    old_rng_ = engine::set_global_random(std::move(r));
    // every test world saves into its own empty folder, never the player's
    static std::atomic<int> counter{0};
    save_dir_ = std::filesystem::temp_directory_path() /
                ("kervalo_world_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::error_code ec;
    std::filesystem::remove_all(save_dir_, ec);
    world_.assets().set_persistent_data_path(save_dir_);
  }
  ~world_fixture() {
    engine::set_global_random(std::move(old_rng_));
    std::error_code ec;
    std::filesystem::remove_all(save_dir_, ec);
  }

  engine::world& w() { return world_; }
  engine::scripted_rng& rng() { return *rng_; }
  // The world's persistent data folder (empty and private to this test).
  const std::filesystem::path& save_dir() const { return save_dir_; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world_.step(1.0f / 60.0f);
  }
  void seconds(float s) { world_.run_for(s); }

private:
  engine::world world_;
  engine::scripted_rng* rng_ = nullptr;
  std::filesystem::path save_dir_;
  std::unique_ptr<engine::rng> old_rng_;
};

}  // namespace testing_support
