/*
 * Selects a hero from its portrait: zhixing lights the highlight, records the type in the settings
 * object, swaps the showcase model and refreshes the texts and button. It does nothing unless the
 * interface, the manager and the settings all exist. tubiao_quxiao only drops the portrait's
 * highlight and leaves the recorded type alone.
 */
#include "interface/juese_xze.hpp"

#include "core/jingtougenzong.hpp"
#include "core/unit_rows.hpp"
#include "engine/world.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "runs/xunlu.hpp"

namespace {

void show(engine::game_object* o, bool on) {
  if (o) o->set_active(on);
}

}  // namespace

void juese_xze::tubiao_quxiao() {
  if (!gameObjects.empty()) show(gameObjects[0].get(), false);
}

std::string juese_xze::juese_jiesuo_wenben(int num) {
  jiemian_kongzhi* ui = jiemian_kongzhi::jing.get();
  jingtougenzong* m = jingtougenzong::jing.get();
  // Only types 15 and 16 have a note, rows 385 and 386, and only while juese_tiaojian gives 0 or
  // less.
  if (!ui || !m || ui->juese_tiaojian(num) > 0 || (num != 15 && num != 16)) return "";
  return m->fanyi_peibiao_str.cell(num == 15 ? 385 : 386, 0);
}

void juese_xze::zhixing() {
  jiemian_kongzhi* ui = jiemian_kongzhi::jing.get();
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!ui || !m || !m->shezhi_cundang) return;
  ui->juese_tubiao(juese_leixing);
  if (!gameObjects.empty()) show(gameObjects[0].get(), true);
  m->shezhi_cundang->juese_leixing = juese_leixing;

  xunlu* nav = xunlu::jing.get();
  if (engine::game_object* stand = nav && !nav->gameObjects.empty() ? nav->gameObjects[0].get() : nullptr) {
    for (engine::game_object* c : stand->children()) world().destroy(c);
    // Models are listed from hero_first on: that type takes slot 0, the next one slot 1. A type
    // outside the list leaves the stand empty, as the previous model is already destroyed.
    const int slot = juese_leixing - unit_rows::hero_first;
    engine::game_object* model =
        slot >= 0 && static_cast<std::size_t>(slot) < m->wanjia_ui.size() ? m->wanjia_ui[static_cast<std::size_t>(slot)].get() : nullptr;
    if (model) {
      engine::game_object& copy = world().instantiate(*model, stand);
      copy.set_active(true);
      copy.set_local_position(engine::vec3(0.0f));
    }
  }

  ui->set_text(62, std::to_string(ui->juese_tiaojian(juese_leixing)));
  ui->set_text(63, juese_jiesuo_wenben(juese_leixing));
  ui->juese_anniu_shuaxin(juese_leixing);
}
