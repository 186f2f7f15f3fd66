// Materials and the renderers that draw with them. Headless, a material is
// only its named colour and number properties, which effects and hit flashes
// change; a renderer knows the material it draws with.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace engine {

struct material {
  std::string name;
  std::map<std::string, vec4> colors;
  std::map<std::string, float> floats;
  std::map<std::string, vec2> texture_scales;  // repeats of a named texture

  // The property, or the given fallback when the material has none.
  vec4 color(const std::string& key, const vec4& fallback = vec4(1.0f)) const;
  float number(const std::string& key, float fallback = 0.0f) const;
  vec2 texture_scale(const std::string& key) const;
  void set_texture_scale(const std::string& key, const vec2& scale) { texture_scales[key] = scale; }
};

using material_ptr = std::shared_ptr<material>;

// Base of mesh and skinned-mesh renderers.
class renderer : public component {
public:
  renderer() = default;
  // A copy draws with the same shared material and makes its own instance later.
  renderer(const renderer& other) : component(other), shared_material(other.shared_material) {}

  // The asset the renderer was given; several renderers may share it.
  material_ptr shared_material;

  // This renderer's own material: a copy of the shared one, made on first
  // use, so changing it touches no other renderer.
  const material_ptr& material_instance();
  // Draw with `m` from now on, as the renderer's own material.
  void set_material(material_ptr m);

private:
  material_ptr instance_;
};

class mesh_renderer : public component_of<mesh_renderer, renderer> {};
class skinned_mesh_renderer : public component_of<skinned_mesh_renderer, renderer> {};

}  // namespace engine
