// The build menu of the battle interface: its 24 cells, the building records
// of the groups and the kind-1 item pieces.
//
// The menu's objects and bindings come from content (build_build_menu in
// src/content/jianzhu.cpp). jianzhu_mianban opens it (the HUD's build button,
// and input_shuxing::diban_xze on an empty plot); after a short delay
// jianzhu_gezi_tianchong rebuilds the 24 cells (jianzhu_gezi) from the
// building groups. A cell's click arms that type for input_shuxing, whose
// jianzao_jianzhu (the panel's build button) places it.
#include <set>

#include "core/Extensions.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "interface/beibao_gezi.hpp"
#include "interface/input_shuxing.hpp"
#include "interface/jianzhu_gezi.hpp"
#include "interface/ui_kongzhi.hpp"

namespace {

constexpr std::size_t gezi_moban = 7;      // cell template
constexpr std::size_t gezi_lie = 8;        // cell container
constexpr std::size_t xuanze_rongqi = 42;  // emptied when the menu closes
constexpr int mianban_jianzao = 3;         // battle panel of the build menu
constexpr float tianchong_yanchi = 0.2f;   // s of game time before a fill

// First picture of a building-piece template: a template keeps no handles
// into itself, so its main picture is found rather than read from a field.
std::string piece_picture(const ui_kongzhi& ui, int type) {
  const std::size_t i = static_cast<std::size_t>(type);
  const engine::game_object* tpl = type >= 0 && i < ui.gezi_ui_paixu_jianzhu.size() ? ui.gezi_ui_paixu_jianzhu[i].get()
                                                                                       : nullptr;
  if (!tpl) {
    engine::log_warn("build menu: no building-piece template for type " + std::to_string(type));
    return {};
  }
  const auto* pic = tpl->get_component_in_children<engine::image>(true);
  return pic ? pic->sprite : std::string();
}

bool holds_piece(const jianzhu_gezi_qun& group) {
  for (const auto& p : group.beibao)
    if (p) return true;
  return false;
}

}  // namespace

void ui_kongzhi::jianzhu_mianban() {
  zhandouui_paixu(mianban_jianzao);
  // a fill already waiting rebuilds the cells once
  if (jianzhumianban_bool) world().start_routine(this, jianzhu_mianban_fuzhi_yanchi(this));
}

engine::routine ui_kongzhi::jianzhu_mianban_fuzhi_yanchi(engine::ref<ui_kongzhi> self) {
  if (!self) co_return;
  self->jianzhumianban_bool = false;
  self->funeng_beibao_buff_fuzhi();
  co_await engine::wait_seconds{tianchong_yanchi};
  if (!self) co_return;
  self->jianzhumianban_bool = true;
  // the fill runs when the menu opens, so it leaves the menu showing
  self->jianzhu_gezi_tianchong();
}

void ui_kongzhi::jianzhu_gezi_tianchong() {
  engine::game_object* tpl = gezi_at(gezi_moban);
  engine::game_object* list = gezi_at(gezi_lie);
  if (!tpl || !list) {
    engine::log_warn("build menu: the cell template gezi[7] or its container gezi[8] is missing");
    return;
  }
  Extensions::Clear(list);
  jingtougenzong* m = jingtougenzong::jing.get();
  if (JianzhuGeziQuns.size() < static_cast<std::size_t>(jianzhu_gezi_shu))
    engine::log_warn("build menu: " + std::to_string(JianzhuGeziQuns.size()) +
                     " building groups for 24 cells; the others show locked");
  for (int k = 0; k < jianzhu_gezi_shu; ++k) {
    const int type = 2 + 3 * k;
    engine::game_object& cell_obj = world().instantiate(*tpl, list);
    cell_obj.set_active(true);
    auto* cell = cell_obj.get_component<jianzhu_gezi>();
    if (!cell) cell = &cell_obj.add_component<jianzhu_gezi>();
    const std::size_t gk = static_cast<std::size_t>(k);
    const jianzhu_gezi_qun* group = gk < JianzhuGeziQuns.size() ? JianzhuGeziQuns[gk].get() : nullptr;
    const std::string kind = m ? m->jianzhu_peibiao_str.cell(static_cast<std::size_t>(type), 2) : std::string();
    cell->jianzhu_fuzhi(type, piece_picture(*this, type), group && holds_piece(*group), group ? group->num : 0, kind);
  }
}

void ui_kongzhi::guanbi_jianzao_mianban() {
  if (input_shuxing* in = input_shuxing::jing.get()) {
    in->obj = nullptr;
    in->zhuangbei_leixing = 0;
  }
  zhandouui_paixu(0);
  if (engine::game_object* list = gezi_at(gezi_lie))
    for (engine::game_object* c : list->children())
      if (auto* cell = c->get_component<jianzhu_gezi>()) cell->jianzhu_buxze();
  Extensions::Clear(gezi_at(xuanze_rongqi));
}

std::shared_ptr<fangzi_shuju> ui_kongzhi::huoqu_fangzishuju(int num) {
  for (const auto& g : JianzhuGeziQuns)
    if (g && g->zhuangbei_leixing == num) return g->fangzishuju;
  if (!JianzhuGeziQuns.empty() && JianzhuGeziQuns[0]) return JianzhuGeziQuns[0]->fangzishuju;
  // no group to fall back on: a fresh record rather than none
  static std::set<int> warned;
  if (warned.insert(num).second)
    engine::log_warn("build menu: no building group for type " + std::to_string(num) + " and no group 0");
  return std::make_shared<fangzi_shuju>();
}

void ui_kongzhi::funeng_beibao_buff_fuzhi() {
  std::vector<engine::ref<beibao_gezi>> pieces;
  for (beibao_gezi* piece : funeng_daoju_qun())
    if (piece && piece->beibaoshuju && piece->beibaoshuju->wupin_leixing == 1) pieces.emplace_back(piece);
  jianzhu_gezis = std::move(pieces);
}

engine::game_object* ui_kongzhi::gezi_ui_jianzhu_leixing(int num) const {
  auto of_type = [num](const std::vector<engine::ref<engine::game_object>>& list) -> engine::game_object* {
    for (const auto& ref : list)
      if (engine::game_object* o = ref.get())
        if (auto* p = o->get_component<beibao_gezi>(); p && p->zhuangbei_leixing == num) return o;
    return nullptr;
  };
  if (engine::game_object* o = of_type(gezi_ui_paixu_jianzhu)) return o;
  if (engine::game_object* o = of_type(gezi_ui_paixu)) return o;
  // the building list is indexed by type and has gaps: its first template
  for (const auto& ref : gezi_ui_paixu_jianzhu)
    if (engine::game_object* o = ref.get()) return o;
  return nullptr;
}
