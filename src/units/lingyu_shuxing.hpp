// The aura of the dodge roll's time-stop field: every collider that stays in
// the field's trigger goes to the owner's roll hitbox.
#pragma once
#include "engine/collider.hpp"
#include "engine/component.hpp"
#include "engine/handle.hpp"

class guaishuxing;

class lingyu_shuxing : public engine::component_of<lingyu_shuxing> {
public:
  engine::ref<guaishuxing> gshuxing;  // owner of the field
  int leixing = 117;

  void on_trigger_stay(engine::collider& other) override;
};
