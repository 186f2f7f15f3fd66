// Attack dispatch: projectile fans with their group targets, delayed release,
// particle attacks and laser beams, attacks after a ground warning, the
// warning decals and casts from skill rows.
#include <algorithm>
#include <cmath>

#include "core/jingtougenzong.hpp"
#include "core/shuzhi.hpp"
#include "engine/indicators.hpp"
#include "engine/log.hpp"
#include "engine/physics.hpp"
#include "engine/world.hpp"
#include "units/guaishuxing.hpp"
#include "units/jiguang_shuxing.hpp"
#include "units/jineng_lie.hpp"
#include "units/lizi_shuxing.hpp"
#include "units/zidan_shuxing.hpp"

namespace {

using object_list = jingtougenzong::object_list;

// Everything an attack needs, kept by handle so a wait can outlive any of it.
struct gongji_canshu {
  engine::ref<engine::game_object> yuzhiti;
  engine::vec3 chusheng_weizhi{0.0f};
  float zidanshanghai = 0.0f;
  int layer = 0;
  engine::ref<engine::game_object> gongji_danwei;
  mubiao_qun qunti_mubiao;
  engine::ref<engine::game_object> beigongji_danwei;
  engine::vec3 beigongji_danwei_v3{0.0f};
  buff_shuju_list buffshuju;
  engine::ref<engine::game_object> gensui;
  std::shared_ptr<buff_shuju> zidan_leixing;
  engine::vec3 yuanshi_jiasudu{0.0f};
  // Passed to gongji_tishi as its num, so 1 gives the circle, 2 the arc and 3 the scatter line;
  // another value shows no decal.
  int tishi_leixing = 1;
};

// A missing record reads as 0 in every column. An attack without one therefore fires a single shot
// with no release delay, no warning time and no group targets.
float lie(const std::shared_ptr<buff_shuju>& r, int c) { return r ? r->lie(c) : 0.0f; }

// Two points closer than about 0.00001 give no usable direction, so the result is then the
// identity rotation instead of a look rotation built from a near-zero vector.
engine::quat facing(engine::vec3 from, engine::vec3 to) {
  engine::vec3 d = to - from;
  return glm::dot(d, d) > 1e-10f ? engine::look_rotation(d) : engine::identity_rotation();
}

// The sign is tested before the cast, since a negative index would turn into a huge unsigned one.
// An empty entry counts as missing too, so callers need only one null test.
engine::game_object* entry(const template_list& list, int index, const char* what) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size() || !list[static_cast<std::size_t>(index)]) {
    engine::log_warn(std::string(what) + " " + std::to_string(index) + " is missing");
    return nullptr;
  }
  return list[static_cast<std::size_t>(index)].get();
}

// Shows the warning decal, waits out the warning time and then fires through the ordinary
// dispatch. Pointers taken before the wait may be stale after it, so the owner, the template and
// the carrier are each fetched from their handles again.
engine::routine warned_attack(engine::ref<jingtougenzong> self, gongji_canshu a) {
  jingtougenzong* m = self.get();
  if (!m) co_return;
  float r = lie(a.zidan_leixing, jineng_lie::size);
  float wait = lie(a.zidan_leixing, jineng_lie::warning_time);
  int arrows = round_half_even(lie(a.zidan_leixing, jineng_lie::warning_arrows));
  bool follows = false;
  if (wait > 0.0f) {
    // The decal is one unit wider than the record's size: size 2 warns with radius 3. The full 360
    // degrees matter to the arc and scatter shapes only, and the arrow count, raised by one, to
    // the scatter shape only.
    engine::game_object* decal =
        m->gongji_tishi(a.tishi_leixing, a.chusheng_weizhi, a.beigongji_danwei_v3, r + 1.0f, wait, 360.0f, arrows + 1);
    // The decal is null for an unknown warning type or a missing template. Only when both decal
    // and carrier exist does the warning ride along, and follows remembers that for the objects
    // fired later.
    if (engine::game_object* g = a.gensui.get(); decal && g) {
      decal->set_position(g->position());
      decal->set_parent(g);
      follows = true;
    }
  }
  co_await engine::wait_seconds{wait};
  // The owner may have been destroyed during the wait, so the earlier pointer must not be used
  // again without this lookup.
  m = self.get();
  if (!m) co_return;
  if (!a.yuzhiti) {
    engine::log_warn("warned attack: its template is gone; nothing fires");
    co_return;
  }
  // The spawn point and the aim point are the ones captured when the attack was requested. A
  // target that moved during the warning is not aimed at again, which keeps the attack on the
  // warned ground.
  object_list made = m->lizi_jiguang_zidan_shanghai(a.yuzhiti.get(), a.chusheng_weizhi, a.zidanshanghai, a.layer,
                                                    a.gongji_danwei.get(), a.qunti_mubiao, a.beigongji_danwei.get(),
                                                    a.beigongji_danwei_v3, a.buffshuju, a.gensui.get(),
                                                    a.zidan_leixing, a.yuanshi_jiasudu);
  engine::game_object* g = a.gensui.get();
  // The fired objects join the carrier only if the decal did and the carrier still exists. Without
  // a warning time follows stays false, so they remain at the spawn point.
  if (!follows || !g) co_return;
  for (const auto& o : made)
    if (engine::game_object* obj = o.get()) {
      obj->set_position(g->position());
      obj->set_parent(g);
    }
}

}  // namespace

engine::game_object* jingtougenzong::gongji_moban(int index) const { return entry(zidan_yuzhiti, index, "attack template"); }

// ---------------------------------------------------------------- dispatch

object_list jingtougenzong::lizi_jiguang_zidan_shanghai(engine::game_object* yuzhiti, engine::vec3 chusheng_weizhi,
                                                        float zidanshanghai, int layer, engine::game_object* gongji_danwei,
                                                        mubiao_qun qunti_mubiao, engine::game_object* beigongji_danwei,
                                                        engine::vec3 beigongji_danwei_v3,
                                                        const buff_shuju_list& buffshuju, engine::game_object* gensui,
                                                        std::shared_ptr<buff_shuju> zidan_leixing,
                                                        engine::vec3 yuanshi_jiasudu) {
  // The first component type found in the template picks the builder, in the order projectile,
  // particle area, laser. A template holding both a projectile and a laser component is thus fired
  // as a projectile. With none of the three the returned list is empty.
  object_list made;
  if (!yuzhiti) {
    engine::log_warn("attack dispatch without a template; nothing fires");
  } else if (yuzhiti->get_component_in_children<zidan_shuxing>(true)) {
    // Projectiles take the victim's collider, not the object. Without a victim or a collider they
    // get a null target and still have the aim point to fly to.
    engine::collider* target = beigongji_danwei ? beigongji_danwei->get_component<engine::collider>() : nullptr;
    made = zidan_shanghai(yuzhiti, chusheng_weizhi, zidanshanghai, layer, gongji_danwei, std::move(qunti_mubiao),
                          target, beigongji_danwei_v3, buffshuju, zidan_leixing, yuanshi_jiasudu);
  } else if (yuzhiti->get_component_in_children<lizi_shuxing>(true)) {
    // The damage argument is not passed on here, because lizi_shanghai_ reads the damage from the
    // record instead.
    made = lizi_shanghai_(yuzhiti, chusheng_weizhi, layer, gongji_danwei, beigongji_danwei_v3, buffshuju, zidan_leixing);
  } else if (yuzhiti->get_component_in_children<jiguang_shuxing>(true)) {
    // A laser carries a quarter of the damage handed in: 40 becomes 10. Callers of
    // jiguang_shanghai do not get this reduction.
    made = jiguang_shanghai_(yuzhiti, chusheng_weizhi, zidanshanghai * 0.25f, layer, gongji_danwei,
                             beigongji_danwei_v3, buffshuju, gensui, zidan_leixing);
  }
  // The start sound depends on the record alone, so it is requested whichever builder ran and even
  // when the list is empty.
  if (zidan_leixing)
    zidankaishi_shengyin_kongjian(chusheng_weizhi, cut_toward_zero(zidan_leixing->lie(jineng_lie::start_sound)),
                                  zidan_leixing->lie(jineng_lie::start_volume));
  return made;
}

void jingtougenzong::lizi_jiguang_zidan_shanghai_tishi(
    engine::game_object* yuzhiti, engine::vec3 chusheng_weizhi, float zidanshanghai, int layer,
    engine::game_object* gongji_danwei, mubiao_qun qunti_mubiao, engine::game_object* beigongji_danwei,
    engine::vec3 beigongji_danwei_v3, const buff_shuju_list& buffshuju, engine::game_object* gensui,
    std::shared_ptr<buff_shuju> zidan_leixing, engine::vec3 yuanshi_jiasudu, int tishi_leixing) {
  // Everything is copied into one value before the coroutine starts, since buffshuju is a
  // reference and the caller's list may be gone by the time the warning ends. The fired objects
  // cannot be returned from here, as they do not exist yet.
  gongji_canshu a;
  a.yuzhiti = yuzhiti;
  a.chusheng_weizhi = chusheng_weizhi;
  a.zidanshanghai = zidanshanghai;
  a.layer = layer;
  a.gongji_danwei = gongji_danwei;
  a.qunti_mubiao = std::move(qunti_mubiao);
  a.beigongji_danwei = beigongji_danwei;
  a.beigongji_danwei_v3 = beigongji_danwei_v3;
  a.buffshuju = buffshuju;
  a.gensui = gensui;
  a.zidan_leixing = std::move(zidan_leixing);
  a.yuanshi_jiasudu = yuanshi_jiasudu;
  a.tishi_leixing = tishi_leixing;
  world().start_routine(this, warned_attack(engine::ref<jingtougenzong>(this), std::move(a)));
}

// ---------------------------------------------------------------- projectiles

std::vector<float> jingtougenzong::sanshe_canshu(int num) {
  std::vector<float> out;
  for (int k = 0; k < num; ++k) {
    // The integer division pairs the shots and the parity picks the side, so the fan opens evenly
    // around the aim: five shots get 0, -30, 30, -60 and 60 degrees. Shot 0 always flies straight,
    // and a num of 0 or less gives an empty list.
    float magnitude = 30.0f * static_cast<float>((k + 1) / 2);
    out.push_back(k % 2 == 1 ? -magnitude : magnitude);
  }
  return out;
}

object_list jingtougenzong::zidan_shanghai(engine::game_object* yuzhiti, engine::vec3 chusheng_weizhi,
                                           float zidanshanghai, int layer, engine::game_object* gongji_danwei,
                                           mubiao_qun qunti_mubiao, engine::collider* beigongji_danwei,
                                           engine::vec3 beigongji_danwei_v3, const buff_shuju_list& buffshuju,
                                           std::shared_ptr<buff_shuju> zidan_leixing, engine::vec3 yuanshi_jiasudu) {
  // The column counts additional shots, so 2 means three in all, and an empty record still fires
  // one.
  const int shots = round_half_even(lie(zidan_leixing, jineng_lie::extra_shots)) + 1;
  const float split = lie(zidan_leixing, jineng_lie::split_strike);
  const int group_count = round_half_even(lie(zidan_leixing, jineng_lie::group_targets));
  const int chain = round_half_even(lie(zidan_leixing, jineng_lie::chain_count));

  std::vector<juli_game> candidates;
  // The physics query is made only when its result is needed: for the targets of the extra shots
  // or for filling the group. A plain single shot skips it.
  if (shots > 1 || group_count >= 1) {
    auto near = engine::physics::of(world()).overlap_sphere(beigongji_danwei_v3, 8.0f,
                                                            static_cast<std::uint32_t>(diwo_layer(layer, 0)));
    // Candidates come back nearest to the aim point first and without those behind a wall, so both
    // the group and the extra shots prefer close, visible targets.
    candidates = geshandaniu_game(near, beigongji_danwei_v3);
    if (qunti_mubiao) {
      auto& group = *qunti_mubiao;
      for (const auto& c : candidates) {
        // The limit covers the whole group, including members the caller put in. With group_count
        // 3 and one member present, at most two are added.
        if (static_cast<int>(group.size()) >= group_count) break;
        // Candidates are colliders, and one object may own several of them. The search by object
        // keeps it from entering the group twice.
        engine::ref<engine::game_object> o = c.mubiao;
        if (o && std::find(group.begin(), group.end(), o) == group.end()) group.push_back(o);
      }
    }
  }
  // the follow-up strikes come once per fan, not once per shot
  if (gongji_danwei)
    if (guaishuxing* u = gongji_danwei->get_component<guaishuxing>()) {
      // The first strike may lead to the unit's destruction, which would leave u dangling. The
      // handle is asked again before the second strike for that reason.
      engine::ref<engine::game_object> keep(gongji_danwei);
      u->fenlie_gongji(split);
      if (keep) u->geshandaniu(chain);
    }

  object_list made;
  const std::vector<float> angles = sanshe_canshu(shots);
  engine::ref<engine::collider> first_target(beigongji_danwei);
  for (int k = 0; k < shots; ++k) {
    // The aim is a point 50 units from the spawn point, on the bearing to the target turned by the
    // shot's angle. It gives a direction of flight and is not the place to hit.
    engine::vec3 aim = quxian_jiaodu_sheji_new(chusheng_weizhi, angles[static_cast<std::size_t>(k)],
                                               beigongji_danwei_v3, 50.0f);
    // The helper returns height 0. Restoring the spawn height makes the shot fly level instead of
    // diving towards the ground.
    aim.y = chusheng_weizhi.y;
    // Only shot 0 shares the caller's group. Each other shot gets a group of its own, so changes
    // to one do not show in another.
    mubiao_qun group = k == 0 ? qunti_mubiao : xin_mubiao_qun();
    // Shot k takes candidate k, which leaves candidate 0, the nearest, out of the extra shots.
    // With three shots and two candidates, shot 1 gets candidate 1 and shot 2 has no target and
    // only follows its angle.
    engine::collider* target = k == 0 ? first_target.get()
                               : static_cast<std::size_t>(k) < candidates.size() ? candidates[static_cast<std::size_t>(k)].col.get()
                                                                                 : nullptr;
    if (engine::game_object* o = zidan_shanghai_dan(yuzhiti, chusheng_weizhi, zidanshanghai, layer, gongji_danwei,
                                                    group, target, aim, buffshuju, zidan_leixing, yuanshi_jiasudu))
      made.emplace_back(o);
  }
  return made;
}

engine::game_object* jingtougenzong::zidan_shanghai_dan(engine::game_object* yuzhiti, engine::vec3 chusheng_weizhi,
                                                        float zidanshanghai, int layer, engine::game_object* gongji_danwei,
                                                        mubiao_qun qunti_mubiao, engine::collider* beigongji_danwei,
                                                        engine::vec3 beigongji_danwei_v3,
                                                        const buff_shuju_list& buffshuju,
                                                        std::shared_ptr<buff_shuju> zidan_leixing,
                                                        engine::vec3 yuanshi_jiasudu) {
  if (!yuzhiti) {
    engine::log_warn("projectile without a template; nothing fires");
    return nullptr;
  }
  engine::world& w = world();
  engine::game_object& o = w.instantiate(*yuzhiti, chusheng_weizhi, facing(chusheng_weizhi, beigongji_danwei_v3));
  // The copy is given the template's scale in the world, so scaling by the template's parents is
  // not lost when the copy stands without them.
  o.set_local_scale(yuzhiti->lossy_scale());
  o.layer = layer;
  zidan_shuxing* z = o.get_component_in_children<zidan_shuxing>(true);
  // The object is returned even so, which lets the caller count it and attach it to a carrier like
  // the others.
  if (!z) {
    engine::log_warn(yuzhiti->name + ": no projectile component; the object stays inert");
    return &o;
  }
  // Every field is filled before chushihua runs, whether it is called directly below or by the
  // delayed release, so it can rely on the complete attack data.
  z->yuanshi_jiasudu = yuanshi_jiasudu;
  z->buffshuju = buffshuju;
  z->zidan_leixing = zidan_leixing;
  z->gongji_weizhi_v3 = beigongji_danwei_v3;
  z->gongji_danwei = gongji_danwei;
  z->zidan_shanghai = zidanshanghai;
  z->beigongji_danwei = beigongji_danwei;
  z->qunti_mubiao = std::move(qunti_mubiao);
  float delay = lie(zidan_leixing, jineng_lie::release_delay);
  if (delay > 0.0f)
    w.start_routine(this, zidan_yanchi_shifang(delay, engine::ref<zidan_shuxing>(z)));
  else
    z->chushihua();
  return &o;
}

engine::routine jingtougenzong::zidan_yanchi_shifang(float time, engine::ref<zidan_shuxing> pro) {
  // The projectile is initialised at once and then frozen: its component is switched off and its
  // collider too, so it can be present during the delay without moving itself or touching
  // anything.
  if (zidan_shuxing* z = pro.get()) {
    z->chushihua();
    z->set_enabled(false);
    if (engine::collider* c = z->col.get()) c->set_enabled(false);
  }
  co_await engine::wait_seconds{time};
  // The projectile may be destroyed while it waits, for instance together with a carrier it was
  // attached to. The lookup then ends the routine quietly.
  zidan_shuxing* z = pro.get();
  if (!z) co_return;
  // The second initialisation starts the flight from the state at release time, not from that of
  // the spawn. The collider comes back last, so no contact can be reported before the projectile
  // is ready.
  z->set_enabled(true);
  z->chushihua();
  if (engine::collider* c = z->col.get()) c->set_enabled(true);
}

// ---------------------------------------------------------------- particle areas and lasers

object_list jingtougenzong::lizi_shanghai_(engine::game_object* yuzhiti, engine::vec3 chusheng_weizhi, int layer,
                                           engine::game_object* gongji_danwei, engine::vec3 beigongji_danwei_v3,
                                           const buff_shuju_list& buffshuju, std::shared_ptr<buff_shuju> zidan_leixing) {
  if (!yuzhiti) return {};
  engine::world& w = world();
  engine::game_object& o = w.instantiate(*yuzhiti, chusheng_weizhi, facing(chusheng_weizhi, beigongji_danwei_v3));
  // The size column is an addition to the template's own scale: 0 keeps it and 0.5 makes the area
  // half as large again.
  o.set_local_scale(o.local_scale() * (1.0f + lie(zidan_leixing, jineng_lie::size)));
  // hero attacks strike monsters; a record aimed at the bearer's own side turns that round
  const bool monster_attack = layer == lay_int_guai_wuqi;
  const bool own_side = round_half_even(lie(zidan_leixing, jineng_lie::trigger_target)) != 1;
  // The side is 1 when exactly one of the two flags holds. With trigger target 0 a hero layer
  // gives 1 and the monster weapon layer 0; trigger target 1 swaps the two results.
  const int side = monster_attack != own_side ? 1 : 0;
  for (lizi_shuxing* l : o.get_components_in_children<lizi_shuxing>(true)) {
    l->gongjidanwei = gongji_danwei;
    // Only components of type 0 receive the record, damage and hit interval. The others learn just
    // the attacker and the side, and keep the template's values for the rest.
    if (l->kaishi_jieshu_leixing == 0) {
      l->zidanshuxing = buffshuju;
      l->zidan_leixing = zidan_leixing;
      l->zidan_shanghai = static_cast<float>(round_half_even(lie(zidan_leixing, jineng_lie::damage)));
      l->zidan_jiange = lie(zidan_leixing, jineng_lie::rehit_interval);
    }
    // The side is applied to every particle component, whatever its type, and after the fields
    // above are set.
    l->pengzhuang_gaibian(side);
  }
  const auto* p = o.get_component_in_children<engine::particle_system>(true);
  // The object outlives one particle cycle by three seconds: a duration of 2 destroys it after 5.
  // Without a particle system it goes after 3.
  w.destroy(&o, (p ? p->duration : 0.0f) + 3.0f);
  return {engine::ref<engine::game_object>(&o)};
}

namespace {

// The beam fields both laser builders fill.
void fill_laser(engine::game_object& o, engine::game_object* kong, float damage, engine::game_object* gongji_danwei,
                const buff_shuju_list& buffshuju, engine::game_object* gensui,
                const std::shared_ptr<buff_shuju>& zidan_leixing, int side) {
  // A template without the component is only logged. The object still exists, and the callers
  // schedule its removal in either case.
  jiguang_shuxing* j = o.get_component_in_children<jiguang_shuxing>(true);
  if (!j) {
    engine::log_warn(o.name + ": no laser component; the object stays inert");
    return;
  }
  j->kong = kong;
  j->buffshuju = buffshuju;
  j->gongji_danwei = gongji_danwei;
  j->gensui = gensui;
  j->zidan_leixing = zidan_leixing;
  j->zidan_shanghai = damage;
  j->pengzhuang_gaibian(side);
}

}  // namespace

object_list jingtougenzong::jiguang_shanghai_(engine::game_object* yuzhiti, engine::vec3 chusheng_weizhi,
                                              float zidanshanghai, int layer, engine::game_object* gongji_danwei,
                                              engine::vec3 beigongji_danwei_v3, const buff_shuju_list& buffshuju,
                                              engine::game_object* gensui, std::shared_ptr<buff_shuju> zidan_leixing) {
  if (!yuzhiti) return {};
  engine::world& w = world();
  // The aim is brought to the spawn height, so the beam turns about the vertical axis only and
  // stays level even if the target stands higher or lower.
  const engine::vec3 aim(beigongji_danwei_v3.x, chusheng_weizhi.y, beigongji_danwei_v3.z);
  const engine::quat turn = facing(chusheng_weizhi, aim);
  engine::game_object& o = w.instantiate(*yuzhiti, chusheng_weizhi, turn);
  // The beam needs a child as its far reference point. It is copied from kong_game where that is
  // set and otherwise created bare, so a missing template does not stop the attack.
  engine::game_object* empty = kong_game.get();
  engine::game_object& kong = empty ? w.instantiate(*empty, &o) : w.create_object("kong_game", &o);
  kong.set_rotation(turn);
  // As a local position this lies ten units along the beam's own forward axis and moves with the
  // beam when it turns.
  kong.set_local_position(engine::vec3(0.0f, 0.0f, 10.0f));
  fill_laser(o, &kong, zidanshanghai, gongji_danwei, buffshuju, gensui, zidan_leixing,
             layer != lay_int_guai_wuqi ? 1 : 0);
  // The record's lifetime column is the sole source of the beam's duration; a missing record gives
  // a delay of 0.
  w.destroy(&o, lie(zidan_leixing, jineng_lie::lifetime));
  return {engine::ref<engine::game_object>(&o)};
}

object_list jingtougenzong::jiguang_shanghai(engine::game_object* gongjidanwei, int yuzhiti_haoma, float shanghai,
                                             engine::vec3 gongji_weizhi, engine::game_object* chusheng_weizhi,
                                             int player_dimian, const buff_shuju_list& buffshuju,
                                             std::shared_ptr<buff_shuju> zidan_leixing) {
  // Unlike the dispatched laser, this one is picked by template number, may tilt up or down to its
  // aim, has no far reference child, deals the damage as given and takes its side straight from
  // player_dimian. The spawn object doubles as the carrier to follow.
  engine::game_object* tpl = gongji_moban(yuzhiti_haoma);
  if (!tpl) return {};
  engine::world& w = world();
  // Without a spawn object the beam starts at this component's own object, and fill_laser then
  // receives a null carrier.
  const engine::vec3 at = chusheng_weizhi ? chusheng_weizhi->position() : object().position();
  engine::game_object& o = w.instantiate(*tpl, at, facing(at, gongji_weizhi));
  fill_laser(o, nullptr, shanghai, gongjidanwei, buffshuju, chusheng_weizhi, zidan_leixing, player_dimian);
  w.destroy(&o, lie(zidan_leixing, jineng_lie::lifetime));
  return {engine::ref<engine::game_object>(&o)};
}

// ---------------------------------------------------------------- ground warnings

engine::game_object* jingtougenzong::gongji_tishi(int num, engine::vec3 weizhi, engine::vec3 gongji_dian, float banjing,
                                                  float shijian, float jiaodu, int jiantoushu) {
  // The number is both the shape and the index into jianzhuyuzhiti, so the check keeps other
  // entries of that list from being shown as a warning.
  if (num < 1 || num > 3) return nullptr;
  engine::game_object* tpl = entry(jianzhuyuzhiti, num, "warning decal");
  if (!tpl) return nullptr;
  engine::world& w = world();
  // The decal lies slightly above height 0 whatever the height of the attack. The aim gets the
  // same height so that the decal turns without tilting.
  engine::vec3 at(weizhi.x, 0.1f, weizhi.z);
  engine::vec3 aim(gongji_dian.x, at.y, gongji_dian.z);
  engine::game_object& decal = w.instantiate(*tpl, at, num == 1 ? engine::identity_rotation() : facing(at, aim));
  if (num == 1) {
    if (auto* c = decal.get_component<engine::circle_indicator>()) {
      c->fill = 0.0f;
      c->radius = banjing;
      if (engine::game_object* part = c->circle.get()) {
        // The scale is a diameter: radius 3 needs a scale of 6. The fill then runs from 0 to 1
        // over the whole warning time, so a full circle announces the hit.
        part->set_local_scale(engine::vec3(2.0f * banjing));
        engine::tween_part_value(part, "_FillProgress", 0.0f, 1.0f, shijian);
      }
    }
  } else if (num == 2) {
    if (auto* a = decal.get_component<engine::arc_indicator>()) {
      a->angle = jiaodu;
      a->fill = 1.0f;
      a->radius = banjing;
      decal.set_local_scale(engine::vec3(2.0f * banjing));
      // The added 720 keeps the value positive, because fmod keeps the sign of its first argument.
      // A yaw of 30 becomes 660 and then 300, which goes to the material as about 0.83 of a turn.
      float yaw = std::fmod(decal.euler_angles().y - 90.0f + 720.0f, 360.0f);
      for (const auto& ref : a->centres) {
        engine::game_object* part = ref.get();
        if (engine::material* mat = engine::part_material(part)) {
          // The material wants the share of the circle left out: an angle of 90 gives 0.75 and a
          // full 360 gives 0.
          mat->floats["_Arc"] = 1.0f - a->angle / 360.0f;
          mat->floats["_Angle"] = yaw / 360.0f;
        }
        engine::tween_part_value(part, "_Progress", 0.0f, 1.0f, shijian);
      }
    }
  } else if (auto* s = decal.get_component<engine::scatter_line_indicator>()) {
    s->width = 0.5f;
    s->length = 3.0f;
    s->arc = jiaodu;
    s->arrows = jiantoushu;
    s->fill = 1.0f;
    // The layout comes last because width, length, arc and arrow count have to be in place before
    // the lines are arranged.
    s->layout(shijian);
  }
  // The extra tenth of a second lets the fill finish before the decal goes. The returned pointer
  // is good only until then, so a caller must not keep it.
  w.destroy(&decal, shijian + 0.1f);
  return &decal;
}

// ---------------------------------------------------------------- casts

void jingtougenzong::jiaotu(int num, engine::vec3 chusheng_weizhi, engine::vec3 gongji_weizhi, int _lay) {
  const text_table& t = jineng_shanghaishuxing_peibiao_str;
  // Row 0 is refused along with negative numbers, and a number past the table never reaches the
  // cell reads below.
  if (num <= 0 || static_cast<std::size_t>(num) >= t.size()) {
    engine::log_warn("cast row " + std::to_string(num) + " is not in the skill table; nothing is cast");
    return;
  }
  const auto row = static_cast<std::size_t>(num);
  int tpl_index = t.cell_int(row, jineng_lie::cast_template);
  int attack_row = t.cell_int(row, jineng_lie::cast_attack_row);
  engine::game_object* tpl = gongji_moban(tpl_index);
  if (!tpl) {
    engine::log_warn("cast row " + std::to_string(num) + " names attack template " + std::to_string(tpl_index) +
                     ", which does not exist; nothing is cast");
    return;
  }
  buff_shuju_list carried{buff_fuzhi_num(tpl_index, glm::vec3(0.0f))};
  auto record = buff_shuju_xiangjia(buff_shuju_list{buff_fuzhi_num(attack_row, glm::vec3(0.0f))}, false);
  // The cast has no attacker, victim, group or carrier, only a point to aim at, and always warns
  // with the circle. Its direct damage is 0, so projectiles and lasers carry none of their own,
  // whereas a particle area still takes its damage from the record.
  lizi_jiguang_zidan_shanghai_tishi(tpl, chusheng_weizhi, 0.0f, _lay, nullptr, nullptr, nullptr, gongji_weizhi,
                                    carried, nullptr, record, glm::vec3(0.0f), 1);
}
