// A room's encounter controller.
#pragma once
#include "engine/collider.hpp"
#include "engine/component.hpp"
#include "engine/handle.hpp"

class shengcheng_guai : public engine::component_of<shengcheng_guai> {
public:
  engine::ref<engine::box_collider> bounds_box;  // the room box
};
