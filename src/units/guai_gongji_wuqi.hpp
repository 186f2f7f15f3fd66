// A weapon of a unit: its slot, owner, hit box and shot points. The attack
// work gives it its behaviour; set-up only sorts and owns the weapons.
#pragma once
#include <vector>

#include "engine/animation.hpp"
#include "engine/clip.hpp"
#include "engine/collider.hpp"
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"

class guaishuxing;

class guai_gongji_wuqi : public engine::component_of<guai_gongji_wuqi> {
public:
  engine::ref<guaishuxing> shuxing;                  // owner, set by the unit's set-up
  engine::ref<engine::game_object> yuancheng_weizhi;   // muzzle, may be absent
  engine::ref<engine::game_object> gongjiantou_weizhi; // arrowhead of a bow
  engine::ref<engine::game_object> jianying;           // swing trail, made on demand
  engine::ref<engine::capsule_collider> cap;
  engine::ref<engine::state_machine> ani;
  engine::ref<engine::clip_player> anim;
  int zhushou_fushou = 0;  // slot: 0 main hand, 1 left, 2 right; the fall-back box relies on 0
  std::vector<engine::clip_transition> transitions;
  std::vector<engine::clip_transition> transitions_fu;
  engine::ref<engine::game_object> xuli;
  engine::ref<engine::game_object> gongjian;

  void awake() override;
  // Contact hit: every physics step while the open hit box touches a collider.
  void on_trigger_enter(engine::collider& other) override;
  void on_trigger_stay(engine::collider& other) override;
  // Opens (true) or closes the hit box, when there is one.
  void cap_kaiqi(bool dakai);
  // Swing clip of the current combo step; its end plays the rest clip.
  void gongjianshou();
  void donghuajieshu();
  // Bow: the charge glow, and one arrow.
  void gongjian_xuli(bool xuli_bool);
  void gongjian_gong();
  // Finds the hit box, clip components and shot points on the weapon's own
  // object; the owner's set-up may run before the weapon's awake.
  void find_parts();
};
