// The hero's swing shots and bow events: its melee clips fire projectiles
// instead of striking with the weapons.
#include "core/jingtougenzong.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "units/guai_gongji_wuqi.hpp"
#include "units/guaishuxing.hpp"

namespace {

// Swing shots from the weapons of one slot; `along_weapon` aims a weapon with
// a muzzle along its own forward.
void swing_shots(guaishuxing& u, int slot, bool along_weapon) {
  // Without this instance no template can be looked up and nothing can be fired, so the swing ends
  // quietly.
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m) return;
  const int step = u.comb_int;
  // With three entries, steps 0 to 2 fire, while step 3 or -1 is logged and fires nothing.
  if (step < 0 || static_cast<std::size_t>(step) >= u.buff_Shujus_yidong_weizhi.size()) {
    engine::log_info(u.object().name + ": combo step " + std::to_string(step) + " has no swing shot");
    return;
  }
  engine::game_object* tpl = m->gongji_moban(u.buff_Shujus_yidong_weizhi[static_cast<std::size_t>(step)]);
  if (!tpl) return;
  // Spawning a shot may remove the unit, so this handle is tested on each pass before `u` is read
  // again.
  engine::ref<guaishuxing> self(&u);
  // The loop walks a copy, so a change to the unit's weapon list during a shot cannot upset the
  // iteration.
  const weapon_list weapons = u.wuqi_quanbu;
  for (const auto& ref : weapons) {
    guai_gongji_wuqi* w = ref.get();
    if (!w || w->zhushou_fushou != slot || !self) continue;
    engine::game_object* muzzle = w->yuancheng_weizhi.get();
    engine::vec3 start = muzzle ? muzzle->position() : w->object().position();
    // A weapon without a muzzle takes the unit's forward even when `along_weapon` is set, and its
    // shot starts at the weapon's own position.
    engine::vec3 d = along_weapon && muzzle ? w->object().forward() : u.object().forward();
    engine::collider* t = u.mubiao_tra.get();
    // The aim point lies five forward vectors from the start: (0, 1, 0) with forward (0, 0, 1)
    // gives (0, 1, 5). The target may be null.
    m->lizi_jiguang_zidan_shanghai(tpl, start, u.dangqian_shanghai, u.wuqi_lay, &u.object(), xin_mubiao_qun(),
                                   t ? &t->object() : nullptr, start + 5.0f * d, u.meibu_buff(), nullptr,
                                   u.meibu_shuxing(), u.yuanshi_jiasudu);
  }
}

}  // namespace

// Does nothing, but the clip event table binds this name, so the method has to exist.
void guaishuxing::jinzhan_kaishi() {}
void guaishuxing::jinzhan_zuoshou() { swing_shots(*this, 1, false); }
void guaishuxing::jinzhan_youshou() { swing_shots(*this, 0, false); }
void guaishuxing::jinzhan_zuoshou_xuanzhuan() { swing_shots(*this, 1, true); }
void guaishuxing::jinzhan_youshou_xuanzhuan() { swing_shots(*this, 0, true); }

// The bow is drawn on the combo's fifth clip: step 5 of a six-step combo, the
// step that wraps to 0 on the heroes' five.
void guaishuxing::gongjian_kaishi() {
  const int steps = static_cast<int>(donghua_attack_pounce.size());
  if (steps == 0 || comb_int != 5 % steps) return;
  const weapon_list weapons = wuqi_quanbu;
  for (const auto& w : weapons)
    if (guai_gongji_wuqi* g = w.get()) g->gongjian_xuli(true);
}

// Unlike gongjian_kaishi this does not look at the combo step, so it reaches every live weapon
// whenever the event arrives.
void guaishuxing::gongjian_jieshu() {
  const weapon_list weapons = wuqi_quanbu;
  for (const auto& w : weapons)
    if (guai_gongji_wuqi* g = w.get()) {
      g->gongjian_xuli(false);
      // The handle is tested again because the call before it may have removed the weapon.
      if (w) w->gongjian_gong();
    }
}
