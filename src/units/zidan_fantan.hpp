// provided by the roll work: the roll hitbox, only what the time-stop aura calls.
#pragma once
#include "engine/collider.hpp"
#include "engine/component.hpp"

class zidan_fantan : public engine::component_of<zidan_fantan> {
public:
  // A collider inside a time-stop field.
  void beigongji_qingchu_(engine::collider& col);
};
