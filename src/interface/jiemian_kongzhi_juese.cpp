// The hero page: details of a hero (weapon cards, own skill, stat bars) and buying one.
#include "core/jingtougenzong.hpp"
#include "engine/log.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "interface/juese_xze.hpp"
#include "interface/xuetiao_shuxing.hpp"
#include "runs/rouge_shuxing.hpp"

void jiemian_kongzhi::jiesuo() {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m || !m->shezhi_cundang) return;
  const int hero = m->shezhi_cundang->juese_leixing;
  // an owned hero is never paid for twice
  if (m->juese_yijiesuo(hero)) return;
  // Payment comes before the unlock: when jinbi_jianshao refuses, neither the record nor the page
  // changes.
  if (!m->jinbi_jianshao(juese_tiaojian(hero))) return;
  juese_jiesuo(hero);
  // the page shows the bought hero owned and ready to play at once
  juese_anniu_shuaxin(hero);
}

void jiemian_kongzhi::juese_anniu_shuaxin(int num) {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m) return;
  const int price = juese_tiaojian(num);
  const bool owned = m->juese_yijiesuo(num);
  auto show = [](engine::game_object* o, bool on) {
    if (o) o->set_active(on);
  };
  // Slots 50 and 51 are opposites, so one of the two shows for any hero. Hero 12 costs 5000: not
  // owned it shows 50 alone, owned it shows 51 and 52.
  show(gezi_at(52), owned);
  show(gezi_at(50), price > 0 && !owned);
  show(gezi_at(51), price == 0 || owned);
}

void jiemian_kongzhi::juese_tubiao(int num) {
  // Counting down with an unsigned index works here because the loop ends at 23, well before it
  // could wrap below zero.
  for (std::size_t i = 31; i >= 24; --i)
    if (engine::game_object* o = gezi_at(i))
      if (auto* p = o->get_component<juese_xze>()) p->tubiao_quxiao();
  juese_jineng(num);
}

void jiemian_kongzhi::juese_jineng(int num) {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m || num < 0) return;
  const text_table& units = m->guai_shuxing_str;
  const auto row = static_cast<std::size_t>(num);
  const std::string weapon = m->fanyi_peibiao_str.cell(359, 0);
  for (std::size_t a = 0; a < 5; ++a) {
    engine::game_object* o = gezi_at(32 + a);
    auto* card = o ? o->get_component<rouge_shuxing>() : nullptr;
    if (!card) continue;
    // Each card reads a pair of columns, three apart from the next pair: card 0 takes 58 and 59,
    // card 2 takes 64 and 65, card 4 takes 70 and 71.
    card->zhixing_wuqi(units.cell_int(row, 58 + 3 * a), units.cell_int(row, 59 + 3 * a));
    // Written after zhixing_wuqi, so this numbered label is what stays in text slot 1; the numbers
    // run from 0 to 4.
    if (card->text.size() > 1)
      if (engine::text_widget* t = card->text[1].get()) t->text = weapon + std::to_string(a);
  }
  auto bar = [&](std::size_t i, float value, float max) {
    if (xuetiao_shuxing* b = xuetiao_at(i)) b->xianshi(true, value, max);
  };
  bar(4, units.cell_float(row, 1), 150.0f);
  bar(5, units.cell_float(row, 2), 1500.0f);
  // The value is turned round, so a smaller table entry fills more: 0.7 gives 0.3 out of 0.6, half
  // the bar.
  bar(6, 1.0f - units.cell_float(row, 3), 0.6f);
  bar(7, units.cell_float(row, 4), 12.0f);
  engine::game_object* o = gezi_at(41);
  if (auto* card = o ? o->get_component<rouge_shuxing>() : nullptr) {
    card->zhixing(units.cell_int(row, 42));
    if (card->text.size() > 1)
      if (engine::text_widget* t = card->text[1].get()) t->text = m->fanyi_peibiao_str.cell(365, 0);
  }
}
