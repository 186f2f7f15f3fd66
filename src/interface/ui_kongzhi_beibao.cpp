// The four backpack grids of the battle interface and the lookups over them.
#include <cmath>

#include "core/jingtougenzong.hpp"
#include "core/taozhuang_jineng.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "interface/beibao_gezi.hpp"
#include "interface/ui_kongzhi.hpp"

namespace {

bool all_open(int) { return true; }

// Three runs of five in the middle of the item grid, 86 apart.
bool item_grid_open(int i) { return (i >= 42 && i <= 46) || (i >= 128 && i <= 132) || (i >= 214 && i <= 218); }

// Cells sit one cell pitch apart in rows, so the 26.5 box of the cell lookup
// holds exactly one cell; the item grid's rows are 86 long, putting its open
// runs in one block.
constexpr float gezi_jianju = 53.0f;

}  // namespace

void ui_kongzhi::chongjian_gezi(std::size_t slot, std::vector<engine::ref<beibao_xiaogezi>>& cells, int count,
                                int columns, int grid, bool (*open)(int)) {
  engine::game_object* container = gezi_at(slot);
  if (!container) {
    engine::log_warn("backpack grid: no container gezi[" + std::to_string(slot) + "]");
    return;
  }
  engine::game_object* tpl = gezi_at(9);
  if (!tpl || !tpl->get_component<beibao_xiaogezi>()) {
    engine::log_warn("backpack grid: no cell template gezi[9]");
    return;
  }
  // the player's pieces move to the new grid, each to the cell it sat in
  struct kept_piece {
    std::size_t cell;
    std::string state;
    engine::ref<beibao_gezi> piece;
  };
  std::vector<kept_piece> kept;
  for (std::size_t i = 0; i < cells.size(); ++i)
    if (beibao_xiaogezi* old = cells[i].get())
      for (beibao_gezi* p : old->object().get_components_in_children<beibao_gezi>(true))
        kept.push_back({i, old->beibao_shuju(), p});
  // a piece lying in the grid outside any cell stays where it is
  for (engine::game_object* c : container->children())
    if (!c->get_component<beibao_gezi>()) world().destroy(c);
  cells.clear();
  for (int i = 0; i < count; ++i) {
    engine::game_object& copy = world().instantiate(*tpl, container);
    copy.set_active(true);
    copy.set_local_position(
        engine::vec3(gezi_jianju * static_cast<float>(i % columns), -gezi_jianju * static_cast<float>(i / columns), 0.0f));
    auto* cell = copy.get_component<beibao_xiaogezi>();
    cell->funeng_jiangli = grid;
    cells.emplace_back(cell);
    if (open(i)) cell->yanse(moren_str);
  }
  for (const kept_piece& k : kept) {
    beibao_gezi* p = k.piece.get();
    beibao_xiaogezi* cell = k.cell < cells.size() ? cells[k.cell].get() : nullptr;
    if (!p) continue;
    if (!cell) {
      engine::log_warn("backpack grid: cell " + std::to_string(k.cell) + " is past the new grid; its piece waits beside it");
      p->object().set_parent(container, false);
      continue;
    }
    cell->yanse(k.state);
    p->object().set_parent(&cell->object(), false);
    p->object().set_local_position(engine::vec3(0.0f));
    p->yuanshi_parent = &cell->object();
    p->paixu = {cell};
    cell->dangqian_beibaogezi = p;
  }
  // the build menu's groups and the item sets know the pieces by their grid
  if (!kept.empty() && (grid == 0 || grid == 3)) beibao_fenzu();
}

void ui_kongzhi::funeng_beibao() { chongjian_gezi(13, funeng_gezi, 258, 86, 0, item_grid_open); }
void ui_kongzhi::jiangli_beibao() { chongjian_gezi(14, jiangli_gezi, 42, 7, 1, all_open); }
void ui_kongzhi::linshi_beibao() { chongjian_gezi(15, linshi_gezi, 36, 6, 2, all_open); }
void ui_kongzhi::xuanzhuan_beibao() { chongjian_gezi(20, xuanzhuan_gezi, 9, 3, 3, all_open); }

beibao_xiaogezi* ui_kongzhi::daquan_gezi(engine::vec3 shijie_weizhi) const {
  constexpr float box = 26.5f;
  for (const auto& ref : funeng_gezi) {
    beibao_xiaogezi* cell = ref.get();
    if (!cell) continue;
    engine::vec3 d = cell->object().local_position() - shijie_weizhi;
    if (std::abs(d.x) < box && std::abs(d.y) < box && std::abs(d.z) < box) return cell;
  }
  return nullptr;
}

namespace {

std::vector<beibao_gezi*> pieces_under(engine::game_object* grid) {
  return grid ? grid->get_components_in_children<beibao_gezi>(false) : std::vector<beibao_gezi*>{};
}

}  // namespace

std::vector<beibao_gezi*> ui_kongzhi::funeng_daoju_qun() const { return pieces_under(gezi_at(13)); }

int ui_kongzhi::tonglei_gezi(int num) const {
  int n = 0;
  for (std::size_t slot : {std::size_t{13}, std::size_t{20}})
    for (beibao_gezi* piece : pieces_under(gezi_at(slot))) n += piece->zhuangbei_leixing == num ? 1 : 0;
  return n;
}

void ui_kongzhi::beibao_fenzu() {
  const std::vector<beibao_gezi*> pieces = funeng_daoju_qun();
  auto fill = [&pieces](jianzhu_gezi_qun& group) {
    group.beibao.clear();
    for (beibao_gezi* p : pieces)
      if (p->zhuangbei_leixing == group.zhuangbei_leixing) group.beibao.emplace_back(p);
  };
  for (const auto& group : JianzhuGeziQuns) {
    if (!group) continue;
    fill(*group);
    if (group->fangzishuju) group->fangzishuju->guanlian_gezi = group->beibao;
  }
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m) return;
  // the set groups outlive the level, so pieces of an earlier level go too
  for (const auto& set : m->TaozhuangJinengs)
    if (set)
      for (const auto& group : set->jianzhugeziqun)
        if (group) fill(*group);
  m->taozhuang_num_shuliang();
}
