/*
 * Turns keys and joystick into the frame's movement direction and hero actions, and runs the
 * switch that takes control of a pet and gives it back. Each update stores the direction, then
 * refreshes the switch, then passes arrows and key presses to the interface. The switch state is a
 * flag plus a reference to the pet: the two button handlers set it, and the per-frame check drops
 * it when the pet is gone.
 */
#include "interface/input_shuxing.hpp"

#include <cmath>

#include "core/jingtougenzong.hpp"
#include "engine/world.hpp"
#include "interface/anniu_shuxing.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "interface/ui_kongzhi.hpp"
#include "units/guaishuxing.hpp"

engine::ref<input_shuxing> input_shuxing::jing;

void input_shuxing::awake() {
  engine::claim_singleton(jing, this);
  // The object outlives scene loads, so its fields carry over from one level to the next.
  world().dont_destroy_on_load(object());
}

namespace {
// A NaN compares unequal to zero, so unfiltered it would count as key input and shut out the
// joystick.
float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }
}  // namespace

void input_shuxing::update() {
  engine::input& in = world().input();
  float v = finite_or_zero(in.get_axis("Vertical"));
  float h = finite_or_zero(in.get_axis("Horizontal"));
  jiemian_kongzhi* ui = jiemian_kongzhi::jing.get();
  engine::vec2 d{0.0f};
  if (v != 0.0f || h != 0.0f) {
    // a released key stops its component at once, while the smoothed axis still decays
    d.x = in.get_axis_raw("Horizontal") == 0.0f ? 0.0f : h;
    d.y = in.get_axis_raw("Vertical") == 0.0f ? 0.0f : v;
  } else if (engine::joystick* j = ui ? ui->joy.get() : nullptr) {
    // Reached only when both smoothed axes are zero; while a released key still decays, the
    // direction is zero and the joystick is not read.
    d = j->direction();
  }
  // Stored before the interface check, so the direction is updated even without an interface.
  fangxiang = d;
  jianglin_zhuangtai();
  if (!ui) return;
  ui->yaogan_tubiao(d);
  if (in.get_key_down("K")) ui->juese_fangun();
  if (in.get_key_down("J")) ui->juese_gongji();
  if (in.get_key_down("L")) ui->juese_bozhuo();
}

void input_shuxing::jineng_anniu(bool jineng_bool) {
  ui_kongzhi* ui = ui_kongzhi::jing.get();
  if (!ui) return;
  if (engine::game_object* group = ui->gezi_at(60)) group->set_active(jineng_bool);
  if (anniu_shuxing* a = ui->anniu_at(0)) a->xianshi_cd(jianglin_time1, !jineng_bool);
  if (anniu_shuxing* a = ui->anniu_at(1)) a->xianshi_cd(jianglin_time1, jineng_bool);
}

// ---------------------------------------------------------------- control switch

namespace {

bool living_pet(const guaishuxing* g) {
  // Zero health rules a pet out even if its death flag is not set.
  return g && g->guai_npc_shuxing == 2 && !g->siwang_bool && g->dangqian_shengmingzhi > 0.0f;
}

// A switch either way restarts the cooldown both switch buttons show.
void switched(ui_kongzhi& ui, const anniu_shuxing& pressed) {
  // A switch accepted at time 20 with a 5 s cooldown gives both buttons cd0 = 20, so at 22 each
  // shows a fill of 1 - 2/5 = 0.6.
  for (std::size_t i : {std::size_t{0}, std::size_t{1}})
    if (anniu_shuxing* a = ui.anniu_at(i)) a->cd0 = pressed.cd0;
}

}  // namespace

guaishuxing* input_shuxing::jianglin_chongwu() {
  jingtougenzong* m = jingtougenzong::jing.get();
  guaishuxing* h = m ? m->player.get() : nullptr;
  if (!h) return nullptr;
  // Walks from the back: with pets A, B, C and C dead, B is returned.
  for (auto it = h->chongwu_game.rbegin(); it != h->chongwu_game.rend(); ++it) {
    engine::game_object* o = it->get();
    guaishuxing* g = o ? o->get_component<guaishuxing>() : nullptr;
    if (living_pet(g)) return g;
  }
  return nullptr;
}

void input_shuxing::jianglin_kaishi() {
  ui_kongzhi* ui = ui_kongzhi::jing.get();
  anniu_shuxing* a = ui ? ui->anniu_at(0) : nullptr;
  // The press test comes last because accepting it restarts the cooldown; a hidden button must not
  // use it up.
  if (!a || !a->object().active_in_hierarchy() || !a->anniu_bool(jianglin_time1)) return;
  guaishuxing* pet = jianglin_chongwu();
  if (!pet) return;  // the button stands disabled then, and has refused already
  gshuxing_jianglin = pet;
  jianglin_zhong_ = true;
  // Must precede jineng_anniu, which draws the buttons from cd0.
  switched(*ui, *a);
  jineng_anniu(true);
}

void input_shuxing::jianglin_jieshu() {
  ui_kongzhi* ui = ui_kongzhi::jing.get();
  anniu_shuxing* a = ui ? ui->anniu_at(1) : nullptr;
  if (!a || !a->object().active_in_hierarchy() || !a->anniu_bool(jianglin_time1)) return;
  gshuxing_jianglin.reset();
  jianglin_zhong_ = false;
  switched(*ui, *a);
  jineng_anniu(false);
}

void input_shuxing::jianglin_zhuangtai() {
  ui_kongzhi* ui = ui_kongzhi::jing.get();
  if (!ui) {
    jianglin_zhong_ = false;  // a new level starts with the hero's controls
    return;
  }
  // Checked before the buttons are refreshed, so a lost pet brings the switch button back in the
  // same frame. No press is involved, so cd0 stays as it was.
  if (jianglin_zhong_ && !living_pet(gshuxing_jianglin.get())) {
    gshuxing_jianglin.reset();
    jianglin_zhong_ = false;
    jineng_anniu(false);
  }
  if (anniu_shuxing* a = ui->anniu_at(0); a && !jianglin_zhong_) {
    a->anniu_jinzhi(jianglin_chongwu() == nullptr);
    a->xianshi_cd(jianglin_time1, true);
  }
  if (!jianglin_zhong_) return;
  if (anniu_shuxing* a = ui->anniu_at(1)) a->xianshi_cd(jianglin_time1, true);
  // The order matches buttons 5, 6 and 7: by default 8, 10 and 15 s.
  const float cds[] = {jipao_time1, zhongzu_time1, bingzhong_time1};
  for (std::size_t i = 0; i < 3; ++i)
    if (anniu_shuxing* a = ui->anniu_at(5 + i)) a->xianshi_cd(cds[i], true);
}
