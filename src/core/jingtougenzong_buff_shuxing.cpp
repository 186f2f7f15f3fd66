// How effects reach units: records put on directly or sent as orbs, area and
// delayed hits, knock-back, the speed cap and the vulnerability factor.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/jingtougenzong.hpp"
#include "engine/physics.hpp"
#include "engine/random.hpp"
#include "engine/world.hpp"
#include "units/damage_kind.hpp"
#include "units/guai_gongji_buff.hpp"
#include "units/guaishuxing.hpp"
#include "units/jineng_lie.hpp"

namespace {

int roll_percent() { return engine::global_random().range(1, 101); }

// The collider may sit on a child object, so the unit is searched for through its parents. A null
// collider, or one that belongs to no unit, gives null, and callers filter on that.
guaishuxing* unit_of(engine::collider* c) { return c ? c->object().get_component_in_parent<guaishuxing>() : nullptr; }

// The unit's buff runtime, added with its first buff.
guai_gongji_buff& runtime_of(guaishuxing& unit) {
  guai_gongji_buff* rt = unit.object().get_component<guai_gongji_buff>();
  if (!rt) {
    rt = &unit.object().add_component<guai_gongji_buff>();
  }
  rt->gshuxing = &unit;
  // The runtime is pointed at its unit on every call, but the unit's own link is filled only while
  // empty, so a link that is already set stays.
  if (!unit.gongji_buff) unit.gongji_buff = rt;
  return *rt;
}

// Unit direction from the centre to p. Points closer than about 1e-5 give the zero vector instead
// of a division by almost nothing, so a unit standing on the centre is hit without a direction.
glm::vec3 away_from(glm::vec3 centre, glm::vec3 p) {
  const glm::vec3 d = p - centre;
  const float len = glm::length(d);
  return len > 1e-5f ? d / len : glm::vec3(0.0f);
}

glm::vec3 bounds_centre(const guaishuxing& u) {
  if (engine::collider* c = u.col.get()) return c->bounds().center;
  return u.object().position();
}

}  // namespace

// ---------------------------------------------------------------- the three applications

void jingtougenzong::buff_shuxing_fuzhi(engine::game_object* buffgame, engine::game_object* gongjidanwei,
                                        const std::shared_ptr<buff_shuju>& buffshuju, glm::vec3 jiaodu,
                                        int shifouzhixing) {
  if (!buffshuju || buffshuju->zidan_num == 0) return;
  // The roll is drawn even in mode 2, which then ignores it. In the other modes a chance of 30
  // lets a roll of 30 through and stops 31.
  const int r = roll_percent();
  if (shifouzhixing != 2 && buffshuju->lie(jineng_lie::chance) < static_cast<float>(r)) return;
  std::shared_ptr<buff_shuju> copy = buff_fuzhi(*buffshuju);
  guaishuxing* target = buffgame && !buffgame->is_destroyed() ? buffgame->get_component<guaishuxing>() : nullptr;
  if (!target) return;
  // Fetched ahead of the orb branch, so the target has its runtime even when the record travels by
  // orb.
  guai_gongji_buff& rt = runtime_of(*target);
  copy->jiaodu = jiaodu;
  // an attacker that is gone or is no unit cannot send an orb: the record goes on directly
  guaishuxing* sender = gongjidanwei && !gongjidanwei->is_destroyed() ? gongjidanwei->get_component<guaishuxing>() : nullptr;
  // Modes 0 and 2 put the record on at once. Other modes send an orb, except when a unit applies
  // the record to itself.
  if (shifouzhixing != 0 && shifouzhixing != 2 && sender && gongjidanwei != buffgame) {
    // The offset is the forward direction of this object, not of the sender.
    glm::vec3 start = bounds_centre(*sender) + object().forward();
    sender->xiaoqiu_shiluan(target->col.get(), start, copy,
                            xiaoqiu_shiluan_int(shifouzhixing, sender->guai_npc_shuxing));
    return;
  }
  rt.buff_zhixing(copy);
}

// Takes the record as it is: there is no chance roll and no buff_fuzhi, so the direction is
// written into the very object the caller shares.
void jingtougenzong::buff_shuxing_fuzhi(engine::game_object* buffgame, const std::shared_ptr<buff_shuju>& num,
                                        glm::vec3 jiaodu) {
  if (!num) return;
  std::shared_ptr<buff_shuju> record = num;  // the caller's list may change while it starts
  guaishuxing* target = buffgame && !buffgame->is_destroyed() ? buffgame->get_component<guaishuxing>() : nullptr;
  if (!target) return;
  guai_gongji_buff& rt = runtime_of(*target);
  record->jiaodu = jiaodu;
  rt.buff_zhixing(record);
}

void jingtougenzong::buff_shuxing_fuzhi_num(engine::game_object* buffgame, int num, glm::vec3 jiaodu) {
  if (num == 0) return;
  // Built before the roll because the chance is read from the record itself.
  std::shared_ptr<buff_shuju> record = buff_fuzhi_num(num, jiaodu);
  if (record->lie(jineng_lie::chance) < static_cast<float>(roll_percent())) return;
  guaishuxing* target = buffgame && !buffgame->is_destroyed() ? buffgame->get_component<guaishuxing>() : nullptr;
  if (!target) return;
  runtime_of(*target).buff_zhixing(record);
}

// An npc_pipei of 0 or 2 overrides num: num 4 gives 10 when npc_pipei is 2, but 7 when it is 1.
int jingtougenzong::xiaoqiu_shiluan_int(int num, int npc_pipei) {
  if (npc_pipei == 0 || npc_pipei == 2) return 10;
  switch (num) {
    case 1: return 5;
    case 3: return 6;
    case 4: return 7;
    case 5: return 44;
    default: return 5;
  }
}

// ---------------------------------------------------------------- area and delayed hits

void jingtougenzong::fanwei_shanghai(float fanwei, float shanghai, glm::vec3 weizhi, int lay_leixing, int yuzhiti) {
  // Written as negated comparisons so that NaN is turned away along with zero and negative values.
  if (!(fanwei > 0.0f) || !(shanghai > 0.0f)) return;
  zidanfanwei_shengyin_kongjian(weizhi);
  // Here 0 selects lay_play; in fanwei_buff 0 selects lay_guai.
  const std::uint32_t mask = lay_leixing == 0 ? lay_play : lay_guai;
  std::vector<engine::collider*> found = engine::physics::of(world()).overlap_sphere(weizhi, fanwei, mask);
  fanwei_buff_ins(fanwei, weizhi, yuzhiti);
  // handles, since a hit may destroy what a later collider belongs to
  std::vector<engine::ref<guaishuxing>> units;
  // A unit can own several of the colliders found; the search keeps it in the list once, so it
  // takes the damage once.
  for (engine::collider* c : found)
    if (guaishuxing* u = unit_of(c); u && std::find(units.begin(), units.end(), engine::ref<guaishuxing>(u)) == units.end())
      units.emplace_back(u);
  for (const auto& ref : units)
    if (guaishuxing* u = ref.get()) u->beida(shanghai, nullptr, away_from(weizhi, u->object().position()), damage_kind::area, false);
}

void jingtougenzong::fanwei_buff(int shuju, glm::vec3 weizhi, int lay_leixing) {
  std::shared_ptr<buff_shuju> record = buff_fuzhi_num(shuju, glm::vec3(0.0f));
  const std::uint32_t mask = lay_leixing != 0 ? lay_play : lay_guai;
  std::vector<engine::ref<guaishuxing>> units;
  for (engine::collider* c : engine::physics::of(world()).overlap_sphere(weizhi, 6.0f, mask))
    if (guaishuxing* u = unit_of(c); u && std::find(units.begin(), units.end(), engine::ref<guaishuxing>(u)) == units.end())
      units.emplace_back(u);
  for (const auto& ref : units) {
    guaishuxing* u = ref.get();
    if (!u) continue;
    // One record serves the whole area, but mode 0 still rolls the chance separately for each
    // unit. The unit is passed as its own attacker.
    buff_shuxing_fuzhi(&u->object(), &u->object(), record, away_from(weizhi, u->object().position()), 0);
    // The handle is read again because the buff may have destroyed the unit. The effect also plays
    // when the chance roll failed, as the call above reports nothing back.
    if ((u = ref.get())) daoju_texiao(u->object().position(), 26, nullptr);
  }
}

engine::routine jingtougenzong::yanchi_shanghai(engine::ref<guaishuxing> gshuxing, int j, float dangqian_shanghai) {
  // Each step of j adds a tenth of a second, so j = 3 hits after 0.3 seconds. The unit may vanish
  // meanwhile, hence the handle is resolved only afterwards.
  co_await engine::wait_seconds{static_cast<float>(j) * 0.1f};
  guaishuxing* u = gshuxing.get();
  if (!u) co_return;
  // Read before the hit, since the unit may be gone afterwards while the effect still needs the
  // place.
  const glm::vec3 centre = bounds_centre(*u);
  u->beida(dangqian_shanghai, nullptr, centre, damage_kind::melee, false);
  jingtougenzong* m = jing.get();
  engine::game_object* t = m ? m->yibanyuzhiti_at(6) : nullptr;
  if (!t) co_return;
  engine::game_object& e = m->world().instantiate(*t, centre, engine::look_rotation(m->object().forward()));
  m->world().destroy(&e, 1.1f);
}

// ---------------------------------------------------------------- knock-back, speed cap, vulnerability

void jingtougenzong::tuitui_ta(engine::rigid_body* rig_, float tuili, glm::vec3 jiaodu_normalized) {
  if (tuili == 0.0f || !rig_) return;
  guaishuxing* u = rig_->object().get_component<guaishuxing>();
  if (!u || u->chuifei_bool) return;
  // Compares the squared length, so directions shorter than 1e-5 are dropped; the negated form
  // drops NaN too.
  if (!(glm::dot(jiaodu_normalized, jiaodu_normalized) >= 1e-10f)) return;
  glm::vec3 flat(jiaodu_normalized.x, 0.0f, jiaodu_normalized.z);
  const float len = glm::length(flat);
  // A purely vertical direction leaves no flat part: the unit is then slowed and dead_donghua
  // still runs, but nothing pushes it.
  flat = len >= 1e-5f ? flat / len : glm::vec3(0.0f);
  const float force = tuili * engine::global_random().range(0.85f, 1.15f);
  u->dead_donghua(force);
  const bool over = world().time() - u->buwawa_time0 > u->buwawa_time;
  // Old speed is damped before the push is added: to an eighth once buwawa_time has run out, to a
  // half while it still lasts.
  rig_->velocity *= over ? 0.125f : 0.5f;
  // A tuili of 960 becomes a speed change between 1.7 and 2.3 after the random factor. A negative
  // tuili pulls against the direction instead.
  const float push = std::fabs(force) / 480.0f;
  rig_->add_force(flat * (force > 0.0f ? push : -push), engine::force_mode::velocity_change);
}

// Each axis is limited on its own, and upward speed far more tightly than falling: (50, 10, -60)
// becomes (40, 2, -40).
void jingtougenzong::fangzhi_chuanqiang(engine::rigid_body* rig) {
  if (!rig) return;
  glm::vec3 v = rig->velocity;
  v.x = std::min(v.x, 40.0f);
  v.y = std::min(v.y, 2.0f);
  v.z = std::min(v.z, 40.0f);
  v.x = std::max(v.x, -40.0f);
  v.y = std::max(v.y, -40.0f);
  v.z = std::max(v.z, -40.0f);
  rig->velocity = v;
}

// Turns a bonus into a damage factor: 0.25 gives 1.25. A bonus of -1 or less gives 0.3, so the
// factor never reaches zero or changes sign.
float jingtougenzong::yishang(float yishang_) {
  const float f = 1.0f + yishang_;
  return f > 0.0f ? f : 0.3f;
}
