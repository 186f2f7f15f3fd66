// Keeps a walking object on the ground and reports whether it stands on it.
#pragma once
#include "engine/component.hpp"

namespace engine {

class ground_mover : public component_of<ground_mover> {
public:
  bool grounded = true;
  float sensor_length = 0.2f;  // how far below the feet ground still counts
  bool use_extended_sensor = false;  // a longer reach while grounded, so small steps keep contact
};

}  // namespace engine
