/*
 * Fills one build-menu cell and runs its selection. The child parts are found first, then
 * jianzhu_fuzhi writes type, level, lock and picture into them. A press reaches jianzhu_xze, which
 * clears the cells of the container, shows the building's details in the info panel and stores the
 * type in input_shuxing, where placement reads it. Cells reach each other only through that shared
 * container, not through a list of their own.
 */
#include "interface/jianzhu_gezi.hpp"

#include "core/jingtougenzong.hpp"
#include "engine/world.hpp"
#include "interface/beibao_gezi.hpp"
#include "interface/input_shuxing.hpp"
#include "interface/mianban_shuxing.hpp"
#include "interface/ui_kongzhi.hpp"
#include "runs/fangzi_shuxing.hpp"

namespace {

constexpr std::size_t fanyi_dengji = 115;   // translation row of the cell label
constexpr std::size_t jianzao_xinxi = 24;   // battle slot of the build menu's info panel
constexpr std::size_t jianzao_lie = 8;      // battle slot of the cell container
constexpr int mianban_jianzao = 1;          // info panel kind of a build-menu building

}  // namespace

void jianzhu_gezi::awake() {
  // A list that is already filled is kept. A missing child still adds an empty handle, so index i
  // keeps meaning "star" + i.
  if (star.empty())
    for (std::size_t i = 0; i < star_shu; ++i) star.emplace_back(object().find_child("star" + std::to_string(i)));
  auto texts = [this](std::vector<engine::ref<engine::text_widget>>& list, const std::string& stem, int count) {
    if (!list.empty()) return;
    for (int i = 0; i < count; ++i) {
      engine::game_object* o = object().find_child(stem + std::to_string(i));
      list.emplace_back(o ? o->get_component<engine::text_widget>() : nullptr);
    }
  };
  texts(text, "text", 2);
  texts(jianzao, "jianzao", 1);
}

void jianzhu_gezi::start() {
  jingtougenzong* m = jingtougenzong::jing.get();
  engine::text_widget* label = jianzao.empty() ? nullptr : jianzao[0].get();
  if (m && label) label->text = m->fanyi_peibiao_str.cell(fanyi_dengji, 0);
}

void jianzhu_gezi::show_star(std::size_t i, bool on) {
  // An index past the list or a handle whose object is gone is ignored, so a cell may lack some of
  // its parts.
  if (engine::game_object* o = i < star.size() ? star[i].get() : nullptr) o->set_active(on);
}

void jianzhu_gezi::xianshi_xze(bool on) {
  if (auto* bg = object().get_component<engine::image>()) bg->sprite = on ? spr2 : spr1;
  show_star(0, on);
  show_star(5, on);
}

void jianzhu_gezi::jianzhu_fuzhi(int leixing, const std::string& jianzhu__spr, bool jiesuo_, int dengji_,
                                 const std::string& zhongzu) {
  dengji = dengji_;
  jiesuo = jiesuo_;
  zhuangbei_leixing = leixing;
  jianzhu_spr = jianzhu__spr;
  if (engine::text_widget* t = text.size() > 0 ? text[0].get() : nullptr) t->text = std::to_string(dengji);
  if (engine::text_widget* t = text.size() > 1 ? text[1].get() : nullptr) t->text = zhongzu;
  if (engine::game_object* holder = star.size() > 1 ? star[1].get() : nullptr)
    if (auto* pic = holder->get_component<engine::image>()) pic->sprite = jianzhu_spr;
  show_star(2, !jiesuo);
  if (auto* bg = object().get_component<engine::image>()) bg->sprite = spr1;
  show_star(0, xze_bool);
  show_star(5, xze_bool);
  show_star(3, jiesuo);
  show_star(4, jiesuo);
}

void jianzhu_gezi::jianzhu_buxze() {
  xze_bool = false;
  xianshi_xze(false);
}

void jianzhu_gezi::jianzhu_xze() {
  // A locked cell ignores the press, so it neither clears the current selection nor arms its type.
  if (!jiesuo) return;
  if (xze_bool) {
    // the armed type stays until the menu closes
    jianzhu_buxze();
    return;
  }
  ui_kongzhi* ui = ui_kongzhi::jing.get();
  // This loop clears every cell of the container, this one included, so the marks and xze_bool
  // must be set after it.
  if (engine::game_object* list = ui ? ui->gezi_at(jianzao_lie) : nullptr)
    for (engine::game_object* c : list->children())
      if (auto* cell = c->get_component<jianzhu_gezi>()) cell->jianzhu_buxze();
  // onbutton returns early when the panel or the building's record is missing; the cell is still
  // marked and its type still armed.
  onbutton();
  xianshi_xze(true);
  if (input_shuxing* in = input_shuxing::jing.get()) in->zhuangbei_leixing = zhuangbei_leixing;
  xze_bool = true;
}

void jianzhu_gezi::onbutton() {
  ui_kongzhi* ui = ui_kongzhi::jing.get();
  if (!ui) return;
  // Holding the shared pointer keeps the record alive while the panel reads its lists.
  const std::shared_ptr<fangzi_shuju> shuju = ui->huoqu_fangzishuju(zhuangbei_leixing);
  engine::game_object* panel_obj = ui->gezi_at(jianzao_xinxi);
  mianban_shuxing* panel = panel_obj ? panel_obj->get_component<mianban_shuxing>() : nullptr;
  if (!panel || !shuju) return;
  panel_obj->set_active(true);
  // Calling front() on an empty vector is undefined, so a building without linked cells passes a
  // null first cell instead.
  beibao_gezi* first = shuju->guanlian_gezi.empty() ? nullptr : shuju->guanlian_gezi.front().get();
  panel->mianban_shuxing_fuzhi(shuju->guanlian_gezi, zhuangbei_leixing, first, jianzhu_spr, mianban_jianzao);
  mianban_wenzi(*panel, 5, fangzi_shuxing::jineng_wenben(shuju->buff_lizi_jineng_list));
}
