/*
 * Paints level entries and handles their clicks. A xin_guanka_xze entry collects its child objects
 * in awake, and xin_guanka_chushihua then switches them to match a state; guanka_gezi is set up
 * through separate calls for number, stars and lock. A click on either kind stores the entry's
 * guanka_int in the settings record before opening a panel, so the choice is already in place when
 * the panel appears.
 */
#include "interface/xin_guanka_xze.hpp"

#include "core/jingtougenzong.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "interface/ui_kongzhi.hpp"

namespace {
constexpr const char* part_names[] = {"xing0", "xing1", "xing2", "suo", "kai"};
}

void xin_guanka_xze::awake() {
  // Filled only when the scene set nothing. A child that isn't found still takes its slot, so the
  // indices 3 and 4 used below keep their meaning.
  if (game.empty())
    for (const char* n : part_names) game.emplace_back(object().find_child(n));
  if (text.empty())
    for (engine::text_widget* t : object().get_components_in_children<engine::text_widget>(true)) text.emplace_back(t);
}

void xin_guanka_xze::part(std::size_t i, bool on) const {
  if (engine::game_object* g = i < game.size() ? game[i].get() : nullptr) g->set_active(on);
}

void xin_guanka_xze::xin_guanka_chushihua(int num, int xingxing) {
  ima = object().get_component<engine::image>();
  if (xingxing > 0) num = 2;
  auto picture = [&](std::size_t i) {
    if (engine::image* p = ima.get(); p && i < sprites.size()) p->sprite = sprites[i];
  };
  // a locked entry takes no click
  auto accepts = [&](bool on) {
    if (auto* b = object().get_component<engine::button>()) b->interactable = on;
  };
  switch (num) {
    case 2:
      part(4, true);
      part(3, false);
      // Clears stars left from an earlier call before lighting the first xingxing of them, at most
      // three.
      for (std::size_t i = 0; i < 3; ++i) part(i, false);
      for (int i = 0; i < xingxing && i < 3; ++i) part(static_cast<std::size_t>(i), true);
      picture(0);
      accepts(true);
      break;
    case 1:
      part(4, true);
      part(3, false);
      for (std::size_t i = 0; i < 3; ++i) part(i, false);
      picture(1);
      accepts(true);
      break;
    case 0:
      part(4, false);
      part(3, true);
      picture(2);
      accepts(false);
      break;
    default:
      break;
  }
}

// The lower bounds are 1, 6 and 10: 5 gives 1, 9 gives 2 and 10 gives 3.
int xin_guanka_xze::star_geshu_num(int num) {
  if (num > 9) return 3;
  if (num >= 6) return 2;
  if (num >= 1) return 1;
  return 0;
}

void xin_guanka_xze::guanka_xze() {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m || !m->shezhi_cundang) return;
  m->shezhi_cundang->guanka_int = guanka_int;
  if (jiemian_kongzhi* ui = jiemian_kongzhi::jing.get()) ui->guanka_xze_mianban(true);
}

void guanka_gezi::guanka_num(int num) {
  guanka_int = num;
  if (engine::text_widget* t = text.get()) t->text = std::to_string(num);
}

void guanka_gezi::star_geshu(int num) {
  star_int = num;
  for (std::size_t i = 0; i < star.size(); ++i)
    if (engine::game_object* s = star[i].get()) s->set_active(static_cast<int>(i) < num);
}

// True means locked, and kaisuo_kai keeps it so that the click handler below refuses the entry.
void guanka_gezi::kaisuo(bool kaisuo_bool) {
  kaisuo_kai = kaisuo_bool;
  if (engine::game_object* k = kaisuo_ins.get()) k->set_active(kaisuo_bool);
  if (engine::game_object* x = xingxing_ins.get()) x->set_active(!kaisuo_bool);
  if (auto* p = object().get_component<engine::image>()) p->sprite = kaisuo_bool ? spr1 : spr2;
}

void guanka_gezi::guanka_nandu_xianshi() {
  if (kaisuo_kai) return;
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m || !m->shezhi_cundang) return;
  m->shezhi_cundang->guanka_int = guanka_int;
  if (ui_kongzhi* ui = ui_kongzhi::jing.get()) ui->nandu_xze(true);
}
