#include "interface/ui_kongzhi.hpp"

#include "core/jingtougenzong.hpp"
#include "interface/anniu_shuxing.hpp"
#include "interface/input_shuxing.hpp"
#include "units/guaishuxing.hpp"

#include "engine/log.hpp"
#include "engine/world.hpp"

engine::ref<ui_kongzhi> ui_kongzhi::jing;

void ui_kongzhi::awake() { engine::claim_singleton(jing, this); }

engine::game_object* ui_kongzhi::gezi_at(std::size_t i) const { return i < gezi.size() ? gezi[i].get() : nullptr; }

void ui_kongzhi::set_text(std::size_t i, const std::string& text) const {
  if (engine::text_widget* t = i < Textgui.size() ? Textgui[i].get() : nullptr) t->text = text;
}

void ui_kongzhi::zhandouui_paixu(int num) {
  engine::game_object* panels = gezi_at(5);
  if (!panels) {
    engine::log_warn("zhandouui_paixu: no panel container gezi[5]");
    return;
  }
  auto show = [&](std::size_t i, bool on) {
    if (engine::game_object* c = panels->child(i)) c->set_active(on);
  };
  show(0, true);
  for (std::size_t i = 1; i < panels->child_count(); ++i) show(i, false);
  if (num >= 0) show(static_cast<std::size_t>(num), true);
  show(6, true);
}

// ---------------------------------------------------------------- skill buttons, level panel, texts

anniu_shuxing* ui_kongzhi::anniu_at(std::size_t i) const { return i < anniu.size() ? anniu[i].get() : nullptr; }

void ui_kongzhi::start() {
  if (jingtougenzong* m = jingtougenzong::jing.get()) m->fanyi();
}

void ui_kongzhi::nandu_xze(bool xianshi_bool) {
  if (engine::game_object* p = gezi_at(4)) p->set_active(xianshi_bool);
}

namespace {

// A skill of the unit the player controls, behind its cooldown button; the
// button is asked only when the skill group is shown and such a unit exists.
template <class Skill>
void controlled_skill(const ui_kongzhi& ui, std::size_t button, float input_shuxing::*cooldown, Skill skill) {
  engine::game_object* group = ui.gezi_at(60);
  input_shuxing* in = input_shuxing::jing.get();
  guaishuxing* unit = in ? in->gshuxing_jianglin.get() : nullptr;
  if (!group || !group->active_self() || !unit) return;
  anniu_shuxing* b = ui.anniu_at(button);
  if (!b || !b->anniu_bool(in->*cooldown)) return;
  (unit->*skill)();
}

}  // namespace

void ui_kongzhi::jineng_jipao_() {
  controlled_skill(*this, 5, &input_shuxing::jipao_time1, &guaishuxing::jineng_jipao_zhixing);
}
void ui_kongzhi::jineng_zhongzu_() {
  controlled_skill(*this, 6, &input_shuxing::zhongzu_time1, &guaishuxing::jineng_zhongzu_zhixing);
}
void ui_kongzhi::jineng_bingzhong_() {
  controlled_skill(*this, 7, &input_shuxing::bingzhong_time1, &guaishuxing::jineng_bingzhong_zhixing);
}
