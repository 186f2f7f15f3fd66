// Laser beam component of an attack object. Every frame the beam follows and
// aims, casts a ray along its facing and draws its line to what it meets; it
// strikes the first thing in its way at most once per interval, or, when
// piercing, every unit along it with a cool-down per unit.
#pragma once
#include <memory>
#include <vector>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "engine/particles.hpp"
#include "engine/physics.hpp"
#include "engine/routine.hpp"
#include "engine/trails.hpp"
#include "units/buff_shuju.hpp"

class guaishuxing;

class jiguang_shuxing : public engine::component_of<jiguang_shuxing> {
public:
  engine::ref<engine::game_object> gongji_danwei;  // shooter, may be none
  // The impact effect: the beam's child named "HitEffect" (found in awake).
  engine::ref<engine::game_object> HitEffect;
  float HitOffset = 0.0f;
  bool useLaserRotation = false;
  float MaxLength = 20.0f;  // column 9 once read
  engine::ref<engine::line_renderer> Laser;
  buff_shuju_list buffshuju;
  int lay = 0;        // what a single beam stops at
  int lay_qunti = 0;  // what a piercing beam strikes
  float MainTextureLength = 1.0f;
  float zidan_shanghai = 10.0f;
  float zidan_jiange = 0.3f;  // hit interval and per-unit cool-down, seconds
  float tuili = 10000.0f;
  float zidan_jiange0 = 0.0f;
  float NoiseTextureLength = 1.0f;
  engine::vec4 Length{1.0f};
  bool UpdateSaver = false;
  std::vector<engine::ref<engine::particle_system>> Effects;
  std::vector<engine::ref<engine::particle_system>> Hit;
  engine::ref<engine::game_object> gensui;
  int qunti_jiguang = 0;  // 0 single beam, 1 piercing
  std::shared_ptr<buff_shuju> zidan_leixing;
  std::vector<engine::ref<guaishuxing>> guaishuxings;  // struck within the interval
  engine::ref<engine::game_object> kong;               // aim child

  void awake() override;
  void start() override;
  void update() override;
  void on_enable() override;
  void on_disable() override;

  void zidan_shuxing_fuzhi();
  // Masks for side 1 (strikes monsters) or 0 (strikes the hero side).
  void pengzhuang_gaibian(int num);
  void hit_fuzhi(const engine::ray_hit& hit);
  static engine::routine shanchu_guais(engine::ref<jiguang_shuxing> self, engine::ref<guaishuxing> guai);
  void DisablePrepare();

private:
  void hide_line();
  void full_length();
};
