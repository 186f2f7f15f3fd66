// Damage, healing, death, stun, the recurring shield, trigger slots, skill
// triggers, the stat adders and the status markers of a unit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/jingtougenzong.hpp"
#include "engine/log.hpp"
#include "engine/physics.hpp"
#include "engine/random.hpp"
#include "engine/tween.hpp"
#include "engine/world.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "interface/xuetiao_shuxing.hpp"
#include "runs/changjing_kaishi.hpp"
#include "runs/shengcheng_guai.hpp"
#include "units/biaoji.hpp"
#include "units/damage_kind.hpp"
#include "units/guai_gongji_buff.hpp"
#include "units/guaishuxing.hpp"
#include "units/jineng_lie.hpp"

namespace {

// Floating-number styles (general templates) by victim and case.
constexpr int number_monster_low = 67, number_monster_high = 1;
constexpr int number_monster_crit_low = 68, number_monster_crit_high = 22;
constexpr int number_ally = 70, number_ally_crit = 71;
constexpr int number_heal_low = 69, number_heal_high = 23;
// Markers and effects.
constexpr int marker_miss = 18, marker_heal = 17, marker_stun = 19, marker_lifesteal = 21, marker_shared = 33;
constexpr int effect_shield = 60, effect_sharing = 61;
constexpr int sound_death = 73;
constexpr int clip_hurt = 7, clip_death = 3, clip_stun = 15;
constexpr int slot_crit = 6, slot_low_health = 7, slot_stunned_monster = 8;
constexpr int row_death_cast = 119, row_self_destruct = 121, row_avenger = 123;

// R of the damage rules: a whole number from 1 to 100.
int roll_percent() { return engine::global_random().range(1, 101); }

// Callers pass differences and hit points that may be zero, so a length of 1e-5 or less, infinite
// or not a number gives the zero vector instead of a division that would spread bad values. (0, 3,
// 4) gives (0, 0.6, 0.8).
glm::vec3 direction_or_zero(glm::vec3 v) {
  const float len = glm::length(v);
  return len > 1e-5f && std::isfinite(len) ? v / len : glm::vec3(0.0f);
}

// b cut to a whole number for the room's 64-bit total; out-of-range values saturate.
std::int64_t cut64(float b) {
  // The limits are compared as doubles before the cast, because casting a value outside the 64-bit
  // range is undefined. The cut goes towards zero: 3.7 gives 3 and -3.7 gives -3.
  const double w = std::trunc(static_cast<double>(b));
  if (std::isnan(w)) return 0;
  if (w >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (w <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(w);
}

// Null when the manager, the level or its current room is absent, so each caller tests the result
// before touching the room.
shengcheng_guai* current_room(const jingtougenzong* m) {
  changjing_kaishi* level = m ? m->changjing.get() : nullptr;
  return level ? level->dangqian_shengcheng.get() : nullptr;
}

// Looks upwards from the collider, so a collider on a child part still leads to its unit; several
// colliders can therefore give the same unit.
guaishuxing* unit_of(engine::collider* c) { return c ? c->object().get_component_in_parent<guaishuxing>() : nullptr; }

}  // namespace

// ---------------------------------------------------------------- beida

namespace {

struct number_style {
  engine::damage_number* widget;
  int index;
};

// Healing is decided first, so side and crit do not matter for it. After that only monsters have
// separate low and high styles; the other sides have one plain and one crit style.
number_style style_for(guaishuxing& u, bool heal, bool crit, bool low) {
  if (heal) return {u.zhiliao.get(), low ? number_heal_low : number_heal_high};
  if (u.guai_npc_shuxing == 0)
    return crit ? number_style{u.baoji.get(), low ? number_monster_crit_low : number_monster_crit_high}
                : number_style{u.xuetiao.get(), low ? number_monster_low : number_monster_high};
  return crit ? number_style{u.baoji.get(), number_ally_crit} : number_style{u.xuetiao.get(), number_ally};
}

void show_number(guaishuxing& u, float value, bool heal, bool crit, int code, glm::vec3 direction) {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m) return;
  engine::bounds b;
  if (engine::collider* c = u.col.get()) b = c->bounds();
  else b.center = u.object().position();
  const glm::vec3 top = b.center + glm::vec3(0.0f, b.extents.y, 0.0f);
  // Kinds below melee, such as plain, buff, lifesteal and shared hits, take the low style; melee
  // and the kinds above it take the high one.
  const number_style s = style_for(u, heal, crit, code < damage_kind::melee);
  m->piaoxue(&u.object(), top, std::trunc(value), s.widget, u.weiyima, s.index, direction_or_zero(direction));
}

}  // namespace

// Every change of health, in the numbered steps below: 1 nothing for no amount,
// or for damage while the recurring shield is up, 2 heal, or 3 dodge, 4 the damage b (crit, vulnerability,
// lifesteal, skill triggers), 5 the shared hit of mutation 18, 6 the hero's
// task, low-health slot and camera shake, 7 damage totals, 8 red flash, 9 hurt
// clip, 10 shared-damage marker; 11 death at zero and the hero's health bar.
void guaishuxing::beida(float shanghai, engine::game_object* gongjidanwei, glm::vec3 gongjidian, int zhiliao_,
                        bool fansha) {
  // 1 (an amount that is not a number counts as none: it would poison the health for good)
  if (!(shanghai > 0.0f) && !(shanghai < 0.0f)) return;
  if (shanghai > 0.0f && !jixingbuding_bool) return;
  jingtougenzong* m = jingtougenzong::jing.get();
  // A destroyed attacker counts as none from here on, so the hit takes the branch without crit,
  // lifesteal or skill triggers.
  if (gongjidanwei && gongjidanwei->is_destroyed()) gongjidanwei = nullptr;
  const float now = world().time();

  if (shanghai < 0.0f) {
    // 2: heal
    dangqian_shengmingzhi -= shanghai;
    // A heal that overshoots the maximum is clamped and shows no number: 95 of 100 healed by 15
    // becomes 110, then 100. One that lands exactly on the maximum still shows it. The markers
    // below appear in either case.
    if (dangqian_shengmingzhi > yuanshi_shengmingzhi) {
      dangqian_shengmingzhi = yuanshi_shengmingzhi;
    } else if (zhiliao_ != damage_kind::regeneration) {
      show_number(*this, shanghai, true, false, zhiliao_, gongjidian);
    }
    if (zhiliao_ == damage_kind::buff) zhiliao_buff_ins();
    if (zhiliao_ == damage_kind::lifesteal) xixue_buff_ins();
  } else {
    // 3: dodge
    if (std::min(100.0f * shanbi_lv, 70.0f) > static_cast<float>(roll_percent())) {
      miss_buff_ins();
      return;
    }
    // 4: the damage b
    const float factor = jingtougenzong::yishang(yishang);
    float b = 0.0f;
    guaishuxing* a = gongjidanwei ? gongjidanwei->get_component<guaishuxing>() : nullptr;
    if (!gongjidanwei) {
      b = shanghai * factor;
      dangqian_shengmingzhi -= b;
      show_number(*this, b, false, false, zhiliao_, gongjidian);
    } else if (a) {
      // The same strict comparison, with the attacker's chance capped at 0.9. With baoji_gailv
      // 0.5, rolls 1 to 49 crit; a hit of 20 at crit damage 1.5 and factor 1 then makes b 30.
      const bool crit = std::min(a->baoji_gailv, 0.9f) * 100.0f > static_cast<float>(roll_percent());
      b = (crit ? a->baoji_shanghai * shanghai : shanghai) * factor;
      // Health drops before the triggers below run, so whatever they apply already meets the
      // reduced value.
      dangqian_shengmingzhi -= b;
      if (crit) a->baoji_chufa(slot_crit, &object());
      // Lifesteal goes through beida as a negative amount without an attacker, so it takes the
      // heal branch and cannot crit or trigger in turn. With b 30 and a share of 0.1 the attacker
      // receives -3, a heal of 3; a share of 0 returns at step 1.
      a->beida(-(b * a->shengming_qiequ), nullptr, gongjidian, damage_kind::lifesteal, false);
      show_number(*this, b, false, crit, zhiliao_, gongjidian);
      const glm::vec3 from = col ? col->object().position() : object().position();
      // The 1 tells jineng_chufa that this unit is the one being hit, and the direction points
      // from this unit towards the attacker.
      jineng_chufa(a, 1, direction_or_zero(a->object().position() - from));
      if (guai_npc_shuxing == 0 && stunned()) a->baoji_chufa(slot_stunned_monster, &object());
    }
    // 5: mutation 18 spreads the hit over the hero side nearby
    changjing_kaishi* level = m ? m->changjing.get() : nullptr;
    // The parts handed out below carry the not_shared kind, which fails this test; without it a
    // shared hit could be shared again without end. A non-null level also means m is non-null,
    // which the block relies on.
    if (guai_npc_shuxing == 0 && level && zhiliao_ != damage_kind::not_shared &&
        std::find(level->ints_tubian.begin(), level->ints_tubian.end(), changjing_kaishi::tubian_shared_damage) !=
            level->ints_tubian.end()) {
      // The search runs at most once per shanghaifendan_time, 0.5 s by default. Hits in between
      // reuse the stored colliders, and those that no longer resolve to a unit are skipped.
      if (now - shanghaifendan_time0 > shanghaifendan_time) {
        shanghaifendan_time0 = now;
        const glm::vec3 centre = col ? col->bounds().center : object().position();
        shanghaifendan_col.clear();
        for (engine::collider* c : engine::physics::of(world()).overlap_sphere(
                 centre, 2.0f, static_cast<std::uint32_t>(m->diwo_layer(wuqi_lay, 0))))
          shanghaifendan_col.emplace_back(c);
        m->fanwei_buff_ins(2.0f, centre, effect_sharing);
      }
      // Iterates over a copy, since the nested beida calls can set off further effects while the
      // loop runs.
      const auto shares = shanghaifendan_col;
      // The damage is divided by colliders, not by units: b 30 over three colliders gives 10 each,
      // and a unit owning two of them takes two parts. This unit has already lost the full b, so
      // the parts come on top.
      const float part = shares.empty() ? 0.0f : b / static_cast<float>(shares.size());
      for (const auto& c : shares)
        if (guaishuxing* u = unit_of(c.get())) u->beida(part, nullptr, glm::vec3(0.0f), damage_kind::not_shared, fansha);
    }
    // 6: the hero
    if (guai_npc_shuxing == 1) {
      if (shengcheng_guai* room = current_room(m); room && room->dangqian_renwu == shengcheng_guai::task_no_damage)
        room->renwu_wancheng = false;
      // There is no latch here: the slot fires again on every hit that leaves the hero at or below
      // 30 percent, for example at 50 of 200.
      if (dangqian_shengmingzhi <= 0.3f * yuanshi_shengmingzhi) baoji_chufa(slot_low_health, gongjidanwei);
      // a maximum of 0 would make the strength infinite
      const float share = yuanshi_shengmingzhi != 0.0f ? b / yuanshi_shengmingzhi : 0.0f;
      // The shake has a floor of 0.3 and grows with the share of maximum health lost: a hit of 20
      // on a maximum of 100 gives 0.5.
      if (m) m->jingtou_zhendong(direction_or_zero(gongjidian), share + 0.3f);
    }
    // 7: totals
    fanjifengbao_shang += b;
    // Each hit is cut before it is added, so fractions do not build up: two hits of 2.9 add 4 to
    // the room, while fanjifengbao_shang above keeps 5.8. Hits on units of all sides count.
    if (shengcheng_guai* room = current_room(m)) room->shanghai_zonghe += cut64(b);
    // 8: red flash
    auto& tw = engine::tween_system::of(world());
    for (const auto& mt : mat) {
      if (!mt) continue;
      // Ends a fade still running from an earlier hit, which would otherwise keep writing the
      // colour alongside the new one. The new fade goes from red to plain white, whatever colour
      // the material had before.
      tw.kill_key(mt.get());
      mt->colors["_BaseColor"] = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
      tw.material_color(mt, "_BaseColor", glm::vec4(1.0f), 0.75f);
    }
    // 9: hurt clip; never over a death clip
    if ((guai_npc_shuxing == 0 || guai_npc_shuxing == 2) && !siwang_bool && !stunned() &&
        now - shoushang_cd0 > shoushang_cd && !gongji_kaishi()) {
      gongji_donghua(donghua_cli(clip_hurt), 0);
      shoushang_cd0 = now;
    }
    // 10
    if (zhiliao_ == damage_kind::not_shared) shengminggongxiang_buff_ins();
  }
  // 11
  if (dangqian_shengmingzhi <= 0.0f) guai_siwang(gongjidanwei);
  if (guai_npc_shuxing == 1)
    if (jiemian_kongzhi* ui = jiemian_kongzhi::jing.get())
      if (xuetiao_shuxing* bar = ui->xuetiao_at(jiemian_kongzhi::xuetiao_juese)) bar->xianshi(true, dangqian_shengmingzhi, yuanshi_shengmingzhi);
}

// ---------------------------------------------------------------- death

namespace {

// The defeat screen opens once the hero's death clip has played, unless
// something revived the hero meanwhile.
engine::routine defeat_after_death_clip(engine::ref<guaishuxing> hero, float length) {
  // The hero is held as a handle, since the unit may be gone when the wait ends; it is looked up
  // again before use.
  co_await engine::wait_seconds{length};
  guaishuxing* h = hero.get();
  if (!h || !h->siwang_bool) co_return;
  if (jiemian_kongzhi* ui = jiemian_kongzhi::jing.get()) ui->youxi_shibai();
}

}  // namespace

void guaishuxing::guai_siwang(engine::game_object* gshuxing, bool, glm::vec3) {
  if (siwang_bool) return;
  // set first: the death casts and buffs below may hit this unit again
  siwang_bool = true;
  jingtougenzong* m = jingtougenzong::jing.get();
  if (gshuxing && gshuxing->is_destroyed()) gshuxing = nullptr;
  if (guai_gongji_buff* rt = gongji_buff.get()) rt->jieshu();
  if (m) m->guaidie_shengyin_kongjian(object().position(), sound_death, 1.0f);
  engine::state_ref state = gongji_donghua(donghua_cli(clip_death), 2);
  // Without a death clip the length is 0, so the defeat wait and the removal delay below shrink to
  // nothing.
  const float length = state ? state->length() : 0.0f;
  // The test is for the player's own unit, not for side 1; any other unit goes on to be removed.
  if (m && m->player.get() == this) {
    // the hero stays in the scene, cards and all, so a revive can bring it back
    world().start_routine(this, defeat_after_death_clip(this, length));
    return;
  }
  const float r = engine::global_random().range(0.05f, 0.1f);
  // The death effect comes just before the middle of the clip and the removal at 0.7 of it: for a
  // 2 s clip, between 0.90 and 0.95 s, then at 1.4 s.
  world().start_routine(this, jingtougenzong::guai_siwang_texiao_yanchi(this, length * 0.5f - r));

  if (guai_npc_shuxing == 0) {
    if (shengcheng_guai* room = current_room(m)) {
      const engine::slot_id me = object().id();
      // The unit leaves the room's list now rather than when its object is destroyed, so a monster
      // still playing its death clip is no longer listed.
      std::erase_if(room->guaizong, [&](const engine::ref<engine::game_object>& g) { return g.id() == me; });
      guaishuxing* killer = gshuxing ? gshuxing->get_component<guaishuxing>() : nullptr;
      if (room->dangqian_renwu == shengcheng_guai::task_ally_kill && killer && killer->guai_npc_shuxing == 2)
        room->renwu_wancheng = true;
      if (room->dangqian_renwu == shengcheng_guai::task_quick_kills) {
        auto& times = room->xiaomie3_time;
        times.push_back(world().time());
        // Compares the newest time with the third newest, once the list holds at least four: 10,
        // 12, 13 and 14.5 give 14.5 - 12 = 2.5, under 5, so the task is done.
        if (times.size() >= 4 && times.back() - times[times.size() - 3] < 5.0f) room->renwu_wancheng = true;
      }
    }
    const glm::vec3 here = object().position();
    if (m && tubian_jiaotu_int == 1) {
      m->jiaotu(row_death_cast, here, here, wuqi_lay);
      // The self-destruct cast depends on the death cast: it needs both counters at 1.
      if (tubian_zihuichengxu == 1) m->jiaotu(row_self_destruct, here, here, wuqi_lay);
    }
    if (tubian_fuchouzhanshi == 1) {
      auto found = engine::physics::of(world()).overlap_sphere(here, 3.0f, jingtougenzong::lay_guai);
      std::vector<engine::ref<guaishuxing>> avengers;
      for (auto it = found.rbegin(); it != found.rend(); ++it) {
        guaishuxing* u = unit_of(*it);
        if (!u || u == this) continue;
        // One unit can appear through several colliders; keeping it once means it grows once per
        // death. Handles are stored because applying the growth of one may affect the others
        // before their turn.
        if (std::find(avengers.begin(), avengers.end(), engine::ref<guaishuxing>(u)) == avengers.end())
          avengers.emplace_back(u);
      }
      for (const auto& a : avengers)
        if (guaishuxing* u = a.get()) u->tubian_fuchouzhanshi_();
    }
  }
  world().destroy(&object(), length * 0.7f);
}

// The avenger grows by a tenth of its first half-width per death nearby until
// it is three times as wide, taking row 123 each time it grows.
void guaishuxing::tubian_fuchouzhanshi_() {
  const float now_width = cap_fangxiang();
  const float step = 0.1f * yuanshi_daxiao;
  // half a step of slack, so rounding in the measured width cannot add a 21st step
  if (!(step > 0.0f) || !(now_width > 0.0f) || !(now_width + 0.5f * step < 3.0f * yuanshi_daxiao)) return;
  const float grown = now_width + step;
  // The scale is multiplied by the ratio of the widths, so a fixed step in width works at any
  // current scale: from 1.2 to 1.3 the factor is about 1.083.
  engine::tween_system::of(world()).scale(object(), object().local_scale() * (grown / now_width), 0.4f);
  if (jingtougenzong* m = jingtougenzong::jing.get())
    m->buff_shuxing_fuzhi(&object(), m->buff_fuzhi_num(row_avenger, glm::vec3(0.0f)), glm::vec3(0.0f));
}

// ---------------------------------------------------------------- stun and shield

bool guaishuxing::stunned() const { return world().time() - zhanli_yanchi0 < zhanli_yanchi; }

void guaishuxing::xuanyun(float xuanyun_) {
  // xuanyun_bool is the stun immunity, which an enlargement also relies on while it holds.
  if (xuanyun_bool || siwang_bool) return;  // a dead unit plays its death clip out
  // Must be read before zhanli_yanchi0 is reset below, or stunned() would judge the new stun. A
  // running stun keeps the longer duration and its clock restarts: a 3 s stun hit by a 1 s one
  // lasts 3 s from now.
  zhanli_yanchi = stunned() ? std::max(zhanli_yanchi, xuanyun_) : xuanyun_;
  if (engine::clip_player* p = anim.get())
    if (const engine::clip_transition* c = donghua_cli(clip_stun); c && c->source) p->play(c->source, 0, 0.0f, true);
  xuanyun_buff_ins();
  zhanli_yanchi0 = world().time();
  if (engine::nav_agent* a = ai.get()) a->can_move = false;
  // a charge the stun cuts off never reaches its end handler: it must not resume
  pounce = glm::vec3(0.0f);
  chongfeng_jiasudu = 1.0f;
  jiguang_jieshu();
}

void guaishuxing::jixingbuding_buff_ins(float num) {
  if (!jixingbuding) biaoji_xianshi(*this, jixingbuding, effect_shield, biaoji_weizhi::centre, false);
  // The clock restarts while the length adds up: a stored length of 3 and a num of 2 give 5 s
  // counted from now. The false flag is what makes beida drop damage.
  jixingbuding_time0 = world().time();
  jixingbuding_bool = false;
  jixingbuding_time += num;
}

// ---------------------------------------------------------------- triggers

void guaishuxing::baoji_chufa(int num, engine::game_object* diren) {
  jingtougenzong* m = jingtougenzong::jing.get();
  // Slots outside the list are ignored, so a bad number does nothing.
  if (!m || num < 0 || static_cast<std::size_t>(num) >= buff_Shujus.size()) return;
  if (diren && diren->is_destroyed()) diren = nullptr;
  const buff_shuju_list slot = buff_Shujus[static_cast<std::size_t>(num)];  // applying may add rewards
  for (const auto& r : slot) {
    if (!r) continue;
    // 0 applies the record to this unit and 1 to the enemy if there is one; other values apply
    // nothing.
    const float whom = r->lie(jineng_lie::trigger_target);
    if (whom == 0.0f) m->buff_shuxing_fuzhi(&object(), r, glm::vec3(0.0f));
    else if (whom == 1.0f && diren) m->buff_shuxing_fuzhi(diren, r, glm::vec3(0.0f));
  }
}

void guaishuxing::jineng_chufa(guaishuxing* ggshuxing, int da_beida_yongjiu, glm::vec3 weizhi) {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m || (da_beida_yongjiu != 0 && da_beida_yongjiu != 1)) return;
  // Returns a copy, or an empty list when the group does not exist, so records applied in the
  // loops may change jiti_buff_shuju without breaking the iteration.
  auto group = [this](std::size_t g) {
    return g < jiti_buff_shuju.size() ? jiti_buff_shuju[g] : buff_shuju_list{};
  };
  engine::ref<guaishuxing> other(ggshuxing);
  const bool hits = da_beida_yongjiu == 0;
  // When hitting, group 3 goes to the other unit and then group 1 to this one; when hit, groups 4
  // and 2. The handle is resolved for each record, so a unit destroyed by one record is passed as
  // null to the next.
  for (const auto& r : group(hits ? 3 : 4))
    m->buff_shuxing_fuzhi(other ? &other->object() : nullptr, &object(), r, weizhi, hits ? 1 : 3);
  for (const auto& r : group(hits ? 1 : 2)) m->buff_shuxing_fuzhi(&object(), &object(), r, weizhi, 0);
}

void guaishuxing::jineng_chufa_fuzhi() {
  jineng_chufa_list.clear();
  // Starts at 1 because group 0 holds the innate buffs, which are not triggered by hits.
  for (std::size_t g = 1; g <= 4 && g < jiti_buff_shuju.size(); ++g)
    jineng_chufa_list.insert(jineng_chufa_list.end(), jiti_buff_shuju[g].begin(), jiti_buff_shuju[g].end());
}

// ---------------------------------------------------------------- stats

void guaishuxing::shanghai_shuaxin(float shuzhi_baifenbi, float zengjia_zhi) {
  // Both arguments are changes added to stored sums, so undoing a bonus means passing its
  // negative, and two zeros just recompute. Base 10, flat 5 and percentage 1 raised by 0.5 give
  // 1.5 × 15 = 22.5. The percentage counts as at least 0.1, and a result not above 0 becomes 1.
  if (shuzhi_baifenbi != 0.0f) shanghai_baifenbi += shuzhi_baifenbi;
  if (zengjia_zhi != 0.0f) shanghai_zengjia += zengjia_zhi;
  const float v = std::max(shanghai_baifenbi, 0.1f) * (yuanshi_shanghai + shanghai_zengjia);
  dangqian_shanghai = v > 0.0f ? v : 1.0f;
}

// The sum is stored uncapped and limited to 0.9 only where it is read, so removing a bonus later
// subtracts correctly even from a total above the cap.
void guaishuxing::baoji_gailv_zengjia(float v) { baoji_gailv += v; }
void guaishuxing::baoji_shanghai_zengjia(float v) { baoji_shanghai += v; }
void guaishuxing::gongji_huixue_zengjia(float v) { gongji_huixue += v; }
void guaishuxing::shengming_qiequ_zengjia(float v) { shengming_qiequ += v; }
// Raises only the maximum; current health stays as it is until something heals the unit.
void guaishuxing::shengmingzhi_zengjia(float v) { yuanshi_shengmingzhi += v; }
void guaishuxing::nengliang_zengjia(float v) { yuanshi_nengliang += v; }
void guaishuxing::yishang_zengjia(float v) { yishang += v; }
void guaishuxing::shanbi_zengjia(float v) { shanbi_lv += v; }
void guaishuxing::jineng_chufa_gailv_zengjia(float v) {
  jineng_chufa_gailv += v;
  jineng_chufa_fuzhi();
}
void guaishuxing::nengliang_zengjia_huifu(float v) {
  dangqian_nengliang += v;
  // Only the upper end is limited; a negative v can take the energy below 0.
  if (dangqian_nengliang > yuanshi_nengliang) dangqian_nengliang = yuanshi_nengliang;
}
float guaishuxing::baojigailv_quzhi() const { return std::min(baoji_gailv, 0.9f); }

// ---------------------------------------------------------------- markers

void guaishuxing::miss_buff_ins() { biaoji_xianshi(*this, miss_buff, marker_miss, biaoji_weizhi::head); }
void guaishuxing::zhiliao_buff_ins() { biaoji_xianshi(*this, zhiliao_buff, marker_heal, biaoji_weizhi::head); }
void guaishuxing::xixue_buff_ins() { biaoji_xianshi(*this, xixue_buff, marker_lifesteal, biaoji_weizhi::feet); }
void guaishuxing::shengminggongxiang_buff_ins() {
  biaoji_xianshi(*this, shengming_gongxiang_buff, marker_shared, biaoji_weizhi::centre);
}
void guaishuxing::xuanyun_buff_ins() {
  // A marker kept from an earlier stun may be hidden, so it is switched on before biaoji_xianshi
  // is given its slot; the object that call returns is switched on again below.
  if (engine::game_object* hidden = xuanyun_buff.get()) hidden->set_active(true);
  engine::game_object* s = biaoji_xianshi(*this, xuanyun_buff, marker_stun, biaoji_weizhi::head);
  if (!s) return;
  s->set_active(true);
  pss_xuanyun = s->get_component_in_children<engine::particle_system>(true);
}
