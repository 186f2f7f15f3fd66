/*
 * Applies skill-row effects to one unit and takes the lasting ones back when they end.
 * buff_zhixing stores a record and runs its start effects; update then adds up the periodic
 * columns of the records that are due, expires timed records through buff_haiyuan and pays the
 * totals once at the end. buff_jieshu ends records early, permanent ones included. Damage and undo
 * calls can re-enter this component, so records are held by shared pointer and removed by identity
 * rather than by a remembered index.
 */
#include "units/guai_gongji_buff.hpp"

#include <cmath>

#include "core/jingtougenzong.hpp"
#include "core/shuzhi.hpp"
#include "engine/world.hpp"
#include "units/damage_kind.hpp"
#include "units/guaishuxing.hpp"
#include "units/jineng_lie.hpp"

namespace lie = jineng_lie;

namespace {

constexpr int effect_area = 20;

// The bearer's own side for area hits: 1 (monsters) for a monster, else 0.
int own_side(const guaishuxing& g) { return jingtougenzong::diwo_huhuan(g.guai_npc_shuxing, 1); }

}  // namespace

void guai_gongji_buff::awake() {
  if (!gshuxing) gshuxing = object().get_component<guaishuxing>();
}

void guai_gongji_buff::on_destroy() {
  for (auto* field : {&ranshao, &yidong_jiansu_buff})
    if (engine::game_object* o = field->get()) world().destroy(o);
}

// The column is cut to a whole number first, so 1 makes a record permanent while 0.5 becomes 0 and
// the record still expires.
bool guai_gongji_buff::permanent(const buff_shuju& shuju) {
  return cut_toward_zero(shuju.lie(lie::permanent)) != 0;
}

// ---------------------------------------------------------------- start

void guai_gongji_buff::buff_zhixing(std::shared_ptr<buff_shuju> shuju) {
  if (!shuju) return;
  // The record joins the list before its effects run, so code triggered by those effects already
  // finds it there.
  buffshuju.push_back(shuju);
  buff_fadong_yicixing_buchong(std::move(shuju));
}

// Every call out of here may hit the bearer, kill it, or add to this list, so
// the record is held by value and nothing indexes the list.
void guai_gongji_buff::buff_fadong_yicixing_buchong(std::shared_ptr<buff_shuju> shuju) {
  if (!shuju) return;
  buff_shuju& r = *shuju;
  // Expiry counts from this stamp. buff_time1 is left alone: while it is still 0, the first tick
  // comes in the first update where world time exceeds buff_time, not one full interval after the
  // start.
  r.buff_time0 = world().time();
  guaishuxing* g = gshuxing.get();
  if (!g) return;
  auto v = [&r](int c) { return r.lie(c); };

  // the ten roll modifiers, in column order
  const float rolls[10] = {v(lie::roll_xinzhao + 0), v(lie::roll_xinzhao + 1), v(lie::roll_xinzhao + 2),
                           v(lie::roll_xinzhao + 3), v(lie::roll_xinzhao + 4), v(lie::roll_xinzhao + 5),
                           v(lie::roll_xinzhao + 6), v(lie::roll_xinzhao + 7), v(lie::roll_xinzhao + 8),
                           v(lie::roll_xinzhao + 9)};
  if (rolls[0] != 0.0f) g->xinzhao_zhixing(rolls[0]);
  if (rolls[1] != 0.0f) g->ziyou_zhixing(rolls[1]);
  if (rolls[2] != 0.0f) g->fantans_zhixing(rolls[2]);
  if (rolls[3] != 0.0f) g->xuanyun_zhixing(rolls[3]);
  if (rolls[4] != 0.0f) g->fanwei_zhixing(rolls[4]);
  if (rolls[5] != 0.0f) g->jitui_zhixing(rolls[5]);
  if (rolls[6] != 0.0f) g->zhiliao_zhixing(rolls[6]);
  if (rolls[7] != 0.0f) g->shiting_zhixing(rolls[7]);
  if (rolls[8] != 0.0f) g->huzhao_zhixing(rolls[8]);
  if (rolls[9] != 0.0f) g->tuoqiao_zhixing(rolls[9]);

  // Flat damage goes in the second argument and percentage damage in the first; the undo relies on
  // the same order. The sign picks the marker: 5 shows the raise, -5 the drop.
  if (float x = v(lie::damage_add); x != 0.0f) {
    g->shanghai_shuaxin(0.0f, x);
    x > 0.0f ? gongjia_buff_ins() : gongjian_buff_ins();
  }
  if (float x = v(lie::damage_pct); x != 0.0f) {
    g->shanghai_shuaxin(x, 0.0f);
    x > 0.0f ? gongjia_buff_ins() : gongjian_buff_ins();
  }
  if (float x = v(lie::max_health); x != 0.0f) g->shengmingzhi_zengjia(x);
  if (float x = v(lie::stun); x != 0.0f) g->xuanyun(x);
  if (float x = v(lie::move_speed); x != 0.0f) g->yidong_sudu += x;
  if (float x = v(lie::move_speed_pct); x != 0.0f) {
    g->yidong_sudu_baifenbi += x;
    x > 0.0f ? yidong_jiasu_buff_ins() : jiansu_buff_ins();
  }
  if (float x = v(lie::attack_speed_pct); x != 0.0f) {
    g->gongjisudu_baifenbi += x;
    x > 0.0f ? gongsu_jiasu_buff_ins() : gongsu_jiansu_buff_ins();
  }
  jingtougenzong* m = jingtougenzong::jing.get();
  if (float x = v(lie::knockback); x != 0.0f && m) m->tuitui_ta(g->rig.get(), x, r.jiaodu);
  // The scatter column is no hit of its own; it only sets the last argument of the two direct hits
  // below.
  const bool fansha = v(lie::scatter) > 0.0f;
  if (float x = v(lie::damage); x != 0.0f) g->beida(x, nullptr, r.jiaodu, damage_kind::buff, fansha);
  if (float x = v(lie::energy); x != 0.0f) g->nengliang_zengjia(x);
  // This column hits once here and again on each tick through buff_chixu: a value of 4 deals 4 at
  // the start and adds 4 to the burn total at each tick.
  if (float x = v(lie::cold_burn); x != 0.0f) {
    g->beida(x, nullptr, r.jiaodu, damage_kind::plain, fansha);
    hanleng_ins();
  }
  if (float x = v(lie::vulnerability); x != 0.0f) {
    g->yishang_zengjia(x);
    x > 0.0f ? yishang_jia_buff_ins() : yishang_jian_buff_ins();
  }
  if (float x = v(lie::crit_chance); x != 0.0f) g->baoji_gailv_zengjia(x);
  if (float x = v(lie::crit_multiplier); x != 0.0f) g->baoji_shanghai_zengjia(x);
  if (float x = v(lie::heal_per_attack); x != 0.0f) g->gongji_huixue_zengjia(x);
  if (float x = v(lie::lifesteal); x != 0.0f) g->shengming_qiequ_zengjia(x);
  if (float x = v(lie::skill_trigger_chance); x != 0.0f) g->jineng_chufa_gailv_zengjia(x);
  if (float x = v(lie::dodge); x != 0.0f) g->shanbi_zengjia(x);
  g->shanghai_shuaxin(0.0f, 0.0f);
  // The counters take whole steps. 1.9 adds 1, and the undo cuts the same way and subtracts 1, so
  // no remainder builds up.
  if (float x = v(lie::death_cast_counter); x != 0.0f) g->tubian_jiaotu_int += cut_toward_zero(x);
  if (float x = v(lie::self_destruct_counter); x != 0.0f) g->tubian_zihuichengxu += cut_toward_zero(x);
  if (float x = v(lie::avenger_counter); x != 0.0f) g->tubian_fuchouzhanshi += cut_toward_zero(x);
  if (float x = v(lie::recurring_shield); x != 0.0f) g->jixingbuding_buff_ins(x);
  // Remembers the bearer's running total so the undo can pay for the growth since now. Taken after
  // the hits above, it leaves out whatever they added.
  if (v(lie::counter_storm) != 0.0f) r.fanjifengbao_shang = static_cast<float>(g->fanjifengbao_shang);
  fanwei_shanghai(r);
}

void guai_gongji_buff::fanwei_shanghai(const buff_shuju& shuju) {
  guaishuxing* g = gshuxing.get();
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!g || !m) return;
  // The damage column that struck the bearer directly is also the strength of the area hit around
  // it; the radius comes from the same record.
  m->fanwei_shanghai(shuju.lie(lie::radius), shuju.lie(lie::damage), g->object().position(), own_side(*g), effect_area);
}

// ---------------------------------------------------------------- ticks

void guai_gongji_buff::update() {
  if (buffshuju.empty()) {
    jieshu();
    return;
  }
  // by index from the end, re-checking the size: an undo may hit the bearer,
  // whose triggers can add records or end them all
  std::size_t i = buffshuju.size();
  while (i > 0) {
    --i;
    // If the list shrank below the cursor, the walk resumes at its new end: with i at 3 and 2
    // records left, i becomes 2 and the next pass handles index 1.
    if (i >= buffshuju.size()) {
      i = buffshuju.size();
      continue;
    }
    std::shared_ptr<buff_shuju> r = buffshuju[i];
    if (!r) {
      buffshuju.erase(buffshuju.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    const float now = world().time();
    // The stamp moves to now rather than forward by one interval, so a long frame yields a single
    // tick and missed ticks are not made up.
    if (now - r->buff_time1 > buff_time) {
      r->buff_time1 = now;
      buff_chixu(*r);
    }
    // Expiry is tested after the tick, so a record due for both in one update still adds its last
    // tick, which is paid after the loop.
    if (!permanent(*r) && now - r->buff_time0 > r->lie(lie::duration)) {
      buff_haiyuan(r);
      // This stops the burn marker even if another burning record remains; huo_ins shows it again
      // when that record next ticks.
      jieshu();
      remove_entry(r, i);
    }
  }
  piaoxue_buff_chixu();
}

// Only collects. Two records of 3 and 4 that fall due in the same update reach the bearer as one
// hit of 7.
void guai_gongji_buff::buff_chixu(const buff_shuju& shuju) {
  if (!gshuxing) return;
  if (float x = shuju.lie(lie::cold_burn); x != 0.0f) beida_huo += x;
  if (float x = shuju.lie(lie::damage_over_time); x != 0.0f) beida_chixu += x;
  if (float x = shuju.lie(lie::health_regen); x != 0.0f) huifu_shengming += x;
  if (float x = shuju.lie(lie::energy_regen); x != 0.0f) huifu_nengliang += x;
}

void guai_gongji_buff::piaoxue_buff_chixu() {
  if (!gshuxing) return;
  // each total is cleared before it is paid, since paying may run other buffs
  if (const float x = beida_huo; x != 0.0f) {
    beida_huo = 0.0f;
    // The handle is read anew for each payment, because the one before may have removed the unit.
    if (guaishuxing* g = gshuxing.get()) g->beida(x, nullptr, glm::vec3(0.0f), damage_kind::plain, false);
    huo_ins();
  }
  if (const float x = beida_chixu; x != 0.0f) {
    beida_chixu = 0.0f;
    if (guaishuxing* g = gshuxing.get()) g->beida(x, nullptr, glm::vec3(0.0f), damage_kind::buff, false);
  }
  if (const float x = huifu_shengming; x != 0.0f) {
    huifu_shengming = 0.0f;
    // Healing is negative damage: a regeneration total of 5 is passed as -5.
    if (guaishuxing* g = gshuxing.get()) g->beida(-x, nullptr, glm::vec3(0.0f), damage_kind::regeneration, false);
  }
  if (const float x = huifu_nengliang; x != 0.0f) {
    huifu_nengliang = 0.0f;
    if (guaishuxing* g = gshuxing.get()) g->nengliang_zengjia_huifu(x);
  }
}

// ---------------------------------------------------------------- undo

void guai_gongji_buff::buff_haiyuan(std::shared_ptr<buff_shuju> shuju) {
  // Reverses the start by adding the negated columns, so overlapping buffs can end in any order:
  // of 0.2 and 0.3, ending the first leaves 0.3. The columns are read again here, so they must not
  // change while the record runs; adding 0.2 and later reading 0.3 would leave -0.1. One-off
  // effects such as damage, stun and knockback have no counterpart.
  guaishuxing* g = gshuxing.get();
  if (!g || !shuju) return;
  const buff_shuju& r = *shuju;
  auto v = [&r](int c) { return r.lie(c); };
  if (float x = v(lie::move_speed_pct); x != 0.0f) g->yidong_sudu_baifenbi -= x;
  if (float x = v(lie::move_speed); x != 0.0f) g->yidong_sudu -= x;
  if (float x = v(lie::attack_speed_pct); x != 0.0f) g->gongjisudu_baifenbi -= x;
  if (float x = v(lie::damage_add); x != 0.0f) g->shanghai_shuaxin(0.0f, -x);
  if (float x = v(lie::damage_pct); x != 0.0f) g->shanghai_shuaxin(-x, 0.0f);
  if (float x = v(lie::max_health); x != 0.0f) g->shengmingzhi_zengjia(-x);
  if (float x = v(lie::energy); x != 0.0f) g->nengliang_zengjia(-x);
  if (float x = v(lie::vulnerability); x != 0.0f) g->yishang_zengjia(-x);
  if (float x = v(lie::crit_chance); x != 0.0f) g->baoji_gailv_zengjia(-x);
  if (float x = v(lie::crit_multiplier); x != 0.0f) g->baoji_shanghai_zengjia(-x);
  if (float x = v(lie::heal_per_attack); x != 0.0f) g->gongji_huixue_zengjia(-x);
  if (float x = v(lie::lifesteal); x != 0.0f) g->shengming_qiequ_zengjia(-x);
  if (float x = v(lie::skill_trigger_chance); x != 0.0f) g->jineng_chufa_gailv_zengjia(-x);
  if (float x = v(lie::death_cast_counter); x != 0.0f) g->tubian_jiaotu_int -= cut_toward_zero(x);
  if (float x = v(lie::self_destruct_counter); x != 0.0f) g->tubian_zihuichengxu -= cut_toward_zero(x);
  if (float x = v(lie::avenger_counter); x != 0.0f) g->tubian_fuchouzhanshi -= cut_toward_zero(x);
  if (float x = v(lie::recurring_shield); x != 0.0f) g->jixingbuding_buff_ins(-x);
  if (float x = v(lie::dodge); x != 0.0f) g->shanbi_zengjia(-x);

  if (float storm = v(lie::counter_storm); storm > 0.0f) {
    // Pays a share of what the total gained since the start: from 100 to 180 with a factor of 0.5
    // gives 40. A total that fell gives 0.
    const double taken = g->fanjifengbao_shang - static_cast<double>(r.fanjifengbao_shang);
    const float d = storm * taken > 0.0 ? static_cast<float>(storm * taken) : 0.0f;
    if (jingtougenzong* m = jingtougenzong::jing.get())
      m->fanwei_shanghai(v(lie::radius), d, g->object().position(), own_side(*g), effect_area);
  }
  // The storm or an earlier call may have removed the bearer, so it is looked up again before the
  // effects that belong to the end of a buff.
  if ((g = gshuxing.get())) {
    if (v(lie::spinning_blade_at_end) != 0.0f) g->meiyoukaigua_fuzhi();
    if (v(lie::auto_aim_at_end) != 0.0f) g->zidongmiaozhun_fuzhi();
    g->shanghai_shuaxin(0.0f, 0.0f);
  }
}

// Tries the expected index first, then searches from the back, since an undo may have shifted the
// list. It erases one entry at most and does nothing if the record is already gone.
void guai_gongji_buff::remove_entry(const std::shared_ptr<buff_shuju>& r, std::size_t at) {
  if (at < buffshuju.size() && buffshuju[at] == r) {
    buffshuju.erase(buffshuju.begin() + static_cast<std::ptrdiff_t>(at));
    return;
  }
  for (std::size_t k = buffshuju.size(); k-- > 0;)
    if (buffshuju[k] == r) {
      buffshuju.erase(buffshuju.begin() + static_cast<std::ptrdiff_t>(k));
      return;
    }
}

// The handle is empty until a burn has first been shown, so the manager is also called with null,
// on each update while the list is empty.
void guai_gongji_buff::jieshu() { jingtougenzong::lizi_xunhuan_quxiao(ranshao.get(), false); }

void guai_gongji_buff::buff_jieshu() {
  // records added by an undo stay; those present at the start are all ended
  std::size_t i = buffshuju.size();
  while (i > 0) {
    // The cursor only moves down, which keeps additions out of reach: if undoing index 2 of three
    // records appends one, that one slides to index 2 after the removal and the next pass takes
    // index 1.
    --i;
    if (i >= buffshuju.size()) {
      i = buffshuju.size();
      continue;
    }
    std::shared_ptr<buff_shuju> r = buffshuju[i];
    // An empty entry passes through unharmed: the undo returns at once and remove_entry still
    // erases it.
    buff_haiyuan(r);
    jieshu();
    remove_entry(r, i);
  }
}

// ---------------------------------------------------------------- markers

void guai_gongji_buff::marker(engine::ref<engine::game_object>& field, int index, biaoji_weizhi place) {
  // The field is passed by reference so that a marker made on first use is kept there and replayed
  // next time; each kind therefore needs a field of its own.
  if (guaishuxing* g = gshuxing.get()) biaoji_xianshi(*g, field, index, place);
}

void guai_gongji_buff::huo_ins() { marker(ranshao, 9, biaoji_weizhi::feet); }
void guai_gongji_buff::hanleng_ins() { marker(hanleng, 58, biaoji_weizhi::feet); }
void guai_gongji_buff::gongjia_buff_ins() { marker(gong_jia_buff, 27, biaoji_weizhi::centre); }
void guai_gongji_buff::gongjian_buff_ins() { marker(gong_jian_buff, 28, biaoji_weizhi::head); }
void guai_gongji_buff::yidong_jiasu_buff_ins() { marker(yidong_jiasu_buff, 12, biaoji_weizhi::centre); }
void guai_gongji_buff::jiansu_buff_ins() { marker(yidong_jiansu_buff, 13, biaoji_weizhi::feet); }
void guai_gongji_buff::gongsu_jiasu_buff_ins() { marker(gongsu_jiasu_buff, 10, biaoji_weizhi::head); }
void guai_gongji_buff::gongsu_jiansu_buff_ins() { marker(gongsu_jiansu_buff, 15, biaoji_weizhi::feet); }
void guai_gongji_buff::yishang_jia_buff_ins() { marker(yishang_jia, 14, biaoji_weizhi::head); }
void guai_gongji_buff::yishang_jian_buff_ins() { marker(yishang_jian, 11, biaoji_weizhi::head); }
void guai_gongji_buff::jinbi_buff_ins() {
  marker(jinbi_buff, 16, biaoji_weizhi::head);
  // The position is that of this component's object, so this call does not depend on the bearer
  // handle as the marker does.
  if (jingtougenzong* m = jingtougenzong::jing.get()) m->jinbi_shengyin_kongjian(object().position());
}
