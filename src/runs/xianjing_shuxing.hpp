// Traps: the root starts an attack when the hero stands in it; the hitting
// part hurts each unit once per attack.
#pragma once
#include <string>
#include <vector>

#include "engine/animation.hpp"
#include "engine/clip.hpp"
#include "engine/collider.hpp"
#include "engine/component.hpp"
#include "engine/handle.hpp"

class shengcheng_guai;

class xianjing_shuxing : public engine::component_of<xianjing_shuxing>,
                         public engine::event_receiver_of<xianjing_shuxing> {
public:
  engine::ref<shengcheng_guai> dangqian_shengchengguai;
  engine::ref<engine::state_machine> animator;
  std::string gongji = "jianqiang_gongji";
  bool gongji_zhong = false;
  std::vector<engine::ref<engine::game_object>> list;  // units hit by the running attack

  void awake() override;
  void on_trigger_stay(engine::collider& other) override;
  // End of the attack clip.
  void gongjizhong_jieshu();
  bool yi_jizhong(const engine::game_object& unit) const;

  static const engine::event_table<xianjing_shuxing>& clip_events();
};

class xianjing_gongji : public engine::component_of<xianjing_gongji> {
public:
  engine::ref<xianjing_shuxing> xianjing;
  int jineng_leixing = 283;  // skill row of the hit
  engine::ref<engine::collider> col;

  void awake() override;
  void on_trigger_enter(engine::collider& other) override;
};
