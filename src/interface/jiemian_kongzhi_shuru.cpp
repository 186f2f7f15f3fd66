// The hero's controls and the direction arrows of the HUD.
#include "core/jingtougenzong.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "units/guaishuxing.hpp"

namespace {

// The hero, when one exists and is on the hero's side.
guaishuxing* controllable_hero() {
  jingtougenzong* m = jingtougenzong::jing.get();
  guaishuxing* h = m ? m->player.get() : nullptr;
  return h && h->guai_npc_shuxing == 1 ? h : nullptr;
}

}  // namespace

void jiemian_kongzhi::yaogan_tubiao(engine::vec2 weizhi) {
  auto arrow = [&](std::size_t i, bool on) {
    if (engine::game_object* a = gezi_at(i)) a->set_active(on);
  };
  for (std::size_t i = 20; i <= 23; ++i) arrow(i, false);
  if (weizhi.x >= 0.0f) {
    if (weizhi.y >= 0.0f) arrow(21, true);
    if (weizhi.y <= 0.0f) arrow(22, true);
  }
  if (weizhi.x <= 0.0f) {
    if (weizhi.y >= 0.0f) arrow(20, true);
    if (weizhi.y <= 0.0f) arrow(23, true);
  }
}

void jiemian_kongzhi::juese_fangun() {
  if (guaishuxing* h = controllable_hero()) h->juese_fangun();
}

void jiemian_kongzhi::juese_gongji() {
  if (guaishuxing* h = controllable_hero()) h->juese_gongji();
}

void jiemian_kongzhi::juese_bozhuo() {
  if (guaishuxing* h = controllable_hero()) h->bozhuo_kaishi();
}
