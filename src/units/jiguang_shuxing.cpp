/*
 * Runs a laser from setup to strike: start loads the record's values and collects the line and
 * particles, then update steers the beam, casts its ray and places the line's ends. What the ray
 * meets goes to hit_fuzhi, which turns the hit effect, sets the texture lengths and, when the
 * interval allows, deals damage and buffs. Both share the stamp zidan_jiange0, which a single beam
 * renews after the strike. Units still cooling down sit in guaishuxings, which the routine
 * shanchu_guais fills and empties. A strike can destroy the beam itself, so handles are checked
 * after each one.
 */
#include "units/jiguang_shuxing.hpp"

#include <algorithm>

#include "core/jingtougenzong.hpp"
#include "core/shuzhi.hpp"
#include "engine/collider.hpp"
#include "engine/world.hpp"
#include "units/damage_kind.hpp"
#include "units/guaishuxing.hpp"
#include "units/jineng_lie.hpp"

namespace {

// Gives zero when the hit lies on the beam's origin, where a division would yield NaN.
engine::vec3 unit_or_zero(engine::vec3 v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : engine::vec3(0.0f);
}

}  // namespace

void jiguang_shuxing::awake() { HitEffect = object().find_child("HitEffect"); }

// Relies on awake having found HitEffect. Effects covers the whole beam, so it also contains the
// particles listed in Hit when the effect is a child.
void jiguang_shuxing::start() {
  zidan_shuxing_fuzhi();
  Laser = object().get_component<engine::line_renderer>();
  Effects.clear();
  for (auto* p : object().get_components_in_children<engine::particle_system>(true)) Effects.emplace_back(p);
  Hit.clear();
  if (engine::game_object* h = HitEffect.get())
    for (auto* p : h->get_components_in_children<engine::particle_system>(true)) Hit.emplace_back(p);
}

void jiguang_shuxing::zidan_shuxing_fuzhi() {
  // a template without a record keeps its own values
  if (!zidan_leixing) return;
  tuili = zidan_leixing->lie(jineng_lie::knockback);
  zidan_jiange = zidan_leixing->lie(jineng_lie::rehit_interval);
  MaxLength = zidan_leixing->lie(jineng_lie::radius);
  // Halves go to the even number: 0.5 gives 0, a single beam, while 1.5 gives 2, a mode in which
  // update casts nothing.
  qunti_jiguang = round_half_even(zidan_leixing->lie(jineng_lie::laser_piercing));
}

// Sets both masks together, so switching between single and piercing needs no new call. Other
// numbers leave the masks unchanged.
void jiguang_shuxing::pengzhuang_gaibian(int num) {
  if (num == 1) {
    lay_qunti = jingtougenzong::lay_guai;
    lay = jingtougenzong::lay_guai_weiqiang_zhuangshi;
  } else if (num == 0) {
    lay = jingtougenzong::lay_play_weiqiang_zhuangshi;
    lay_qunti = jingtougenzong::lay_play;
  }
}

// Laser is empty until start has run, so before that the line is looked up directly.
void jiguang_shuxing::hide_line() {
  engine::line_renderer* l = Laser ? Laser.get() : object().get_component<engine::line_renderer>();
  if (l) l->set_enabled(false);
}

void jiguang_shuxing::on_enable() { hide_line(); }
void jiguang_shuxing::on_disable() { hide_line(); }

// The flag is needed besides hiding: update would otherwise show the line again at its end.
// Following and aiming go on.
void jiguang_shuxing::DisablePrepare() {
  hide_line();
  UpdateSaver = true;
}

// Used when nothing stops the beam. With MaxLength 20 and MainTextureLength 1 the texture repeats
// 20 times along it.
void jiguang_shuxing::full_length() {
  const engine::vec3 end = object().position() + object().forward() * MaxLength;
  if (engine::line_renderer* l = Laser.get()) l->set_position(1, end);
  if (engine::game_object* h = HitEffect.get()) h->set_position(end);
  const float d = glm::length(end - object().position());
  Length.x = MainTextureLength * d;
  Length.z = NoiseTextureLength * d;
}

// One frame of a laser, in the numbered steps below: 1-2 follow and aim,
// 3 texture lengths, 4-5 the start point, 6 cast through a group or to the
// first hit, hitting on its interval, 8 line and hit effect shown again.
void jiguang_shuxing::update() {
  engine::world& w = world();
  // 1, 2: follow and aim
  if (engine::game_object* g = gensui.get()) {
    const engine::collider* c = g->get_component<engine::collider>();
    object().set_position(c ? c->bounds().center : g->position());
  }
  if (engine::game_object* k = kong.get()) {
    const engine::vec3 to = k->position() - object().position();
    // Skipped when the aim child is within about 1e-5 units, where no direction can be formed.
    if (glm::dot(to, to) > 1e-10f) object().look_at(k->position());
  }
  engine::line_renderer* line = Laser.get();
  // 3
  if (line) {
    // Uses the lengths worked out in the previous frame, as this frame's ray has not been cast
    // yet.
    const engine::material_ptr& mat = line->material_instance();
    mat->set_texture_scale("_MainTex", engine::vec2(Length.x, Length.y));
    mat->set_texture_scale("_Noise", engine::vec2(Length.z, Length.w));
  }
  // 4, 5
  if (!line || UpdateSaver) return;
  const engine::vec3 from = object().position();
  // another mode casts nothing and leaves the line as it is
  if (qunti_jiguang == 0 || qunti_jiguang == 1) line->set_position(0, from);
  const float now = w.time();
  engine::physics& phys = engine::physics::of(w);
  engine::ref<jiguang_shuxing> self(this);
  // 6
  if (qunti_jiguang == 1) {
    const std::vector<engine::ray_hit> hits = phys.ray_cast_all(
        from, object().forward(), MaxLength, static_cast<std::uint32_t>(lay_qunti), engine::query_triggers::ignore);
    // a hit may destroy a later one's collider; its raw pointer is then checked by handle
    std::vector<engine::ref<engine::collider>> cols;
    for (const auto& h : hits) cols.emplace_back(h.col);
    // Stops as soon as a strike has destroyed the beam, since hit_fuzhi runs on this object.
    for (std::size_t i = 0; i < hits.size() && self; ++i) {
      engine::ray_hit h = hits[i];
      h.col = cols[i].get();
      hit_fuzhi(h);
    }
    if (!self) return;
    // A piercing beam is drawn at full length whatever it struck.
    full_length();
  } else if (qunti_jiguang == 0) {
    const auto hit = phys.ray_cast(from, object().forward(), MaxLength, static_cast<std::uint32_t>(lay),
                                   engine::query_triggers::ignore);
    if (hit) {
      // Moved off the surface along its normal by HitOffset, so a value of 0.1 on flat ground puts
      // the effect 0.1 above it.
      const engine::vec3 at = hit->point + hit->normal * HitOffset;
      if (engine::game_object* h = HitEffect.get()) h->set_position(at);
      // handled before the stamp: hit_fuzhi tests the same interval
      if (now - zidan_jiange0 > zidan_jiange) {
        hit_fuzhi(*hit);
        if (!self) return;
        zidan_jiange0 = now;
      }
      // Fetched again because the strike may have destroyed the effect; the line then ends at the
      // computed point.
      engine::game_object* h = HitEffect.get();
      line->set_position(1, h ? h->position() : at);
    } else {
      // The interval also runs while nothing is hit. With 0.3 s and a stamp renewed at 5.0,
      // something entering the beam at 5.1 is struck after 5.3.
      if (now - zidan_jiange0 > zidan_jiange) zidan_jiange0 = now;
      full_length();
    }
  }
  // 8
  engine::game_object* h = HitEffect.get();
  // Laser is read again in case a strike removed it. In modes 0 and 1 a hidden line reappears here
  // with both ends already placed.
  if ((line = Laser.get()) && (!line->enabled() || (h && !h->active_self()))) {
    line->set_enabled(true);
    if (h) h->set_active(true);
  }
}

void jiguang_shuxing::hit_fuzhi(const engine::ray_hit& hit) {
  engine::world& w = world();
  const engine::vec3 from = object().position();
  // 1, 2
  if (engine::game_object* h = HitEffect.get()) {
    if (useLaserRotation)
      h->set_rotation(object().rotation());
    else if (glm::dot(hit.normal, hit.normal) > 1e-10f)
      h->look_at(hit.point + hit.normal);
  }
  const float d = glm::length(hit.point - from);
  Length.x = MainTextureLength * d;
  Length.z = NoiseTextureLength * d;
  // 3, 4
  if (!(w.time() - zidan_jiange0 > zidan_jiange) || !hit.col) return;
  // From here on the interval has passed and the collider still exists; the effect and texture
  // lengths above were updated regardless.
  jingtougenzong* m = jingtougenzong::jing.get();
  auto sound = [&] {
    if (m && zidan_leixing)
      m->zidankaishihit_shengyin_kongjian(hit.point, cut_toward_zero(zidan_leixing->lie(jineng_lie::hit_sound)),
                                          zidan_leixing->lie(jineng_lie::hit_volume));
  };
  // a piercing beam passes this gate on every frame: it sounds only on a strike
  const bool piercing = qunti_jiguang == 1;
  // A single beam sounds on whatever it strikes, a unit or not.
  if (!piercing) sound();
  // 5, 6
  guaishuxing* unit = hit.col->object().get_component<guaishuxing>();
  engine::ref<guaishuxing> u(unit);
  // Ends for things that are not units and for units still cooling down, so neither takes damage.
  if (!unit || std::find(guaishuxings.begin(), guaishuxings.end(), u) != guaishuxings.end()) return;
  if (piercing) sound();
  engine::ref<jiguang_shuxing> self(this);
  // without an interval there is no cool-down to hold the unit off the next frame
  if (zidan_jiange > 0.0f) w.start_routine(this, shanchu_guais(self, u));
  // 7-9
  const engine::vec3 dir = unit_or_zero(hit.point - from);
  engine::ref<engine::game_object> shooter = gongji_danwei;
  // Damage comes before the buffs and may destroy the unit, the shooter or the beam, so each is
  // checked again through its handle below.
  unit->beida(zidan_shanghai, shooter.get(), dir, damage_kind::area, false);
  if (!self) return;
  const buff_shuju_list records = buffshuju;  // applying may change the list
  for (const auto& r : records)
    if (guaishuxing* g = u.get(); g && m && r) m->buff_shuxing_fuzhi(&g->object(), shooter.get(), r, dir, 0);
  engine::game_object* s = shooter.get();
  guaishuxing* su = s ? s->get_component<guaishuxing>() : nullptr;
  // Triggers the shooter's on-hit skills, provided that both shooter and victim still exist.
  if (su && u) su->jineng_chufa(u.get(), 0, dir);
}

// Takes its handles by value so that the suspended routine owns copies. The beam may be gone after
// the wait, so its pointer is fetched again before the list is touched.
engine::routine jiguang_shuxing::shanchu_guais(engine::ref<jiguang_shuxing> self, engine::ref<guaishuxing> guai) {
  jiguang_shuxing* j = self.get();
  if (!j) co_return;
  j->guaishuxings.push_back(guai);
  const float wait = j->zidan_jiange;
  co_await engine::wait_seconds{wait};
  j = self.get();
  if (!j) co_return;
  auto it = std::find(j->guaishuxings.begin(), j->guaishuxings.end(), guai);
  // The entry may already be missing, because another unit's routine clears dead handles in the
  // line below.
  if (it != j->guaishuxings.end()) j->guaishuxings.erase(it);
  std::erase_if(j->guaishuxings, [](const engine::ref<guaishuxing>& r) { return !r.alive(); });
}
