/*
 * Turns pointer events into interface sounds played by the manager. The button variant caches its
 * button when enabled and stays silent while that button is disabled; the plain variant plays
 * without conditions of its own. Without a manager there is no sound.
 */
#include "interface/shengyin_ui.hpp"

#include "core/jingtougenzong.hpp"
#include "engine/game_object.hpp"

namespace {
void ui_sound(int n) {
  if (jingtougenzong* m = jingtougenzong::jing.get()) m->ui_shengyin_kongzhi(n);
}
}  // namespace

void shengyin_ui::on_enable() {
  if (!checkForInteraction) return;
  sourceButton = object().get_component<engine::button>();
  // Hovering tints the button slightly grey, without a fade.
  if (engine::button* b = sourceButton.get()) {
    b->colors.highlighted = engine::vec4(0.85f, 0.85f, 0.85f, 1.0f);
    b->colors.fade_duration = 0.0f;
  }
}

bool shengyin_ui::kejiaohu() const {
  if (!checkForInteraction) return true;
  engine::button* b = sourceButton.get();
  // An object without a button counts as usable, so sounds also work on plain pictures.
  return !b || b->interactable;
}

void shengyin_ui::on_pointer_click() {
  if (enableClickSound && kejiaohu()) ui_sound(3);
}

void shengyin_ui::on_pointer_enter() {
  if (enableHoverSound && kejiaohu()) ui_sound(1);
}

void shubiao_shengyin::on_pointer_click() { ui_sound(13); }
void shubiao_shengyin::on_pointer_enter() { ui_sound(12); }
