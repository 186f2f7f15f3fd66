// A cooldown button: accepts a press once its cooldown has run, refuses with
// a centre prompt otherwise.
#pragma once
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/widgets.hpp"

class anniu_shuxing : public engine::component_of<anniu_shuxing> {
public:
  engine::ref<engine::image> ima;           // fill picture
  engine::ref<engine::game_object> jinzhi;  // disabled overlay
  engine::ref<engine::text_widget> text;
  float cd0 = 0.0f;            // game time of the last accepted press
  bool anniu_bool__ = false;   // usable

  void awake() override;
  void start() override;
  // Whether a press is accepted now; accepting restarts the cooldown.
  bool anniu_bool(float cd);
  void anniu_jinzhi(bool anniu_bool_);
  // Shows or hides the button; shown, fill = 1 − dangqian / yuanshi.
  void xianshi(bool xianshi_bool, float dangqian, float yuanshi);
  // The same with fill = 1 − (now − cd0) / cd.
  void xianshi_cd(float cd, bool xianshi_bool);

  // (now − cd0) / cd; a cooldown of 0 (or less) is always over.
  float lengque_bili(float cd) const;
};
