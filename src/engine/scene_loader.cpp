/*
 * Requests a scene change and recognises its completion by a change in the world's build count.
 */
#include "engine/scene_loader.hpp"

#include "engine/log.hpp"

namespace engine {

bool scene_loader::load(const std::string& name) {
  if (!world_->has_scene(name)) {
    log_error("scene loader: no scene named \"" + name + "\"");
    return false;
  }
  pending_ = name;
  // Noted before load_scene, so a build that follows makes the counts differ in animate.
  builds_at_load_ = world_->scene_builds();
  if (game_object* s = loading_screen.get()) s->set_active(true);
  world_->load_scene(name);
  log_info("loading scene " + name);
  return true;
}

void scene_loader::animate(float) {
  if (pending_.empty() || world_->scene_builds() == builds_at_load_) return;
  last_ = std::move(pending_);
  // A moved-from string need not be empty, and loading() tests for empty.
  pending_.clear();
  if (game_object* s = loading_screen.get()) s->set_active(false);
}

scene_loader& scene_loader_of(world& w) {
  if (auto* l = w.get_system<scene_loader>()) return *l;
  return w.add_system<scene_loader>(w);
}

}  // namespace engine
