// Capturing a monster as the hero's pet: start, the per-frame step with its
// beams and bars, success, the end of a capture and the pet buff.
#include <algorithm>
#include <cmath>

#include "core/jingtougenzong.hpp"
#include "engine/random.hpp"
#include "engine/world.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "interface/xuetiao_shuxing.hpp"
#include "runs/changjing_kaishi.hpp"
#include "runs/shengcheng_guai.hpp"
#include "units/chongwu_bozhuo.hpp"
#include "units/guaishuxing.hpp"
#include "units/jineng_lie.hpp"

namespace {

constexpr int beam_to_point = 80;
constexpr int beam_to_pet = 79;
constexpr int pet_buff_first = 569;
constexpr int pet_buff_end = 616;  // exclusive
constexpr std::size_t bar_progress = 8;
constexpr std::size_t bar_ready = 9;
// This is both the half-width of the distance window that counts as holding and the top gain rate.
// Progress grows by band minus the error, so it runs at 2 per second at the exact distance and
// falls to 0 at the edge.
constexpr float band = 2.0f;
constexpr float give_up_time = 10.0f;

// The result is null while no interface exists, so callers test the bar before drawing on it.
xuetiao_shuxing* hud_bar(std::size_t i) {
  const jiemian_kongzhi* ui = jiemian_kongzhi::jing.get();
  return ui ? ui->xuetiao_at(i) : nullptr;
}

chongwu_bozhuo* beam_of(const engine::ref<engine::game_object>& o) {
  return o ? o->get_component<chongwu_bozhuo>() : nullptr;
}

void show(const engine::ref<engine::game_object>& o, bool on) {
  if (engine::game_object* g = o.get()) g->set_active(on);
}

}  // namespace

// The slot is both cache and result. The first call builds the beam from its template, and later
// captures switch the same object on again. Without a template the slot stays empty and null comes
// back.
engine::game_object* guaishuxing::bozhuo_xian(engine::ref<engine::game_object>& slot, int yuzhiti) {
  if (!slot) {
    jingtougenzong* m = jingtougenzong::jing.get();
    engine::game_object* tpl = m ? m->yibanyuzhiti_at(yuzhiti) : nullptr;
    if (!tpl) return nullptr;
    engine::game_object& o = world().instantiate(*tpl);
    if (chongwu_bozhuo* b = o.get_component<chongwu_bozhuo>()) b->zhaodao();
    slot = &o;
  }
  slot->set_active(true);
  return slot.get();
}

void guaishuxing::bozhuo_kaishi() {
  const float now = world().time();
  if (siwang_bool || !(now - shoufu_cd0 > shoufu_cd) || dangqian_shoufu || chongwu_game.size() >= max_pets) return;
  engine::collider* t = mubiao_tra.get();
  // The aimed collider may sit on a child object, so the unit is searched for up through its
  // parents.
  guaishuxing* target = t ? t->object().get_component_in_parent<guaishuxing>() : nullptr;
  // Side 2 is what chongwu_xiaojingling gives a captured unit, so a pet cannot be captured twice.
  if (!target || target == this || target->guai_npc_shuxing == 2 || target->siwang_bool) return;
  dangqian_shoufu = target;
  shoufu_cd0 = now;
  // The distance to hold is drawn anew for a capture: a reach of 8 gives something between 6 and
  // 12.
  shoufu_juli_dangqian = gongji_yuancheng_fanwei_max * engine::global_random().range(0.75f, 1.5f);
  shoufu_time0 = 0.0f;
  shoufu_shibai_time0 = 0.0f;
  // The progress needed is 3 plus the missing health over 200. With 1000 full and 400 left it is
  // 6, which takes at least 3 seconds at the top rate of 2.
  shoufu_time = (target->yuanshi_shengmingzhi - target->dangqian_shengmingzhi) / 200.0f + 3.0f;
  bozhuo_xian(bozhuo_guai, beam_to_point);
  bozhuo_xian(bozhuo_wanjia, beam_to_pet);
  // The routine carries the raised number, and bozhuo_shibai raises it again, so a routine left
  // from an ended capture sees a mismatch and stops.
  world().start_routine(this, chongwu_buff(this, ++shoufu_xuhao_));
}

// The buff lands on the target one second into the capture, not on success. The hero is held by
// ref because it may be gone after the wait.
engine::routine guaishuxing::chongwu_buff(engine::ref<guaishuxing> self, int xuhao) {
  co_await engine::wait_seconds{1.0f};
  guaishuxing* g = self.get();
  if (!g || g->shoufu_xuhao_ != xuhao) co_return;
  guaishuxing* target = g->dangqian_shoufu.get();
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!target || !m) co_return;
  const int row = engine::global_random().range(pet_buff_first, pet_buff_end);
  std::shared_ptr<buff_shuju> r = m->buff_fuzhi_num(row, engine::vec3(0.0f));
  // The draw also reaches the reward pool's short rows: a pet keeps what it
  // drew for good, on its own copy of the columns so the cards stay as they are.
  if (r && r->jiti && r->lie(jineng_lie::permanent) < 1.0f) {
    auto lasting = std::make_shared<std::vector<float>>(*r->jiti);
    (*lasting)[jineng_lie::duration] = 0.0f;
    (*lasting)[jineng_lie::permanent] = 1.0f;
    r = m->buff_fuzhi(lasting, engine::vec3(0.0f), row);
  }
  m->buff_shuxing_fuzhi(&target->object(), r, engine::vec3(0.0f));
}

void guaishuxing::bozhuo_jinxingzhong() {
  const float now = world().time();
  guaishuxing* target = dangqian_shoufu.get();
  // a target that died or went away ends the capture at once
  if (dangqian_shoufu.id() != engine::slot_id{} && (!target || target->siwang_bool)) {
    bozhuo_shibai();
    // The plain pointer was read before the reset, so it is cleared too. This same frame then
    // takes the idle branch and hides the beams.
    target = nullptr;
  }
  if (target) {
    // Moving the cooldown start along each frame makes the cooldown count from the end of the
    // capture, and the ready bar shows zero elapsed until then.
    shoufu_cd0 = now;
    const engine::vec3 h = shenti_zhongxin();
    const engine::vec3 p = target->shenti_zhongxin();
    shoufu_juli = glm::distance(p, h);
    if (xuetiao_shuxing* b = hud_bar(bar_progress)) b->xianshi(true, shoufu_time0, shoufu_time);
    const engine::vec3 u = shoufu_juli > 1e-5f ? (p - h) / shoufu_juli : engine::vec3(0.0f);
    // The two beams meet at q, the point on the line to the target at the distance to hold. With 8
    // to hold and the target at 10, q lies 2 short of it.
    const engine::vec3 q = h + u * shoufu_juli_dangqian;
    if (chongwu_bozhuo* b = beam_of(bozhuo_guai)) b->bozhuo(q, h);
    if (chongwu_bozhuo* b = beam_of(bozhuo_wanjia)) b->bozhuo(p, q);
    const float e = std::fabs(shoufu_juli - shoufu_juli_dangqian);
    const float dt = world().delta_time();
    if (e < band) {
      shoufu_time0 += dt * (band - e);
      if (shoufu_time0 > shoufu_time) chongwu_xiaojingling();
    } else {
      // Outside the band progress drains at 1 per second, whatever the error.
      shoufu_time0 -= dt;
      bool failed = false;
      if (shoufu_time0 <= 0.0f) {
        shoufu_time0 = 0.0f;
        // The give-up clock runs while progress is at zero outside the band. Regaining progress
        // does not reset it, so separate spells add up to the 10 seconds.
        shoufu_shibai_time0 += dt;
        failed = shoufu_shibai_time0 >= give_up_time;
      }
      if (failed || e >= 2.0f * gongji_yuancheng_fanwei_max) bozhuo_shibai();
    }
  } else {
    if (xuetiao_shuxing* b = hud_bar(bar_progress)) b->xianshi(false, shoufu_time0, shoufu_time);
    show(bozhuo_guai, false);
    show(bozhuo_wanjia, false);
  }
  if (xuetiao_shuxing* b = hud_bar(bar_ready)) b->xianshi_tupian(true, now - shoufu_cd0, shoufu_cd);
}

void guaishuxing::chongwu_xiaojingling() {
  guaishuxing* pet = dangqian_shoufu.get();
  if (!pet) return;
  jingtougenzong* m = jingtougenzong::jing.get();
  changjing_kaishi* level = m ? m->changjing.get() : nullptr;
  shengcheng_guai* room = level ? level->dangqian_shengcheng.get() : nullptr;
  if (room) {
    const engine::slot_id id = pet->object().id();
    std::erase_if(room->guaizong, [&](const engine::ref<engine::game_object>& g) { return g.id() == id; });
  }
  pet->guai_npc_shuxing = 2;
  pet->guai_npc_fenpei();
  pet->chongwu_pifu();
  pet->dangqian_shengmingzhi = pet->yuanshi_shengmingzhi;
  chongwu_game.emplace_back(&pet->object());
  // Success ends through the same reset as failure. The local pet pointer was read beforehand, and
  // the beams go off in the next idle step.
  bozhuo_shibai();
  if (room && room->dangqian_renwu == shengcheng_guai::task_capture_three) {
    ++room->buzhuo_guai;
    // The count is raised first, so the third capture completes the task.
    if (room->buzhuo_guai > 2) room->renwu_wancheng = true;
  }
}

void guaishuxing::bozhuo_shibai() {
  dangqian_shoufu.reset();
  shoufu_shibai_time0 = 0.0f;
  shoufu_time0 = 0.0f;
  // a pet buff still waiting belongs to the capture that just ended
  ++shoufu_xuhao_;
}
