// Ranged shots, beams, the forward burst, the charged shot and table-driven
// casts. None of these strikes by itself: each builds its records and hands a
// template to the manager's attack dispatch.
#include <algorithm>
#include <cmath>

#include "core/Extensions.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/world.hpp"
#include "runs/changjing_kaishi.hpp"
#include "runs/shengcheng_guai.hpp"
#include "units/guai_gongji_wuqi.hpp"
#include "units/guaishuxing.hpp"
#include "units/jineng_lie.hpp"

namespace {

using object_list = jingtougenzong::object_list;

// The unit-table row whose charged shot keeps its clip speed and its shots.
constexpr int row_keeps_charge = 10;
// Buff row that the charged shot's release applies to the firing unit itself, with the unit as
// both bearer and source.
constexpr int row_charged_shot = 6;
// Seconds. An upper bound on a beam's life that holds even if the event ending the beam is never
// raised.
constexpr float per_step_beam_life = 10.0f;
// Redraws a spaced pick may take before it gives up on the spacing.
constexpr int spaced_pick_tries = 64;

// Returns zero for vectors of length 1e-5 or less instead of dividing by almost nothing, which
// would give infinite or NaN components. A caller that needs a real direction must handle the zero
// itself.
engine::vec3 unit_or_zero(engine::vec3 v) {
  float len = glm::length(v);
  return len > 1e-5f ? v / len : engine::vec3(0.0f);
}

// Maps a capsule's axis code to a unit vector. Code 1 and unlisted codes both give the y axis, so
// the result is a unit vector for every input.
engine::vec3 world_axis(int code) {
  switch (code) {
    case 0: return {1.0f, 0.0f, 0.0f};
    case 2: return {0.0f, 0.0f, 1.0f};
    default: return {0.0f, 1.0f, 0.0f};
  }
}

}  // namespace

// ---------------------------------------------------------------- shared steps

engine::vec3 guaishuxing::gaoduyizhihua(engine::vec3 weizhi, const engine::collider* tran) const {
  // Only the height is replaced; x and z pass through. Points levelled by the same call share one
  // y, so a direction taken between two of them is horizontal.
  weizhi.y = tran ? tran->object().position().y : shenti_zhongxin().y;
  return weizhi;
}

// Adds the record of the given row, turned to jiaodu, to the list from zuhe_buff. Without a
// manager that list comes back without the row's record.
buff_shuju_list guaishuxing::yuancheng_buff(int buff_row, engine::vec3 jiaodu) const {
  jingtougenzong* m = jingtougenzong::jing.get();
  buff_shuju_list slot = zuhe_buff();
  if (!m) return slot;
  return m->buffshuju_qun(slot, m->buff_fuzhi_num(buff_row, jiaodu));
}

// Common exit for the shots and beams here; casts use a separate dispatch call. A null template
// gives an empty list, so callers can pass on a failed lookup untested and their loops over the
// result do nothing. The dispatch can end this unit, so callers that touch members afterwards
// first check a handle to themselves.
object_list guaishuxing::yuancheng_fashe(engine::game_object* yuzhiti, engine::vec3 start, engine::vec3 aim,
                                         const buff_shuju_list& carried, std::shared_ptr<buff_shuju> record,
                                         engine::game_object* gensui) {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m || !yuzhiti) return {};
  engine::collider* t = mubiao_tra.get();
  return m->lizi_jiguang_zidan_shanghai(yuzhiti, start, dangqian_shanghai, wuqi_lay, &object(), xin_mubiao_qun(),
                                        t ? &t->object() : nullptr, aim, carried, gensui, std::move(record),
                                        yuanshi_jiasudu);
}

// Template of the current combo step. With three entries, steps 0 to 2 are valid; step 3 or -1 is
// logged and gives null, and yuancheng_fashe then fires nothing. The sign is tested first because
// a negative int cast to size_t becomes a huge index.
engine::game_object* guaishuxing::meibu_moban() const {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m) return nullptr;
  if (comb_int < 0 || static_cast<std::size_t>(comb_int) >= buff_Shujus_yidong_weizhi.size()) {
    engine::log_info(object().name + ": combo step " + std::to_string(comb_int) + " has no attack template");
    return nullptr;
  }
  return m->gongji_moban(buff_Shujus_yidong_weizhi[static_cast<std::size_t>(comb_int)]);
}

// Schedules the temporary effects for removal, each after its own fade time but no later than the
// attack's end. With a start at 10, a duration of 2 and the time at 11.5, 0.5 s is left, so an
// effect asking for 3 s goes after 0.5. Callers that change the attack's duration must do so
// first, since it is read here.
void guaishuxing::shanchu_penhuo_linshi() {
  engine::world& w = world();
  // never outlive the attack that made them
  float left = std::max(0.0f, gongji_kaishi_yanchi_time - (w.time() - gongji_kaishi_yanchi_time0));
  for (std::size_t i = penhuo_linshi.size(); i-- > 0;) {
    engine::game_object* o = penhuo_linshi[i].get();
    // Effects may already have been removed by their own timed destroy, which leaves an empty
    // handle in the list.
    if (!o) continue;
    float d = jingtougenzong::lizi_xunhuan_zhenquxiao(o, false);
    w.destroy(o, std::max(0.0f, std::min(d, left)));
  }
  // The handles are dropped at once although the objects may live on for a moment, so a later call
  // does not schedule them again.
  penhuo_linshi.clear();
}

// Enters the channel: the clip runs at a quarter of its normal speed and the attack's duration
// grows by 2.5, so 2 s becomes 5 s. Calling it again before yindao_shifang would stretch the
// duration once more, to 12.5 s.
void guaishuxing::man_yindao() {
  float cd = gongji_jiange_chushu();
  if (engine::clip_state* s = gongji_donghua_zhuangtai.get()) s->set_speed(0.25f / cd);
  gongji_kaishi_yanchi_time *= 2.5f;
  yindao_zhong = true;
}

// Leaves the channel, restores the clip speed and replaces the stretched duration. With 1 s
// elapsed, a clip length of 3 and a divisor of 1, the new duration is 1 + 2 / 2.5 = 1.8. Without a
// clip state only the flag is cleared.
void guaishuxing::yindao_shifang() {
  yindao_zhong = false;
  engine::clip_state* s = gongji_donghua_zhuangtai.get();
  if (!s) return;
  float cd = gongji_jiange_chushu();
  // game seconds since the start against the clip's own length, as designed
  float e = world().time() - gongji_kaishi_yanchi_time0;
  gongji_kaishi_yanchi_time = (e + (s->length() - e) / 2.5f) * cd;
  s->set_speed(1.0f / cd);
}

// ---------------------------------------------------------------- ranged shot

void guaishuxing::_gongji_yuancheng_kaishi() { yuancheng_kaishi = true; }

void guaishuxing::_gongji_yuancheng_jieshu() {
  yuancheng_kaishi = false;
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m) return;
  // Firing can destroy this unit or change its weapon list, so the loop walks a local copy and
  // tests this handle before using members again.
  engine::ref<guaishuxing> self(this);
  const weapon_list weapons = wuqilinshi;
  for (const auto& ref : weapons) {
    guai_gongji_wuqi* w = ref.get();
    if (!self) return;
    engine::game_object* muzzle = w ? w->yuancheng_weizhi.get() : nullptr;
    if (!muzzle) continue;
    engine::vec3 mp = muzzle->position();
    engine::vec3 wp = w->object().position();
    // The aim extends the line from weapon to muzzle. With the muzzle 1 unit ahead of the weapon,
    // the aim is 5 units ahead of the weapon and 4 past the muzzle. Both points are levelled, so
    // the shot's path is flat even when the weapon is tilted.
    yuancheng_fashe(m->gongji_moban(jinzhan_yuzhiti_weizhi), gaoduyizhihua(mp),
                    gaoduyizhihua(wp + 5.0f * (mp - wp)), yuancheng_buff(jinzhan_yuzhiti_buff),
                    meibu_shuxing(jinzhan_yuzhiti_shuxing));
  }
}

// ---------------------------------------------------------------- forward burst

void guaishuxing::dulongzhuan_kaishi() {}

// Centre and rotation are read before firing, and the loop afterwards uses just the saved
// rotation. It therefore needs no check that the unit survived its own burst.
void guaishuxing::dulongzhuan_zhong() {
  engine::vec3 c = shenti_zhongxin();
  engine::quat turn = object().rotation();
  for (const auto& o : yuancheng_fashe(meibu_moban(), c, c + object().forward(), meibu_buff(), meibu_shuxing()))
    if (engine::game_object* obj = o.get()) obj->set_rotation(turn);
}

void guaishuxing::dulongzhuan_jieshu() {}

// ---------------------------------------------------------------- beams

void guaishuxing::_jiguang_kaishi() {}

void guaishuxing::_jiguang_zhong() {
  jingtougenzong* m = jingtougenzong::jing.get();
  // Runs before the manager check, as does the rotation lock, because _jiguang_jieshu undoes both
  // without asking whether any beam was made.
  man_yindao();
  if (engine::nav_agent* a = ai.get()) a->can_rotate = false;
  if (!m) return;
  engine::ref<guaishuxing> self(this);
  const weapon_list weapons = wuqi_quanbu;
  for (const auto& ref : weapons) {
    guai_gongji_wuqi* w = ref.get();
    if (!self) return;
    // Held as a handle rather than a raw pointer, since the muzzle is used again after the
    // dispatch, which may have destroyed it.
    engine::ref<engine::game_object> muzzle = w ? w->yuancheng_weizhi : engine::ref<engine::game_object>{};
    if (!muzzle) continue;
    engine::vec3 p = w->object().position();
    engine::vec3 mp = muzzle->position();
    // Levelled direction from weapon through muzzle. A weapon at (0,1,0) with its muzzle at
    // (1,2,0) gives (14,0,0), hence (1,0,0). A muzzle exactly above its weapon gives zero.
    engine::vec3 d = unit_or_zero(gaoduyizhihua(p + 15.0f * (mp - p)) - gaoduyizhihua(mp));
    object_list made = yuancheng_fashe(m->gongji_moban(penhuo_lizi_yuzhiti_weizhi), mp, 2.0f * mp - p,
                                       yuancheng_buff(penhuo_lizi_yuzhiti_buff, d),
                                       meibu_shuxing(penhuo_lizi_yuzhiti_shuxing), muzzle.get());
    if (!self) return;
    // A point at world height 0, six weapon-to-muzzle distances past the muzzle, which tilts the
    // beam towards the ground. For a weapon at x 0 and a muzzle at x 1 it lies at x 7.
    engine::vec3 ground(mp.x + 6.0f * (mp.x - p.x), 0.0f, mp.z + 6.0f * (mp.z - p.z));
    for (const auto& o : made) {
      engine::game_object* obj = o.get();
      if (!obj) continue;
      if (engine::game_object* mz = muzzle.get()) obj->set_parent(mz);
      // Turned after parenting, so the final facing comes from the ground point and not from the
      // muzzle.
      obj->look_at(ground);
      penhuo_linshi.push_back(o);
    }
  }
}

// Order matters: yindao_shifang shortens the attack's duration, and shanchu_penhuo_linshi then
// limits the beams' remaining life by that new value.
void guaishuxing::_jiguang_jieshu() {
  if (engine::nav_agent* a = ai.get()) a->can_rotate = true;
  yindao_shifang();
  shanchu_penhuo_linshi();
}

void guaishuxing::zhen_jiguang_kaishi() {
  man_yindao();
  engine::world& w = world();
  engine::ref<guaishuxing> self(this);
  const weapon_list weapons = wuqi_quanbu;
  for (const auto& ref : weapons) {
    guai_gongji_wuqi* g = ref.get();
    if (!self) return;
    engine::game_object* muzzle = g ? g->yuancheng_weizhi.get() : nullptr;
    if (!muzzle) continue;
    engine::vec3 mp = muzzle->position();
    object_list made =
        yuancheng_fashe(meibu_moban(), mp, mp + 5.0f * object().forward(), meibu_buff(), meibu_shuxing(), muzzle);
    if (!self) return;
    for (const auto& o : made)
      if (engine::game_object* obj = o.get()) {
        // Tracked as well as timed: the release normally removes the beam earlier through this
        // list.
        penhuo_linshi.push_back(o);
        // gone in the end even when no release event comes
        w.destroy(obj, per_step_beam_life);
      }
  }
}

void guaishuxing::zhen_jiguang_zhong() {}

void guaishuxing::zhen_jiguang_jieshu() {
  yindao_shifang();
  shanchu_penhuo_linshi();
}

// ---------------------------------------------------------------- charged shot

void guaishuxing::_xulipao_kaishi() {
  engine::world& w = world();
  // These two values are set before any return, so they apply even when the unit has no charge
  // effect.
  zhanli_yanchi = 1.0f;
  zhanli_yanchi0 = w.time();
  // Row 0 means that no charge effect is configured.
  if (dulong_yuzhiti_weizhi_kaishi == 0) return;
  jingtougenzong* m = jingtougenzong::jing.get();
  engine::game_object* tpl = m ? m->gongji_moban(dulong_yuzhiti_weizhi_kaishi) : nullptr;
  if (!tpl) return;
  engine::game_object& fx =
      w.instantiate(*tpl, shenti_zhongxin() + object().forward(), engine::identity_rotation());
  float d = 0.0f;
  // Without a particle system the duration stays 0 and the effect lasts 1.25 s.
  if (auto* p = fx.get_component_in_children<engine::particle_system>(true)) d = p->duration;
  w.destroy(&fx, d + 1.25f);
  penhuo_linshi.emplace_back(&fx);
}

void guaishuxing::_xulipao_jieshu() {
  jingtougenzong* m = jingtougenzong::jing.get();
  engine::world& w = world();
  const bool keeps = guai_leixing == row_keeps_charge;
  // Stretches the duration before the cleanup below, which gives the charge effect more time to
  // fade. The exempt row keeps its unstretched limit.
  if (!keeps) man_yindao();
  shanchu_penhuo_linshi();
  engine::ref<guaishuxing> self(this);
  engine::collider* t = mubiao_tra.get();
  if (m) {
    engine::vec3 dir = t ? unit_or_zero(t->bounds().center) : object().forward();
    if (glm::length(dir) < 1e-5f) dir = object().forward();
    m->buff_shuxing_fuzhi(&object(), &object(), m->buff_fuzhi_num(row_charged_shot, dir), dir, 0);
  }
  // Applying the record to itself may have ended the unit, and the code below uses its members.
  if (!self) return;
  // Puts the stamp a full second back, matching the delay of 1 set at the start. Released at 23,
  // the stamp is 22 and the delay already counts as elapsed.
  zhanli_yanchi0 = w.time() - 1.0f;
  // List, record and template are fetched once, so the shots of one release share a single record
  // object.
  buff_shuju_list carried = meibu_buff();
  std::shared_ptr<buff_shuju> record = meibu_shuxing();
  engine::game_object* tpl = meibu_moban();
  const weapon_list weapons = wuqi_quanbu;
  // One spread value per weapon, indexed by the weapon's place in the list. A vanished weapon is
  // skipped without shifting the angles of the others.
  const std::vector<float> fan = jingtougenzong::sanshe_canshu(static_cast<int>(weapons.size()));
  for (std::size_t k = 0; k < weapons.size(); ++k) {
    if (!self) return;
    if (!weapons[k]) continue;
    engine::vec3 front = shenti_zhongxin() + object().forward();
    // Read again on every pass because an earlier shot may have destroyed the target.
    t = mubiao_tra.get();
    engine::vec3 aim = t ? t->bounds().center : shenti_zhongxin() + 5.0f * object().forward();
    engine::vec3 bearing = t ? t->bounds().center : shenti_zhongxin() + 100.0f * object().forward();
    // Shots start from the same point with the same kind of aim; the spread comes from this look
    // point, which uses half the fan value.
    engine::vec3 look = jingtougenzong::quxian_jiaodu_sheji_new(front, fan[k] * 0.5f, bearing, 50.0f);
    object_list made = yuancheng_fashe(tpl, front, aim, carried, record, &object());
    if (!self) return;
    for (const auto& o : made)
      if (engine::game_object* obj = o.get()) {
        obj->look_at(look);
        if (!keeps) penhuo_linshi.push_back(o);
      }
  }
}

// ---------------------------------------------------------------- casts

void guaishuxing::yunshishu_chushihua() {
  if (donghua_cast.empty() || yunshishu_leixing_buff.empty()) return;
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m) return;
  const text_table& t = m->jineng_shanghaishuxing_peibiao_str;
  int row = Extensions::Random(yunshishu_leixing_buff);
  // Tested as a signed number first, since a negative row would wrap to a huge index in the cast.
  if (row <= 0 || !t.has_row(static_cast<std::size_t>(row))) {
    engine::log_warn(object().name + ": cast row " + std::to_string(row) + " is not in the skill table; no cast drawn");
    return;
  }
  const auto r = static_cast<std::size_t>(row);
  yunshishu_buff = row;
  yunshishu_time = t.cell_float(r, jineng_lie::period);
  yunshishu_time0 = world().time();
  yunshishu_weizhi = t.cell_int(r, jineng_lie::cast_template);
  yunshishu_shuxing = t.cell_int(r, jineng_lie::cast_attack_row);
  yunshishu_fangshi = t.cell_int(r, jineng_lie::cast_placement);
  yunshishu_shuliang = t.cell_int(r, jineng_lie::cast_count);
}

void guaishuxing::_cast_kaishi() {
  // _cast_jieshu lifts this lock before its own manager check, so a start that returns early below
  // still gets undone.
  if (engine::nav_agent* a = ai.get()) a->can_move = false;
  pounce = engine::vec3(0.0f);
  chongfeng_jiasudu = 0.0f;
  yunshishu_chushihua();
  jingtougenzong* m = jingtougenzong::jing.get();
  engine::capsule_collider* cap = capp.get();
  if (!m || !cap) return;
  // The warning sits ahead of the body and off-centre along the capsule: a height of 2 moves it 2
  // * 0.5 - 0.2 = 0.8 along the axis.
  engine::vec3 at = shenti_zhongxin() + object().forward() * (cap_fangxiang() + 1.0f) +
                    world_axis(cap->axis()) * (cap->height * 0.5f - 0.2f);
  if (engine::game_object* warn = m->shifa_tishi(at, cap->bounds().extents.x)) penhuo_linshi.emplace_back(warn);
}

// Placements 3 and 4 share their point with 0 and 1; they differ in yunshishu_houxuan, which adds
// more candidates around it. Placement 2 lies on the far side from the target: with the unit at x
// 0 and the target at x 4 it gives x -2.
engine::vec3 guaishuxing::yunshishu_dian() const {
  const float r = cap_fangxiang();
  const engine::vec3 c = shenti_zhongxin();
  const engine::vec3 f = object().forward();
  const engine::collider* t = mubiao_tra.get();
  switch (yunshishu_fangshi) {
    case 0:
    case 3: return c + f * (r + 1.0f);
    case 1:
    case 4: return t ? t->bounds().center : c + f * (r + 3.0f);
    case 2: return t ? c + 0.5f * (c - t->bounds().center) : c + f * (r + 3.0f);
    default:
      engine::log_warn(object().name + ": cast placement " + std::to_string(yunshishu_fangshi) +
                       " is unknown; cast at the world origin");
      return engine::vec3(0.0f);
  }
}

// Fills the candidate list, whose first entry is the cast point itself, so the list is not empty
// when the picks are drawn.
void guaishuxing::yunshishu_houxuan(engine::vec3 dian, float s) {
  // an empty list was never filled, so it is nothing to reuse
  if (!yunshishu_fanwei.empty() && jingtougenzong::fanwei_jiance_bool(dian, yunshishu_center, engine::vec3(3.0f, 5.0f, 3.0f)))
    return;
  yunshishu_fanwei.clear();
  yunshishu_center = dian;
  yunshishu_fanwei.push_back(dian);
  if (yunshishu_fangshi != 3 && yunshishu_fangshi != 4) return;
  jingtougenzong* m = jingtougenzong::jing.get();
  changjing_kaishi* level = m ? m->changjing.get() : nullptr;
  shengcheng_guai* room = level ? level->dangqian_shengcheng.get() : nullptr;
  if (!room) return;
  const float n = static_cast<float>(yunshishu_shuliang);
  // Half the window's side grows with size and count. Size 1 and 4 casts give 1 * 7 + 12 = 19
  // units each way.
  const float half = s * (n + 3.0f) + 3.0f * n;
  // the window is a square on the ground around the cast point
  for (const engine::vec3& p : room->shengcheng_quyu)
    if (std::abs(p.x - dian.x) < half && std::abs(p.z - dian.z) < half) yunshishu_fanwei.push_back(p);
}

engine::vec3 guaishuxing::weizhi_linshi_(const std::vector<engine::vec3>& qunti, const std::vector<engine::vec3>& linshi,
                                          float juli) {
  if (qunti.empty()) return engine::vec3(0.0f);
  auto draw = [&] { return qunti[static_cast<std::size_t>(engine::global_random().range(0, static_cast<int>(qunti.size())))]; };
  engine::vec3 v = draw();
  const float a = std::ceil(juli) + 1.0f;
  // Skips the spacing when the candidates are too few for it. With juli 1, a is 2 and each pick is
  // reckoned to need 16 candidates, so 100 candidates allow 6.25: from the seventh earlier pick
  // on, the first draw is returned. A single candidate therefore takes all the casts.
  if (static_cast<float>(qunti.size()) / (4.0f * a * a) < static_cast<float>(linshi.size())) return v;
  const engine::vec3 box(juli);
  // a crowded list could refuse every candidate; past the limit the spacing gives way
  for (int tries = 0; tries < spaced_pick_tries; ++tries) {
    bool taken = std::find(linshi.begin(), linshi.end(), v) != linshi.end();
    bool close = std::any_of(linshi.begin(), linshi.end(),
                             [&](const engine::vec3& q) { return jingtougenzong::fanwei_jiance_bool(v, q, box); });
    if (!taken && !close) return v;
    v = draw();
  }
  return v;
}

void guaishuxing::_cast_jieshu() {
  if (engine::nav_agent* a = ai.get()) a->can_move = true;
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m) return;
  const text_table& t = m->jineng_shanghaishuxing_peibiao_str;
  engine::vec3 dian = yunshishu_dian();
  // Size factor, also the spacing between picks: a size column of 0.5 gives 1.5, and no valid row
  // gives 1.
  float s = 1.0f;
  if (yunshishu_shuxing > 0 && t.has_row(static_cast<std::size_t>(yunshishu_shuxing)))
    s = t.cell_float(static_cast<std::size_t>(yunshishu_shuxing), jineng_lie::size) + 1.0f;
  yunshishu_houxuan(dian, s);
  std::vector<engine::vec3> picks;
  // Each draw sees the picks made before it. A count of zero or less leaves the list empty and
  // casts nothing.
  for (int i = 0; i < yunshishu_shuliang; ++i) picks.push_back(weizhi_linshi_(yunshishu_fanwei, picks, s));

  buff_shuju_list carried = yuancheng_buff(yunshishu_buff);
  std::shared_ptr<buff_shuju> record = meibu_shuxing(yunshishu_shuxing);
  engine::game_object* tpl = m->gongji_moban(yunshishu_weizhi);
  if (tpl) {
    float h = 1.0f;
    // Lifts the cast point by the template collider's vertical extent, or by 1 when it has no
    // collider.
    if (auto* c = tpl->get_component_in_children<engine::collider>(true)) h = c->bounds().extents.y;
    const engine::collider* target = mubiao_tra.get();
    engine::vec3 aim = target ? target->bounds().center
                              : shenti_zhongxin() + object().forward() * (cap_fangxiang() + 3.0f);
    for (const engine::vec3& q : picks)
      m->lizi_jiguang_zidan_shanghai_tishi(tpl, q + object().up() * h, dangqian_shanghai, wuqi_lay, &object(),
                                           xin_mubiao_qun(), target ? &target->object() : nullptr, aim, carried,
                                           nullptr, record, engine::vec3(0.0f), 1);
  }
  // Outside the template check, so the warning is removed even when nothing could be cast.
  shanchu_penhuo_linshi();
}
