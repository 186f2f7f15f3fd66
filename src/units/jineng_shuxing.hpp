// Level model of a unit: parts of the model shown per level.
#pragma once
#include <vector>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"

class guaishuxing;

class jineng_shuxing : public engine::component_of<jineng_shuxing> {
public:
  engine::ref<guaishuxing> gshuxing;
  std::vector<engine::ref<engine::game_object>> dengji1;
  std::vector<engine::ref<engine::game_object>> dengji2;
  std::vector<engine::ref<engine::game_object>> dengji3;

  // Parts are the children of the objects named "dengji1".."dengji3".
  void awake() override;
  // For scene bindings: finds the unit, then shows the parts of `level`.
  void kaishi(int level);
  // Hides the level-1 parts, then shows the level-3 or level-2 parts;
  // parts shown before stay shown.
  void dengji_moxing(int level);
};
