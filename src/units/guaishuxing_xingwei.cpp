// What every unit does each frame: side timers, height limits, the dead,
// knocked-down and stand-still states, speeds, movement, keeping or dropping
// a target, attack choice, target search, patrols and the pet's return.
#include <algorithm>
#include <cmath>

#include "core/jingtougenzong.hpp"
#include "engine/physics.hpp"
#include "engine/random.hpp"
#include "engine/tween.hpp"
#include "engine/world.hpp"
#include "interface/input_shuxing.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "interface/xuetiao_shuxing.hpp"
#include "runs/changjing_kaishi.hpp"
#include "runs/shengcheng_guai.hpp"
#include "units/damage_kind.hpp"
#include "units/guaishuxing.hpp"

namespace {

constexpr int plague_row = 137;
constexpr std::size_t period_column = 82;
constexpr int plague_effect = 61;
constexpr int target_ring = 82;
constexpr int mutation_no_give_up = 15;
constexpr int mutation_plague = 21;
constexpr int task_chasers = 8;
constexpr int role_cast = 9;  // clip role of a cast (the hero's is its first misc clip)

bool mutation_active(int id) {
  const jingtougenzong* m = jingtougenzong::jing.get();
  const changjing_kaishi* level = m ? m->changjing.get() : nullptr;
  return level && std::find(level->ints_tubian.begin(), level->ints_tubian.end(), id) != level->ints_tubian.end();
}

xuetiao_shuxing* bar(std::size_t i) {
  const jiemian_kongzhi* ui = jiemian_kongzhi::jing.get();
  return ui && i < ui->xuetiao.size() ? ui->xuetiao[i].get() : nullptr;
}

// Turns about the vertical axis only, to face `point`.
void face_flat(engine::game_object& o, engine::vec3 point) {
  engine::vec3 d = point - o.position();
  d.y = 0.0f;
  if (glm::length(d) > 1e-5f) o.set_rotation(engine::look_rotation(d));
}

// The vertical speed a unit keeps while its own code, not its path agent, sets
// its velocity (a lunge, a stand-still): it goes on falling but keeps no lift.
// A lunge that rams a crowd rides up over it; with gravity overwritten every
// step it would hover up there and set off again from that height.
float falling(const engine::rigid_body& body) { return std::min(body.velocity.y, 0.0f); }

// The path speed of an unhurried unit (movement factor 1): a busy monster's
// own path speed is 0, so a pounce or jump lunges at this one.
float charge_speed(const guaishuxing& u) {
  return (u.yidong_sudu + u.yidong_zengjiashu) * (u.yidong_shuaxin() + u.xuanzhuan_gongji1);
}

// Whether any unit the search could keep, by the tests xunzhao_diren makes,
// stands in the sector of `self`: alive, with a collider, on a layer of
// `mask`. Inactive, disabled and unplaced units count too, so none is missed.
bool anyone_in_sector(const guaishuxing& self, engine::vec3 origin, float radius, std::uint32_t mask) {
  const engine::vec3 forward = self.object().forward();
  bool any = false;
  self.world().find_objects_of_type_if<guaishuxing>(
      [&](const guaishuxing& u) {
        if (any || &u == &self || !u.col || !(u.dangqian_shengmingzhi > 0.0f)) return false;
        const int layer = u.object().layer;
        if (layer < 0 || layer >= 32 || !((mask >> layer) & 1u)) return false;
        any = jingtougenzong::shanxing_fanweijiance(u.object().position(), origin, forward, radius, 80.0f);
        return false;
      },
      true);
  return any;
}

}  // namespace

// ---------------------------------------------------------------- the every-frame routine

// One frame of a unit, in the numbered steps below: 1 side timers, 2 rings and
// shield follow, 3 the dead stop, 4 height limits, 5 clip layer speeds while
// busy, 6 knocked down, 7 recurring shield, 8 standing still (a charging
// shot), 9 free to move again, 10 path speed, 11 movement clip, 12 chase the target
// (mubiao_zhuizong) or 13 search and patrol without one (wu_mubiao).
void guaishuxing::update() {
  const float now = world().time();
  engine::nav_agent* agent = ai.get();
  // 1
  cebian_gongzuo(now);
  // 2
  if (engine::game_object* ring = gongji_fanwei_quanquan.get()) ring->set_position(object().position());
  yuzhiti_chixu();
  // 3
  if (siwang_bool) {
    if (agent) agent->can_move = false;
    return;
  }
  // 4
  if (!gaodu_xianzhi()) return;
  // 5
  const bool busy = gongji_kaishi();
  if (engine::clip_player* player = anim.get()) {
    if (busy) player->set_layer_speed(1, yidong_shuaxin());
    else player->set_layer_speed(0, 1.0f / gongji_jiange_chushu());
  }
  // 6
  if (tuituita_bool) {
    if (engine::rigid_body* body = rig.get()) jingtougenzong::fangzhi_chuanqiang(*body);
    if (now - buwawa_time0 > buwawa_time) buwawa_jieshu_tuituita();
    return;
  }
  // 7
  gongji_lizi();
  // 8
  if (now - zhanli_yanchi0 <= zhanli_yanchi) {
    if (engine::rigid_body* body = rig.get()) body->velocity = engine::vec3(0.0f, falling(*body), 0.0f);
    if (agent) agent->can_move = false;
    return;
  }
  // 9
  if (agent && !busy) agent->can_move = true;
  lizi_chixu_zanting();
  // 10
  float d = 1.0f;
  if (fangun_bool) d = busy ? 1.5f : 2.0f;
  else if (busy) d = guai_npc_shuxing == 1 ? 0.75f : 0.0f;
  xunlu_sudu = (yidong_sudu + yidong_zengjiashu) * (yidong_shuaxin() * d + xuanzhuan_gongji1);
  if (agent) agent->max_speed = xunlu_sudu;
  // 11
  yidong_zhuangtai();
  // 12, 13
  if (mubiao_tra) mubiao_zhuizong(now, busy);
  else wu_mubiao(busy);
}

void guaishuxing::cebian_gongzuo(float now) {
  if (guai_npc_shuxing == 0) {
    // a dying monster releases nothing more
    if (siwang_bool) return;
    if (meiyoukaigua_bool && now - meiyoukaigua_time0 > meiyoukaigua_time) {
      meiyoukaigua_time0 = now;
      meiyoukaigua();
    }
    tubian_plague_aura(now);
  } else if (guai_npc_shuxing == 1) {
    if (xuetiao_shuxing* b = bar(1)) b->xianshi(true, now - fangun_cd0, fangun_cd);
    if (xuetiao_shuxing* b = bar(2)) b->xianshi_tupian(true, now - fangun_cd0, fangun_cd);
    if (xuetiao_shuxing* b = bar(3)) b->xianshi_tupian(true, now - gongji_sudu_jiance0, gongji_jiange());
    bozhuo_jinxingzhong();
  }
}

void guaishuxing::tubian_plague_aura(float now) {
  if (!(now - heisibing_time0 > heisibing_time)) return;
  jingtougenzong* m = jingtougenzong::jing.get();
  if (m) {
    const text_table& t = m->jineng_shanghaishuxing_peibiao_str;
    // without the row the old period stays, rather than a pulse every frame
    float period = t.cell_float(plague_row, period_column);  // a missing cell is logged once
    if (t.row_size(plague_row) > period_column) heisibing_time = period;
  }
  heisibing_time0 = now;
  if (!m || !mutation_active(mutation_plague)) return;
  engine::vec3 centre = ziji_zhongxin();
  auto found = engine::physics::of(world()).overlap_sphere(centre, 2.0f,
                                                           static_cast<std::uint32_t>(m->diwo_layer(wuqi_lay, 0)));
  m->fanwei_buff_ins(2.0f, centre, plague_effect);
  // handles first: a hit may kill and remove what the query found
  std::vector<engine::ref<guaishuxing>> struck;
  for (engine::collider* c : found)
    if (guaishuxing* u = c->object().get_component<guaishuxing>())
      if (std::none_of(struck.begin(), struck.end(), [u](const auto& r) { return r.get() == u; })) struck.emplace_back(u);
  const float amount = 0.25f * dangqian_shanghai;
  for (const auto& r : struck)
    if (guaishuxing* u = r.get()) u->beida(amount, nullptr, engine::vec3(0.0f), damage_kind::not_shared);
}

bool guaishuxing::gaodu_xianzhi() {
  engine::rigid_body* body = rig.get();
  engine::vec3 p = body ? body->position() : object().position();
  if (std::abs(p.y) > 22.0f) {
    if (body) body->velocity.y = 0.0f;
    if (p.y < -21.0f) {
      guai_siwang(nullptr);
      return false;
    }
  }
  if (p.y > 3.0f) {
    p.y = 3.0f;
    // with its lift kept, a thrown body would hang at the cap, out of reach
    if (body) {
      body->set_position(p);
      body->velocity.y = std::min(body->velocity.y, 0.0f);
    } else {
      object().set_position(p);
    }
  }
  return true;
}

// ---------------------------------------------------------------- with a target

engine::vec3 guaishuxing::ziji_zhongxin() const {
  const engine::collider* c = col.get();
  return c ? c->bounds().center : object().position();
}

engine::vec3 guaishuxing::mubiao_zhongxin() const {
  const engine::collider* t = mubiao_tra.get();
  return t ? t->bounds().center : object().position();
}

bool guaishuxing::shixian(const engine::collider& target) const {
  const jingtougenzong* m = jingtougenzong::jing.get();
  return !m || m->shexian_zhuangqiang(ziji_zhongxin(), target.bounds().center);
}

// Step 12 of update, with a target; its sub-steps are numbered 12.1-12.5:
// 12.1 distance to the target, 12.2 give up on a lost, dead or captured one,
// 12.3 walk towards it, 12.4 the hero: target ring and automatic attack,
// 12.5 monsters and pets choose an attack (gongji_xuanze).
void guaishuxing::mubiao_zhuizong(float now, bool busy) {
  engine::collider* t = mubiao_tra.get();
  if (!t) return;
  engine::nav_agent* agent = ai.get();
  // 12.1
  const float D = glm::distance(ziji_zhongxin(), t->bounds().center);
  yuwanjia_juli = D;
  const float rmin = gongji_yuancheng_fanwei_min, rmax = gongji_yuancheng_fanwei_max;
  if (D <= rmax) zhuizong_time0 = now;
  // 12.2: mutation 15 keeps monsters chasing, but no one keeps a dead or captured target
  bool too_far = (now - zhuizong_time0 > zhuizong_time || guai_npc_shuxing == 1) && D > rmax + rmin;
  if (too_far && guai_npc_shuxing == 0 && mutation_active(mutation_no_give_up)) too_far = false;
  if (mubiao_xueshao() || too_far) {
    mubiao_fangqi();
    return;
  }
  // 12.3
  if (!busy && agent) agent->set_destination(t->bounds().center);
  // 12.4
  if (guai_npc_shuxing == 1) {
    jingtougenzong* m = jingtougenzong::jing.get();
    if (!mubiao_quan && m && static_cast<std::size_t>(target_ring) < m->yibanyuzhiti.size())
      if (const engine::game_object* tpl = m->yibanyuzhiti[target_ring].get()) mubiao_quan = &world().instantiate(*tpl);
    if (engine::game_object* ring = mubiao_quan.get()) {
      engine::bounds b = t->bounds();
      ring->set_position(b.center - engine::vec3(0.0f, b.extents.y - 0.1f, 0.0f));
      ring->set_local_scale(engine::vec3(b.extents.x));
      ring->set_active(true);
    }
    bool ready = now - gongji_sudu_jiance0 > gongji_jiange();
    if (ready && !busy && m && m->shezhi_cundang && m->shezhi_cundang->shezhi_zidong) {
      gongji_sudu_jiance0 = now;
      if (guai_yuancheng_jinzhan_leixing != 0) yuancheng_gongji();
      else jinzhan_gongji();
    }
    return;
  }
  // 12.5
  if (guai_npc_shuxing == 0 || guai_npc_shuxing == 2) gongji_xuanze(D, busy, now);
}

void guaishuxing::gongji_xuanze(float D, bool busy, float now) {
  const engine::collider* t = mubiao_tra.get();
  if (!t) return;
  const float e = cap_fangxiang() + half_width_of(*t);
  const float rmin = gongji_yuancheng_fanwei_min, rmax = gongji_yuancheng_fanwei_max;
  const float mmax = gongji_jinzhan_fanwei_max;
  const bool ready = now - gongji_sudu_jiance0 > gongji_jiange();
  // the ray is cast only when a case asks for it, and never for a busy unit,
  // which could not act on its answer
  int sight = -1;
  auto los = [&] {
    if (sight < 0) sight = shixian(*t) ? 1 : 0;
    return sight == 1;
  };
  auto stamp = [&] { gongji_sudu_jiance0 = now; };

  if (ready && !donghua_attack_pounce.empty() && e + rmin <= D && D < e + rmax && !busy && los()) {
    pounce_gongji();
    stamp();
    return;
  }
  if (!donghua_cast.empty() && !yunshishu_leixing_buff.empty() && now - yunshishu_time0 > yunshishu_time &&
      D < e + rmax) {
    if (!busy && los()) {
      gongji_donghua(donghua_cli(role_cast), 2);
      stamp();
    }
    return;
  }
  if (!donghua_projectile.empty() && e + mmax <= D && D < e + rmax && ready) {
    if (!busy && los()) {
      yuancheng_gongji();
      stamp();
    }
    return;
  }
  if (!donghua_attack.empty() && D < e + mmax) {
    if (ready && !busy && los()) {
      jinzhan_gongji();
      stamp();
    }
    return;
  }
  if (donghua_attack.empty() && !donghua_projectile.empty() && D < e + mmax && ready) {
    if (!busy && los()) {
      yuancheng_gongji();
      stamp();
    }
  }
}

bool guaishuxing::mubiao_xueshao() const {
  const engine::collider* t = mubiao_tra.get();
  if (!t) return false;
  const guaishuxing* u = t->object().get_component<guaishuxing>();
  if (!u) return false;
  if (u->dangqian_shengmingzhi <= 0.0f) return true;
  return (guai_npc_shuxing == 1 || guai_npc_shuxing == 2) && t->object().layer == jingtougenzong::lay_int_play;
}

void guaishuxing::mubiao_fangqi() {
  mubiao_tra.reset();
  if (engine::nav_agent* agent = ai.get()) {
    agent->max_speed = xunlu_sudu;
    if (!path_lubiao_v3.empty()) {
      path_lubiao_int = std::clamp(path_lubiao_int, 0, static_cast<int>(path_lubiao_v3.size()) - 1);
      agent->set_destination(path_lubiao_v3[static_cast<std::size_t>(path_lubiao_int)]);
    }
  }
  path_lubiao_xiayige();
}

void guaishuxing::mubiao_tra_quxiao() { mubiao_tra.reset(); }

// ---------------------------------------------------------------- without a target

void guaishuxing::wu_mubiao(bool busy) {
  engine::nav_agent* agent = ai.get();
  if (engine::game_object* ring = mubiao_quan.get()) ring->set_active(false);
  if (agent) {
    agent->max_speed = xunlu_sudu;
    if (!busy) agent->can_rotate = true;
  }
  xunzhao_diren_mubiao();
  path_lubiao_xiayige();
  const jingtougenzong* m = jingtougenzong::jing.get();
  guaishuxing* hero = m ? m->player.get() : nullptr;
  if (guai_npc_shuxing == 2 && hero) {
    engine::vec3 at = hero->object().position();
    if (glm::distance(object().position(), at) > 2.0f * gongji_yuancheng_fanwei_max) {
      if (engine::rigid_body* body = rig.get()) body->set_position(at);
      else object().set_position(at);
    }
    if (agent) agent->set_destination(at);
    return;
  }
  if (agent && !path_lubiao_v3.empty()) {
    path_lubiao_int = std::clamp(path_lubiao_int, 0, static_cast<int>(path_lubiao_v3.size()) - 1);
    agent->set_destination(path_lubiao_v3[static_cast<std::size_t>(path_lubiao_int)]);
  }
}

void guaishuxing::path_lubiao_huode(const std::vector<engine::vec3>& list) {
  path_lubiao_v3 = list;
  path_lubiao_int = 0;
}

void guaishuxing::path_lubiao_xiayige() {
  if (path_lubiao_v3.empty()) return;
  path_lubiao_int = std::clamp(path_lubiao_int, 0, static_cast<int>(path_lubiao_v3.size()) - 1);
  if (jingtougenzong::fanwei_jiance_bool(ziji_zhongxin(), path_lubiao_v3[static_cast<std::size_t>(path_lubiao_int)],
                                         engine::vec3(3.0f, 4.0f, 3.0f)))
    path_lubiao_int = engine::global_random().range(0, static_cast<int>(path_lubiao_v3.size()));
}

// ---------------------------------------------------------------- target search

void guaishuxing::xunzhao_diren_mubiao() {
  const float now = world().time();
  if (!(now - xunzhao_guai0 > 0.5f)) return;
  xunzhao_guai0 = now;
  const float e1 = cap_fangxiang(), mmax = gongji_jinzhan_fanwei_max;
  engine::vec3 centre = object().position() - object().forward() * (e1 + mmax);
  float radius = gongji_yuancheng_fanwei_max + 2.0f * e1 + mmax;
  int mask = guai_npc_shuxing == 0 ? jingtougenzong::lay_play : jingtougenzong::lay_guai;
  // a monster or pet takes only what lies in its sector; with no one there
  // the query could find nothing it would keep
  if (guai_npc_shuxing != 1 && !anyone_in_sector(*this, centre, radius, static_cast<std::uint32_t>(mask))) return;
  auto found = engine::physics::of(world()).overlap_sphere(centre, radius, static_cast<std::uint32_t>(mask));
  if (found.empty()) return;
  xunzhao_diren(found);
}

void guaishuxing::xunzhao_diren(const std::vector<engine::collider*>& found) {
  const engine::collider* own = col.get();
  if (!own) return;
  const float e1 = cap_fangxiang(), mmax = gongji_jinzhan_fanwei_max;
  const engine::vec3 origin = object().position() - object().forward() * (e1 + mmax);
  const float radius = gongji_yuancheng_fanwei_max + 2.0f * e1 + mmax;
  struct candidate {
    engine::collider* c;
    guaishuxing* u;
    float d;
  };
  std::vector<candidate> list;
  const engine::vec3 from = own->bounds().center;
  for (engine::collider* c : found) {
    guaishuxing* u = c ? c->object().get_component<guaishuxing>() : nullptr;
    if (!u || u == this || !u->col || !(u->dangqian_shengmingzhi > 0.0f)) continue;
    if (std::any_of(list.begin(), list.end(), [u](const candidate& k) { return k.u == u; })) continue;
    if (guai_npc_shuxing != 1 &&
        !jingtougenzong::shanxing_fanweijiance(u->object().position(), origin, object().forward(), radius, 80.0f))
      continue;
    list.push_back({c, u, glm::distance(from, c->bounds().center)});
  }
  std::stable_sort(list.begin(), list.end(), [](const candidate& a, const candidate& b) { return a.d < b.d; });
  for (const candidate& k : list) {
    if (!shixian(*k.c)) continue;
    zhandou(k.u, true);
    zhuizong_time0 = world().time();
    return;
  }
}

void guaishuxing::zhandou(guaishuxing* unit, bool on) {
  if (!on) mubiao_tra_quxiao();
  else if (!mubiao_tra && unit) mubiao_tra_fuzhi(unit);
  if (guai_npc_shuxing != 0) return;
  const jingtougenzong* m = jingtougenzong::jing.get();
  const changjing_kaishi* level = m ? m->changjing.get() : nullptr;
  shengcheng_guai* room = level ? level->dangqian_shengcheng.get() : nullptr;
  if (!room || room->dangqian_renwu != task_chasers) return;
  const guaishuxing* hero = m->player.get();
  const engine::collider* hero_body = hero ? hero->col.get() : nullptr;
  if (!hero_body) return;
  int chasers = 0;
  for (const auto& r : room->guaizong)
    if (const engine::game_object* o = r.get())
      if (const guaishuxing* g = o->get_component<guaishuxing>(); g && g->mubiao_tra.get() == hero_body) ++chasers;
  if (chasers > 7) room->renwu_wancheng = true;
}

void guaishuxing::mubiao_tra_fuzhi(guaishuxing* unit) {
  if (!unit) return;
  mubiao_tra = unit->col;
  yunshishu_chushihua();
  yunshishu_time0 -= engine::global_random().range(0.0f, 0.8f * yunshishu_time);
  if (engine::game_object* s = shanxing_fanweigongji_jiance.get()) s->set_active(false);
}

// ---------------------------------------------------------------- movement

void guaishuxing::yidong_zhuangtai() {
  // a dead unit starts no walk clip
  if (siwang_bool) return;
  yuanshi_jiasudu = engine::vec3(0.0f);
  const bool busy = gongji_kaishi();
  engine::nav_agent* agent = ai.get();
  if (guai_npc_shuxing == 0 || guai_npc_shuxing == 2) {
    if (agent) yuanshi_jiasudu = agent->velocity();
    if (!busy) {
      const engine::vec3& v = yuanshi_jiasudu;
      yidong_donghua(donghua_cli(v.x * v.x + v.z * v.z <= 1.0f ? 17 : 13), 0);
    }
    const bool charging = agent && !agent->can_move;
    engine::rigid_body* body = rig.get();
    // only a charge stops at the bodies in its way: a walk pushes through them
    if (body) body->stop_at_bodies = charging;
    if (charging && body) {
      float speed = charge_speed(*this) * chongfeng_jiasudu;
      // a charge that has come as far as it may stops there, to the frame.
      // What it has gone is summed frame by frame: a jump further than the
      // charge could go in a frame is a unit put somewhere (a pet put back
      // beside the hero mid-charge), not ground it covered, and measured
      // from where it set off the pet ran on at full speed from there.
      const float dt = world().delta_time();
      if (glm::length(pounce) > 0.0f && dt > 0.0f) {
        const engine::vec3 here = object().position();
        engine::vec3 step = here - chongfeng_shangci;
        step.y = 0.0f;
        if (glm::length(step) <= 2.0f * speed * dt + 0.25f)
          chongfeng_juli -= std::max(0.0f, glm::dot(step, pounce));
        chongfeng_shangci = here;
        speed = std::min(speed, std::max(0.0f, chongfeng_juli / dt));
      }
      const engine::vec3 v = pounce * speed;
      body->velocity = engine::vec3(v.x, falling(*body), v.z);
    }
    // a shooter turns to its target about the vertical only: leaning down at a
    // shorter one tipped its body into the floor, which pushed it up off it
    if (busy && mubiao_tra && yuancheng_kaishi) face_flat(object(), mubiao_zhongxin());
    return;
  }
  if (guai_npc_shuxing != 1) return;
  const input_shuxing* in = input_shuxing::jing.get();
  engine::vec2 f = in ? in->fangxiang : engine::vec2(0.0f);
  engine::vec3 v(f.x, 0.0f, f.y);
  float len = glm::length(v);
  v = len > 0.00001f ? v / len * xunlu_sudu : engine::vec3(0.0f);
  if (fangun_bool && ziyou_chushihua() == 0.0f) v = fangun_weizhi * xunlu_sudu;
  // the hero keeps its fall as lunges do: it is made in the air above the floor
  if (engine::rigid_body* body = rig.get()) body->velocity = engine::vec3(v.x, falling(*body), v.z);
  yuanshi_jiasudu = v;
  if (!busy) face_flat(object(), object().position() + v);
  else if (mubiao_tra) face_flat(object(), mubiao_zhongxin());
  int role = 8;
  if (std::abs(v.x) >= 0.2f || std::abs(v.z) >= 0.2f) role = v.x * v.x + v.z * v.z <= 8.0f ? 17 : 13;
  yidong_donghua(donghua_cli(role), 1);
}

// ---------------------------------------------------------------- knock-down, shield, stun particles

void guaishuxing::dead_donghua(float tuili) {
  if (!tuituita_bool) buwawa_time = tuili / 2500.0f * 0.5f;
  buwawa_time0 = world().time();
  if (dangqian_shengmingzhi <= 0.0f) buwawa_time = 100.0f;
  if (engine::nav_agent* agent = ai.get()) agent->can_move = false;
  tuituita_bool = true;
  isGrounded = false;
  gongji_pengzhuang_kaiqi("", false, 2);
  // the release rewrites the busy window from the clip: with no beam held it
  // would cut a plain swing short
  if (yindao_zhong) _jiguang_jieshu();
}

void guaishuxing::buwawa_jieshu_tuituita() {
  engine::tween_system::of(world()).kill_target(object());
  isGrounded = false;
  tuituita_bool = false;
  if (engine::nav_agent* agent = ai.get()) agent->can_move = true;
}

void guaishuxing::gongji_lizi() {
  engine::game_object* shield = jixingbuding.get();
  if (!shield) return;
  const float since = world().time() - jixingbuding_time0;
  if (!(since > jixingbuding_time)) return;
  jingtougenzong* m = jingtougenzong::jing.get();
  if (since > 30.0f) {
    jixingbuding_time0 = world().time();
    if (m) m->lizi_xunhuan_zhenquxiao(shield, true);
    jixingbuding_bool = false;
  } else if (!jixingbuding_bool) {
    jixingbuding_bool = true;
    if (m) m->lizi_xunhuan_zhenquxiao(shield, false);
  }
}

void guaishuxing::yuzhiti_chixu() {
  if (engine::game_object* shield = jixingbuding.get()) shield->set_position(ziji_zhongxin());
}

void guaishuxing::lizi_chixu_zanting() {
  if (engine::particle_system* p = pss_xuanyun.get()) p->object().set_active(false);
}

// ---------------------------------------------------------------- ground hooks for scene bindings

void guaishuxing::OnGroundContactRegained(engine::vec3 velocity) {
  if (OnLand) OnLand(velocity);
}

void guaishuxing::fukong_jiance() {
  engine::ground_mover* g = mover.get();
  if (!g) return;
  engine::vec3 v = rig ? rig->velocity : engine::vec3(0.0f);
  if (!isGrounded && g->grounded && OnLand) OnLand(lastVelocity);
  isGrounded = g->grounded;
  fukong_zhuangtai = v.y >= 0.0f ? 0 : 1;
  lastVelocity = v;
  g->use_extended_sensor = isGrounded;
}
