// The settings panel: automatic attack, the two volume sliders and the save button.
#include "core/jingtougenzong.hpp"
#include "engine/audio.hpp"
#include "interface/jiemian_kongzhi.hpp"

namespace {

// Looks below the given object, so a slot may hold a whole row with the slider nested inside. Null
// when the slot is empty or has no slider.
engine::slider* slider_of(engine::game_object* bar) {
  return bar ? bar->get_component_in_children<engine::slider>(true) : nullptr;
}

}  // namespace

void jiemian_kongzhi::shezhi_chushihua() {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m || !m->shezhi_cundang) return;
  // The leading :: is needed: inside this class the plain name finds the method shezhi_cundang and
  // not the settings type.
  const ::shezhi_cundang& s = *m->shezhi_cundang;
  // Slots 42 and 43 are the two faces of one switch and get opposite states.
  if (engine::game_object* off = gezi_at(42)) off->set_active(!s.shezhi_zidong);
  if (engine::game_object* on = gezi_at(43)) on->set_active(s.shezhi_zidong);
  // filling the panel is not the player moving a slider
  if (engine::slider* music = slider_of(gezi_at(44))) music->set_value_without_notify(s.yinyue / 1.0f);
  if (engine::slider* effects = slider_of(gezi_at(45))) effects->set_value_without_notify(s.yinxiao / 1.0f);
  if (m->shouji_pc == 2)
    if (engine::game_object* entry = gezi_at(68)) entry->set_active(false);
}

// Takes effect at once on the playing source and in the settings record; shezhi_cundang must run
// for the manager to save it.
void jiemian_kongzhi::yinyue_daxiao() {
  jingtougenzong* m = jingtougenzong::jing.get();
  engine::slider* music = slider_of(gezi_at(44));
  if (!m || !m->shezhi_cundang || !music) return;
  m->shezhi_cundang->yinyue = music->value();
  if (engine::audio_source* src = m->AudioSource_1.get()) src->volume = music->value();
}

// Changes the record alone; no audio source is touched here.
void jiemian_kongzhi::yinxiao_daxiao() {
  jingtougenzong* m = jingtougenzong::jing.get();
  engine::slider* effects = slider_of(gezi_at(45));
  if (!m || !m->shezhi_cundang || !effects) return;
  m->shezhi_cundang->yinxiao = effects->value();
}

void jiemian_kongzhi::shezhi_zidong(bool zidong) {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (m && m->shezhi_cundang) m->shezhi_cundang->shezhi_zidong = zidong;
}

// Hands over to the manager's save routine, which covers the values the other handlers wrote into
// the record.
void jiemian_kongzhi::shezhi_cundang() {
  if (jingtougenzong* m = jingtougenzong::jing.get()) m->shezhi_cundang_baocun();
}
