// Per-room navigation and the objects that must outlive scene loads: follow
// cameras, the camera-confining box and the hero-view objects.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bounds.hpp"
#include "engine/camera.hpp"
#include "engine/collider.hpp"
#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/nav_mesh.hpp"
#include "engine/routine.hpp"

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

  // The graph the next scan builds: named by the room index, over one tile.
  struct graph_settings {
    std::string name;
    engine::bounds area;
    engine::nav_build_settings build;
    std::uint32_t mask = 0;
  };
  graph_settings graph;

  void awake() override;

  void daor_xunlubiao(const engine::collider& bounds, shengcheng_guai* shengcheng);
  // Starts the scan routine, cancelling one still running.
  void xunlu_kaishi();
  void xunlu_tu(shengcheng_guai* shengcheng);
  void shanchu_xunlubiao() {}
  // The scan routine: progress lines while the package scans, then a full
  // scan. Owned by this component, so it never outlives it.
  engine::routine shijian();
  // True while a scan routine runs.
  bool saomiao_zhong() const { return scanning_; }

private:
  std::uint64_t scan_routine_ = 0;
  bool scanning_ = false;
};
