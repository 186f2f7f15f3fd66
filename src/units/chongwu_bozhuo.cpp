#include "units/chongwu_bozhuo.hpp"

void chongwu_bozhuo::zhaodao() {
  Laser = object().get_component<engine::line_renderer>();
  // a copied template cannot keep a handle into itself: the end effect is found by name
  if (!HitEffect) HitEffect = object().find_child(hit_effect_name);
}

void chongwu_bozhuo::bozhuo(engine::vec3 chongwu, engine::vec3 wanjia) {
  object().set_position(wanjia);
  if (engine::game_object* e = HitEffect.get()) e->set_position(chongwu);
  if (engine::line_renderer* l = Laser.get()) {
    if (l->points.size() < 2) l->points.resize(2);
    l->points[0] = chongwu;
    l->points[1] = wanjia;
  }
}
