/*
 * Deals the damage of a particle attack along one of two paths, both of which end in strike.
 * pengzhuang_gaibian sets the target side and picks the path. In collision mode
 * on_particle_collision handles each contact, and games holds the colliders struck lately until
 * jianshao_danwei takes them out. In area mode update calls mianji_shanghai on a timer kept in
 * shijian0 and zidan_jiange0. A strike can remove the unit, the shooter or this component, so
 * handles are checked again after it.
 */
#include "units/lizi_shuxing.hpp"

#include <algorithm>

#include "core/cundang.hpp"
#include "core/jingtougenzong.hpp"
#include "core/shuzhi.hpp"
#include "engine/physics.hpp"
#include "engine/world.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "units/damage_kind.hpp"
#include "units/guaishuxing.hpp"
#include "units/jineng_lie.hpp"

namespace {

// A length of 1e-5 or less gives zero, so a unit standing on the source gets no direction instead
// of a division by almost nothing.
engine::vec3 unit_or_zero(engine::vec3 v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : engine::vec3(0.0f);
}

void set_collisions(engine::particle_system& p, std::uint32_t mask) {
  auto& c = p.collision;
  c.enabled = true;
  c.bounce = 0.0f;
  c.lifetime_loss = 1.0f;
  c.send_collision_messages = true;
  c.collides_with = mask;
}

// One hit on a unit: sound, damage, the carried records and the shooter's
// on-hit triggers. Every step may kill the unit, so it is held by handle.
void strike(guaishuxing& unit, float damage, engine::game_object* shooter, engine::vec3 dir,
            const std::shared_ptr<buff_shuju>& record, const buff_shuju_list& carried) {
  jingtougenzong* m = jingtougenzong::jing.get();
  engine::ref<guaishuxing> u(&unit);
  engine::ref<engine::game_object> s(shooter);
  // Only the sound needs the attack record; without one the damage and the carried records still
  // go through.
  if (m && record)
    m->zidankaishihit_shengyin_kongjian(unit.object().position(), cut_toward_zero(record->lie(jineng_lie::hit_sound)),
                                        record->lie(jineng_lie::hit_volume));
  unit.beida(damage, shooter, dir, damage_kind::area, false);
  const buff_shuju_list records = carried;  // applying may change the list
  for (const auto& r : records)
    if (guaishuxing* g = u.get(); g && m && r) m->buff_shuxing_fuzhi(&g->object(), r, dir);
  // The shooter is looked up again here because the damage or a record may have removed it;
  // without a living shooter and unit no on-hit trigger runs.
  engine::game_object* from = s.get();
  guaishuxing* su = from ? from->get_component<guaishuxing>() : nullptr;
  if (su && u) su->jineng_chufa(u.get(), 0, dir);
}

}  // namespace

void lizi_shuxing::awake() {
  ps.clear();
  for (engine::game_object* c : object().children())
    for (engine::particle_system* p : c->get_components_in_children<engine::particle_system>(true))
      if (p->object().get_component_in_parent<lizi_shuxing>() == this) ps.emplace_back(p);
}

void lizi_shuxing::on_enable() { games.clear(); }

void lizi_shuxing::start() {
  if (!pss) pss = object().get_component<engine::particle_system>();
  const float now = world().time();
  shijian0 = now;
  // Back-dating by one interval makes the first pulse wait for the start delay alone: started at
  // 10 with interval 0.5 and delay 0.2, it comes just after 10.2.
  zidan_jiange0 = now - zidan_jiange;
}

void lizi_shuxing::pengzhuang_gaibian(int num) {
  lay_leixing = num;
  pss = object().get_component<engine::particle_system>();
  // Only the x scale is read, so the pulse size assumes an evenly scaled object.
  fangda = object().lossy_scale().x;
  main = pss;
  shape = pss;
  if (num == 0 || num == 1) {
    const auto mask = static_cast<std::uint32_t>(num == 1 ? jingtougenzong::lay_guai_weiqiang_zhuangshi
                                                          : jingtougenzong::lay_play_weiqiang_zhuangshi);
    if (engine::particle_system* p = pss.get()) set_collisions(*p, mask);
    for (const auto& r : ps)
      if (engine::particle_system* p = r.get()) set_collisions(*p, mask);
  }
  engine::particle_system* p = pss.get();
  // Must come after the masks are set, since set_collisions switches on the collision that area
  // mode switches off again. A motionless system with interval 0 stays in collision mode.
  if (p && p->start_speed == 0.0f && zidan_jiange > 0.0f) {
    kaiqifanwei = true;
    p->collision.enabled = false;
  }
}

engine::vec3 lizi_shuxing::fangxiang(const engine::game_object& unit) const {
  // Measures from the shooter while it exists, otherwise from this object.
  const engine::game_object* s = gongjidanwei.get();
  const engine::vec3 source = s ? s->position() : object().position();
  return unit_or_zero(unit.position() - source);
}

void lizi_shuxing::hit_xiaoguo(engine::vec3 at) const {
  engine::game_object* t = hit_game.get();
  if (!t) return;
  engine::game_object& e = world().instantiate(*t, at, engine::identity_rotation());
  world().destroy(&e, 4.0f);
}

void lizi_shuxing::update() {
  if (!kaiqifanwei) return;
  const engine::particle_system* p = main.get() ? main.get() : pss.get();
  if (!p) return;
  const float now = world().time();
  // Pulses end with the last particles plus 0.9 of an interval. With duration 1, lifetime 0.5,
  // interval 0.5 and no delay the window is 1.95 s: pulses fall near 0, 0.5, 1 and 1.5, and the
  // one due at 2 is dropped.
  if (!(now - shijian0 < p->duration + p->start_lifetime + p->start_delay + 0.9f * zidan_jiange)) return;
  if (!(now - zidan_jiange0 > zidan_jiange + p->start_delay)) return;
  zidan_jiange0 = now + p->start_delay;
  mianji_shanghai();
}

void lizi_shuxing::mianji_shanghai() {
  const engine::particle_system* p = shape.get() ? shape.get() : pss.get();
  if (!p) return;
  const engine::vec3 base = object().position();
  // Half the particle size is added because a particle reaches past its centre: shape radius 1,
  // size 0.5 and scale 2 give (1 + 0.25) * 2 = 2.5.
  const float radius = (p->shape.radius + 0.5f * p->start_size_multiplier) * fangda;
  const auto mask = static_cast<std::uint32_t>(lay_leixing != 0 ? jingtougenzong::lay_guai : jingtougenzong::lay_play);
  std::vector<engine::ref<guaishuxing>> units;
  // A unit with several colliders in the capsule is listed once, so one pulse hurts it once. The
  // list is complete before the first strike, which may destroy units.
  for (engine::collider* c : engine::physics::of(world()).overlap_capsule(base, base + engine::vec3(0.0f, 5.0f * fangda, 0.0f), radius, mask))
    if (guaishuxing* u = c->object().get_component<guaishuxing>())
      if (std::find(units.begin(), units.end(), engine::ref<guaishuxing>(u)) == units.end()) units.emplace_back(u);
  engine::ref<lizi_shuxing> self(this);
  for (const auto& r : units) {
    guaishuxing* u = r.get();
    // An earlier strike in this pulse may have removed this unit or the component itself, whose
    // fields are read below.
    if (!u || !self) continue;
    engine::collider* c = u->col.get();
    hit_xiaoguo(c ? c->bounds().center : u->object().position());
    strike(*u, zidan_shanghai, gongjidanwei.get(), fangxiang(u->object()), zidan_leixing, zidanshuxing);
  }
}

// A particle strikes: area mode ignores it; 2 an interval-free spray marks every
// point, 3 units struck this interval are skipped, 4-5 effect and damage,
// 6 the unit is remembered for the interval (the roll trail counts it).
void lizi_shuxing::on_particle_collision(engine::game_object& other) {
  if (kaiqifanwei) return;
  guaishuxing* unit = other.get_component<guaishuxing>();
  // Handles are taken first because the area damage in the loop below may remove the unit or the
  // struck object.
  engine::ref<guaishuxing> unit_ref(unit);
  engine::ref<engine::game_object> other_ref(&other);
  // 2: a spray without an interval marks every point it strikes
  if (zidan_jiange == 0.0f && pss) {
    pss->get_collision_events(other, collisionEvents);
    // The loop runs over a copy, so a refill of the member buffer during the damage calls cannot
    // disturb it.
    const std::vector<engine::particle_collision_event> events = collisionEvents;
    jingtougenzong* m = jingtougenzong::jing.get();
    for (const auto& e : events) {
      hit_xiaoguo(e.intersection);
      // Area damage is for points on things that are not units; a struck unit takes the direct
      // strike further down.
      if (!unit_ref && other_ref && m && zidan_leixing)
        m->fanwei_shanghai(zidan_leixing->lie(jineng_lie::radius), zidan_leixing->lie(jineng_lie::damage),
                           e.intersection, lay_leixing, 20);
    }
  }
  // 3
  unit = unit_ref.get();
  // The unit's own collider is the key in games, so a unit without one is not struck at all.
  engine::ref<engine::collider> c(unit ? unit->col.get() : nullptr);
  if (!c || std::find(games.begin(), games.end(), c) != games.end()) return;
  // 4, 5
  hit_xiaoguo(c->object().position());
  engine::ref<lizi_shuxing> self(this);
  strike(*unit, zidan_shanghai, gongjidanwei.get(), fangxiang(unit->object()), zidan_leixing, zidanshuxing);
  // With interval 0 nothing is remembered, so every further contact strikes again.
  if (!self || !(zidan_jiange > 0.0f)) return;
  // 6
  games.push_back(c);
  if (fenshen_yicixing == 4)
    if (jingtougenzong* m = jingtougenzong::jing.get())
      if (cundang* run = m->dangqian_cundang()) {
        ++run->ziyou_shu;
        if (jiemian_kongzhi* ui = jiemian_kongzhi::jing.get()) ui->chongfeng_wenben(72, run->ziyou_shu);
      }
  world().start_routine(this, jianshao_danwei(self, c));
}

engine::routine lizi_shuxing::jianshao_danwei(engine::ref<lizi_shuxing> self, engine::ref<engine::collider> obj) {
  lizi_shuxing* l = self.get();
  if (!l) co_return;
  // Read before the wait, so a later change of the interval does not move this release. With 0.5,
  // a unit struck at 2.0 is skipped until about 2.5.
  const float wait = l->zidan_jiange;
  co_await engine::wait_seconds{wait};
  // The component may be gone after the wait, so the old pointer must not be used.
  l = self.get();
  if (!l) co_return;
  // the entry names the collider, so it goes whether or not its unit still stands
  auto it = std::find(l->games.begin(), l->games.end(), obj);
  if (it != l->games.end()) l->games.erase(it);
  // Also drops entries whose colliders no longer exist.
  std::erase_if(l->games, [](const engine::ref<engine::collider>& r) { return !r.alive(); });
}

void lizi_shuxing::InitializeIfNeeded() {
  if (!m_System) m_System = object().get_component<engine::particle_system>();
  engine::particle_system* p = m_System.get();
  if (!p) return;
  // A negative maximum counts as 0. The buffer only grows, so it may hold more slots than
  // max_particles.
  const auto want = static_cast<std::size_t>(std::max(p->max_particles, 0));
  if (m_Particles.size() < want) m_Particles.resize(want);
}
