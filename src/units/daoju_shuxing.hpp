// A timed pickup: the hero who touches it gets one skill row; it ends after
// its lifetime or when taken.
#pragma once
#include "engine/collider.hpp"
#include "engine/component.hpp"
#include "engine/handle.hpp"

class daoju_shuxing : public engine::component_of<daoju_shuxing> {
public:
  static constexpr int end_effect = 26;

  int buff_num = 0;  // skill row given to the hero (set on the template)
  engine::ref<engine::collider> col;
  bool kaiqi = true;
  float daoju_time = 12.0f;  // lifetime, s
  float daoju_time0 = 0.0f;

  // Ends the pickup once: its effect shows and the object goes.
  void daoju_siwang();

  void start() override;
  void update() override;
  void on_trigger_enter(engine::collider& other) override;
};
