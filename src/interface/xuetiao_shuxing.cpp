#include "interface/xuetiao_shuxing.hpp"

#include <cmath>

#include "engine/game_object.hpp"

void xuetiao_shuxing::qude() {
  if (!ima) ima = object().get_component_in_children<engine::slider>(true);
  if (!tupian) tupian = object().get_component<engine::image>();
}

float xuetiao_shuxing::bili(float dangqian, float yuanshi) {
  if (yuanshi == 0.0f || !std::isfinite(yuanshi)) return 0.0f;
  return dangqian / yuanshi;
}

void xuetiao_shuxing::xianshi(bool xianshi_bool, float dangqian, float yuanshi) {
  qude();
  engine::slider* s = ima.get();
  if (!xianshi_bool || !s) {
    object().set_active(xianshi_bool);
    return;
  }
  object().set_active(true);
  s->set_value(bili(dangqian, yuanshi));
}

void xuetiao_shuxing::xianshi_tupian(bool xianshi_bool, float dangqian, float yuanshi) {
  qude();
  engine::image* p = tupian.get();
  if (!xianshi_bool || !p) {
    object().set_active(xianshi_bool);
    return;
  }
  object().set_active(true);
  p->set_fill_amount(bili(dangqian, yuanshi));
}
