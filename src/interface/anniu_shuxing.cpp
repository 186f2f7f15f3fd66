/*
 * Gates presses on a cooldown measured in game time and shows the part still to run as the
 * picture's fill. A press passes once the button is usable and the ratio reaches 1; passing
 * restamps cd0, which the ratio is measured from. Presses are refused until anniu_bool__ is set,
 * as anniu_jinzhi(false) does.
 */
#include "interface/anniu_shuxing.hpp"

#include "core/jingtougenzong.hpp"
#include "engine/world.hpp"
#include "interface/xuetiao_shuxing.hpp"

void anniu_shuxing::awake() {
  // parts are found on the button itself, so a copied button finds its own
  if (!ima) ima = object().get_component<engine::image>();
  if (!jinzhi) jinzhi = object().find_child("jinzhi");
  if (!text) text = object().get_component_in_children<engine::text_widget>(true);
}

// Counts as a press, so a positive cooldown must run once before the first one is accepted.
void anniu_shuxing::start() { cd0 = world().time(); }

float anniu_shuxing::lengque_bili(float cd) const {
  // Keeps zero out of the division. With cd 4 and cd0 10, time 13 gives 0.75.
  if (!(cd > 0.0f)) return 1.0f;
  return (world().time() - cd0) / cd;
}

bool anniu_shuxing::anniu_bool(float cd) {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (anniu_bool__ && lengque_bili(cd) >= 1.0f) {
    if (m) m->ui_shengyin_kongzhi(1);
    cd0 = world().time();
    return true;
  }
  // the prompt plays the refusal sound 5 itself; a second one would double it
  if (m) m->zhongjian_tishi(m->fanyi_peibiao_str.cell(anniu_bool__ ? 189 : 188, 0));
  return false;
}

void anniu_shuxing::anniu_jinzhi(bool anniu_bool_) {
  anniu_bool__ = !anniu_bool_;
  if (engine::game_object* j = jinzhi.get()) j->set_active(anniu_bool_);
}

void anniu_shuxing::xianshi(bool xianshi_bool, float dangqian, float yuanshi) {
  object().set_active(xianshi_bool);
  if (!xianshi_bool) return;
  if (engine::image* p = ima.get()) p->set_fill_amount(1.0f - xuetiao_shuxing::bili(dangqian, yuanshi));
}

void anniu_shuxing::xianshi_cd(float cd, bool xianshi_bool) {
  object().set_active(xianshi_bool);
  if (!xianshi_bool) return;
  if (engine::image* p = ima.get()) p->set_fill_amount(1.0f - lengque_bili(cd));
}
