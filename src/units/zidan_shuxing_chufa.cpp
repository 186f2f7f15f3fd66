// Projectile contacts: hits on units, area hits on anything else, wall
// rebounds, chain jumps along the group, reflection, hit effects and the end.
#include <algorithm>
#include <cmath>

#include "core/jingtougenzong.hpp"
#include "core/shuzhi.hpp"
#include "engine/log.hpp"
#include "engine/particles.hpp"
#include "engine/tween.hpp"
#include "engine/world.hpp"
#include "units/damage_kind.hpp"
#include "units/guaishuxing.hpp"
#include "units/jineng_lie.hpp"
#include "units/zidan_shuxing.hpp"

namespace {

constexpr int area_effect = 20;

engine::vec3 unit_or_zero(engine::vec3 v) {
  float len = glm::length(v);
  return len > 1e-5f ? v / len : engine::vec3(0.0f);
}

engine::vec3 nearest_in_bounds(const engine::bounds& b, engine::vec3 p) {
  // Clamps per axis: for a box from 0 to 2, the point (3, 1, 1) gives (2, 1, 1). A point inside
  // the box comes back unchanged.
  return glm::clamp(p, b.center - b.extents, b.center + b.extents);
}

bool has_code(const std::vector<int>& codes, int code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

float effect_duration(engine::game_object& o) {
  if (auto* p = o.get_component<engine::particle_system>()) return p->duration;
  if (engine::game_object* c = o.child(0))
    if (auto* p = c->get_component<engine::particle_system>()) return p->duration;
  return 0.0f;
}

}  // namespace

void zidan_shuxing::on_trigger_enter(engine::collider& other) { chufa(other); }
void zidan_shuxing::on_trigger_stay(engine::collider& other) { chufa(other); }

// A shot touches something, in the numbered steps below: 1-2 skip roll hitboxes,
// recent targets and a scattered shot's grace time, 3 a bouncing shot goes
// solid, 4-5 once only, 6 a unit, or else an area hit, 7 damage, carried buffs
// and skill triggers on a unit, a rebound on a wall (qiangbi_fantan_zhixing),
// 8 remember the target, 9 lasting shots go on, 10-11 jump along the group or end.
void zidan_shuxing::chufa(engine::collider& other) {
  engine::world& w = world();
  jingtougenzong* m = jingtougenzong::jing.get();
  // 1, 2
  if (other.object().tag == "fantan") return;
  engine::ref<engine::collider> other_ref(&other);
  if (std::find(beigongji_mubiao.begin(), beigongji_mubiao.end(), other_ref) != beigongji_mubiao.end()) return;
  if (shiluan > 0 && w.time() - zhuizong_time0 < shiluan_time) return;
  // 3
  if (bounce) {
    if (engine::collider* c = col.get()) c->is_trigger = false;
    w.destroy(&object(), m ? m->lizi_xunhuan_zhenquxiao(&object(), false) : 0.0f);
    return;
  }
  // 4, 5
  gshuxing.reset();
  if (collided) return;
  engine::vec3 centre = zhongxin();
  engine::vec3 p = nearest_in_bounds(other.bounds(), centre);
  // 6
  engine::collider* hit = nullptr;
  if (guaishuxing* u = other.object().get_component<guaishuxing>()) {
    gshuxing = u;
    // This is null for a unit without a collider: step 7 is then skipped, but steps 8 to 11 still
    // run.
    hit = u->col.get();
  } else {
    if (m)
      for (const auto& r : buffshuju)
        if (r)
          m->fanwei_shanghai(r->lie(jineng_lie::radius), r->lie(jineng_lie::damage), p,
                             jingtougenzong::wuqi_lay(object().layer), area_effect);
    hit = &other;
  }
  engine::ref<engine::collider> hit_ref(hit);
  // 7
  if (hit) {
    if (guaishuxing* u = gshuxing.get()) {
      // a grouped shot only damages its current target; one passing through
      // another unit shows the hit there once, not on every step of the contact
      if (!qunti().empty() && hit_ref != beigongji_danwei) {
        if (std::find(qunti_texiao.begin(), qunti_texiao.end(), hit_ref) == qunti_texiao.end()) {
          qunti_texiao.push_back(hit_ref);
          hit_shifang(p);
        }
        return;
      }
      hit_shifang(p);
      engine::vec3 to_other = unit_or_zero(other.bounds().center - centre);
      // Base 10, reflected with 0.5 and after one jump: 1.5 * 10 * 0.8 = 12. At the cap of three
      // jumps the last factor is 0.4.
      float amount = (shanghai_bili_ + 1.0f) * zidan_shanghai * (1.0f - 0.2f * static_cast<float>(shanghai_shuaijian));
      // The blow may remove the unit, so what follows goes through this ref and tests it again
      // before use.
      engine::ref<guaishuxing> struck(u);
      u->beida(amount, gongji_danwei.get(), to_other, damage_kind::area, false);
      engine::vec3 own = col ? col->object().position() : object().position();
      engine::vec3 dir = unit_or_zero(other.object().position() - own);
      if (m && struck) {
        buff_shuju_list carried = buffshuju;  // applying may change the list
        for (const auto& r : carried)
          if (struck) m->buff_shuxing_fuzhi(&struck->object(), nullptr, r, dir, shiluan == 0 ? 2 : 1);
      }
      if (guaishuxing* s = shooter_unit(); s && struck) {
        engine::vec3 trigger_dir = dir;
        if (engine::game_object* t = tuili_jiaodu.get())
          trigger_dir = unit_or_zero(t->position() + offset - object().position());
        s->jineng_chufa(struck.get(), 0, trigger_dir);
      }
    } else {
      // Set just for the duration of the rebound, so a split made inside it spares this wall,
      // while a split from a period tick finds no wall here.
      dangqian_pengzhuang = other_ref;
      qiangbi_fantan_zhixing(p);
      dangqian_pengzhuang.reset();
    }
  }
  // 8
  beigongji_mubiao.push_back(other_ref);
  w.start_routine(this, beigongji_qingchu(this, other_ref, jiange));
  // 9
  if (kechixu) return;
  // 10, 11
  auto& group = qunti();
  if (group.size() >= 2) {
    // Relies on the current target standing first. With A and B listed, striking A leaves B as the
    // next target, and striking B ends the shot; a wall removes no entry and sends the shot back
    // to the first.
    if (hit_ref == beigongji_danwei) group.erase(group.begin());
    SetTarget(group.front().get(), siwang_shijian);
    shanghai_shuaijian = std::min(shanghai_shuaijian + 1, 3);
  } else {
    speed = 0.0f;
    collided = true;
    siwang(p);
  }
}

void zidan_shuxing::qiangbi_fantan_zhixing(engine::vec3 chudian) {
  // Code 1 permits the rebound; of 2 to 5 the first match in the chain below wins, so 1, 2 and 3
  // together just split. Rebounding does not keep a shot alive: chufa goes on, and without
  // persistence or a second group entry it still ends.
  if (!has_code(qiangbi_fantan_, 1)) return;
  engine::vec3 centre = zhongxin();
  // chufa runs on each physics step of a contact, so a shot still near its last rebound point must
  // not reflect again and flip back and forth.
  if (jingtougenzong::fanwei_jiance_bool(centre, startPos, engine::vec3(0.5f))) return;
  engine::vec3 n = unit_or_zero(chudian - centre);
  engine::vec3 f = object().forward();
  // Mirrors the heading at the contact: forward (0.6, 0, 0.8) against n (1, 0, 0) gives (-0.6, 0,
  // 0.8).
  engine::vec3 r = f - 2.0f * glm::dot(f, n) * n;
  gongji_weizhi_v3_fuzhi(centre + 10.0f * r);
  startPos = centre;
  if (has_code(qiangbi_fantan_, 2)) {
    // a rebound split always makes its copy, whatever splits the period has left
    fenshen += 1;
    fenshen_zhixing();
  } else if (has_code(qiangbi_fantan_, 3)) {
    fangda += 0.5f;
    fangda_zhixing();
  } else if (has_code(qiangbi_fantan_, 4)) {
    shanxian += 1;
    shanxian_zhixing();
  } else if (has_code(qiangbi_fantan_, 5)) {
    jiasu = 0.5f;
  }
  ramp_speed();
}

void zidan_shuxing::fantan(float shanghai_bili) {
  if (fantan_bool) return;
  // The flag is set before the layer test, so a call on a shot of another layer also uses up its
  // one reflection.
  fantan_bool = true;
  if (object().layer != jingtougenzong::lay_int_guai_wuqi) return;
  shanghai_bili_ = shanghai_bili;
  object().layer = jingtougenzong::lay_int_play_wuqi;
  fantan_texiao();
  // Scaled from the stored speed, not the current one, which a pause may have set to 0: 10 with a
  // ratio of 0.5 gives 15.
  speed = speed_yuanshi * (1.0f + shanghai_bili);
  engine::vec3 back = zhongxin() - gongji_weizhi_v3;
  if (glm::dot(back, back) > 1e-10f) object().set_rotation(engine::look_rotation(back));
  if (engine::game_object* s = gongji_danwei.get()) {
    SetTarget(s, zhuizong_time);
    // With the group empty, the shot can damage the shooter and end there instead of jumping on.
    qunti().clear();
  }
  // Leaves half the lifetime from now on: 7.5 s of 15.
  siwang_shijian0 = world().time() - 0.5f * siwang_shijian;
}

void zidan_shuxing::hit_shifang(engine::vec3 weizhi) {
  engine::world& w = world();
  jingtougenzong* m = jingtougenzong::jing.get();
  if (engine::game_object* tpl = hitPrefab.get()) {
    engine::vec3 from = zhongxin();
    engine::game_object& fx = w.instantiate(*tpl, weizhi, engine::look_rotation(weizhi - from));
    w.destroy(&fx, effect_duration(fx));
    if (m) m->yuzhiti_fangda(&fx, daxiao_zidan_hit);
  }
  if (m && zidan_leixing)
    m->zidankaishihit_shengyin_kongjian(object().position(), cut_toward_zero(zidan_leixing->lie(jineng_lie::hit_sound)),
                                        zidan_leixing->lie(jineng_lie::hit_volume));
}

void zidan_shuxing::siwang(engine::vec3 weizhi) {
  engine::world& w = world();
  if (!kechixu) hit_shifang(weizhi);
  // With the collider off and speed 0, the shrinking shot neither hits nor moves. Tween and
  // destroy share t, so it vanishes as the shrink ends.
  if (engine::collider* c = col.get()) c->set_enabled(false);
  speed = 0.0f;
  jingtougenzong* m = jingtougenzong::jing.get();
  float t = m ? m->lizi_xunhuan_zhenquxiao(&object(), false) : 0.0f;
  engine::tween_system::of(w).scale(object(), engine::vec3(0.2f), t).set_ease(engine::ease::in_out_flash);
  w.destroy(&object(), t);
  set_enabled(false);
}

void zidan_shuxing::siwang_hit(engine::vec3 weizhi) {
  // chufa calls siwang directly, so bumie holds off the end here and at the lifetime check in
  // update, not after an ordinary hit.
  if (!bumie) siwang(weizhi);
}
