// One candidate of a target search: a collider, its distance from the search
// point and the object that carries it.
#pragma once
#include "engine/collider.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"

struct juli_game {
  engine::ref<engine::collider> col;
  float juli = 0.0f;
  engine::ref<engine::game_object> mubiao;
};
