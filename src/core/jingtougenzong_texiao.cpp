// Combat feedback: floating numbers, camera shakes, one-shot effects and the
// death effect. None of it changes the game state.
#include <cmath>
#include <string>

#include "core/jingtougenzong.hpp"
#include "engine/log.hpp"
#include "engine/particles.hpp"
#include "engine/world.hpp"
#include "units/guaishuxing.hpp"

namespace {

// A flat or full direction normalised; zero when it is too short to point anywhere.
glm::vec3 direction_or_zero(glm::vec3 v) {
  const float len = glm::length(v);
  // A NaN length fails the first comparison and an infinite one fails isfinite, so neither reaches
  // the division.
  return len > 1e-5f && std::isfinite(len) ? v / len : glm::vec3(0.0f);
}

// Only the first particle system found counts. Without one the result is 0, and callers that add
// 0.5 keep the effect for half a second.
float first_duration(const engine::game_object& o) {
  const auto* p = o.get_component_in_children<engine::particle_system>(true);
  return p ? p->duration : 0.0f;
}

}  // namespace

// An index out of range and an empty entry are treated alike: null is returned, and callers skip
// their effect.
engine::game_object* jingtougenzong::yibanyuzhiti_at(int index) {
  if (index >= 0 && static_cast<std::size_t>(index) < yibanyuzhiti.size())
    if (engine::game_object* t = yibanyuzhiti[static_cast<std::size_t>(index)].get()) return t;
  // The insert succeeds only the first time an index is seen, so an effect that is asked for often
  // logs its missing template once.
  if (effect_templates_warned_.insert(index).second)
    engine::log_warn("general template " + std::to_string(index) + " is missing; its effect is skipped");
  return nullptr;
}

// Shows the size of shanghai without its sign. A style passed in xuetiao takes precedence; only
// without one is the template at leixing searched for a style.
void jingtougenzong::piaoxue(engine::game_object* tran, glm::vec3 v3, float shanghai, engine::damage_number* xuetiao,
                             const std::string& weiyima, int leixing, glm::vec3 fangxiang) {
  const float value = std::fabs(shanghai);
  // Written as a negated test so that NaN returns too, along with sizes below 1.
  if (!(value >= 1.0f)) return;
  engine::damage_number* style = xuetiao;
  if (!style)
    if (engine::game_object* t = yibanyuzhiti_at(leixing))
      style = t->get_component_in_children<engine::damage_number>(true);
  if (!style) return;
  // Height is dropped before normalising, so only the ground direction sets the drift. For (3, 7,
  // 4) the result is (0.6, 0, 0.8), which gives a sideways drift of 1.2 to 1.8 and an upward drift
  // of 1.6 to 2.4.
  const glm::vec3 d = direction_or_zero(glm::vec3(fangxiang.x, 0.0f, fangxiang.z));
  engine::floating_number n;
  n.value = value;
  n.position = v3;
  n.follow = tran;
  if (engine::camera* c = zhucam.get()) n.face_camera = &c->object();
  // The type is part of the group key, so numbers of different types with the same weiyima fall
  // into separate groups.
  n.group = weiyima + std::to_string(leixing);
  n.drift_sideways = {2.0f * d.x, 3.0f * d.x};
  n.drift_upwards = {2.0f * d.z, 3.0f * d.z};
  engine::floating_numbers::of(world()).spawn(*style, std::move(n));
}

// The argument is used as a direction, not a place: its x and y become the impulse's x and z. With
// (3, 4, 0) and bili 0.5 the velocity is (0.3, -0.2, 0.4). A zero direction still gives the
// downward 0.2, which bili does not scale.
void jingtougenzong::jingtou_zhendong(glm::vec3 weizhi, float bili) {
  engine::impulse_source* src = zhendong_source.get();
  if (!src) return;
  const glm::vec3 n = direction_or_zero(weizhi);
  src->default_velocity = {n.x * bili, -0.2f, n.y * bili};
  src->generate_impulse();
}

void jingtougenzong::daoju_texiao(glm::vec3 weizhi, int num, engine::game_object* tran) {
  engine::game_object* t = yibanyuzhiti_at(num);
  if (!t) return;
  engine::game_object& e = world().instantiate(*t, weizhi, engine::identity_rotation());
  if (tran) e.set_parent(tran);
  // The lifetime comes from the new copy's particle system plus a margin, so a duration of 1.5
  // removes it after 2 seconds.
  world().destroy(&e, first_duration(e) + 0.5f);
}

void jingtougenzong::fanwei_buff_ins(float num, glm::vec3 weizhi, int yuzhiti) {
  engine::game_object* t = yibanyuzhiti_at(yuzhiti);
  if (!t) return;
  engine::game_object& e = world().instantiate(*t, weizhi, engine::identity_rotation());
  // The factor multiplies the template's own scale instead of replacing it.
  e.set_local_scale(e.local_scale() * num);
  lizi_xunhuan_quxiao(&e, true);
  world().destroy(&e, first_duration(e) + 0.5f);
}

// Starts or stops the first particle system found; the flag does not change whether that system
// loops. A looping system that is already playing is left to run on.
void jingtougenzong::lizi_xunhuan_quxiao(engine::game_object* mubiao, bool loop) {
  if (!mubiao) return;
  auto* p = mubiao->get_component_in_children<engine::particle_system>(true);
  if (!p) return;
  if (loop) {
    // a one-shot effect restarts, a looping one only starts
    if (!p->is_playing() || !p->looping) p->play();
  } else if (p->is_playing()) {
    p->stop();
  }
}

// Combat effects that attack objects use: resizing, finishing particles early,
// and the attack trail.
#include "core/jingtougenzong.hpp"
#include "engine/collider.hpp"
#include "engine/log.hpp"
#include "engine/particles.hpp"
#include "engine/trails.hpp"
#include "engine/world.hpp"
#include "units/guaishuxing.hpp"
#include "units/texie_shuxing.hpp"
#include "units/wangge_lizi.hpp"

namespace {

constexpr int attack_trail = 24;
constexpr int dissolve_effect = 2;
constexpr int ring_effect = 25;
constexpr int cast_warning = 52;

}  // namespace

// Unlike yibanyuzhiti_at, this logs on every call with a missing template and, being const, keeps
// no record of it.
engine::game_object* jingtougenzong::yiban(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= yibanyuzhiti.size() || !yibanyuzhiti[static_cast<std::size_t>(index)]) {
    engine::log_warn("general template " + std::to_string(index) + " is missing");
    return nullptr;
  }
  return yibanyuzhiti[static_cast<std::size_t>(index)].get();
}

// Trail and line widths are multiplied separately from the object's scale, while particle systems
// are told to follow the hierarchy. The factors build up: two calls with 2 make the object four
// times as large.
engine::game_object* jingtougenzong::yuzhiti_fangda(engine::game_object* obj, float daxiao) {
  if (!obj) return nullptr;
  obj->set_local_scale(obj->local_scale() * daxiao);
  for (auto* p : obj->get_components_in_children<engine::particle_system>(true)) p->scale_with_hierarchy = true;
  for (auto* t : obj->get_components_in_children<engine::trail_renderer>(true)) t->width_multiplier *= daxiao;
  for (auto* l : obj->get_components_in_children<engine::line_renderer>(true)) l->width_multiplier *= daxiao;
  return obj;
}

// Returns the first system's duration, or 0 when there is none, which shifa_tishi uses as its
// destroy delay. With loop false each call triples the current speed, so 1 becomes 3 and then 9;
// with loop true the speed is set to 1, whatever it was before.
float jingtougenzong::lizi_xunhuan_zhenquxiao(engine::game_object* mubiao, bool loop) {
  if (!mubiao) return 0.0f;
  auto systems = mubiao->get_components_in_children<engine::particle_system>(true);
  for (auto* p : systems) {
    p->looping = loop;
    p->simulation_speed = loop ? 1.0f : 3.0f * p->simulation_speed;
  }
  return systems.empty() ? 0.0f : systems.front()->duration;
}

// The unit is held by a ref, not a pointer, because it may be gone when the wait ends. The manager
// is fetched again through jing for the same reason.
engine::routine jingtougenzong::guai_siwang_texiao_yanchi(engine::ref<guaishuxing> guai, float dengdai) {
  co_await engine::wait_seconds{dengdai};
  jingtougenzong* m = jing.get();
  if (m && guai) m->guai_siwang_texiao(guai.get());
}

void jingtougenzong::guai_siwang_texiao(guaishuxing* guai) {
  if (!guai || guai->object().is_destroyed()) return;
  engine::collider* c = guai->col.get();
  // A unit without a collider still gets the effect: the collider argument is null and the unit's
  // own object stands in for the collider's.
  if (wangge_lizi* e = chuqiao_()) e->box_tihuan(c, c ? &c->object() : &guai->object());
  // only hidden: the destroy the death already asked for still comes
  guai->object().set_active(false);
}

// Hands out a dissolve effect from a reusable list. Dead entries are dropped first, since the
// loops below dereference each one; then finished effects are hidden, and the first of those is
// reused. A new one is made only when all are still playing.
wangge_lizi* jingtougenzong::chuqiao_() {
  // effects that went with a scene are forgotten
  std::erase_if(chuqiao_list, [](const engine::ref<wangge_lizi>& r) { return !r; });
  // An effect without a particle system of its own also counts as finished, so it can be reused at
  // once.
  auto finished = [](wangge_lizi& e) {
    engine::particle_system* p = e.own_system();
    return !p || !p->is_playing();
  };
  for (const auto& r : chuqiao_list)
    if (finished(*r)) r->object().set_active(false);
  for (const auto& r : chuqiao_list) {
    if (finished(*r) && !r->object().active_self()) {
      r->object().set_active(true);
      return r.get();
    }
  }
  engine::game_object* t = yibanyuzhiti_at(dissolve_effect);
  if (!t) return nullptr;
  engine::game_object& o = world().instantiate(*t);
  wangge_lizi* e = o.get_component<wangge_lizi>();
  if (!e) e = &o.add_component<wangge_lizi>();
  // The new effect joins the list so that later calls can find it once it has finished.
  chuqiao_list.emplace_back(e);
  return e;
}

void jingtougenzong::quanquan_yuzhiti(glm::vec3 weizhi, float yanchi, float fanwei) {
  engine::game_object* t = yibanyuzhiti_at(ring_effect);
  if (!t) return;
  engine::game_object& e = world().instantiate(*t, weizhi + glm::vec3(0.0f, 0.3f, 0.0f), engine::identity_rotation());
  if (auto* p = e.get_component_in_children<engine::particle_system>(true)) {
    // The lifetime is set before play so that the particles started here use it. The object
    // outlives them: yanchi 3 removes it after 5 seconds.
    p->start_lifetime = yanchi;
    p->play();
  }
  e.set_local_scale(e.local_scale() * fanwei);
  world().destroy(&e, yanchi + 2.0f);
}

engine::game_object* jingtougenzong::shifa_tishi(glm::vec3 weizhi, float daxiao) {
  engine::game_object* t = yibanyuzhiti_at(cast_warning);
  if (!t) return nullptr;
  engine::game_object& e = world().instantiate(*t, weizhi, engine::identity_rotation());
  e.set_local_scale(e.local_scale() * daxiao);
  // The returned object is already due to be destroyed after its first particle system's duration,
  // so callers must not keep the raw pointer beyond that. Without a particle system the delay is
  // 0.
  world().destroy(&e, lizi_xunhuan_zhenquxiao(&e, false));
  return &e;
}

void jingtougenzong::jingtou_diaoxue() {
  if (texie_shuxing* t = texie.get()) t->jingtou_diaoxue();
}

void jingtougenzong::jingtou_texie(engine::game_object* game) {
  if (!game || game->is_destroyed()) return;
  world().start_routine(this, jingtou_texie_dengdai(game));
}

engine::routine jingtougenzong::jingtou_texie_dengdai(engine::ref<engine::game_object> game) {
  co_await engine::wait_seconds{1.0f};
  if (!game) co_return;
  co_await engine::wait_realtime{3.0f};
}

void jingtougenzong::gongji_jianying(engine::game_object* gongji_wuqi) {
  if (!gongji_wuqi) return;
  engine::game_object* tpl = yiban(attack_trail);
  if (!tpl) return;
  engine::game_object& trail = world().instantiate(*tpl, gongji_wuqi);
  const auto* cap = gongji_wuqi->get_component<engine::capsule_collider>();
  // Without a capsule there is nothing to measure, so the trail sits at the weapon's origin and
  // keeps the template's width.
  if (!cap) {
    trail.set_local_position(engine::vec3(0.0f));
    return;
  }
  // Starts at the capsule's centre and moves along its axis to 0.2 inside the negative end. A
  // height of 2 gives an offset of -0.8.
  trail.set_local_position(cap->center + direction_cap(cap->axis()) * (0.2f - cap->height * 0.5f));
  float local_x = gongji_wuqi->local_scale().x;
  // Dividing out the weapon's own scale leaves the scale of its parents; a zero local scale falls
  // back to 1. World scale 3 over local scale 1.5 gives 2, so a radius of 0.25 makes the trail 0.5
  // wide.
  float k = local_x != 0.0f ? gongji_wuqi->lossy_scale().x / local_x : 1.0f;
  for (auto* t : trail.get_components_in_children<engine::trail_renderer>(true)) t->width_multiplier = cap->radius * k;
}
