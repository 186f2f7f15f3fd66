/*
 * Runs a pickup from its start to its removal. It ends either by age, checked each update, or by
 * the hero's touch, which first hands over the skill row. Both ways meet in daoju_siwang, where
 * `kaiqi` lets the ending happen once.
 */
#include "units/daoju_shuxing.hpp"

#include "core/jingtougenzong.hpp"
#include "engine/game_object.hpp"
#include "engine/world.hpp"
#include "units/guaishuxing.hpp"

void daoju_shuxing::start() {
  daoju_time0 = world().time();
  // on the monster-weapon layer the hero's body touches it
  object().layer = jingtougenzong::lay_int_guai_wuqi;
  col = object().get_component<engine::collider>();
  if (engine::collider* c = col.get()) c->is_trigger = true;
}

void daoju_shuxing::update() {
  if (world().time() - daoju_time0 > daoju_time) daoju_siwang();
}

void daoju_shuxing::on_trigger_enter(engine::collider& other) {
  if (!kaiqi) return;
  guaishuxing* hero = other.object().get_component<guaishuxing>();
  // Other units may touch the pickup without taking it.
  if (!hero || hero->guai_npc_shuxing != 1) return;
  if (jingtougenzong* m = jingtougenzong::jing.get())
    m->buff_shuxing_fuzhi_num(&hero->object(), buff_num, engine::vec3(0.0f));
  daoju_siwang();
}

void daoju_shuxing::daoju_siwang() {
  if (!kaiqi) return;
  // Cleared before the removal, so later updates or touches do not end the pickup or give its row
  // again.
  kaiqi = false;
  jingtougenzong* m = jingtougenzong::jing.get();
  if (m) m->daoju_texiao(object().position(), end_effect, nullptr);
  world().destroy(&object(), jingtougenzong::lizi_xunhuan_zhenquxiao(&object(), false));
}
