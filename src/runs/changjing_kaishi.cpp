/*
 * Runs a level from its start to its last wave. The start turns the level number into chapter and
 * stage, builds the monster pool from them, registers this controller with the manager, generates
 * the rooms and loads the hazard periods. From then on each frame works on the current room: it
 * drops dead handles, finishes the room or calls the next wave once no monster is left, then fires
 * the hazards that are due. Hazard table and timers share one index, so their order has to stay
 * the same.
 */
#include "runs/changjing_kaishi.hpp"

#include <algorithm>
#include <iterator>
#include <string>

#include "core/Extensions.hpp"
#include "core/jingtougenzong.hpp"
#include "core/unit_rows.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "runs/shengcheng_guai.hpp"
#include "runs/xunlu.hpp"
#include "units/guaishuxing.hpp"
#include "units/jineng_lie.hpp"

namespace {

// Draws are plain loop indexes, not random numbers, so the same chapter and stage give the same
// pool.
constexpr int pool_draws = 1000;

// The hazard mutations: the id, the skill row whose column 82 is the period
// (and which the hazard casts), and what it does to the current room. Hazards
// due together fire in this order. Timers in `weixian_shi` follow it.
struct hazard_row {
  int id;
  int row;
  void (shengcheng_guai::*fire)();
};
constexpr hazard_row weixian_biao[] = {
    {3, 120, &shengcheng_guai::tubian_rongyan},          {5, 122, &shengcheng_guai::tubian_shijianniuqu},
    {8, 125, &shengcheng_guai::tubian_jingongbushu},     {9, 124, &shengcheng_guai::tubian_guidaopao},
    {10, 126, &shengcheng_guai::tubian_jinghuaguangshu}, {11, 127, &shengcheng_guai::tubian_baofengxue},
    {16, 132, &shengcheng_guai::tubian_longjuanfengbao}, {19, 135, &shengcheng_guai::tubian_zidanfengbao},
    {24, 140, &shengcheng_guai::tubian_dianciquyu},      {25, 141, &shengcheng_guai::tubian_kuangrezhanqu},
    {26, 142, &shengcheng_guai::tubian_daofeng},
};
// Timers are found by position in this table, so a row added or removed here needs weixian_shu
// changed with it.
static_assert(std::size(weixian_biao) == changjing_kaishi::weixian_shu);

}  // namespace

// ---------------------------------------------------------------- level arithmetic

changjing_kaishi::guanka_fenjie changjing_kaishi::guanka_jisuan(int guanka_int) {
  // Level 7 gives a = 6, so chapter 1 and stage 2; both parts count from 0, and level 16 gives 3
  // and 3.
  int level = std::clamp(guanka_int, 1, guanka_zuida);
  int a = std::min(level - 1, guanka_zuida);
  return {a / 4, a % 4};
}

// A smaller modulus makes a tier more common. Chapter 0 stage 0 has moduli 1, 10 and 100, so the
// tiers join on 1000, 100 and 10 draws; chapter 3 stage 3 has 82, 79 and 1, so they join on 13, 13
// and 1000. Draw 0 divides by every modulus, so each tier is in the pool at least once.
std::vector<int> changjing_kaishi::guai_chi(int daguanka, int xiaoguanka) {
  // one modulus per tier: a tier's eight kinds join the pool on every draw the modulus divides
  const int moduli[unit_rows::tiers_per_chapter] = {25 * daguanka + 2 * xiaoguanka + 1,
                                                    25 * daguanka - 2 * xiaoguanka + 10,
                                                    100 - 25 * daguanka - 8 * xiaoguanka};
  std::vector<int> pool;
  for (int i = 0; i < pool_draws; ++i)
    for (int t = 0; t < unit_rows::tiers_per_chapter; ++t) {
      if (moduli[t] <= 0) continue;  // only reachable past the level range, which the clamp keeps out
      if (i % moduli[t] != 0) continue;
      for (int k = 0; k < unit_rows::kinds_per_tier; ++k) pool.push_back(unit_rows::monster_row(daguanka, t, k));
    }
  return pool;
}

void changjing_kaishi::guanka_guai() {
  jingtougenzong* m = jingtougenzong::jing.get();
  int level = m && m->shezhi_cundang ? m->shezhi_cundang->guanka_int : 1;
  // Only warns: the raw number goes on to guanka_jisuan, which does the clamping.
  if (level < 1 || level > guanka_zuida)
    engine::log_warn("level " + std::to_string(level) + " is outside 1-16; playing level " +
                     std::to_string(std::clamp(level, 1, guanka_zuida)) + "'s monsters");
  guanka_fenjie f = guanka_jisuan(level);
  xiaoguanka = f.xiaoguanka;
  daguanka = f.daguanka;
  guai_haoma = guai_chi(daguanka, xiaoguanka);
}

// ---------------------------------------------------------------- level start

void changjing_kaishi::start() {
  engine::world& w = world();
  jingtougenzong* m = jingtougenzong::jing.get();
  if (m && m->shezhi_cundang) {
    m->shezhi_cundang->cundang_guanka = m->shezhi_cundang->guanka_int;
    m->shezhi_cundang_baocun();
    m->guanka_xiayiguan_fuzhi();
  } else {
    engine::log_warn("level start: no manager or settings record; the level is not recorded");
  }
  // Pool, chapter and the manager's link to this controller are set before generate(), so code
  // that runs during generation can already use them.
  guanka_guai();
  if (m) m->changjing = this;
  dungeon = w.find_object_of_type<engine::dungeon_generator>();
  if (jiemian_kongzhi* ui = jiemian_kongzhi::jing.get()) ui->guankajiemian_yanchi();
  if (engine::dungeon_generator* gen = dungeon.get()) {
    gen->generate();
  } else {
    engine::log_warn("level start: the scene has no room generator; no rooms");
  }
  chushihua_tubian();
  hazard_periods();
}

// Without a manager the timers keep their default period of 10.
void changjing_kaishi::hazard_periods() {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m) return;
  for (std::size_t i = 0; i < weixian_shu; ++i)
    weixian_shi[i].time = m->buff_fuzhi_num(weixian_biao[i].row, glm::vec3(0.0f))->lie(jineng_lie::period);
}

changjing_kaishi::weixian_shizhong* changjing_kaishi::weixian(int id) {
  for (std::size_t i = 0; i < weixian_shu; ++i)
    if (weixian_biao[i].id == id) return &weixian_shi[i];
  return nullptr;
}

void changjing_kaishi::chushihua_tubian() {
  jiemian_kongzhi* ui = jiemian_kongzhi::jing.get();
  if (ui) Extensions::Clear(ui->gezi_at(14));
}

bool changjing_kaishi::tubian_you(int id) const {
  return std::find(ints_tubian.begin(), ints_tubian.end(), id) != ints_tubian.end();
}

// ---------------------------------------------------------------- the hero

void changjing_kaishi::chuangjian_juese(float weizhi_x, float weizhi_y, float weizhi_z) {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m) return;
  if (guaishuxing* old = m->player.get()) world().destroy(&old->object());
  // the page lets the player choose a hero they do not own yet; only an owned one plays
  const int hero = m->chuzhan_juese();
  engine::game_object* tpl = m->npc_xunzhao(hero);
  if (!tpl) {
    engine::log_warn("no hero template for hero " + std::to_string(hero) + "; no hero created");
    return;
  }
  // The hero appears 2 units above the given point. The camera is then pointed at the new object,
  // as the previous hero was destroyed above.
  engine::game_object& o =
      world().instantiate(*tpl, engine::vec3(weizhi_x, weizhi_y + 2.0f, weizhi_z), engine::identity_rotation());
  if (xunlu* nav = xunlu::jing.get())
    if (engine::follow_camera* cine = nav->cine.get()) cine->follow = &o;
}

// ---------------------------------------------------------------- frame driver

void changjing_kaishi::update() {
  jingtougenzong* m = jingtougenzong::jing.get();
  const float now = world().time();
  if (::shengcheng_guai* room = dangqian_shengcheng.get()) {
    // a monster destroyed without dying leaves a dead handle that would hold the wave forever
    std::erase_if(room->guaizong, [](const engine::ref<engine::game_object>& g) { return !g; });
    guaishuxing* hero = m ? m->player.get() : nullptr;
    // While chuguai_zhong is set an empty list does not count as a beaten wave, so no second wave
    // or finish is triggered.
    bool ready = room->wancheng_bool == 1 && !room->chuguai_zhong;
    // At most once per zidong_genzong seconds one random monster is given the hero's collider as
    // its target.
    if (ready && !room->guaizong.empty() && hero && now - zidong_genzong0 > zidong_genzong) {
      zidong_genzong0 = now;
      engine::ref<engine::game_object> pick = Extensions::Random(room->guaizong);
      if (engine::game_object* g = pick.get())
        if (auto* u = g->get_component_in_children<guaishuxing>()) u->mubiao_tra = hero->col;
    }
    if (ready && room->guaizong.empty()) {
      if (room->chuguai_cishu <= 0)
        room->wancheng();
      else
        room->chuguai_guai();
    }
  }
  ::shengcheng_guai* room = dangqian_shengcheng.get();
  // The room is fetched again because wancheng() or chuguai_guai() has possibly just run; hazards
  // need the state they left.
  if (!m || m->changjing.get() != this || !room || room->wancheng_bool != 1) return;
  if (jiemian_kongzhi* ui = jiemian_kongzhi::jing.get()) ui->renwu_shibai(room->renwu_wancheng);
  hazards(*room);
}

void changjing_kaishi::hazards(::shengcheng_guai& room) {
  engine::ref<::shengcheng_guai> self(&room);
  for (std::size_t i = 0; i < weixian_shu; ++i) {
    const hazard_row& h = weixian_biao[i];
    weixian_shizhong& t = weixian_shi[i];
    const float now = world().time();
    // An inactive mutation leaves its stamp alone. With stamp 0 and period 10, a hazard activated
    // at 25 fires on the next pass, then again only after 35.
    if (!(now - t.time0 > t.time) || !tubian_you(h.id)) continue;
    t.time0 = now;
    (room.*h.fire)();
    // Firing can end with the room destroyed; the handle then reads null and the remaining hazards
    // must not touch the reference.
    if (!self) return;
  }
}
