// Projectile: initialisation, first frame, flight, homing and the period tick
// with its split, growth and blink.
#include "units/zidan_shuxing.hpp"

#include <algorithm>
#include <cmath>

#include "core/biao.hpp"
#include "core/jingtougenzong.hpp"
#include "core/shuzhi.hpp"
#include "engine/log.hpp"
#include "engine/particles.hpp"
#include "engine/physics.hpp"
#include "engine/random.hpp"
#include "engine/rigid_body.hpp"
#include "engine/tween.hpp"
#include "engine/world.hpp"
#include "units/guaishuxing.hpp"
#include "units/jineng_lie.hpp"

namespace {

constexpr int poison_start_sound = 52;
constexpr int poison_clip = 53;
constexpr float poison_volume = 0.4f;
constexpr int reflection_ring = 55;

engine::vec3 flat(engine::vec3 v) { return {v.x, 0.0f, v.z}; }

// Duration of the object's own particle system, else of its first child's.
float effect_duration(engine::game_object& o) {
  if (auto* p = o.get_component<engine::particle_system>()) return p->duration;
  if (engine::game_object* c = o.child(0))
    if (auto* p = c->get_component<engine::particle_system>()) return p->duration;
  return 0.0f;
}

}  // namespace

engine::vec3 zidan_shuxing::zhongxin() const {
  if (engine::collider* c = col.get()) return c->bounds().center;
  return object().position();
}

std::vector<engine::ref<engine::game_object>>& zidan_shuxing::qunti() {
  // The list sits behind a shared pointer: where shots hold the same one, an erase in chufa or a
  // clear in fantan shows in all of them.
  if (!qunti_mubiao) qunti_mubiao = xin_mubiao_qun();
  return *qunti_mubiao;
}

guaishuxing* zidan_shuxing::shooter_unit() const {
  engine::game_object* s = gongji_danwei.get();
  return s ? s->get_component<guaishuxing>() : nullptr;
}

// ---------------------------------------------------------------- set-up

void zidan_shuxing::zidan_shuxing_fuzhi() {
  const buff_shuju* r = zidan_leixing.get();
  if (!r) {
    // a projectile without a record keeps its editor defaults
    engine::log_warn(object().name + ": projectile without an attack record");
  } else {
    // The columns are copied once, so a later change to the record leaves this shot alone until
    // the function runs again. Switches are rounded before the test: 0.3 counts as off, 0.6 as on.
    speed = r->lie(jineng_lie::speed);
    siwang_shijian = r->lie(jineng_lie::lifetime);
    mubiao_yidong_fangshi = round_half_even(r->lie(jineng_lie::move_mode));
    mubiao_yidong_shijian = r->lie(jineng_lie::move_period);
    zhuizong_time = r->lie(jineng_lie::homing_time);
    shiluan = round_half_even(r->lie(jineng_lie::scatter));
    kechixu = round_half_even(r->lie(jineng_lie::persistent)) > 0;
    bumie = round_half_even(r->lie(jineng_lie::undying)) > 0;
    chushi_jiasudu_bool = round_half_even(r->lie(jineng_lie::no_shooter_velocity)) > 0;
    jiange = r->lie(jineng_lie::rehit_interval);
    // Just the first string is parsed; "1&3" yields the codes 1 and 3, which
    // qiangbi_fantan_zhixing takes as a rebound with growth.
    qiangbi_fantan_ = r->jiti_str.empty() ? std::vector<int>{} : gezi_split_quling(r->jiti_str[0], "&");
    fenshen = round_half_even(r->lie(jineng_lie::splits));
    fangda = r->lie(jineng_lie::growth);
    shanxian = round_half_even(r->lie(jineng_lie::blinks));
    jiasu = r->lie(jineng_lie::speed_up);
    tujin = r->lie(jineng_lie::surge);
    zengjia_daxiao_beishu = r->lie(jineng_lie::size) + 1.0f;
  }
  siwang_shijian0 = zhuizong_time0 = world().time();
}

void zidan_shuxing::ramp_speed() {
  // Flight distance is multiplied by jiasudu, so a call brings the shot to a standstill and lets
  // it gather speed over one second: jiasu 0.5 ends at 1.5. The tween goes through a ref because
  // the shot may be gone before it finishes.
  jiasudu = 0.0f;
  engine::ref<zidan_shuxing> self(this);
  float to = jiasu + 1.0f;
  engine::tween_system::of(world()).value(&object(), 0.0f, to, 1.0f, [self](float v) {
    if (zidan_shuxing* z = self.get()) z->jiasudu = v;
  });
}

void zidan_shuxing::chushihua() {
  // Order matters here. The record comes first because scatter and speed are read from it; col
  // must be set before any aiming, since gongji_weizhi_v3_fuzhi takes its height and centre from
  // zhongxin. fenshen_zhixing runs this on its copies too.
  engine::world& w = world();
  mubiao_yidong_shijian0 = w.time();
  zidan_shuxing_fuzhi();
  if (zidan_leixing && cut_toward_zero(zidan_leixing->lie(jineng_lie::start_sound)) == poison_start_sound)
    w.start_routine(this, dulong_yanchi(this));
  col = object().get_component<engine::collider>();
  if (engine::collider* t = beigongji_danwei.get()) gongji_weizhi_v3_fuzhi(t->bounds().center);
  // A scattered shot first heads for a random point around itself instead of its target. Its grace
  // time, 0.2 s by default, becomes 0.1 to 0.32 s; after that update hands it over to homing.
  if (shiluan > 0) {
    engine::rng& g = engine::global_random();
    engine::vec3 d(static_cast<float>(g.range(-20, 20)), static_cast<float>(g.range(0, 30)),
                   static_cast<float>(g.range(-20, 20)));
    gongji_weizhi_v3_fuzhi(object().position() + d);
    speed *= g.range(0.5f, 1.6f);
    shiluan_time *= g.range(0.5f, 1.6f);
  }
  if (!object().get_component<engine::rigid_body>()) {
    auto& rb = object().add_component<engine::rigid_body>();
    rb.use_gravity = false;
    rb.is_kinematic = true;
    rb.freeze_rotation = true;
  }
  if (engine::collider* c = col.get()) c->is_trigger = true;
  startPos = zhongxin();
  if (engine::game_object* tpl = muzzlePrefab.get()) {
    engine::game_object& flash = w.instantiate(*tpl, object().position(), engine::identity_rotation());
    flash.set_rotation(engine::look_rotation(object().forward() + offset));
    w.destroy(&flash, effect_duration(flash));
    if (jingtougenzong* m = jingtougenzong::jing.get()) m->yuzhiti_fangda(&flash, daxiao_zidan_kaishi);
  }
  ramp_speed();
  qunti();
  // Taken after the scatter factor, so fantan later scales the speed this shot really had, not the
  // record's.
  speed_yuanshi = speed;
  float dt = w.delta_time();
  float k = chushi_jiasudu_bool ? 0.0f : 1.0f;
  RotateToMouse(col.get(), object().position() + object().forward() * speed * dt * jiasudu * (tujindu + 1.0f) +
                               yuanshi_jiasudu * dt * k);
}

void zidan_shuxing::on_enable() {
  // chufa ignores colliders still listed, so an instance enabled again must start with empty lists
  // or it would pass over earlier targets.
  beigongji_mubiao.clear();
  qunti_texiao.clear();
}

void zidan_shuxing::start() {
  siwang_shijian0 = world().time();
  col = object().get_component<engine::collider>();
  if (engine::collider* c = col.get()) c->set_enabled(true);
  // Must be stored before yuzhiti_fangda is applied below: growth and split copies are computed
  // from this size, and fangda_zhixing does nothing while it is still zero.
  yuanshi_daxiao = object().local_scale();
  jiti_shiluan_diyizhen();
  if (jingtougenzong* m = jingtougenzong::jing.get()) m->yuzhiti_fangda(&object(), zengjia_daxiao_beishu * daxiao_zidan);
  fangda_zhixing();
  if (guaishuxing* s = shooter_unit(); s && s->guai_npc_shuxing == 2) fantan_texiao();
}

void zidan_shuxing::jiti_shiluan_diyizhen() {
  // the hero's scatter reaches the records it carries, and so every record sharing their columns
  guaishuxing* s = shooter_unit();
  if (!s || s->guai_npc_shuxing != 1 || !zidan_leixing) return;
  if (zidan_leixing->lie(jineng_lie::scatter) != 1.0f) return;
  for (const auto& r : buffshuju)
    if (r) r->set_lie(jineng_lie::scatter, 1.0f);
}

// ---------------------------------------------------------------- facing and steering

void zidan_shuxing::gongji_weizhi_v3_fuzhi(engine::vec3 weizhi) {
  // The aim point is given the shot's own height, which keeps flight level. The turn is immediate,
  // unlike the gradual one in RotateToMouse.
  gongji_weizhi_v3 = engine::vec3(weizhi.x, zhongxin().y, weizhi.z);
  RotateToMouse_like(col.get(), gongji_weizhi_v3);
}

void zidan_shuxing::RotateToMouse_like(engine::collider* obj, engine::vec3 destination) {
  engine::game_object& o = obj ? obj->object() : object();
  engine::vec3 from = obj ? obj->bounds().center : o.position();
  engine::vec3 d = flat(destination - from);
  if (glm::dot(d, d) < 1e-10f) return;
  o.set_rotation(engine::look_rotation(d));
}

void zidan_shuxing::RotateToMouse(engine::collider* obj, engine::vec3 destination) {
  engine::game_object& o = obj ? obj->object() : object();
  engine::vec3 from = obj ? obj->bounds().center : o.position();
  engine::vec3 d = flat(destination - from);
  if (glm::dot(d, d) >= 1e-10f) {
    // The share of the turn made per call grows with chazhi: at 1 it is 0.2, or 0.5 after three
    // group jumps; at 5, without jumps, the shot faces its goal outright. The clamp stops slerp
    // from going past the goal.
    float t = std::clamp(chazhi * (0.2f + 0.1f * static_cast<float>(shanghai_shuaijian)), 0.0f, 1.0f);
    o.set_rotation(glm::slerp(o.rotation(), engine::look_rotation(d), t));
  }
  chazhi += world().delta_time();
}

void zidan_shuxing::SetTarget(engine::game_object* trg, float zhuizongshijian) {
  // A missing target changes nothing, not even the homing window. A target without a collider, or
  // the one already held, keeps the current aim but still renews the window and restarts the ramp.
  if (!trg || trg->is_destroyed()) return;
  if (engine::collider* c = trg->get_component<engine::collider>(); c && beigongji_danwei.get() != c) {
    beigongji_danwei = c;
    gongji_weizhi_v3_fuzhi(c->bounds().center);
  }
  chazhi = 0.0f;
  zhuizong_time = zhuizongshijian;
  zhuizong_time0 = world().time();
  ramp_speed();
}

// ---------------------------------------------------------------- per frame

void zidan_shuxing::update() {
  engine::world& w = world();
  float now = w.time();
  float dt = w.delta_time();
  mubiao_yidong();
  if (!enabled() || object().is_destroyed()) return;
  // Inside the window a shot without a target still steers to its last aim point; once the window
  // has run out, the shot flies straight on until a tick or SetTarget reopens it.
  if (now - zhuizong_time0 < zhuizong_time) {
    if (engine::collider* t = beigongji_danwei.get()) {
      if (shiluan <= 0) {
        gongji_weizhi_v3 = t->bounds().center;
        // RotateToMouse adds dt as well, so with a live target chazhi gains two dt a frame and
        // reaches 5, a full turn per frame without jumps, after 2.5 s.
        chazhi += dt;
      } else if (now - zhuizong_time0 > shiluan_time) {
        gongji_weizhi_v3 = t->bounds().center;
        chazhi = 0.0f;
        shiluan = 0;
      }
    }
    RotateToMouse(col.get(), gongji_weizhi_v3);
  }
  zidan_feixing(dt);
  if (now - siwang_shijian0 > siwang_shijian && !bumie) siwang(zhongxin());
}

void zidan_shuxing::zidan_feixing(float dt) {
  // The blink pause depends on this test: without it the shooter's velocity would still carry the
  // shot along.
  if (speed == 0.0f) return;
  float k = chushi_jiasudu_bool ? 0.0f : 1.0f;
  engine::game_object& o = object();
  // Just the length of the shooter's velocity counts, added along the shot's own forward. Speed 10
  // with a shooter at 3, jiasudu 1, no surge and dt 0.02 gives 13 * 0.02 = 0.26 units.
  engine::vec3 p = o.position() + o.forward() * (speed + glm::length(yuanshi_jiasudu) * k) * dt * jiasudu * (tujindu + 1.0f);
  if (p.y < 0.1f) p.y = 0.1f;
  o.set_position(p);
}

void zidan_shuxing::mubiao_yidong() {
  engine::world& w = world();
  float now = w.time();
  // A copy's clock is set far ahead by fenshen_zhixing, which makes this difference negative and
  // keeps the copy from ticking.
  if (!(now - mubiao_yidong_shijian0 > mubiao_yidong_shijian)) return;
  mubiao_yidong_shijian0 = now;
  engine::rng& g = engine::global_random();
  tujindu = g.range(0.0f, tujin);
  switch (mubiao_yidong_fangshi) {
    case move_near_target:
      if (engine::collider* t = beigongji_danwei.get())
        gongji_weizhi_v3 = t->bounds().center +
                           engine::vec3(static_cast<float>(g.range(-5, 5)), 0.0f, static_cast<float>(g.range(-5, 5)));
      else
        gongji_weizhi_v3 += engine::vec3(static_cast<float>(g.range(-20, 20)), 0.0f, static_cast<float>(g.range(-20, 20)));
      break;
    case move_keep_homing:
      zhuizong_time0 = now;
      // The extra second keeps the window open past the next tick, so homing has no gap: period 2
      // gives a window of 3.
      zhuizong_time = mubiao_yidong_shijian + 1.0f;
      break;
    case move_spin:
      object().set_rotation(object().rotation() * glm::angleAxis(glm::radians(rotateAmount), engine::vec_forward));
      break;
    case move_seek: {
      // Moving the clock back half a period makes this mode search twice as often, about once a
      // second for a period of 2.
      mubiao_yidong_shijian0 = now - 0.5f * mubiao_yidong_shijian;
      float r = 3.0f;
      if (engine::collider* c = col.get()) r += c->bounds().extents.z;
      const jingtougenzong* m = jingtougenzong::jing.get();
      std::uint32_t mask = static_cast<std::uint32_t>(
          m ? m->diwo_layer(object().layer, 0)
            : (object().layer == jingtougenzong::lay_int_guai_wuqi ? jingtougenzong::lay_play : jingtougenzong::lay_guai));
      tujindu = -0.75f;
      for (engine::collider* c : engine::physics::of(w).overlap_sphere(zhongxin(), r, mask)) {
        if (!c->object().get_component<guaishuxing>()) continue;
        // The first unit returned is taken, with no test for the nearest. The window grows by 5
        // with each find: 5, then 10, then 15.
        SetTarget(&c->object(), zhuizong_time + 5.0f);
        tujindu = 3.0f;
        // SetTarget turns the shot at once just for a new target; this does it for one already
        // held.
        gongji_weizhi_v3_fuzhi(gongji_weizhi_v3);
        break;
      }
      break;
    }
    default:
      break;
  }
  // The blink moves the shot first, so a split on the same tick starts from the new place.
  shanxian_zhixing();
  fangda_zhixing();
  fenshen_zhixing();
}

// ---------------------------------------------------------------- split, growth, blink

void zidan_shuxing::fenshen_zhixing() {
  if (fenshen <= 0) return;
  fenshen -= 1;
  engine::world& w = world();
  engine::game_object& copy_obj = w.instantiate(object(), object().position(), object().rotation());
  zidan_shuxing* copy = copy_obj.get_component<zidan_shuxing>();
  if (!copy) return;
  // the copy jumps along its own list, so it takes the entries, not the list
  copy->qunti_mubiao = std::make_shared<std::vector<engine::ref<engine::game_object>>>(qunti());
  copy->beigongji_mubiao.clear();
  copy->qunti_texiao.clear();
  // a copy made during a blink pause has no pause of its own to end
  copy->shanxian_zhong = false;
  copy->zidan_leixing = zidan_leixing;
  copy->buffshuju = buffshuju;
  copy->chushihua();
  engine::rng& g = engine::global_random();
  float angle = static_cast<float>(g.range(30, 90));
  if (g.range(0, 2) == 1) angle = -angle;
  // Set after chushihua, whose own aim at the target would otherwise replace it.
  copy->gongji_weizhi_v3_fuzhi(jingtougenzong::quxian_jiaodu_sheji_new(object().position(), angle, gongji_weizhi_v3, 6.0f));
  copy_obj.set_local_scale(yuanshi_daxiao * daxiao_zidan * zengjia_daxiao_beishu);
  // Also after chushihua, which rereads the count. With fenshen 3 on entry the parent keeps 2 and
  // the copy gets 1.
  copy->fenshen = fenshen - 1;
  copy->mubiao_yidong_shijian0 = w.time() + 999999.0f;
  // a copy made at a wall starts inside it: it leaves that wall alone for a
  // while, as its parent would have, instead of ending on it at once
  if (dangqian_pengzhuang) {
    copy->beigongji_mubiao.push_back(dangqian_pengzhuang);
    w.start_routine(copy, beigongji_qingchu(copy, dangqian_pengzhuang, jiange));
  }
}

void zidan_shuxing::fangda_zhixing() {
  if (!(fangda > 0.0f)) return;
  // The goal is fixed, not cumulative: base 1 and fangda 0.5 tween to 1.5 on each tick. Once x
  // reaches three times the base, no further tween starts.
  float base = daxiao_zidan * yuanshi_daxiao.x * zengjia_daxiao_beishu;
  if (!(object().local_scale().x < 3.0f * base)) return;
  engine::tween_system::of(world()).scale(object(), engine::vec3(base * (fangda + 1.0f)), mubiao_yidong_shijian);
}

void zidan_shuxing::shanxian_zhixing() {
  // one pause at a time: a blink started during another's pause would keep
  // the paused speed of 0 and leave the projectile standing for good
  if (shanxian <= 0 || shanxian_zhong) return;
  engine::game_object& o = object();
  if (engine::collider* t = beigongji_danwei.get()) {
    engine::vec3 tc = t->bounds().center;
    float angle = static_cast<float>(engine::global_random().range(-30, 30));
    o.set_position(jingtougenzong::quxian_jiaodu_sheji_new(o.position(), angle, tc, 4.0f));
    gongji_weizhi_v3_fuzhi(tc);
  } else {
    o.set_position(o.position() + o.forward() * 4.0f);
  }
  world().start_routine(this, shanxian_zhixing_yanchi(this));
}

engine::routine zidan_shuxing::shanxian_zhixing_yanchi(engine::ref<zidan_shuxing> self) {
  zidan_shuxing* z = self.get();
  if (!z) co_return;
  float kept = z->speed;
  z->speed = 0.0f;
  z->shanxian_zhong = true;
  if (engine::collider* c = z->col.get()) c->set_enabled(false);
  co_await engine::wait_seconds{0.3f};
  z = self.get();
  if (!z) co_return;
  z->shanxian_zhong = false;
  z->shanxian -= 1;
  // One second is given back for a pause of 0.3 s, so a blink adds 0.7 s of flying time.
  z->siwang_shijian += 1.0f;
  if (engine::collider* c = z->col.get()) c->set_enabled(true);
  z->speed = kept;
}

engine::routine zidan_shuxing::dulong_yanchi(engine::ref<zidan_shuxing> self) {
  co_await engine::wait_seconds{0.5f};
  zidan_shuxing* z = self.get();
  if (!z) co_return;
  if (jingtougenzong* m = jingtougenzong::jing.get())
    m->dulong_shengyin_kongjian(z->object().position(), poison_clip, poison_volume);
}

engine::routine zidan_shuxing::beigongji_qingchu(engine::ref<zidan_shuxing> self, engine::ref<engine::collider> c,
                                                 float wait) {
  co_await engine::wait_seconds{wait};
  zidan_shuxing* z = self.get();
  if (!z || !c) co_return;
  auto& list = z->beigongji_mubiao;
  auto it = std::find(list.begin(), list.end(), c);
  if (it != list.end()) list.erase(it);
}

// ---------------------------------------------------------------- reflection ring

void zidan_shuxing::fantan_texiao() {
  jingtougenzong* m = jingtougenzong::jing.get();
  engine::game_object* tpl = m ? m->yiban(reflection_ring) : nullptr;
  if (!tpl) return;
  engine::game_object& ring = world().instantiate(*tpl, &object());
  float sx = object().local_scale().x;
  float ext = col ? col->bounds().extents.z : 0.0f;
  // The ring is a child, so the shot's scale multiplies it again; dividing by sx cancels that.
  // Extent 0.5 at scale 2 gives 0.25, and 0.25 * 2 is 0.5 again. A zero scale falls back to 1.
  float k = sx != 0.0f ? ext / sx : 1.0f;
  ring.set_local_scale(ring.local_scale() * k);
  engine::vec3 p = object().position();
  ring.set_position(engine::vec3(p.x, 0.1f, p.z));
}
