// Attack starts, the hero's combo, the melee phase handlers, and the split and
// chained strikes a projectile fan hands back to its shooter.
#include <algorithm>
#include <cmath>

#include "core/jingtougenzong.hpp"
#include "engine/log.hpp"
#include "engine/physics.hpp"
#include "engine/world.hpp"
#include "runs/changjing_kaishi.hpp"
#include "runs/shengcheng_guai.hpp"
#include "units/damage_kind.hpp"
#include "units/guai_gongji_wuqi.hpp"
#include "units/guaishuxing.hpp"

namespace {

// Clip roles and attack kinds of the attack starts.
constexpr int role_melee = 2, role_ranged = 4, role_pounce = 5, role_cast = 9;
constexpr int kind_melee = 0, kind_pounce = 1, kind_ranged = 2;
constexpr int spin_row = 98;
constexpr int spin_template = 53;
constexpr int slam_effect = 53;
constexpr int smash_effect = 20;
constexpr int split_effect = 8;
constexpr int task_no_full_combo = 4;
constexpr int mutation_combo_monsters = 13;
// Trigger slots 0-5 belong to the combo steps; 6 and on fire on events.
constexpr std::size_t combo_slots = 6;

// A vector too short to have a direction gives zero instead of a division by almost nothing.
engine::vec3 unit_or_zero(engine::vec3 v) {
  float len = glm::length(v);
  return len > 1e-5f ? v / len : engine::vec3(0.0f);
}

// The foes of a side: the hero side for monsters, monsters for everyone else.
std::uint32_t enemy_mask(int side) {
  return static_cast<std::uint32_t>(side == 0 ? jingtougenzong::lay_play : jingtougenzong::lay_guai);
}

}  // namespace

// ---------------------------------------------------------------- shared

float guaishuxing::gongsu_shuaxin() const { return gongji_sudu_jiance / std::max(0.2f, gongjisudu_baifenbi); }

// Without a collider the object's own position stands in for the body centre.
engine::vec3 guaishuxing::shenti_zhongxin() const {
  if (engine::collider* c = col.get()) return c->bounds().center;
  return object().position();
}

// Joins the combo slots in order into one new list. The min lets a unit with fewer than six slots
// pass, and the event slots from 6 on stay out.
buff_shuju_list guaishuxing::zuhe_buff() const {
  buff_shuju_list out;
  for (std::size_t s = 0; s < std::min<std::size_t>(buff_Shujus.size(), combo_slots); ++s)
    out.insert(out.end(), buff_Shujus[s].begin(), buff_Shujus[s].end());
  return out;
}

// A row of 0 or more passed in wins. A negative one means the row of the current combo step, and
// if that is missing or negative too, the combo slots' buffs are returned alone.
buff_shuju_list guaishuxing::meibu_buff(int buff_row) const {
  jingtougenzong* m = jingtougenzong::jing.get();
  buff_shuju_list slot = zuhe_buff();
  int row = buff_row;
  if (row < 0 && comb_int >= 0 && static_cast<std::size_t>(comb_int) < buff_Shujus_yidong_buff.size())
    row = buff_Shujus_yidong_buff[static_cast<std::size_t>(comb_int)];
  if (row < 0 || !m) return slot;
  return m->buffshuju_qun(slot, m->buff_fuzhi_num(row, glm::vec3(0.0f)));
}

// An explicit row replaces the current step's own row, but the step's listed members are added up
// with it in either case.
std::shared_ptr<buff_shuju> guaishuxing::meibu_shuxing(int attack_row) const {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m) return nullptr;
  // This is a copy, so the row pushed below does not pile up in the step's stored list.
  buff_shuju_list members;
  if (comb_int >= 0 && static_cast<std::size_t>(comb_int) < buff_Shujus_yidong.size())
    members = buff_Shujus_yidong[static_cast<std::size_t>(comb_int)];
  int row = attack_row;
  if (row < 0 && comb_int >= 0 && static_cast<std::size_t>(comb_int) < buff_Shujus_yidong_shuxing.size())
    row = buff_Shujus_yidong_shuxing[static_cast<std::size_t>(comb_int)];
  if (row >= 0) members.push_back(m->buff_fuzhi_num(row, glm::vec3(0.0f)));
  return m->buff_shuju_xiangjia(members, false);
}

// ---------------------------------------------------------------- attack entry and starts

void guaishuxing::juese_gongji() {
  // the busy test lets the dead through: a press must not replace the death clip
  if (siwang_bool) return;
  float now = world().time();
  // The wait is the base interval over the speed factor, with the factor held at 0.2 or more. A
  // base of 1 second gives 0.5 at factor 2, and 5 seconds at most.
  if (!(now - gongji_sudu_jiance0 > gongsu_shuaxin())) return;
  if (gongji_kaishi()) return;
  // The clock restarts after the busy test, so a press refused there does not cost a new wait.
  gongji_sudu_jiance0 = now;
  if (guai_yuancheng_jinzhan_leixing != 0)
    yuancheng_gongji();
  else
    jinzhan_gongji();
}

void guaishuxing::jinzhan_gongji() {
  if (siwang_bool) return;
  // The starting sound is for sides 0 and 2; side 1, the one with the combo, is silent here.
  if (guai_npc_shuxing == 0 || guai_npc_shuxing == 2)
    if (jingtougenzong* m = jingtougenzong::jing.get()) m->guaikaishi_shengyin_kongjian(object().position(), guai_leixing);
  gongji_donghua(donghua_cli(role_melee), kind_melee);
  // The amount goes through beida with its sign turned, so a gongji_huixue of 5 arrives as a
  // damage of -5 and zero skips the call.
  if (gongji_huixue != 0.0f) beida(-gongji_huixue, nullptr, glm::vec3(0.0f), damage_kind::buff);
  // The combo step advances last, after this attack's clip has been started.
  comb_jiajia();
}

void guaishuxing::yuancheng_gongji() {
  if (siwang_bool) return;
  gongji_donghua(donghua_cli(role_ranged), kind_ranged);
  if (gongji_huixue != 0.0f) beida(-gongji_huixue, nullptr, glm::vec3(0.0f), damage_kind::buff);
  comb_jiajia();
}

void guaishuxing::pounce_gongji() {
  if (siwang_bool) return;
  gongji_donghua(donghua_cli(role_pounce), kind_pounce);
  if (gongji_huixue != 0.0f) beida(-gongji_huixue, nullptr, glm::vec3(0.0f), damage_kind::buff);
  comb_jiajia();
}

// A cast plays its own clip under the ranged kind, and unlike the other starts it neither moves
// the combo on nor applies gongji_huixue.
void guaishuxing::yunshishu() {
  if (!siwang_bool) gongji_donghua(donghua_cli(role_cast), kind_ranged);
}

// Combo steps exist for side 1 alone. The step wraps at the size of donghua_attack_pounce: with
// three entries it runs 0, 1, 2, 0, and that wrap is what fails the no-full-combo task. With one
// entry or none, every attack wraps.
void guaishuxing::comb_jiajia() {
  if (guai_npc_shuxing != 1) return;
  jingtougenzong* m = jingtougenzong::jing.get();
  changjing_kaishi* level = m ? m->changjing.get() : nullptr;
  shengcheng_guai* room = level ? level->dangqian_shengcheng.get() : nullptr;
  comb_int += 1;
  if (comb_int >= static_cast<int>(donghua_attack_pounce.size())) {
    if (room && room->dangqian_renwu == task_no_full_combo) room->renwu_wancheng = false;
    comb_int = 0;
  }
  // The level needs no test of its own, because a room can only have come from a level that
  // exists.
  if (room && std::find(level->ints_tubian.begin(), level->ints_tubian.end(), mutation_combo_monsters) !=
                  level->ints_tubian.end())
    room->tubian_anjiankuangmo();
}

// ---------------------------------------------------------------- movement and hit boxes

void guaishuxing::yidong_chongzhi() {
  pounce = engine::vec3(0.0f);
  if (engine::nav_agent* a = ai.get()) {
    a->can_move = true;
    a->can_rotate = true;
  }
  if (engine::rigid_body* r = rig.get()) r->velocity = engine::vec3(0.0f);
  chongfeng_jiasudu = 1.0f;
}

void guaishuxing::chongzhi_mubiao() {
  // The list is emptied before the weapons open, so what they meet in this swing is not measured
  // against the last one.
  beigongji_mubiao.clear();
  // The loop walks a copy, so a weapon call that changes wuqilinshi cannot break the iteration.
  const weapon_list open = wuqilinshi;
  for (const auto& w : open)
    if (guai_gongji_wuqi* g = w.get()) g->cap_kaiqi(true);
}

void guaishuxing::gongji_chongzhi_jieshu() {
  const weapon_list closing = wuqilinshi;
  for (const auto& w : closing)
    if (guai_gongji_wuqi* g = w.get()) g->cap_kaiqi(false);
  yidong_chongzhi();
}

// Sets the chase distances from the body radius: 0.5 gives stop at 0.5, slow down at 1 and next
// waypoint at 1.5. _spin_jieshu relies on it to undo the zero distances and the exact-point mode
// of the spin.
void guaishuxing::zhuiji_shezhi() {
  engine::nav_agent* a = ai.get();
  if (!a) return;
  float r = cap_fangxiang();
  a->end_reached_distance = r;
  a->slowdown_distance = 2.0f * r;
  a->pick_next_waypoint_distance = 3.0f * r;
  a->acceleration = 30.0f;
  a->when_close_to_destination = engine::close_to_destination::stop;
}

// ---------------------------------------------------------------- phase handlers

void guaishuxing::_Pounce_kaishi() {}

// A charge goes as far as the gap to the target when it sets off, and no
// further: at the lunge speed the clip's window would carry it three to eight
// times past a target it started a pace or two from. With no target it may
// go the far edge of the reach it pounces from.
void guaishuxing::chongfeng_kaishi() {
  chongfeng_shangci = object().position();
  float gap = gongji_yuancheng_fanwei_max;
  if (const engine::collider* t = mubiao_tra.get()) {
    engine::vec3 d = t->bounds().center - ziji_zhongxin();
    // The gap is measured flat, so a height difference does not lengthen the charge.
    d.y = 0.0f;
    // The distance is from surface to surface. Centres 5 apart with half-widths of 0.5 and 0.7
    // leave 3.8, and bodies that already overlap leave 0.
    gap = std::max(0.0f, glm::length(d) - cap_fangxiang() - half_width_of(*t));
  }
  chongfeng_juli = gap;
}

void guaishuxing::_Pounce_zhong() {
  // _gongji_kaishi may have changed the clip's speed, so the lunge puts it back to normal.
  if (engine::clip_state* s = gongji_donghua_zhuangtai.get()) s->set_speed(1.0f);
  pounce = object().forward();
  // The agent stops moving the unit for the lunge, and yidong_chongzhi hands movement back at the
  // end.
  if (engine::nav_agent* a = ai.get()) a->can_move = false;
  chongfeng_jiasudu = 9.0f;
  chongfeng_kaishi();
}

void guaishuxing::_Pounce_jieshu() {
  float r = cap_fangxiang();
  // The blow is centred one body radius ahead and its size grows with the body: a radius of 0.5
  // gives a size of 1.25.
  if (jingtougenzong* m = jingtougenzong::jing.get())
    m->fanwei_shanghai(2.5f * r, dangqian_shanghai, object().position() + object().forward() * r, guai_npc_shuxing,
                       slam_effect);
  yidong_chongzhi();
}

void guaishuxing::_jump_kaishi() {}

// Same set-up as the pounce, but with a higher speed factor and the clip's speed left alone.
void guaishuxing::_jump_zhong() {
  pounce = object().forward();
  if (engine::nav_agent* a = ai.get()) a->can_move = false;
  chongfeng_jiasudu = 12.0f;
  chongfeng_kaishi();
}

void guaishuxing::_jump_jieshu() {
  float r = cap_fangxiang();
  // The landing blow is smaller than the pounce's, one body radius in size, and its centre lies
  // half a unit further out.
  if (jingtougenzong* m = jingtougenzong::jing.get())
    m->fanwei_shanghai(r, dangqian_shanghai, object().position() + object().forward() * (r + 0.5f), guai_npc_shuxing,
                       slam_effect);
  yidong_chongzhi();
}

void guaishuxing::_gongji_kaishi() {
  // Clip speed is the inverse of the interval factor, so a factor of 0.5 plays the swing twice as
  // fast.
  if (engine::clip_state* s = gongji_donghua_zhuangtai.get()) s->set_speed(1.0f / gongji_jiange_chushu());
  chongzhi_mubiao();
}

void guaishuxing::_gongji_jieshu() { gongji_chongzhi_jieshu(); }

void guaishuxing::_Smash_kaishi() {
  float r = cap_fangxiang();
  // The size is fixed at 2 here; the body radius only moves the centre outward.
  if (jingtougenzong* m = jingtougenzong::jing.get())
    m->fanwei_shanghai(2.0f, dangqian_shanghai, object().position() + object().forward() * (r + 0.5f), guai_npc_shuxing,
                       smash_effect);
}

void guaishuxing::_Smash_jieshu() {}

void guaishuxing::_spin_kaishi() {
  jingtougenzong* m = jingtougenzong::jing.get();
  float now = world().time();
  // The spin's hit object is spawned when the clip state differs from the one remembered below.
  // When the event comes again in the same state, this block is skipped and a second object is not
  // made.
  if (!(gongji_donghua_zhuangtai == xuanzhuan_zhuangtai)) {
    if (m) {
      if (engine::game_object* tpl = m->gongji_moban(spin_template))
        m->lizi_jiguang_zidan_shanghai_tishi(tpl, object().position(), dangqian_shanghai, wuqi_lay, &object(),
                                             xin_mubiao_qun(), &object(), object().position(), meibu_buff(spin_row),
                                             &object(), meibu_shuxing(spin_row), engine::vec3(0.0f), 1);
    }
    gongji_chongzhi_jieshu();
  }
  xuanzhuan_zhuangtai = gongji_donghua_zhuangtai;
  gongji_kaishi_yanchi_time = 4.0f;
  // _spin_zhong tests the same one-second delay, so the spin flags and the run through the target
  // begin together.
  if (now - gongji_kaishi_yanchi_time0 >= 1.0f) {
    // This is the flag the dodge roll also sets; _spin_jieshu clears it for the spin.
    fangun_bool = true;
    xuanzhuan_gongji1 = 0.5f;
  }
}

void guaishuxing::_spin_zhong() {
  if (world().time() - gongji_kaishi_yanchi_time0 < 1.0f) return;
  // Movement is reset first, which gives the agent back its right to move before it gets a
  // destination.
  yidong_chongzhi();
  engine::collider* t = mubiao_tra.get();
  engine::nav_agent* a = ai.get();
  if (!t || !a) return;
  engine::vec3 away = unit_or_zero(object().position() - t->object().position());
  // The goal lies 4 units beyond the target, on the far side. From x 0 with a target at x 10, away
  // points to -x and the goal is x 14.
  a->set_destination(t->bounds().center - 4.0f * away);
  // With no slowdown or stopping distance and the exact-point mode, the agent runs through the
  // target instead of halting before it.
  a->slowdown_distance = 0.0f;
  a->end_reached_distance = 0.0f;
  a->when_close_to_destination = engine::close_to_destination::continue_to_exact_point;
}

void guaishuxing::_spin_jieshu() {
  fangun_bool = false;
  xuanzhuan_gongji1 = 0.0f;
  zhuiji_shezhi();
}

// ---------------------------------------------------------------- split and chain

void guaishuxing::fenlie_gongji(float fenlie_int) {
  // Written as a negated test so that a value that is not a number is refused along with zero and
  // negatives.
  if (!(fenlie_int > 0.0f)) return;
  jingtougenzong* m = jingtougenzong::jing.get();
  engine::world& w = world();
  engine::vec3 p = object().position();
  engine::vec3 f = unit_or_zero(object().forward());
  // The strength is a share of the current damage: 0.5 of 40 strikes for 20. It is worked out
  // once, before the first strike can change anything.
  float amount = dangqian_shanghai * fenlie_int;
  engine::vec3 from = shenti_zhongxin();
  engine::ref<guaishuxing> self(this);
  std::vector<engine::ref<guaishuxing>> struck;
  // The capsule's axis runs from 1 to 7 units ahead with a radius of 3, so it reaches 10 ahead and
  // also takes in foes up to 2 behind.
  for (engine::collider* c :
       engine::physics::of(w).overlap_capsule(p + f, p + 7.0f * f, 3.0f, enemy_mask(guai_npc_shuxing))) {
    guaishuxing* u = c->object().get_component<guaishuxing>();
    if (!u) continue;
    // one strike per unit, however many of its colliders the capsule holds
    engine::ref<guaishuxing> ur(u);
    if (std::find(struck.begin(), struck.end(), ur) != struck.end()) continue;
    struck.push_back(ur);
    u->beida(amount, nullptr, from, damage_kind::plain);
    // A strike may remove the target or the shooter, and the effect needs both, one for its place
    // and one for its facing. Remaining foes are still struck, using the values saved before the
    // loop.
    if (!ur || !self) continue;
    if (engine::game_object* tpl = m ? m->yiban(split_effect) : nullptr) {
      engine::game_object& fx = w.instantiate(*tpl, ur->shenti_zhongxin(), engine::look_rotation(object().forward()));
      w.destroy(&fx, 1.1f);
    }
  }
}

void guaishuxing::geshandaniu(int geshandaniu_int) {
  if (geshandaniu_int <= 0) return;
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m) return;
  engine::world& w = world();
  engine::vec3 p = object().position();
  engine::vec3 f = unit_or_zero(object().forward());
  auto found = engine::physics::of(w).overlap_capsule(p + f, p + 9.0f * f, 4.0f, enemy_mask(guai_npc_shuxing));
  // The damage is taken now, so the delayed strikes keep it even if the shooter's damage changes
  // meanwhile.
  float damage = dangqian_shanghai;
  std::vector<engine::ref<guaishuxing>> taken;
  for (const juli_game& c : m->geshandaniu_game(found, shenti_zhongxin())) {
    // The limit counts distinct units taken, so entries without a unit and repeats of one do not
    // use it up.
    if (static_cast<int>(taken.size()) >= geshandaniu_int) break;
    engine::game_object* o = c.mubiao.get();
    guaishuxing* u = o ? o->get_component<guaishuxing>() : nullptr;
    if (!u) continue;
    engine::ref<guaishuxing> ur(u);
    if (std::find(taken.begin(), taken.end(), ur) != taken.end()) continue;
    int i = static_cast<int>(taken.size());
    taken.push_back(ur);
    // Each further unit is hit harder: with 50 damage the first three take 20, 40 and 60. The
    // strike runs as a routine and gets a ref, because the unit may be gone when it lands.
    w.start_routine(this, jingtougenzong::yanchi_shanghai(ur, i, static_cast<float>(i + 1) * 0.4f * damage));
  }
}
