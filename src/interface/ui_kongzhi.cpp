#include "interface/ui_kongzhi.hpp"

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
