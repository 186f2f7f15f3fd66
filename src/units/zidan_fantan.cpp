// Roll hitbox: start and end of the roll effects, contacts, the shield orbs,
// the damaging trail, the time-stop field with its slowing, and the clones.
#include "units/zidan_fantan.hpp"

#include <algorithm>
#include <cmath>

#include "core/jingtougenzong.hpp"
#include "engine/particles.hpp"
#include "engine/rigid_body.hpp"
#include "engine/trails.hpp"
#include "engine/tween.hpp"
#include "engine/world.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "units/daoju_shuxing.hpp"
#include "units/guaishuxing.hpp"
#include "units/lingyu_shuxing.hpp"
#include "units/lizi_shuxing.hpp"
#include "units/zidan_shuxing.hpp"

namespace {

using J = jingtougenzong;

// These numbers index different tables: 43 to 45 go to gongji_moban, 57 to yibanyuzhiti_at, and
// the rows 15 and 118 to buff_fuzhi_num. They cannot be swapped between those calls.
constexpr int trail_template = 43;
constexpr int heal_pickup_template = 44;
constexpr int time_stop_template = 45;
constexpr int area_effect = 56;
constexpr int orb_template = 57;
constexpr int trail_row = 15;
constexpr int orb_row = 118;
// Must equal the value lizi_shuxing::on_particle_collision tests fenshen_yicixing against, or the
// trail's hits are no longer counted.
constexpr int trail_marker = 4;

// Tweens how long the trail lingers, keyed by the trail so a new tween replaces it.
engine::tween_handle trail_time_tween(engine::tween_system& tw, engine::game_object& owner,
                                      engine::trail_renderer& trail, float to, float seconds) {
  // Without this, a roll restarted during the fade of the last one would have two tweens writing
  // the same time.
  tw.kill_key(&trail);
  // The tween may outlast the trail, so its callbacks hold a handle: with the trail gone they read
  // 0 and write nothing.
  engine::ref<engine::trail_renderer> tr(&trail);
  engine::tween_handle h = tw.to(
      &owner, [tr] { return tr ? tr->time : 0.0f; },
      [tr](float v) {
        if (tr) tr->time = v;
      },
      to, seconds);
  h.set_key(&trail);
  return h;
}

bool holds(const std::vector<engine::ref<engine::collider>>& list, const engine::ref<engine::collider>& c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

// Drops the height before measuring, so the result is level: (3, 7, 4) becomes (3, 0, 4), length
// 5, and gives (0.6, 0, 0.8). A purely vertical input gives zero.
engine::vec3 flat_unit_or_zero(engine::vec3 v) {
  v.y = 0.0f;
  float len = glm::length(v);
  return len >= 1e-5f ? v / len : engine::vec3(0.0f);
}

// Clones and orbs stand alone, so they need a body of their own for contacts with static colliders.
void give_kinematic_body(engine::game_object& o) {
  // A body that is already there is kept with its own settings. The new one is kinematic because
  // tweens move these objects, not forces.
  if (o.get_component<engine::rigid_body>()) return;
  auto& rb = o.add_component<engine::rigid_body>();
  rb.use_gravity = false;
  rb.is_kinematic = true;
  rb.freeze_rotation = true;
}

}  // namespace

// The roll's push: the knock-back of a common forceful edge per point of the
// push modifier, away from the roller.
constexpr float roll_push_force = 600.0f;

// Raises one counter of the current run and shows the new value. The member pointer lets one
// function serve all the roll effects: a fantan_shu of 4 becomes 5, and 5 is both displayed and
// returned. With no run nothing is counted and the result is 0.
int fangun_jishu(int cundang::*counter, int attribute) {
  J* m = J::jing.get();
  cundang* run = m ? m->dangqian_cundang() : nullptr;
  if (!run) return 0;
  int count = ++(run->*counter);
  if (jiemian_kongzhi* ui = jiemian_kongzhi::jing.get()) ui->chongfeng_wenben(attribute, count);
  return count;
}

// The move doubles as a lifetime: on arrival the hitbox is switched off and the object destroyed
// 0.1 s later, which leaves time for the 0.05 s trail fade that jieshu starts. The handle covers
// an object destroyed on the way.
void fangun_yidong(engine::game_object& obj, engine::vec3 to, float seconds) {
  engine::ref<engine::game_object> target(&obj);
  engine::tween_system::of(obj.world()).move(obj, to, seconds).on_complete([target] {
    engine::game_object* o = target.get();
    if (!o) return;
    if (zidan_fantan* f = o->get_component<zidan_fantan>()) f->fangun_chongfeng(1, 0.0f);
    o->world().destroy(o, 0.1f);
  });
}

// ---------------------------------------------------------------- engine events

void zidan_fantan::awake() {
  // A hitbox must not share these with the one it was copied from: holding the same ziyou_ins, its
  // update would drag the other's trail along and its on_destroy would remove it.
  col.reset();
  ziyou_ins.reset();
  ziyou_lizi.reset();
  colliders.clear();
  colliders_lingyu.clear();
}

void zidan_fantan::start() { object().layer = J::lay_int_fantan; }

void zidan_fantan::update() {
  // The damaging trail is an object apart, so it is moved along here and removed in on_destroy.
  if (engine::game_object* t = ziyou_ins.get()) t->set_position(object().position());
}

void zidan_fantan::on_destroy() {
  if (engine::game_object* t = ziyou_ins.get()) world().destroy(t);
}

// ---------------------------------------------------------------- roll start and end

void zidan_fantan::fangun_chongfeng(int chongfeng_bool, float time) {
  // 0 starts the hitbox and any other value ends it; time matters only for the start, where it
  // spreads out the shield orbs.
  if (chongfeng_bool == 0)
    kaishi(time);
  else
    jieshu();
}

void zidan_fantan::owner_layer(int layer) {
  // clones and orbs outlive the roll; letting them switch the owner would leave
  // it passing through shots and pickups long after it stopped rolling
  if (fenshen_yicixing != kind_own) return;
  if (guaishuxing* g = gshuxing.get()) g->object().layer = layer;
}

// Switches the hitbox on, in the numbered steps below: 1 trigger on, 2 trail,
// 3 particles loop, 4-5 fresh contact lists and the owner passes through shots,
// 6 shield orbs, 7 the damaging trail.
void zidan_fantan::kaishi(float time) {
  engine::world& w = world();
  auto& tw = engine::tween_system::of(w);
  // 1
  if (!col) col = object().get_component<engine::capsule_collider>();
  // jiechu turns contacts away while this collider is off. The lookup above is needed because
  // awake empties col.
  if (engine::capsule_collider* c = col.get()) c->set_enabled(true);
  // 2
  if (auto* trail = object().get_component_in_children<engine::trail_renderer>(true)) {
    // An earlier jieshu may have left the trail fully transparent, so the colour is restored
    // before it lengthens.
    trail->start_color = trail->end_color = engine::vec4(1.0f);
    trail_time_tween(tw, object(), *trail, 0.35f, 0.15f);
  }
  // 3
  for (auto* p : object().get_components_in_children<engine::particle_system>(true)) {
    // Undoes what jieshu set, since the same systems are used again on the next roll.
    p->looping = true;
    p->simulation_speed = 1.0f;
  }
  if (auto* p = object().get_component<engine::particle_system>()) p->play();
  // 4, 5
  chushihua();
  owner_layer(J::lay_int_chuanyue);
  guaishuxing* g = gshuxing.get();
  // Kinds above kind_decoy stop here and start neither orbs nor a trail, which keeps orbs from
  // producing more orbs.
  if (!g || fenshen_yicixing > kind_decoy) return;
  // 6
  if (float v = g->huzhao_chushihua(); v > 0.0f) huzhao_chushihua(v, time);
  // 7
  if (gshuxing && gshuxing->ziyou_chushihua() > 0.0f) ziyou_guiji();
}

// Switches the hitbox off, in the numbered steps below: 1 time-stop field,
// 2-3 afterimage and decoy clones, 4 trail fades, 5 particles stop looping,
// 6-7 the owner's layer back and trigger off.
void zidan_fantan::jieshu() {
  engine::world& w = world();
  auto& tw = engine::tween_system::of(w);
  guaishuxing* g = gshuxing.get();
  // Afterimages and decoys may lay a field too when they end, but the clones below come from the
  // owner's own hitbox alone, so a clone cannot spawn another.
  if (g && fenshen_yicixing <= kind_decoy) {
    // 1
    if (g->shiting_chushihua() > 0.0f) shiting_lingyu();
    // 2, 3
    if (fenshen_yicixing == kind_own) {
      const engine::vec3 here = object().position();
      if (float v = g->xinzhao_chushihua(); v > 0.0f) {
        // The afterimage carries on at the owner's present velocity for v seconds: 6 units per
        // second and v 0.5 put its target 3 units ahead. Without a rig it stays in place.
        engine::vec3 vel = g->rig ? g->rig->velocity : engine::vec3(0.0f);
        fenshen(kind_afterimage, v, here + vel * v, v);
      }
      // The decoy's target is where it already stands, so its move serves only as a timer of v
      // seconds.
      if (gshuxing)
        if (float v = gshuxing->tuoqiao_chushihua(); v > 0.0f)
          fenshen(kind_decoy, gshuxing->xinzhao_chushihua(), here, v);
    }
  }
  // 4
  if (auto* trail = object().get_component_in_children<engine::trail_renderer>(true)) {
    engine::ref<engine::trail_renderer> tr(trail);
    // The colour goes transparent only once the trail has shortened to nothing, so it does not
    // vanish at full length.
    trail_time_tween(tw, object(), *trail, 0.0f, 0.05f)
        .on_complete([tr] {
          if (engine::trail_renderer* t = tr.get())
            t->start_color = t->end_color = engine::vec4(1.0f, 1.0f, 1.0f, 0.0f);
        });
  }
  // 5
  for (auto* p : object().get_components_in_children<engine::particle_system>(true)) {
    // Living particles run out at double speed and no new cycle begins.
    p->looping = false;
    p->simulation_speed = 2.0f;
  }
  // 6, 7
  owner_layer(J::lay_int_play);
  if (!col) col = object().get_component<engine::capsule_collider>();
  // From here on jiechu refuses contacts, which is how a popped orb is kept from touching a second
  // target.
  if (engine::capsule_collider* c = col.get()) c->set_enabled(false);
}

// ---------------------------------------------------------------- clones

void zidan_fantan::fenshen(int kind, float start_time, engine::vec3 to, float seconds) {
  engine::world& w = world();
  engine::game_object& copy = w.instantiate(object(), object().position(), object().rotation());
  give_kinematic_body(copy);
  zidan_fantan* f = copy.get_component<zidan_fantan>();
  if (!f) return;
  // Owner and kind must be set before fangun_chongfeng, because kaishi reads both to decide whose
  // layer to switch and which effects to start.
  f->gshuxing = gshuxing;
  f->fenshen_yicixing = kind;
  // Clears tweens already aimed at the copy. It has to come before fangun_yidong, whose move would
  // otherwise be removed with them.
  engine::tween_system::of(w).kill_target(copy);
  f->fangun_chongfeng(0, start_time);
  fangun_yidong(copy, to, seconds);
}

// ---------------------------------------------------------------- shield orbs

void zidan_fantan::huzhao_chushihua(float cishu, float time) {
  world().start_routine(this, huzhao_xunhuan(this, cishu, time));
}

engine::routine zidan_fantan::huzhao_xunhuan(engine::ref<zidan_fantan> self, float cishu, float time) {
  // Spreads the orbs over the roll: 3 orbs in 0.6 s leave a gap of 0.2 s, so they appear at about
  // 0, 0.2 and 0.4 s. A fractional count rounds up, as 2.5 still passes the test for i = 2.
  const float gap = cishu > 0.0f ? time / cishu : 0.0f;
  for (int i = 0; static_cast<float>(i) < cishu; ++i) {
    // The hitbox may be destroyed between two orbs, so it is looked up afresh before each.
    zidan_fantan* f = self.get();
    if (!f) co_return;
    f->huzhao_qiu();
    co_await engine::wait_seconds{gap};
  }
}

// One shield orb: 1 its record and template, 2a the orb as a kind-orb clone
// switched on, 2b sent a few units off in a random flat direction.
void zidan_fantan::huzhao_qiu() {
  J* m = J::jing.get();
  if (!m) return;
  // 1
  std::shared_ptr<buff_shuju> row = m->buff_fuzhi_num(orb_row, engine::vec3(0.0f));
  // One number from the record sets both the start time handed to the orb and the length of its
  // flight; without a record it is 0.
  const float flight = row ? row->lie(3) : 0.0f;
  engine::game_object* tpl = m->yibanyuzhiti_at(orb_template);
  if (!tpl) return;
  engine::world& w = world();
  // 2a
  const engine::vec3 here = object().position();
  engine::game_object& orb = w.instantiate(*tpl, here, object().rotation());
  give_kinematic_body(orb);
  // The hitbox may sit on a child of the template, so the children are searched as well.
  zidan_fantan* f = orb.get_component_in_children<zidan_fantan>(true);
  if (!f) return;
  f->gshuxing = gshuxing;
  f->fenshen_yicixing = kind_orb;
  engine::tween_system::of(w).kill_target(orb);
  f->fangun_chongfeng(0, flight);
  // 2b
  engine::rng& g = engine::global_random();
  const float x = g.range(-1.0f, 1.01f);
  const float z = g.range(-1.0f, 1.01f);
  // x 0.3 and z 0.4 give the direction (0.6, 0, 0.8); with distance 5 the orb flies to 3 units
  // along x and 4 along z. If both are almost 0 the direction is zero, the orb is not turned and
  // its target is its starting point.
  const engine::vec3 dir = flat_unit_or_zero(engine::vec3(x, 0.0f, z));
  const int distance = g.range(3, 6);
  const engine::vec3 target = here + dir * static_cast<float>(distance);
  if (glm::dot(dir, dir) > 0.0f) orb.look_at(target);
  fangun_yidong(orb, target, flight);
}

// ---------------------------------------------------------------- contacts

void zidan_fantan::jiechu(engine::collider& other) {
  guaishuxing* g = gshuxing.get();
  // only a live trigger touches: an orb that popped this step is done
  if (!g || !col || !col->enabled()) return;
  engine::ref<engine::collider> other_ref(&other);
  if (holds(colliders, other_ref)) return;
  zidan_shuxing* shot = other.object().get_component<zidan_shuxing>();
  if (g->guai_npc_shuxing == 0 || g->guai_npc_shuxing == 2) {
    // a monster's or pet's hitbox only ends shots
    if (shot) shot->siwang(other.object().position());
    colliders.push_back(other_ref);
    return;
  }
  if (g->guai_npc_shuxing != 1) return;
  if (!g->fangun_bool && fenshen_yicixing == kind_own) return;
  engine::ref<guaishuxing> owner(g);
  // a
  if (fenshen_yicixing == kind_afterimage) fangun_jishu(&cundang::xinzhao_shu, 71);
  if (fenshen_yicixing == kind_decoy) fangun_jishu(&cundang::tuoqiao_shu, 80);
  // b, c
  J* m = J::jing.get();
  const float fantan = g->fantan_chushihua();
  if (shot && fantan > 0.0f) {
    fangun_jishu(&cundang::fantan_shu, 73);
    shot->fantan(fantan);
  } else if (guaishuxing* u = other.object().get_component<guaishuxing>()) {
    engine::ref<guaishuxing> unit(u);
    if (float v = g->xuanyun_chushihua(); v > 0.0f) {
      fangun_jishu(&cundang::xuanyun_shu, 74);
      u->xuanyun(v);
    }
    if (owner && unit && m && unit->rig)
      if (float v = owner->jitui_chushihua(); v > 0.0f) {
        fangun_jishu(&cundang::jitui_shu, 76);
        m->tuitui_ta(unit->rig.get(), roll_push_force * v, unit->object().position() - owner->object().position());
      }
    if (owner && unit && m)
      if (float v = owner->fanwei_chushihua(); v > 0.0f) {
        fangun_jishu(&cundang::fanwei_shu, 75);
        // centred on the struck unit, so it is always inside its own area hit
        engine::vec3 centre = unit->shenti_zhongxin();
        m->fanwei_shanghai(v, 0.25f * owner->dangqian_shanghai, centre, owner->guai_npc_shuxing, area_effect);
      }
    if (owner && unit && m)
      if (float v = owner->zhiliao_chushihua(); v > 0.0f)
        if (engine::game_object* tpl = m->gongji_moban(heal_pickup_template)) {
          engine::game_object& pickup = world().instantiate(*tpl, unit->shenti_zhongxin(), engine::identity_rotation());
          fangun_jishu(&cundang::zhiliao_shu, 77);
          if (auto* d = pickup.get_component<daoju_shuxing>()) d->daoju_time = 2.0f * v;
        }
  }
  // d
  if (fenshen_yicixing == kind_orb) {
    jieshu();
    fangun_jishu(&cundang::huzhao_shu, 79);
    engine::tween_system::of(world()).kill_target(object());
    world().destroy(&object(), J::lizi_xunhuan_zhenquxiao(&object(), false));
  }
  // e
  colliders.push_back(other_ref);
}

// ---------------------------------------------------------------- damaging trail

void zidan_fantan::ziyou_guiji() {
  J* m = J::jing.get();
  guaishuxing* g = gshuxing.get();
  if (!m || !g) return;
  // One value serves twice, as damage factor and as duration: damage 40 and v 0.5 give a trail
  // that deals 20 and is set to last 0.5 s.
  const float v = g->ziyou_chushihua();
  const float damage = g->dangqian_shanghai * v;
  // a
  if (!ziyou_ins) {
    // The old component belonged to a trail that is gone, so it is dropped before a new one is
    // made. While ziyou_ins lives, later rolls reuse it.
    ziyou_lizi.reset();
    engine::game_object* tpl = m->gongji_moban(trail_template);
    if (!tpl) return;
    const engine::vec3 here = object().position();
    J::object_list made = m->lizi_jiguang_zidan_shanghai(
        tpl, here, damage, g->wuqi_lay, &g->object(), xin_mubiao_qun(), nullptr, here, {}, &object(),
        m->buff_fuzhi_num(trail_row, engine::vec3(0.0f)), engine::vec3(0.0f));
    // A failed creation leaves ziyou_ins empty, so the next roll tries again.
    if (made.empty() || !made.front()) return;
    ziyou_ins = made.front();
    ziyou_lizi = ziyou_ins->get_component_in_children<lizi_shuxing>(true);
    if (lizi_shuxing* l = ziyou_lizi.get()) l->fenshen_yicixing = trail_marker;
  }
  // b
  if (lizi_shuxing* l = ziyou_lizi.get()) l->zidan_shanghai = damage;
  // c
  engine::particle_system* p = nullptr;
  if (lizi_shuxing* l = ziyou_lizi.get()) p = l->object().get_component<engine::particle_system>();
  if (!p && ziyou_ins) p = ziyou_ins->get_component_in_children<engine::particle_system>(true);
  // A trail still playing from the last roll is neither restarted nor given a new duration.
  if (p && !p->is_playing()) {
    p->duration = v;
    p->play();
  }
}

// ---------------------------------------------------------------- time-stop field and its slowing

void zidan_fantan::shiting_lingyu() {
  J* m = J::jing.get();
  engine::game_object* tpl = m ? m->gongji_moban(time_stop_template) : nullptr;
  if (!tpl) return;
  const engine::vec3 here = object().position();
  engine::game_object& field =
      world().instantiate(*tpl, engine::vec3(here.x, 0.15f, here.z), engine::identity_rotation());
  // Without an owner the field's on_trigger_stay does nothing. It reports to the owner's
  // zidanfantan, so the slowing runs there even when a clone laid the field.
  if (auto* aura = field.get_component_in_children<lingyu_shuxing>(true)) aura->gshuxing = gshuxing;
  world().destroy(&field, J::lizi_xunhuan_zhenquxiao(&field, false));
}

void zidan_fantan::beigongji_qingchu_(engine::collider& c) {
  engine::ref<engine::collider> ref(&c);
  // Stay events repeat for as long as a collider is inside. The list, filled in jiansu, holds it
  // for 0.2 s, so it is counted and slowed once per such spell.
  if (holds(colliders_lingyu, ref)) return;
  fangun_jishu(&cundang::shiting_shu, 78);
  beigongji_qingchu(c);
}

void zidan_fantan::beigongji_qingchu(engine::collider& c) { world().start_routine(this, jiansu(this, &c)); }

engine::routine zidan_fantan::jiansu(engine::ref<zidan_fantan> self, engine::ref<engine::collider> c) {
  zidan_fantan* f = self.get();
  engine::collider* target = c.get();
  if (!f || !target) co_return;
  guaishuxing* g = f->gshuxing.get();
  const float v = g ? g->shiting_chushihua() : 0.0f;
  // each point of the modifier slows further without ever stopping or turning
  // round what it slows: a half at 1, two thirds at 2, three quarters at 3
  const float share = v > 0.0f ? v / (1.0f + v) : 0.0f;
  // what is taken now is given back exactly, whatever the value has grown to meanwhile
  float speed_taken = 0.0f;
  float move_taken = 0.0f;
  engine::ref<zidan_shuxing> shot;
  engine::ref<guaishuxing> unit;
  if (target->object().layer == J::lay_int_guai_wuqi)
    if (zidan_shuxing* z = target->object().get_component<zidan_shuxing>()) {
      shot = z;
      speed_taken = std::max(0.0f, z->speed) * share;
      z->speed -= speed_taken;
    }
  if (target->object().layer == J::lay_int_guai)
    if (guaishuxing* u = target->object().get_component<guaishuxing>()) {
      unit = u;
      move_taken = std::max(0.0f, u->yidong_sudu_baifenbi) * share;
      u->yidong_sudu_baifenbi -= move_taken;
    }
  f->colliders_lingyu.push_back(c);
  co_await engine::wait_seconds{0.2f};
  if (zidan_shuxing* z = shot.get()) z->speed += speed_taken;
  if (guaishuxing* u = unit.get()) u->yidong_sudu_baifenbi += move_taken;
  if (zidan_fantan* ff = self.get()) std::erase(ff->colliders_lingyu, c);
}
