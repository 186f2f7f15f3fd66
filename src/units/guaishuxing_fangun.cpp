// The hero's dodge roll: entry and cooldown, the roll clip, its costs, the roll
// hitbox switch, the wall-safe point of the roll end, and the ten roll
// modifiers (base values raised by buffs, grown by the run's use of them).
#include <algorithm>
#include <cmath>

#include "core/cundang.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/log.hpp"
#include "engine/physics.hpp"
#include "engine/world.hpp"
#include "interface/input_shuxing.hpp"
#include "runs/changjing_kaishi.hpp"
#include "runs/shengcheng_guai.hpp"
#include "units/guaishuxing.hpp"
#include "units/zidan_fantan.hpp"

namespace {

using J = jingtougenzong;

constexpr int role_roll = 10;
constexpr int roll_sound = 72;
constexpr float roll_sound_volume = 0.6f;
constexpr int hitbox_template = 54;
constexpr int mutation_roll_cost = 20;
constexpr int task_no_roll = 1;
constexpr int first_modifier_row = 31;

changjing_kaishi* running_level(const J* m) { return m ? m->changjing.get() : nullptr; }

bool inside_any(const std::vector<engine::ref<engine::box_collider>>& boxes, const engine::vec3& q) {
  for (const auto& ref : boxes) {
    const engine::box_collider* b = ref.get();
    if (!b) continue;
    // in the box's own frame, so a turned room box still counts exactly
    engine::vec3 local = b->object().inverse_transform_point(q) - b->center;
    engine::vec3 half = b->size * 0.5f;
    if (std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z) return true;
  }
  return false;
}

int run_counter(int cundang::*counter) {
  const J* m = J::jing.get();
  const cundang* run = m ? m->dangqian_cundang() : nullptr;
  return run ? run->*counter : 0;
}

}  // namespace

// ---------------------------------------------------------------- roll entry and start

void guaishuxing::juese_fangun() {
  if (siwang_bool) return;
  const float now = world().time();
  if (!(fangun_cd < now - fangun_cd0)) return;
  const engine::clip_transition* clip = donghua_cli(role_roll);
  if (!clip || !clip->source || !anim) {
    // without a clip the roll would never end
    engine::log_warn(object().name + ": no roll clip; the roll is skipped");
    return;
  }
  fangun_cd0 = now;
  fangun_donghua(clip, anim.get());
}

// The roll itself, in the numbered steps below: 1 direction from the stick
// (else forward), 2-3 play the roll clip, 4-5 mutation 20's health cost and the
// no-roll room task, 6 sound, 7 roll hitbox on, 8 the clip end (donghuajieshu).
engine::state_ref guaishuxing::fangun_donghua(const engine::clip_transition* clip, engine::clip_player* player) {
  if (!clip || !clip->source || !player) return {};
  // 1
  const input_shuxing* in = input_shuxing::jing.get();
  engine::vec2 f = in ? in->fangxiang : engine::vec2(0.0f);
  engine::vec3 d(f.x, 0.0f, f.y);
  float len = glm::length(d);
  d = len > 1e-5f ? d / len : engine::vec3(0.0f);
  if (glm::dot(d, d) < 1e-10f) d = object().forward();
  fangun_weizhi = d;
  // 2, 3
  fangun_bool = true;
  engine::state_ref s = player->play(*clip, 1, true);
  donghua_setmask(1);
  // 4, 5
  engine::ref<guaishuxing> self(this);
  J* m = J::jing.get();
  if (changjing_kaishi* level = running_level(m)) {
    if (level->tubian_you(mutation_roll_cost)) beida(yuanshi_shengmingzhi / 10.0f, nullptr, engine::vec3(0.0f), 4);
    if (!self) return {};
    if (shengcheng_guai* room = level->dangqian_shengcheng.get(); room && room->dangqian_renwu == task_no_roll) {
      room->chongfeng_int += 1;
      if (room->chongfeng_int > 0) room->renwu_wancheng = false;
    }
  }
  // 6
  if (m) m->zidankaishi_shengyin_kongjian(object().position(), roll_sound, roll_sound_volume);
  // 7
  fangun_chongfeng(0);
  // 8
  if (engine::clip_state* st = s.get())
    st->on_end = [self](engine::clip_state& ended) {
      if (guaishuxing* u = self.get()) u->donghuajieshu(ended, 1);
    };
  return s;
}

// ---------------------------------------------------------------- roll hitbox

// Steps: 1 make the roll hitbox once, 2 turn it along the velocity, 3-4 hand it
// the owner and switch it on (0) or off (other) for the roll clip's length.
void guaishuxing::fangun_chongfeng(int chongfeng_bool) {
  // 1
  if (!fangun_game || !zidanfantan) {
    J* m = J::jing.get();
    engine::game_object* tpl = m ? m->yibanyuzhiti_at(hitbox_template) : nullptr;
    if (!tpl) return;
    if (engine::game_object* old = fangun_game.get()) world().destroy(old);
    engine::game_object& box = world().instantiate(*tpl, &object());
    fangun_game = &box;
    zidanfantan = box.get_component_in_children<zidan_fantan>(true);
    if (!zidanfantan) {
      engine::log_warn("general template 54 has no roll hitbox component; the roll has no hitbox");
      return;
    }
  }
  zidan_fantan* box = zidanfantan.get();
  box->gshuxing = this;
  // 2
  const engine::vec3 v = rig ? rig->velocity : engine::vec3(0.0f);
  if (glm::dot(v, v) > 1e-10f) fangun_game->look_at(object().position() + v);
  // 3, 4
  box->chushihua();
  const engine::clip_transition* clip = donghua_cli(role_roll);
  box->fangun_chongfeng(chongfeng_bool, clip && clip->source ? clip->source->length : 0.0f);
}

// ---------------------------------------------------------------- roll end: the wall-safe point

// Where a roll may end: 1 here when nothing is in the way, 2-3 else step
// forward (8 steps) then back (4) for a free point inside the room, stopping at
// a wall, 4 here when nothing was found.
engine::vec3 guaishuxing::digui_weizhi() {
  const engine::vec3 p = object().position();
  const engine::capsule_collider* cap = capp.get();
  J* m = J::jing.get();
  if (!cap || !m) return p;
  const float r = cap->shape().radius;
  const engine::vec3 d = fangun_weizhi;
  auto& phys = engine::physics::of(world());
  // 0 free, 1 decoration only, 2 a wall
  auto probe = [&](const engine::vec3& q) {
    auto found = phys.overlap_capsule(q + 2.0f * engine::vec_up, q - 2.0f * engine::vec_up, r,
                                      J::lay_weiqiang_zhuangshi, engine::query_triggers::ignore);
    if (found.empty()) return 0;
    for (const engine::collider* c : found)
      if (c->object().layer == J::lay_int_weiqiang) return 2;
    return 1;
  };
  // 1
  if (probe(p) == 0) return p;
  changjing_kaishi* level = running_level(m);
  shengcheng_guai* room = level ? level->dangqian_shengcheng.get() : nullptr;
  if (!room || room->quyu1.empty()) return p;
  const auto& boxes = room->quyu1;
  // 2, 3
  for (int sign : {1, -1}) {
    const int steps = sign > 0 ? 8 : 4;
    for (int n = 1; n <= steps; ++n) {
      const engine::vec3 q = p + static_cast<float>(sign * n) * d;
      const int hit = probe(q);
      if (hit == 0 && inside_any(boxes, q)) return q;
      if (hit == 2) return p + static_cast<float>(sign * (n - 1)) * d;
    }
  }
  // 4
  return p;
}

// ---------------------------------------------------------------- roll modifiers

float guaishuxing::fangun_xiuzheng(float base, int counter, int row) {
  if (!(base > 0.0f)) return base;
  const J* m = J::jing.get();
  if (!m) return base;
  const auto r = static_cast<std::size_t>(row);
  const float cap = m->guanka_peibiao_str.cell_float(r, 9);
  const float step = m->guanka_peibiao_str.cell_float(r, 10);
  const int divisor = m->guanka_peibiao_str.cell_int(r, 11);
  const int c = divisor != 0 ? counter / divisor : 0;
  const int n = J::lianxu_shuzhi(c);
  // the cap bounds what use adds, never the cards: a card taken adds all it shows
  return base + std::min(step * static_cast<float>(n), cap);
}

float guaishuxing::xinzhao_chushihua() {
  return fangun_xiuzheng(xinzhao_shu, run_counter(&cundang::xinzhao_shu), first_modifier_row + 0);
}
float guaishuxing::ziyou_chushihua() {
  return fangun_xiuzheng(ziyou_shu, run_counter(&cundang::ziyou_shu), first_modifier_row + 1);
}
float guaishuxing::fantan_chushihua() {
  return fangun_xiuzheng(fantan_shu, run_counter(&cundang::fantan_shu), first_modifier_row + 2);
}
float guaishuxing::xuanyun_chushihua() {
  return fangun_xiuzheng(xuanyun_shu, run_counter(&cundang::xuanyun_shu), first_modifier_row + 3);
}
float guaishuxing::fanwei_chushihua() {
  return fangun_xiuzheng(fanwei_shu, run_counter(&cundang::fanwei_shu), first_modifier_row + 4);
}
float guaishuxing::jitui_chushihua() {
  return fangun_xiuzheng(jitui_shu, run_counter(&cundang::jitui_shu), first_modifier_row + 5);
}
float guaishuxing::zhiliao_chushihua() {
  return fangun_xiuzheng(zhiliao_shu, run_counter(&cundang::zhiliao_shu), first_modifier_row + 6);
}
float guaishuxing::shiting_chushihua() {
  return fangun_xiuzheng(shiting_shu, run_counter(&cundang::shiting_shu), first_modifier_row + 7);
}
float guaishuxing::huzhao_chushihua() {
  return fangun_xiuzheng(huzhao_shu, run_counter(&cundang::huzhao_shu), first_modifier_row + 8);
}
float guaishuxing::tuoqiao_chushihua() {
  return fangun_xiuzheng(tuoqiao_shu, run_counter(&cundang::tuoqiao_shu), first_modifier_row + 9);
}

// Base values, raised by buffs and never taken back.

void guaishuxing::xinzhao_zhixing(float num) { xinzhao_shu += num; }
void guaishuxing::ziyou_zhixing(float num) { ziyou_shu += num; }
void guaishuxing::fantans_zhixing(float num) { fantan_shu += num; }
void guaishuxing::xuanyun_zhixing(float num) { xuanyun_shu += num; }
void guaishuxing::fanwei_zhixing(float num) { fanwei_shu += num; }
void guaishuxing::jitui_zhixing(float num) { jitui_shu += num; }
void guaishuxing::zhiliao_zhixing(float num) { zhiliao_shu += num; }
void guaishuxing::shiting_zhixing(float num) { shiting_shu += num; }
void guaishuxing::huzhao_zhixing(float num) { huzhao_shu += num; }
void guaishuxing::tuoqiao_zhixing(float num) { tuoqiao_shu += num; }
