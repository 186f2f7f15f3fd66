/*
 * Turns the keyboard axes, or the joystick when both axes rest, into one movement direction per
 * frame and keeps it in fangxiang. The same pass hands that direction and the K, J and L presses
 * to the main interface. Separately, jineng_anniu switches two battle buttons between their
 * cooldown displays when control changes.
 */
#include "interface/input_shuxing.hpp"

#include <cmath>

#include "engine/world.hpp"
#include "interface/anniu_shuxing.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "interface/ui_kongzhi.hpp"

engine::ref<input_shuxing> input_shuxing::jing;

void input_shuxing::awake() {
  engine::claim_singleton(jing, this);
  world().dont_destroy_on_load(object());
}

namespace {
// A NaN would pass the != 0 test in update and spread into the direction, so it counts as no
// input.
float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }
}  // namespace

void input_shuxing::update() {
  engine::input& in = world().input();
  float v = finite_or_zero(in.get_axis("Vertical"));
  float h = finite_or_zero(in.get_axis("Horizontal"));
  jiemian_kongzhi* ui = jiemian_kongzhi::jing.get();
  engine::vec2 d{0.0f};
  if (v != 0.0f || h != 0.0f) {
    // a released key stops its component at once, while the smoothed axis still decays
    d.x = in.get_axis_raw("Horizontal") == 0.0f ? 0.0f : h;
    d.y = in.get_axis_raw("Vertical") == 0.0f ? 0.0f : v;
  } else if (engine::joystick* j = ui ? ui->joy.get() : nullptr) {
    // Reached only when both smoothed axes are exactly zero, so a key axis that is still decaying
    // holds the joystick off.
    d = j->direction();
  }
  fangxiang = d;
  // The direction is already stored here, so it stays current even without an interface.
  if (!ui) return;
  ui->yaogan_tubiao(d);
  if (in.get_key_down("K")) ui->juese_fangun();
  if (in.get_key_down("J")) ui->juese_gongji();
  if (in.get_key_down("L")) ui->juese_bozhuo();
}

void input_shuxing::jineng_anniu(bool jineng_bool) {
  ui_kongzhi* ui = ui_kongzhi::jing.get();
  if (!ui) return;
  if (engine::game_object* group = ui->gezi_at(60)) group->set_active(jineng_bool);
  // The two buttons get opposite flags with the same duration: for true, button 0 receives false
  // and button 1 receives true.
  if (anniu_shuxing* a = ui->anniu_at(0)) a->xianshi_cd(jianglin_time1, !jineng_bool);
  if (anniu_shuxing* a = ui->anniu_at(1)) a->xianshi_cd(jianglin_time1, jineng_bool);
}
