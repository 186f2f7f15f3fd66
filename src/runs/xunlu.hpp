// Per-room navigation and the objects that must outlive scene loads: follow
// cameras, the camera-confining box and the hero-view objects.
#pragma once
#include <vector>

#include "engine/camera.hpp"
#include "engine/collider.hpp"
#include "engine/component.hpp"
#include "engine/handle.hpp"

class shengcheng_guai;

class xunlu : public engine::component_of<xunlu> {
public:
  static engine::ref<xunlu> jing;

  engine::ref<engine::box_collider> box;
  engine::ref<engine::game_object> box_game;
  engine::ref<engine::follow_camera> cine;
  engine::ref<engine::follow_camera> cine_fu;
  std::vector<engine::ref<engine::game_object>> gameObjects;
  engine::ref<shengcheng_guai> shengcheng_dangqian;

  void awake() override;
};
