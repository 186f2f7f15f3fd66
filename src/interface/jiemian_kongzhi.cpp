/*
 * Switches what the interface shows by turning fixed slots of gezi and their children on and off.
 * The home tab handlers go through zhuye, which also closes the hero view, so whatever a handler
 * adds to the tab must come after that call. Full screens in slot 8 and battle panels in slot 9
 * either replace the current one or open over it, as buguanbi says. A missing slot or child comes
 * back as null and is passed over. Hero prices and the unlock record are handled here too.
 */
#include "interface/jiemian_kongzhi.hpp"

#include "core/jingtougenzong.hpp"
#include "core/unit_rows.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "interface/xuetiao_shuxing.hpp"
#include "runs/xunlu.hpp"

engine::ref<jiemian_kongzhi> jiemian_kongzhi::jing;

namespace {

// Child `num` of a container; none for a negative number.
engine::game_object* child_at(engine::game_object* parent, int num) {
  // The sign is tested before the cast, since -1 as a size_t would be a huge index.
  return parent && num >= 0 ? parent->child(static_cast<std::size_t>(num)) : nullptr;
}

void show(engine::game_object* o, bool on) {
  if (o) o->set_active(on);
}

}  // namespace

engine::game_object* jiemian_kongzhi::gezi_at(std::size_t i) const { return i < gezi.size() ? gezi[i].get() : nullptr; }

xuetiao_shuxing* jiemian_kongzhi::xuetiao_at(std::size_t i) const {
  return i < xuetiao.size() ? xuetiao[i].get() : nullptr;
}

void jiemian_kongzhi::awake() {
  engine::claim_singleton(jing, this);
  world().dont_destroy_on_load(object());
}

void jiemian_kongzhi::start() {
  // An instance that does not hold jing stops here, so a second copy does not rerun the manager's
  // start-up.
  if (jing.get() != this) return;
  if (jingtougenzong* m = jingtougenzong::jing.get()) m->chushihua();
  fanyi_dagouquxiao();
  zhuye(0);
  jinbi_koujian_jianshao();
  show(gezi_at(67), true);
  show(gezi_at(66), true);
  show(gezi_at(65), false);
}

// ---------------------------------------------------------------- switches

void jiemian_kongzhi::zhuye(int num) {
  engine::game_object* tabs = gezi_at(0);
  engine::set_children_active(tabs, 1, false);
  show(child_at(tabs, num), true);
  // Shown again on each switch because hero_dakai(true) turns child 0 off.
  show(child_at(tabs, 0), true);
  hero_dakai(false);
}

void jiemian_kongzhi::zhuye_qiehuan(int num, bool buguanbi) {
  engine::game_object* screens = gezi_at(8);
  if (!screens) return;
  if (!buguanbi) engine::set_children_active(screens, 1, false);
  show(child_at(screens, num), true);
  // The last child is on with whichever screen is chosen; the count test keeps an empty container
  // from wrapping to a huge index.
  if (screens->child_count() > 0) show(screens->child(screens->child_count() - 1), true);
}

void jiemian_kongzhi::zhandou_qiehuan(int num, bool buguanbi) {
  engine::game_object* panels = gezi_at(9);
  if (!buguanbi) engine::set_children_active(panels, 2, false);
  // Panel 1 also puts the clock at 1, so a caller that wants another speed sets it afterwards, as
  // rouge_shengcheng does with huifu_sudu.
  if (num == 1) world().set_time_scale(1.0f);
  show(child_at(panels, num), true);
}

void jiemian_kongzhi::hero_dakai(bool dakai) {
  if (xunlu* nav = xunlu::jing.get()) {
    if (nav->gameObjects.size() > 1) show(nav->gameObjects[1].get(), dakai);
    if (engine::follow_camera* fu = nav->cine_fu.get()) fu->priority = dakai ? 20 : 1;
  }
  if (!dakai) return;
  show(child_at(gezi_at(0), 0), false);
  show(gezi_at(1), false);
}

void jiemian_kongzhi::guanka_xze_mianban(bool bool_) { show(gezi_at(2), bool_); }

// ---------------------------------------------------------------- home tabs

void jiemian_kongzhi::shop_chest() {
  zhuye(1);
  show(gezi_at(5), true);
  show(gezi_at(6), false);
  show(gezi_at(7), false);
}

void jiemian_kongzhi::shop_gem() {
  zhuye(1);
  show(gezi_at(7), true);
  show(gezi_at(6), false);
  show(gezi_at(5), false);
}

void jiemian_kongzhi::shop_beibao() { zhuye(4); }
void jiemian_kongzhi::shop_ranking() { zhuye(5); }

void jiemian_kongzhi::shop_hero() {
  zhuye(7);
  hero_dakai(true);
}

void jiemian_kongzhi::shop_guanka() {
  zhuye(8);
  guanka_xze_chushi();
}

void jiemian_kongzhi::shop_settings() {
  // the battle settings may have moved the volumes since: the sliders show what plays
  shezhi_chushihua();
  zhuye_qiehuan(5, true);
}

// ---------------------------------------------------------------- heroes

int jiemian_kongzhi::juese_tiaojian(int num) const {
  switch (num) {
    case 12:
      return 5000;
    case 13:
      return 50000;
    case 14:
      return 500000;
    default:
      return 0;
  }
}

void jiemian_kongzhi::juese_jiesuo(int num) {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m || !m->shezhi_cundang) return;
  // Slots count from hero_first: the hero two above it has slot 2 and is stored as "2#1".
  int slot = num - unit_rows::hero_first;
  auto& slots = m->shezhi_cundang->juese_str;
  if (slot < 0 || static_cast<std::size_t>(slot) >= slots.size()) {
    engine::log_warn("hero unlock: hero " + std::to_string(num) + " has no slot");
    return;
  }
  slots[static_cast<std::size_t>(slot)] = std::to_string(slot) + "#1";
  m->shezhi_cundang_baocun();
}
