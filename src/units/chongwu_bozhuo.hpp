// A capture beam: a line between two points with an effect at its far end.
#pragma once
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "engine/trails.hpp"

class chongwu_bozhuo : public engine::component_of<chongwu_bozhuo> {
public:
  static constexpr const char* hit_effect_name = "HitEffect";
  engine::ref<engine::game_object> HitEffect;  // at the pet's end (editor)
  engine::ref<engine::line_renderer> Laser;

  void awake() override { zhaodao(); }
  // Looks the line up on the beam's own object.
  void zhaodao();
  // The beam runs from `wanjia` (its object's place) to `chongwu` (the hit effect's).
  void bozhuo(engine::vec3 chongwu, engine::vec3 wanjia);
};
