// Loads a scene behind a loading screen. The screen shows at once, the world
// swaps the scene at the end of the frame, and the screen hides in the first
// frame the new scene stands.
#pragma once
#include <cstdint>
#include <string>

#include "engine/handle.hpp"
#include "engine/world.hpp"

namespace engine {

class scene_loader : public system {
public:
  explicit scene_loader(world& w) : world_(&w) {}
  // Shown while a load runs; none for no screen. Keep it on a persistent object.
  ref<game_object> loading_screen;
  // False, with a log line and nothing shown, for a scene nobody registered.
  bool load(const std::string& name);
  bool loading() const { return !pending_.empty(); }
  // 0 while a load runs, 1 otherwise.
  float progress() const { return loading() ? 0.0f : 1.0f; }
  const std::string& last_loaded() const { return last_; }
  void animate(float dt) override;

private:
  world* world_;
  std::string pending_;
  std::uint64_t builds_at_load_ = 0;
  std::string last_;
};

// The world's scene loader, added on first use.
scene_loader& scene_loader_of(world& w);

}  // namespace engine
