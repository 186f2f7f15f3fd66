// Game-services sign-in and the daily leaderboard.
#pragma once
#include <cstdint>

#include "engine/component.hpp"
#include "engine/handle.hpp"

class steam_jiaoben : public engine::component_of<steam_jiaoben> {
public:
  static engine::ref<steam_jiaoben> jing;
  void awake() override;

  // --- provided by the leaderboard work
  std::int64_t rshang_fen = 0;  // damage added since the last score report
  void paihangbang___shangcun();
};
