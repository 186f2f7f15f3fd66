// Field objects: the exit portal and the kill zone.
#pragma once
#include <vector>

#include "engine/collider.hpp"
#include "engine/component.hpp"
#include "engine/handle.hpp"

class chuansongmen_shuxing : public engine::component_of<chuansongmen_shuxing> {
public:
  bool guanbi = false;  // the portal has fired
  void on_trigger_stay(engine::collider& other) override;
};

class diaoguai : public engine::component_of<diaoguai> {
public:
  std::vector<engine::ref<engine::game_object>> diaoguai_game;
  void on_trigger_stay(engine::collider& other) override;
};
