// Game-services sign-in and the daily leaderboard.
#pragma once
#include "engine/component.hpp"
#include "engine/handle.hpp"

class steam_jiaoben : public engine::component_of<steam_jiaoben> {
public:
  static engine::ref<steam_jiaoben> jing;
  void awake() override;
};
