// Aura of the dodge roll's time-stop field: hands every collider inside the
// field to its owner's roll hitbox.
#pragma once
#include "engine/component.hpp"
#include "engine/handle.hpp"

class guaishuxing;

// --- provided by the particle damage work
class lingyu_shuxing : public engine::component_of<lingyu_shuxing> {
public:
  engine::ref<guaishuxing> gshuxing;  // the field's owner
};
