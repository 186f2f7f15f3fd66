/*
 * Looks up a material's named properties without adding missing ones, and gives a renderer its own
 * material by copying the shared one on first request.
 */
#include "engine/render.hpp"

namespace engine {

vec4 material::color(const std::string& key, const vec4& fallback) const {
  auto it = colors.find(key);
  return it == colors.end() ? fallback : it->second;
}

float material::number(const std::string& key, float fallback) const {
  auto it = floats.find(key);
  return it == floats.end() ? fallback : it->second;
}

vec2 material::texture_scale(const std::string& key) const {
  auto it = texture_scales.find(key);
  return it == texture_scales.end() ? vec2(1.0f) : it->second;
}

const material_ptr& renderer::material_instance() {
  if (!instance_) instance_ = std::make_shared<material>(shared_material ? *shared_material : material{});
  return instance_;
}

void renderer::set_material(material_ptr m) {
  // Both pointers now name one material, so changes through material_instance() show in
  // shared_material too.
  shared_material = m;
  instance_ = std::move(m);
}

}  // namespace engine
