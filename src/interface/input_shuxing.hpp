// Keyboard and joystick input of the hero: the movement direction, the
// direction arrows and the keys K (roll), J (attack) and L (capture).
#pragma once
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"

class diban_jianzao;
class guaishuxing;

class input_shuxing : public engine::component_of<input_shuxing> {
public:
  static engine::ref<input_shuxing> jing;

  engine::vec2 fangxiang{0.0f};  // movement direction of this frame
  float zhongzu_time1 = 10.0f;   // race skill cooldown, s
  float bingzhong_time1 = 15.0f; // class skill cooldown, s
  float jianglin_time1 = 5.0f;   // control-switch cooldown, s
  float jipao_time1 = 8.0f;      // sprint cooldown, s
  engine::ref<guaishuxing> gshuxing_jianglin;  // the unit the skill buttons drive: a pet the switch took

  void awake() override;
  void update() override;
  // Battle HUD: the controlled unit's skill buttons (true) or the hero's controls.
  void jineng_anniu(bool jineng_bool);
  // The control switch (buttons anniu[0] and anniu[1], both behind
  // jianglin_time1): take control of the hero's latest living pet, or give it
  // back. The hero keeps its own controls either way.
  void jianglin_kaishi();
  void jianglin_jieshu();
  // The hero's most recently captured pet that still lives; null when none.
  static guaishuxing* jianglin_chongwu();

  // --- building placement (input_shuxing_jianzao.cpp)
  engine::ref<engine::game_object> obj;  // the selected plot's object
  int zhuangbei_leixing = 201;           // building type armed for placement
  engine::ref<diban_jianzao> diban;      // plot whose range ring shows
  engine::ref<guaishuxing> gshu;         // cleared with the selection
  // Puts the armed building on the selected plot.
  void jianzao_jianzhu();
  void qingkongquanquan();
  void qingling();
  // The player picked a plot: an empty one opens the build menu for it, one
  // with a building shows that building's range.
  void diban_xze(diban_jianzao& plot);

private:
  bool jianglin_zhong_ = false;  // the switch gave control of a unit
  // Each frame: the switch is usable only with a pet to take, and a
  // controlled pet that died or went hands control back.
  void jianglin_zhuangtai();
};
