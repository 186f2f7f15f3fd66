#include "interface/yuyan_shuxing.hpp"

#include "core/jingtougenzong.hpp"
#include "interface/jiemian_kongzhi.hpp"

void yuyan_shuxing::awake() { gou(); }

engine::game_object* yuyan_shuxing::gou() {
  // the tick mark is the row's child named "gou" unless the scene set one; a
  // row on a hidden panel has not woken yet when the start-up ticks it
  if (list.empty())
    if (engine::game_object* g = object().find_child("gou")) list.emplace_back(g);
  return list.empty() ? nullptr : list[0].get();
}

void yuyan_shuxing::quxiao_gou() {
  if (engine::game_object* g = gou()) g->set_active(false);
}

void yuyan_shuxing::zhixing() {
  if (jiemian_kongzhi* ui = jiemian_kongzhi::jing.get()) ui->fanyi_quxiaogou();
  if (jingtougenzong* m = jingtougenzong::jing.get()) m->fanyi_zhixing(leixing);
  if (engine::game_object* g = gou()) g->set_active(true);
}

void shubiao_shuxing::wenben_fuzhi(int num) {
  engine::tooltip_trigger* t = too.get();
  engine::game_object* tip = t ? t->tooltip.get() : nullptr;
  engine::game_object* first = tip ? tip->child(0) : nullptr;
  engine::text_widget* label = first ? first->get_component<engine::text_widget>() : nullptr;
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!label || !m || num < 0) return;
  label->text = m->fanyi_peibiao_str.cell(static_cast<std::size_t>(num), 0);
}
