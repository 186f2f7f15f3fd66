// Mutations acting on a room: the barrier of new monsters, the chase, combo
// monsters, reinforcements and the hazards the level's frame driver fires.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/Extensions.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/world.hpp"
#include "runs/changjing_kaishi.hpp"
#include "runs/shengcheng_guai.hpp"
#include "units/guaishuxing.hpp"
#include "units/jineng_lie.hpp"

namespace {

jingtougenzong* manager() { return jingtougenzong::jing.get(); }

changjing_kaishi* level() {
  jingtougenzong* m = manager();
  return m ? m->changjing.get() : nullptr;
}

guaishuxing* hero() {
  jingtougenzong* m = manager();
  return m ? m->player.get() : nullptr;
}

// Column 86 of a hazard row: its cast count, compared as a real number.
float cast_count(int row) {
  // Without a manager the count is 0, so the hazard loops that use it end without casting.
  jingtougenzong* m = manager();
  return m ? m->jineng_shanghaishuxing_peibiao_str.cell_float(static_cast<std::size_t>(row), jineng_lie::cast_count)
           : 0.0f;
}

// A real number between a and b, whichever is larger (small rooms reverse them).
float draw_between(float a, float b) {
  // std::minmax returns references to the parameters a and b, which stay alive until the return;
  // passing it temporaries would leave lo and hi dangling. For a = 1 and b = -1 the draw runs from
  // -1 to 1.
  auto [lo, hi] = std::minmax(a, b);
  return engine::global_random().range(lo, hi);
}

void cast(int row, engine::vec3 from, engine::vec3 to, int lay = jingtougenzong::lay_int_guai_wuqi) {
  if (jingtougenzong* m = manager()) m->jiaotu(row, from, to, lay);
}

}  // namespace

// ---------------------------------------------------------------- monsters

void shengcheng_guai::tubian_jianshangpingzhang(guaishuxing& gshuxing) {
  changjing_kaishi* l = level();
  jingtougenzong* m = manager();
  if (!l || !m || !l->tubian_you(4)) return;
  engine::game_object* tpl = m->yibanyuzhiti_at(yuzhiti_pingzhang);
  if (!tpl) return;
  engine::game_object& unit = gshuxing.object();
  engine::game_object& barrier = world().instantiate(*tpl, unit.position(), engine::identity_rotation());
  barrier.set_local_scale(barrier.local_scale() * gshuxing.cap_fangxiang());
  barrier.set_parent(&unit, true);
  // Placed again after the parenting, so the barrier ends up on the unit's position whatever
  // set_parent did to it.
  barrier.set_position(unit.position());
  // the wait is whole seconds from 0 to 4, both included
  world().start_routine(this, pingzhang_yinxian(&barrier, engine::global_random().range(0, 5)));
}

// Takes a handle and not a pointer, because the barrier may be destroyed with its unit while the
// routine waits. The barrier is hidden for `miao` seconds and then shown.
engine::routine shengcheng_guai::pingzhang_yinxian(engine::ref<engine::game_object> pingzhang, int miao) {
  if (engine::game_object* b = pingzhang.get()) b->set_active(false);
  co_await engine::wait_seconds{static_cast<float>(miao)};
  // The handle is resolved again after the wait; the pointer from before it may no longer be
  // valid.
  if (engine::game_object* b = pingzhang.get()) b->set_active(true);
}

void shengcheng_guai::tubian_chaoyuanshiju(guaishuxing& gshuxing) {
  changjing_kaishi* l = level();
  guaishuxing* h = hero();
  if (!l || !h || !l->tubian_you(changjing_kaishi::tubian_chaoyuanshiju_id)) return;
  // Gives the unit the hero's collider as its target at the time of the call. With no hero, or
  // without the mutation, the old target stays.
  gshuxing.mubiao_tra = h->col;
}

// Counts its calls and spawns one monster when the count passes the table value. With a cast count
// of 10, calls 1 to 10 only count, and call 11 spawns and starts again from 0.
void shengcheng_guai::tubian_anjiankuangmo() {
  changjing_kaishi* l = level();
  jingtougenzong* m = manager();
  if (!l || !m) return;
  const float x = cast_count(tubian_lianji_hang);
  tubian_anjiankuangmo_int += 1;
  if (!(static_cast<float>(tubian_anjiankuangmo_int) > x)) return;
  // Reset before the grid check below, so a full count is used up even when the room has no place
  // for the monster.
  tubian_anjiankuangmo_int = 0;
  // a room whose grid is not ready has nowhere inside it to put a monster
  if (shengcheng_quyu.empty()) return;
  // The last argument is true because this monster is a batch of one, and so also its own last.
  guai_yuzhiti_yanchi(suiji_weizhi(), m->xunzhao_guai(Extensions::Random(l->guai_haoma)), true);
}

// Spawns a batch at points that chuguai_ finds around one random place. The batch size is limited
// both by the number of points and by the room's mutation type, and the kinds are drawn with
// repeats from a short list taken once for the whole batch.
void shengcheng_guai::tubian_jingongbushu() {
  changjing_kaishi* l = level();
  jingtougenzong* m = manager();
  if (!l || !m || shengcheng_quyu.empty()) return;
  const std::vector<engine::vec3> q = chuguai_(suiji_weizhi());
  const std::vector<int> kinds = Extensions::List_next(l->guai_haoma, fangjian_tubian_leixing + 3);
  // Type 1 gives 3.0 * 2 = 6 monsters, and mutation 27 raises that to 9. The limit stays a real
  // number, so a fraction rounds up: type 0 with mutation 27 gives 4.5, and the count below stops
  // at 5.
  double limit = 3.0 * (fangjian_tubian_leixing + 1);
  if (l->tubian_you(27)) limit *= 1.5;
  int n = 0;
  while (n < static_cast<int>(q.size()) && static_cast<double>(n) < limit) ++n;
  // spawn 2 ends the pending state; a smaller batch ends it with its last
  const int last = std::min(2, n - 1);
  // With n = 5, `last` is 2, so the third spawn carries true and the two after it carry false.
  // With n = 2, `last` is 1, the second spawn.
  for (int i = 0; i < n; ++i)
    guai_yuzhiti_yanchi(q[static_cast<std::size_t>(i)], m->xunzhao_guai(Extensions::Random(kinds)), i == last);
}

// ---------------------------------------------------------------- hazards

void shengcheng_guai::tubian_rongyan() {
  // suiji_weizhi needs a filled grid to pick from.
  if (shengcheng_quyu.empty()) return;
  engine::vec3 p = suiji_weizhi();
  cast(120, p, p);
}

void shengcheng_guai::tubian_shijianniuqu() {
  if (shengcheng_quyu.empty()) return;
  engine::vec3 p = suiji_weizhi();
  cast(122, p, p);
}

void shengcheng_guai::tubian_guidaopao() {
  guaishuxing* h = hero();
  if (!h) return;
  const std::vector<engine::vec3> q = chuguai_(h->object().position());
  // Also capped by the number of points, so an empty list gives 0 and the random pick below is
  // never reached.
  const float n = std::min(cast_count(124), static_cast<float>(q.size()));
  std::vector<engine::vec3> used;
  // The counter is a float because the count is one: a count of 2.5 runs for 0, 1 and 2, three
  // passes.
  for (float i = 0.0f; i < n; i += 1.0f) {
    engine::vec3 p = Extensions::Random(q);
    // A point drawn twice is skipped and not drawn again, so there may be fewer casts than the
    // count. With three points, the draws A, B, A give two casts.
    if (std::find(used.begin(), used.end(), p) != used.end()) continue;
    used.push_back(p);
    cast(124, p, p);
  }
}

void shengcheng_guai::tubian_jinghuaguangshu() {
  guaishuxing* h = hero();
  jingtougenzong* m = manager();
  if (!h || !m) return;
  // The aim point is the hero's position at this moment; the start point is drawn from the places
  // around it.
  const engine::vec3 target = h->object().position();
  const std::vector<engine::vec3> q = chuguai_(target);
  if (q.empty()) return;
  const engine::vec3 s = Extensions::Random(q);
  constexpr int row = 126;
  const text_table& t = m->jineng_shanghaishuxing_peibiao_str;
  engine::game_object* tpl = m->gongji_moban(t.cell_int(row, jineng_lie::cast_template));
  if (!tpl) return;
  // Two different records go along: `carried` holds the one of row 126 itself, while `record` is
  // built from the row named in that row's cast_attack_row column.
  buff_shuju_list carried{m->buff_fuzhi_num(row, glm::vec3(0.0f))};
  auto record =
      m->buff_shuju_xiangjia(buff_shuju_list{m->buff_fuzhi_num(t.cell_int(row, jineng_lie::cast_attack_row), glm::vec3(0.0f))},
                             false);
  m->lizi_jiguang_zidan_shanghai_tishi(tpl, s, 0.0f, jingtougenzong::lay_int_guai_wuqi, nullptr, nullptr, &h->object(),
                                       target, carried, nullptr, record, glm::vec3(0.0f), 1);
}

// Sends each cast across the whole room along x, from 10 units past the +x side to 10 units past
// the -x side, at the bottom of the box. `xie` makes the path slant by flipping the z offset at
// the far end. With the centre at z = 0, a z half-extent of 10 and r = 4, a cast runs from z = -4
// to z = -4, or to z = 4 when slanted.
void shengcheng_guai::tubian_saodang(int row, bool xie) {
  engine::box_collider* box = bounds_box.get();
  if (!box) return;
  const engine::bounds b = box->bounds();
  const engine::vec3 c = b.center, e = b.extents;
  engine::ref<shengcheng_guai> self(this);
  // The count is read again on each pass, so the loop also ends if the manager goes away.
  for (float i = 0.0f; i < cast_count(row); i += 1.0f) {
    // Keeps lanes 3 units off the side walls: a half-extent of 10 draws from -7 to 7.
    const float r = draw_between(3.0f - e.z, e.z - 3.0f);
    cast(row, engine::vec3(c.x + e.x + 10.0f, c.y - e.y, c.z - r),
         engine::vec3(c.x - e.x - 10.0f, c.y - e.y, xie ? c.z + r : c.z - r));
    // The cast runs outside code that may remove this room, so the loop stops once the handle is
    // empty.
    if (!self) return;
  }
}

void shengcheng_guai::tubian_baofengxue() { tubian_saodang(127, false); }
void shengcheng_guai::tubian_daofeng() { tubian_saodang(142, true); }

// Casts from random places in the room towards the opposite side of its centre. `lay` is the layer
// handed to each cast.
void shengcheng_guai::tubian_jingxiang(int row, int lay) {
  engine::box_collider* box = bounds_box.get();
  if (!box || shengcheng_quyu.empty()) return;
  const engine::vec3 c = box->bounds().center;
  engine::ref<shengcheng_guai> self(this);
  for (float i = 0.0f; i < cast_count(row); i += 1.0f) {
    const engine::vec3 p = suiji_weizhi();
    const float r1 = engine::global_random().range(0.0f, 1.1f);
    const float r2 = engine::global_random().range(0.0f, 1.1f);
    // The start is mirrored through the centre, scaled separately on x and z: 0 aims at the
    // centre, 1 at the exact mirror point, above 1 slightly past it. With c.x = 0, p.x = 5 and r1
    // = 0.5 the target x is -2.5.
    cast(row, p, engine::vec3(c.x - (p.x - c.x) * r1, c.y, c.z - (p.z - c.z) * r2), lay);
    // Checked before the next pass, which calls suiji_weizhi on this object.
    if (!self) return;
  }
}

void shengcheng_guai::tubian_longjuanfengbao() {
  // Unlike the three hazards below, this one is not cast when there is no hero.
  if (!hero()) return;
  tubian_jingxiang(132, jingtougenzong::lay_int_guai_wuqi);
}
void shengcheng_guai::tubian_zidanfengbao() { tubian_jingxiang(135, jingtougenzong::lay_int_guai_wuqi); }
void shengcheng_guai::tubian_dianciquyu() { tubian_jingxiang(140, jingtougenzong::lay_int_guai_wuqi); }
// Uses lay_int_play_wuqi, where the other three mirrored hazards pass lay_int_guai_wuqi.
void shengcheng_guai::tubian_kuangrezhanqu() { tubian_jingxiang(141, jingtougenzong::lay_int_play_wuqi); }
