// Colliders. Shapes and their world bounds; the physics system gives them bodies.
#pragma once
#include "engine/bounds.hpp"
#include "engine/component.hpp"
#include "engine/math.hpp"

namespace engine {

class collider : public component {
public:
  bool is_trigger = false;
  // World-space bounds of the shape.
  virtual engine::bounds bounds() const = 0;
};

class box_collider : public component_of<box_collider, collider> {
public:
  vec3 center{0.0f};
  vec3 size{1.0f};
  engine::bounds bounds() const override;
};

}  // namespace engine
