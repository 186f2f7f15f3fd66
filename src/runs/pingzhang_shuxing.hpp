// The barrier mutation 4 puts round a monster: a shell that stops the hero's
// shots (swings included) until it has taken a few of them, then breaks.
// It is a trigger on a layer only hero weapons meet, so bodies walk through
// it and a monster standing in a doorway never seals the way out.
#pragma once
#include "engine/component.hpp"

class pingzhang_shuxing : public engine::component_of<pingzhang_shuxing> {
public:
  static constexpr int lay_int_pingzhang = 10;  // meets hero weapons only
  int naijiu = 3;  // hero shots it stops before it breaks

  void on_trigger_enter(engine::collider& other) override;
};
