// Active skills of a controlled unit, size changes of body and weapons, the
// spinning blade, automatic aiming, the buff orb and the range ring.
#include <vector>

#include "core/jingtougenzong.hpp"
#include "engine/log.hpp"
#include "engine/particles.hpp"
#include "engine/routine.hpp"
#include "engine/tween.hpp"
#include "engine/world.hpp"
#include "units/guai_gongji_wuqi.hpp"
#include "units/guaishuxing.hpp"

namespace {

// The orb, blade and auto-aim rows go to buff_fuzhi_num, whose result the caller passes on or
// stores; the rows from 407 up go to buff_shuxing_fuzhi_num together with the object they act on.
constexpr int row_orb = 116;
constexpr int row_blade = 138;
constexpr int row_auto_aim = 139;
constexpr int row_race_expose = 407;
constexpr int row_race_cry = 408;
constexpr int row_race_veil = 409;
constexpr int row_sprint = 418;
// The effect and template numbers index different collections: 26 and 41 go to daoju_texiao, 3 to
// yibanyuzhiti_at and 11 to gongji_moban, so they are not interchangeable.
constexpr int effect_skill = 26;
constexpr int effect_veil = 41;
constexpr int effect_range_ring = 3;
constexpr int blade_template = 11;
// A temporary enlargement is grow, hold and shrink, so it lasts 1 + 8 + 1 = 10 seconds.
constexpr float grow_time = 1.0f;
constexpr float hold_time = 8.0f;

engine::vec3 uniform(float v) { return engine::vec3(v); }

}  // namespace

// ---------------------------------------------------------------- skill buttons

void guaishuxing::jineng_jipao_zhixing() {
  // Without the manager the press has no result at all, since both the effect and the buff row go
  // through it.
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m) return;
  m->daoju_texiao(object().position(), effect_skill, nullptr);
  m->buff_shuxing_fuzhi_num(&object(), row_sprint, engine::vec3(0.0f));
}

void guaishuxing::jineng_zhongzu_zhixing() {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m) return;
  // The skill depends on zhongzu: 5 acts on the current target, while 6 and 7 act on the unit
  // itself. Other values do nothing.
  switch (zhongzu) {
    case 5: {
      // The target is held as a collider, which may sit on a child object, so the unit is looked
      // up through its parents. With no target, or a target that belongs to no unit, the skill
      // ends without an effect or a buff.
      engine::collider* t = mubiao_tra.get();
      guaishuxing* u = t ? t->object().get_component_in_parent<guaishuxing>() : nullptr;
      if (u) m->buff_shuxing_fuzhi_num(&u->object(), row_race_expose, engine::vec3(0.0f));
      break;
    }
    case 6:
      m->daoju_texiao(object().position(), effect_skill, nullptr);
      m->buff_shuxing_fuzhi_num(&object(), row_race_cry, engine::vec3(0.0f));
      break;
    case 7:
      // Here the unit's object is handed over with the effect, where case 6 passes null.
      m->daoju_texiao(object().position(), effect_veil, &object());
      m->buff_shuxing_fuzhi_num(&object(), row_race_veil, engine::vec3(0.0f));
      break;
    default:
      break;
  }
}

void guaishuxing::jineng_bingzhong_zhixing() {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m) return;
  // Checked before the effect is shown, so a unit of another bingzhong gets neither effect nor
  // skill.
  if (bingzhong != 9 && bingzhong != 11 && bingzhong != 12) return;
  m->daoju_texiao(object().position(), effect_skill, nullptr);
  if (bingzhong == 9) {
    // Kinds 9 and 11 just stamp the start time; how long the skill then lasts is not decided here.
    chuanci_jian_chixu0 = world().time();
  } else if (bingzhong == 11) {
    huiliqiu_chixu0 = world().time();
  } else {
    // The body grows to 1.8 times and the weapons to 1.3 times on the same 1, 8 and 1 second
    // phases, the body through a routine and the weapons through chained tweens.
    juhua_ren(1.8f);
    juhua_wuqi(1.3f);
  }
}

// ---------------------------------------------------------------- size changes

void guaishuxing::sifang_fanwei(float k) {
  // Scales both ends of the melee and ranged reach in place. Callers undo a factor with its
  // inverse: a reach of 2 times 1.8 gives 3.6, and times 1/1.8 it is back at 2. A factor of zero
  // could not be undone.
  gongji_jinzhan_fanwei_min *= k;
  gongji_jinzhan_fanwei_max *= k;
  gongji_yuancheng_fanwei_min *= k;
  gongji_yuancheng_fanwei_max *= k;
}

void guaishuxing::juhua_ren(float num) {
  if (!(num != 0.0f)) return;  // dividing the reaches back would fail
  // its own routine rather than tweens on the body: a knock-down stops every
  // tween on the unit, and the enlargement must still end on time
  world().start_routine(this, juhua_ren_xunhuan(this, num));
}

// Takes a ref instead of using this, because the unit may be destroyed while the routine is
// suspended between frames.
engine::routine guaishuxing::juhua_ren_xunhuan(engine::ref<guaishuxing> self, float num) {
  guaishuxing* g = self.get();
  if (!g) co_return;
  // Read once before growing, so the last phase has a size to return to. Just x is read, and the
  // goals are uniform scales.
  const float small = g->object().local_scale().x;
  struct phase {
    float goal, seconds;
  };
  // With a starting scale of 1 and num 1.8 the goals are 1.8, 1.8 and 1; the middle phase has the
  // goal of the first and so serves as the hold.
  const phase phases[] = {{small * num, grow_time}, {small * num, hold_time}, {small, grow_time}};
  for (int i = 0; i < 3; ++i) {
    // Immunity and the longer reach begin once the growth is finished and end as the shrinking
    // starts, so they cover the 8 second hold and not the two 1 second changes.
    if (i == 1) {
      // immune while enlarged; the immunity from before comes back when the last one ends
      if (g->juhua_ren_zhong_++ == 0) g->xuanyun_bool_yuanshi_ = g->xuanyun_bool;
      // Set outside the counter test, so a second enlargement switches the immunity on again. With
      // two overlapping, the count goes 1, 2, 1, 0, and the saved value returns at 0.
      g->xuanyun_bool = true;
      g->sifang_fanwei(num);
    } else if (i == 2) {
      if (g->juhua_ren_zhong_ > 0 && --g->juhua_ren_zhong_ == 0) g->xuanyun_bool = g->xuanyun_bool_yuanshi_;
      g->sifang_fanwei(1.0f / num);
    }
    // eased from wherever the scale is when the phase starts, as a scale tween would
    const engine::vec3 from = g->object().local_scale();
    const engine::vec3 to = uniform(phases[i].goal);
    for (float t = 0.0f; t < phases[i].seconds;) {
      co_await engine::next_frame{};
      // Fetched again after each suspension; the pointer from the frame before may no longer be
      // valid.
      g = self.get();
      if (!g) co_return;
      t += g->world().delta_time();
      const float k = engine::evaluate(engine::default_ease, t / phases[i].seconds);
      g->object().set_local_scale(from + (to - from) * k);
    }
  }
}

// Each weapon runs its own chain of three tweens, every one started by the completion of the one
// before. The callbacks hold a ref and the scale s taken at the call, so a weapon destroyed on the
// way simply ends its chain.
void guaishuxing::juhua_wuqi(float num) {
  auto& tw = engine::tween_system::of(world());
  for (const auto& r : wuqi_quanbu) {
    guai_gongji_wuqi* wq = r.get();
    if (!wq) continue;
    engine::game_object& o = wq->object();
    const engine::vec3 s = o.local_scale();
    engine::ref<engine::game_object> weapon(&o);
    tw.scale(o, uniform(s.x * num), grow_time).on_complete([weapon, num, s] {
      engine::game_object* w1 = weapon.get();
      if (!w1) return;
      auto& t1 = engine::tween_system::of(w1->world());
      // The goal equals the scale just reached, so this tween works as the 8 second wait before
      // the return to s.x.
      t1.scale(*w1, uniform(s.x * num), hold_time).on_complete([weapon, s] {
        if (engine::game_object* w2 = weapon.get()) engine::tween_system::of(w2->world()).scale(*w2, uniform(s.x), grow_time);
      });
    });
  }
}

// The lasting enlargement, with no return phase. The reaches grow when the tween completes, one
// second after the call, and the ref covers a unit that is gone by then.
void guaishuxing::juhua_ren_jianglin(float num) {
  engine::ref<guaishuxing> self(this);
  engine::tween_system::of(world())
      .scale(object(), uniform(object().local_scale().x * num), grow_time)
      .on_complete([self, num] {
        if (guaishuxing* g = self.get()) g->sifang_fanwei(num);
      });
}

// Divides by the factor that juhua_ren_jianglin multiplies with, so the same num must be passed to
// get back. The reaches shrink at once here, ahead of the one second scale tween.
void guaishuxing::suoxiao_ren_jianglin(float num) {
  if (!(num != 0.0f)) return;
  sifang_fanwei(1.0f / num);
  engine::tween_system::of(world()).scale(object(), uniform(object().local_scale().x / num), grow_time);
}

// Weapons carry no reach values here, so just their scale changes. It is taken from the current x,
// so repeated calls multiply: 1.3 twice gives 1.69.
void guaishuxing::juhua_wuqi_jianglin(float num) {
  auto& tw = engine::tween_system::of(world());
  for (const auto& r : wuqi_quanbu)
    if (guai_gongji_wuqi* wq = r.get()) tw.scale(wq->object(), uniform(wq->object().local_scale().x * num), grow_time);
}

// The counterpart of juhua_wuqi_jianglin; zero is refused because the scale is divided by num.
void guaishuxing::suoxiao_wuqi_jianglin(float num) {
  if (!(num != 0.0f)) return;
  auto& tw = engine::tween_system::of(world());
  for (const auto& r : wuqi_quanbu)
    if (guai_gongji_wuqi* wq = r.get()) tw.scale(wq->object(), uniform(wq->object().local_scale().x / num), grow_time);
}

// ---------------------------------------------------------------- spinning blade and automatic aiming

void guaishuxing::meiyoukaigua() {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m) return;
  engine::game_object* tpl = m->gongji_moban(blade_template);
  if (!tpl) return;
  // The blade row is requested twice because the shot takes it in two roles: as an entry in the
  // list it carries and as its own attack values.
  buff_shuju_list carried{m->buff_fuzhi_num(row_blade, engine::vec3(0.0f))};
  std::shared_ptr<buff_shuju> attack = m->buff_fuzhi_num(row_blade, engine::vec3(0.0f));
  // One unit up and one and a half body radii ahead: with cap_fangxiang() at 0.5 the blade starts
  // 0.75 in front of the unit.
  const engine::vec3 p =
      object().position() + engine::vec3(0.0f, 1.0f, 0.0f) + object().forward() * cap_fangxiang() * 1.5f;
  auto spawned = m->lizi_jiguang_zidan_shanghai(tpl, p, 0.0f, jingtougenzong::lay_int_guai_wuqi, nullptr, mubiao_qun{},
                                                nullptr, p, carried, nullptr, attack, engine::vec3(0.0f));
  engine::game_object* blade = spawned.empty() ? nullptr : spawned.front().get();
  if (!blade) return;
  // As a child of the unit the blade follows it while it turns for 6 seconds.
  blade->set_parent(&object());
  engine::ref<engine::game_object> b(blade);
  const engine::vec3 turn = engine::euler_angles(blade->local_rotation()) + engine::vec3(0.0f, 360.0f, 0.0f);
  // The flight starts from the completion callback, so position and forward are read after the
  // turn; the ref guards against a blade destroyed during it.
  engine::tween_system::of(world()).rotate_local_by(*blade, turn, 6.0f).on_complete([b] {
    engine::game_object* o = b.get();
    if (!o) return;
    // off ten units ahead of where the turn left it
    engine::tween_system::of(o->world()).move(*o, o->position() + o->forward() * 10.0f, 4.0f);
  });
}

void guaishuxing::meiyoukaigua_fuzhi() { meiyoukaigua_bool = true; }

void guaishuxing::zidongmiaozhun_fuzhi() {
  // The flag is set before the checks, so it holds even when comb_int names no combo step and no
  // buff can be stored.
  zidongmiaozhun_bool = true;
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m || comb_int < 0 || static_cast<std::size_t>(comb_int) >= buff_Shujus_yidong.size()) return;
  // Goes to the current combo step's list, which meibu_shuxing later merges into that step's
  // attack values. Each call appends another entry.
  buff_Shujus_yidong[static_cast<std::size_t>(comb_int)].push_back(m->buff_fuzhi_num(row_auto_aim, glm::vec3(0.0f)));
}

// ---------------------------------------------------------------- buff orb and range ring

void guaishuxing::xiaoqiu_shiluan(engine::collider* coll, glm::vec3 weizhi, std::shared_ptr<buff_shuju> buffshuju,
                                  int yuzhiti_num) {
  // A missing collider, buff or template means no orb. The given buff travels as the one entry of
  // the carried list, while the orb row supplies the attack values.
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m || !coll || !buffshuju) return;
  engine::game_object* tpl = m->gongji_moban(yuzhiti_num);
  if (!tpl) return;
  m->zidan_shanghai_dan(tpl, weizhi, 0.0f, wuqi_lay, &object(), xin_mubiao_qun(), coll, coll->bounds().center,
                        buff_shuju_list{buffshuju}, m->buff_fuzhi_num(row_orb, glm::vec3(0.0f)), yuanshi_jiasudu);
}

void guaishuxing::gongji_fanwei(bool kaiqi) {
  // The ring is made on the first call, even one that switches it off, and kept in quanquan for
  // later calls. As a child at local zero it stays centred on the unit.
  if (!quanquan) {
    jingtougenzong* m = jingtougenzong::jing.get();
    engine::game_object* tpl = m ? m->yibanyuzhiti_at(effect_range_ring) : nullptr;
    if (!tpl) return;
    engine::game_object& ring = world().instantiate(*tpl, &object());
    ring.set_local_position(engine::vec3(0.0f));
    quanquan = &ring;
  }
  engine::game_object& ring = *quanquan;
  if (auto* p = ring.get_component_in_children<engine::particle_system>(true)) {
    p->start_size_multiplier = 1.5f;
    p->play();
  }
  ring.set_active(kaiqi);
}
