// The level flow: main menu, new game and continue, the level list and
// confirm, the level screen and its delays, pause, victory, next level,
// defeat and revive.
#include <algorithm>

#include "core/jingtougenzong.hpp"
#include "engine/log.hpp"
#include "engine/routine.hpp"
#include "engine/scene_loader.hpp"
#include "engine/world.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "interface/ui_kongzhi.hpp"
#include "interface/xin_guanka_xze.hpp"
#include "interface/xuetiao_shuxing.hpp"
#include "runs/changjing_kaishi.hpp"
#include "runs/xunlu.hpp"
#include "units/guaishuxing.hpp"

namespace {

constexpr int last_level = 16;
constexpr int levels_in_list = 8;

// The member functions below must write ::shezhi_cundang for this type, because the class has a
// method of the same name that hides it.
shezhi_cundang* settings() {
  jingtougenzong* m = jingtougenzong::jing.get();
  return m ? m->shezhi_cundang.get() : nullptr;
}

guaishuxing* hero() {
  jingtougenzong* m = jingtougenzong::jing.get();
  return m ? m->player.get() : nullptr;
}

changjing_kaishi* level_controller() {
  jingtougenzong* m = jingtougenzong::jing.get();
  return m ? m->changjing.get() : nullptr;
}

void move_main_camera_to(const engine::vec3& p) {
  xunlu* nav = xunlu::jing.get();
  if (engine::follow_camera* cine = nav ? nav->cine.get() : nullptr) cine->object().set_position(p);
}

// Takes a handle, not a pointer, because the interface may be gone when the wait ends; it is
// resolved only then.
engine::routine level_screen_later(engine::ref<jiemian_kongzhi> self) {
  co_await engine::wait_seconds{3.0f};
  if (jiemian_kongzhi* ui = self.get()) ui->guankajiemian();
}

engine::routine boss_intro(engine::ref<jiemian_kongzhi> self) {
  // Waits in real time because shop_boss has stopped the game clock for the intro.
  co_await engine::wait_realtime{2.0f};
  jiemian_kongzhi* ui = self.get();
  if (!ui) co_return;
  ui->boss_jieshu();
}

}  // namespace

// ---------------------------------------------------------------- screens

void jiemian_kongzhi::zhujiemian() {
  if (guaishuxing* h = hero()) world().destroy(&h->object());
  zhuye_qiehuan(1, false);
  // Comes after the hero is destroyed and the screen is switched; zhuye also closes the hero view
  // and drops the cine_fu priority to 1.
  zhuye(0);
  xunlu* nav = xunlu::jing.get();
  if (engine::follow_camera* fu = nav ? nav->cine_fu.get() : nullptr) move_main_camera_to(fu->object().position());
}

void jiemian_kongzhi::loadjiemian() { zhuye_qiehuan(2, false); }

void jiemian_kongzhi::guankajiemian() {
  zhuye_qiehuan(3, false);
  if (guaishuxing* h = hero()) move_main_camera_to(h->object().position());
}

void jiemian_kongzhi::guankajiemian_yanchi() { world().start_routine(this, level_screen_later(this)); }

void jiemian_kongzhi::shop_boss() {
  // Opened over the level screen instead of replacing it; guankajiemian clears it away when the
  // intro ends.
  zhuye_qiehuan(8, true);
  world().set_time_scale(0.0f);
  world().start_routine(this, boss_intro(this));
}

bool jiemian_kongzhi::screen_on(int num) const {
  engine::game_object* screens = gezi_at(8);
  engine::game_object* s = screens && num >= 0 ? screens->child(static_cast<std::size_t>(num)) : nullptr;
  return s && s->active_self();
}

void jiemian_kongzhi::boss_jieshu() {
  // paused during the intro: the fight waits under the pause instead
  if (screen_on(4)) {
    ui_kongzhi* battle = ui_kongzhi::jing.get();
    // A pause pressed during the intro saved the intro's own clock of 0, and resuming with that
    // would leave the fight frozen. The battle speed replaces it: with jiasu1 at 2, zanting_jixu
    // later sets the clock to 2.
    zanting_shizhong_ = battle ? battle->jiasu1 : 1.0f;
    // Only the boss screen is closed by hand, since guankajiemian would close the pause screen as
    // well.
    if (engine::game_object* screens = gezi_at(8))
      if (engine::game_object* boss = screens->child(8)) boss->set_active(false);
    return;
  }
  huifu_sudu();
  guankajiemian();
}

void jiemian_kongzhi::shop_Pause() {
  changjing_kaishi* level = level_controller();
  if (!level) return;
  // The stage counts from 0 and is shown from 1: daguanka 1 with xiaoguanka 2 reads "1-3".
  set_text(18, std::to_string(level->daguanka) + "-" + std::to_string(level->xiaoguanka + 1));
  // a second press keeps the clock that was under the first
  if (!screen_on(4)) zanting_shizhong_ = world().time_scale();
  zhuye_qiehuan(4, true);
  world().set_time_scale(0.0f);
}

void jiemian_kongzhi::jixu_youxi() { world().set_time_scale(1.0f); }

void jiemian_kongzhi::zanting_jixu() {
  if (!screen_on(4)) return;
  // screen_on(4) has already proved that the container and child 4 exist, so the child is used
  // without a test.
  if (engine::game_object* screens = gezi_at(8)) screens->child(4)->set_active(false);
  world().set_time_scale(zanting_shizhong_);
}

void jiemian_kongzhi::huifu_sudu() {
  ui_kongzhi* battle = ui_kongzhi::jing.get();
  world().set_time_scale(battle ? battle->jiasu1 : 1.0f);
}

// ---------------------------------------------------------------- into a level

void jiemian_kongzhi::guanka_kaishiyouxi() {
  ::shezhi_cundang* s = settings();
  if (!s) return;
  s->guanka_int = 1;
  s->cundang_guanka = 1;
  s->fuhuo_cishu = 3;
  // zhuye closes the hero view, so hero_dakai(true) has to follow it. The level itself loads
  // later, through guanka_queding.
  zhuye(7);
  hero_dakai(true);
}

void jiemian_kongzhi::guanka_jixu() {
  ::shezhi_cundang* s = settings();
  if (!s) return;
  s->guanka_int = s->cundang_guanka;
  // A saved level of 1 leads to the hero page like a new game, but leaves the revive count alone;
  // a saved 5 goes straight to loading rouge5.
  if (s->guanka_int != 1) {
    guanka_queding();
    return;
  }
  zhuye(7);
  hero_dakai(true);
}

void jiemian_kongzhi::guanka_xze_chushi() {
  jingtougenzong* m = jingtougenzong::jing.get();
  engine::game_object* list = gezi_at(3);
  engine::game_object* entry = gezi_at(4);
  if (!m || !list || !entry) {
    engine::log_warn("level list: no list container or entry template");
    return;
  }
  // The list is rebuilt on each opening, so the old entries go first or the eight levels would
  // pile up.
  for (engine::game_object* c : list->children()) world().destroy(c);
  for (int n = 1; n <= levels_in_list; ++n) {
    engine::game_object& copy = world().instantiate(*entry, list);
    copy.set_active(true);
    auto* e = copy.get_component<xin_guanka_xze>();
    if (!e) continue;
    e->guanka_int = n;
    const auto i = static_cast<std::size_t>(n);
    // Records are indexed by level number, so slot 0 is not read. A level with no record, or one
    // past the end of the list, is shown closed with 0 stars.
    bool open = i < m->guanka_cundang.size() && m->guanka_cundang[i];
    int stars = open ? xin_guanka_xze::star_geshu_num(m->guanka_cundang[i]->shengyu_shengming) : 0;
    e->xin_guanka_chushihua(open ? 1 : 0, stars);
  }
  guanka_xze_mianban(false);
}

void jiemian_kongzhi::guanka_queding() {
  ::shezhi_cundang* s = settings();
  if (!s) return;
  const std::string scene = "rouge" + std::to_string(s->guanka_int);
  // a level without a scene leaves the player where they are, not on a loading screen
  if (!world().has_scene(scene)) {
    engine::log_error("level " + std::to_string(s->guanka_int) + ": no scene " + scene);
    return;
  }
  hero_dakai(false);
  // Panel 1 also sets the clock back to 1, which matters after a victory, where youxi_shengli
  // stopped it.
  zhandou_qiehuan(1, false);
  loadjiemian();
  engine::scene_loader_of(world()).load(scene);
}

// ---------------------------------------------------------------- victory and next level

int jiemian_kongzhi::shengli_jiangli() const {
  int chapter = 0, stage = 0;
  if (changjing_kaishi* level = level_controller()) {
    chapter = level->daguanka;
    stage = level->xiaoguanka;
  } else if (::shezhi_cundang* s = settings()) {
    // Without a level controller the place is worked out from the level number, four stages to a
    // chapter: level 7 gives a = 6, chapter 1, stage 2, and a reward of 100 + 20 + 20 = 140.
    int a = std::clamp(s->guanka_int - 1, 0, last_level);
    chapter = a / 4;
    stage = a % 4;
  }
  return 100 + 20 * chapter + 10 * stage;
}

void jiemian_kongzhi::youxi_shengli() {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m || !level_controller()) return;
  set_text(22, std::to_string(shengli_jiangli()));
  // Armed anew by each victory; shengli_jiangli_lingqu clears it at the first payout.
  shengli_jiangli_daifu_ = true;
  world().set_time_scale(0.0f);
  zhuye_qiehuan(7, true);
  m->cundang_baocun();
}

bool jiemian_kongzhi::shengli_jiangli_lingqu() {
  if (!shengli_jiangli_daifu_) return false;
  shengli_jiangli_daifu_ = false;
  return true;
}

void jiemian_kongzhi::shengli_danbeijiangli() {
  jingtougenzong* m = jingtougenzong::jing.get();
  // The manager is tested first, so a call without one does not use up the pending reward.
  if (!m || !shengli_jiangli_lingqu()) return;
  // A negative price adds coins: a reward of 140 is passed as -140. It is paid before
  // guanka_xiayiguan, which moves the level number that the reward may be computed from.
  m->jinbi_jianshao(-shengli_jiangli());
  guanka_xiayiguan();
}

void jiemian_kongzhi::guanka_xiayiguan() {
  ::shezhi_cundang* s = settings();
  if (!s) return;
  s->guanka_int += 1;
  // Leaving level 16 gives 17, which unlocks hero 16 and wraps to level 1. Going from 4 to 5
  // unlocks hero 15, and each later step up to 16 repeats that unlock, which writes the same
  // record again.
  if (s->guanka_int > last_level) {
    juese_jiesuo(16);
    s->guanka_int = 1;
  } else if (s->guanka_int > 4) {
    juese_jiesuo(15);
  }
  guanka_queding();
}

// ---------------------------------------------------------------- defeat and revive

void jiemian_kongzhi::youxi_shibai() {
  jingtougenzong* m = jingtougenzong::jing.get();
  ::shezhi_cundang* s = settings();
  if (!m || !s) return;
  if (guaishuxing* h = hero()) {
    // Kept now because the hero object may be destroyed before the player chooses to revive.
    fuhuo_weizhi_ = h->object().position();
    fuhuo_weizhi_you_ = true;
  }
  world().set_time_scale(0.0f);
  zhuye_qiehuan(6, true);
  // Saved at once, so a player who leaves on the defeat screen continues from level 1; fuhuo puts
  // the real level back.
  s->cundang_guanka = 1;
  m->shezhi_cundang_baocun();
  set_text(24, m->fanyi_peibiao_str.cell(342, 0) + std::to_string(s->fuhuo_cishu));
  fuhuo_anniu_shuaxin();
}

void jiemian_kongzhi::fuhuo_anniu_shuaxin() {
  ::shezhi_cundang* s = settings();
  // With no settings record both controls are off, the same as with no revives left.
  bool usable = s && s->fuhuo_cishu > 0;
  for (std::size_t i : {fuhuo_anniu_man, fuhuo_anniu_ban})
    if (engine::game_object* o = gezi_at(i))
      if (auto* b = o->get_component<engine::button>()) b->interactable = usable;
}

void jiemian_kongzhi::fuhuo(float fraction) {
  jingtougenzong* m = jingtougenzong::jing.get();
  ::shezhi_cundang* s = settings();
  if (!m || !s) return;
  // Checked here as well as on the buttons, so a call that reaches this point with a count of 0
  // changes nothing but the controls.
  if (s->fuhuo_cishu <= 0) {
    engine::log_info("revive refused: no revives left");
    fuhuo_anniu_shuaxin();
    return;
  }
  s->cundang_guanka = s->guanka_int;
  s->fuhuo_cishu -= 1;
  guaishuxing* h = hero();
  // the hero may already be gone once its death clip played; bring it back where it fell
  if (!h && fuhuo_weizhi_you_)
    if (changjing_kaishi* level = level_controller()) {
      level->chuangjian_juese(fuhuo_weizhi_.x, fuhuo_weizhi_.y, fuhuo_weizhi_.z);
      // Looked up again because h was null before the hero was created; it may still be null,
      // hence the test below.
      h = hero();
    }
  if (h) {
    h->siwang_bool = false;
    // a knock-back that landed on the body set a knock-down long enough to
    // outlast the dead; left on, it would keep the living hero on the floor
    if (h->tuituita_bool) h->buwawa_jieshu_tuituita();
    // The fraction applies to the full health, not to what was left: 0.5 of 200 gives 100.
    h->dangqian_shengmingzhi = h->yuanshi_shengmingzhi * fraction;
    if (xuetiao_shuxing* bar = xuetiao_at(xuetiao_juese)) bar->xianshi(true, h->dangqian_shengmingzhi, h->yuanshi_shengmingzhi);
  }
  // Dropped after use, so a later revive cannot place a hero where an earlier one fell.
  fuhuo_weizhi_you_ = false;
  // youxi_shibai stopped the clock, so it is started again here; guankajiemian then closes the
  // defeat screen.
  huifu_sudu();
  guankajiemian();
  m->shezhi_cundang_baocun();
  fuhuo_anniu_shuaxin();
}

void jiemian_kongzhi::manxue_fuhuo() { fuhuo(1.0f); }
void jiemian_kongzhi::banxue_fuhuo() { fuhuo(0.5f); }
