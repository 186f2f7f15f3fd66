// The roll hitbox: switched on for a dodge roll, it turns the owner's roll
// modifiers into effects (reflected shots, stuns, area hits, heal pickups,
// shield orbs, the damaging trail, time-stop fields, afterimage and decoy).
// Clones and shield orbs carry the same component with another kind.
#pragma once
#include <vector>

#include "core/cundang.hpp"
#include "engine/collider.hpp"
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/routine.hpp"

class guaishuxing;
class lizi_shuxing;

class zidan_fantan : public engine::component_of<zidan_fantan> {
public:
  static constexpr int kind_own = 0;
  static constexpr int kind_afterimage = 1;
  static constexpr int kind_decoy = 2;
  static constexpr int kind_orb = 3;

  engine::ref<guaishuxing> gshuxing;                     // the owner
  std::vector<engine::ref<engine::collider>> colliders;  // handled since the last start or end
  std::vector<engine::ref<engine::collider>> colliders_lingyu;  // being slowed by a time-stop field
  engine::ref<engine::capsule_collider> col;
  int fenshen_yicixing = kind_own;
  engine::ref<engine::game_object> ziyou_ins;  // the damaging trail, while it exists
  engine::ref<lizi_shuxing> ziyou_lizi;

  void chushihua() { colliders.clear(); }
  // 0 starts the roll effects, 1 ends them; `time` spreads the shield orbs.
  void fangun_chongfeng(int chongfeng_bool, float time);
  void huzhao_chushihua(float cishu, float time);
  // A collider inside a time-stop field of the owner.
  void beigongji_qingchu_(engine::collider& c);
  void beigongji_qingchu(engine::collider& c);

  // A copy found its parts afresh: handles copied from the source name the source's.
  void awake() override;
  void start() override;
  void update() override;
  void on_destroy() override;
  void on_trigger_enter(engine::collider& other) override { jiechu(other); }
  void on_trigger_stay(engine::collider& other) override { jiechu(other); }

private:
  void jiechu(engine::collider& other);
  void kaishi(float time);
  void jieshu();
  void ziyou_guiji();
  void shiting_lingyu();
  // A clone of this hitbox (afterimage or decoy) moving to `to` over `seconds`.
  void fenshen(int kind, float start_time, engine::vec3 to, float seconds);
  void huzhao_qiu();
  void owner_layer(int layer);
  static engine::routine huzhao_xunhuan(engine::ref<zidan_fantan> self, float cishu, float time);
  static engine::routine jiansu(engine::ref<zidan_fantan> self, engine::ref<engine::collider> c);
};

// Adds one use to the current run's counter and shows attribute `attribute`
// with the new count on the main interface; the new count (0 without a run).
int fangun_jishu(int cundang::*counter, int attribute);

// Moves the object along its path over `seconds`, then ends its roll effects
// and destroys it 0.1 s later (clones and orbs).
void fangun_yidong(engine::game_object& obj, engine::vec3 to, float seconds);
