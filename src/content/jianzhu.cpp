// Buildings and their plots: the building templates by type, the plot parts
// of a room, the ring, marker and timer-bar templates, the build menu of the
// battle interface with its 24 building groups, and the pieces a run's
// backpack starts with.
//
// The build menu is built here once per level scene (build_battle_interface
// in zhandou_ui.cpp calls build_build_menu) and run by the battle interface
// (interface/ui_kongzhi_jianzhu.cpp): the HUD's build button opens it with
// ui_kongzhi::jianzhu_mianban, which fills the cells from the template
// gezi[7] into gezi[8]; a cell's click is jianzhu_gezi::jianzhu_xze, the
// panel's build button input_shuxing::jianzao_jianzhu.
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "content/content.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/particles.hpp"
#include "engine/render.hpp"
#include "engine/widgets.hpp"
#include "interface/beibao_gezi.hpp"
#include "interface/input_shuxing.hpp"
#include "interface/jianzhu_gezi.hpp"
#include "interface/mianban_shuxing.hpp"
#include "interface/ui_kongzhi.hpp"
#include "interface/xuetiao_shuxing.hpp"
#include "runs/diban_jianzao.hpp"
#include "runs/fangzi_shuxing.hpp"

namespace content {

namespace {

using engine::game_object;
using engine::vec3;
using engine::vec4;

// Skill rows a building group shows in the info panel, two per group.
constexpr int group_skills[] = {6, 15, 66, 98};

// What the backpack holds when a level starts: the first building of each
// race, and two items. Barracks (2) and the hollow helm (86) are both pieces
// of set 1, which needs two, so a run starts with that set complete; the
// hollow boots (87) are one of the three pieces set 2 needs.
constexpr int start_buildings[] = {2, 5, 8, 11};
constexpr int start_items[] = {86, 87};

void look(game_object& o, const vec4& colour) {
  auto m = std::make_shared<engine::material>();
  m->name = o.name + "_mat";
  m->colors["_Color"] = colour;
  o.add_component<engine::mesh_renderer>().shared_material = m;
}

void put(template_list& list, std::size_t index, game_object& tpl) {
  if (list.size() <= index) list.resize(index + 1);
  list[index] = &tpl;
}

game_object& child(engine::world& w, const std::string& name, game_object& parent, bool active = true) {
  game_object& o = w.create_object(name, &parent);
  o.set_active(active);
  return o;
}

game_object& building(engine::world& w, int type, const vec4& colour) {
  game_object& b = w.create_template("jianzhu_" + std::to_string(type));
  look(b, colour);
  auto& f = b.add_component<fangzi_shuxing>();
  f.zhuangbei_leixing = type;
  f.tupian = "jianzhu_" + std::to_string(type);
  return b;
}

void general_markers(engine::world& w, jingtougenzong& m) {
  game_object& ring = w.create_template("jianzhu_fanwei");
  auto& p = ring.add_component<engine::particle_system>();
  p.looping = true;
  put(m.yibanyuzhiti, diban_jianzao::yuzhiti_fanwei, ring);
  game_object& cancel = w.create_template("jianzhu_cancel");
  look(cancel, vec4(1.0f, 0.2f, 0.2f, 1.0f));
  put(m.yibanyuzhiti, diban_jianzao::yuzhiti_cancel, cancel);
  game_object& flag = w.create_template("jianzhu_qizhi");
  look(flag, vec4(0.2f, 0.6f, 1.0f, 1.0f));
  put(m.yibanyuzhiti, diban_jianzao::yuzhiti_qizhi, flag);
  game_object& bar = w.create_template("jianzhu_xuetiao");
  w.create_object("slider", &bar).add_component<engine::slider>();
  bar.add_component<xuetiao_shuxing>();
  put(m.yibanyuzhiti, fangzi_shuxing::yuzhiti_xuetiao, bar);
}

engine::control_handler battle(void (ui_kongzhi::*handler)()) {
  return [handler](game_object&) {
    if (ui_kongzhi* ui = ui_kongzhi::jing.get()) (ui->*handler)();
  };
}

game_object& button(engine::world& w, const std::string& name, game_object& parent,
                    std::initializer_list<engine::control_handler> handlers) {
  game_object& o = child(w, name, parent);
  auto& b = o.add_component<engine::button>();
  for (const auto& h : handlers) b.on_click.push_back(h);
  return o;
}

void info_panel(engine::world& w, game_object& panel) {
  auto& info = panel.add_component<mianban_shuxing>();
  for (int i = 0; i < 6; ++i)
    info.text.emplace_back(&child(w, "text" + std::to_string(i), panel).add_component<engine::text_widget>());
}

// The cell template: background, six marks (1 holds the picture), level and
// kind texts and the label; its control toggles the selection.
void cell_template(engine::world& w, game_object& cell) {
  cell.add_component<engine::image>();
  auto& c = cell.add_component<jianzhu_gezi>();
  c.spr1 = "jianzhu_ge";
  c.spr2 = "jianzhu_ge_xuanzhong";
  for (std::size_t i = 0; i < jianzhu_gezi::star_shu; ++i) {
    game_object& s = child(w, "star" + std::to_string(i), cell);
    if (i == 1) s.add_component<engine::image>();
  }
  for (int i = 0; i < 2; ++i) child(w, "text" + std::to_string(i), cell).add_component<engine::text_widget>();
  child(w, "jianzao0", cell).add_component<engine::text_widget>();
  cell.add_component<engine::button>().on_click.push_back([](game_object& self) {
    if (auto* g = self.get_component<jianzhu_gezi>()) g->jianzhu_xze();
  });
}

game_object& piece_template(engine::world& w, game_object& holder, const std::string& name, int type) {
  game_object& piece = child(w, name, holder);
  piece.add_component<engine::image>().sprite = name;
  piece.add_component<engine::button>();
  piece.add_component<beibao_gezi>().zhuangbei_leixing = type;
  return piece;
}

// Building- and item-piece stand-ins by type: live and hidden under the
// interface, as the scene keeps them; the backpack's pieces are copies.
void piece_pictures(engine::world& w, ui_kongzhi& ui, game_object& root) {
  game_object& holder = child(w, "jianzhu_tupian", root, false);
  ui.gezi_ui_paixu_jianzhu.assign(72, nullptr);
  for (int k = 0; k < ui_kongzhi::jianzhu_gezi_shu; ++k) {
    const int type = 2 + 3 * k;
    ui.gezi_ui_paixu_jianzhu[static_cast<std::size_t>(type)] =
        &piece_template(w, holder, "jianzhu_" + std::to_string(type), type);
  }
  game_object& items = child(w, "wupin_tupian", root, false);
  ui.gezi_ui_paixu.clear();
  for (int type : start_items) ui.gezi_ui_paixu.emplace_back(&piece_template(w, items, "wupin_" + std::to_string(type), type));
}

// The piece template of `type`, building pieces first.
game_object* piece_of(const ui_kongzhi& ui, int type) {
  for (const auto* list : {&ui.gezi_ui_paixu_jianzhu, &ui.gezi_ui_paixu})
    for (const auto& ref : *list)
      if (game_object* o = ref.get())
        if (auto* p = o->get_component<beibao_gezi>(); p && p->zhuangbei_leixing == type) return o;
  return nullptr;
}

// A copy of the piece of `type` in an item-grid cell, with its item record.
void place_piece(engine::world& w, jingtougenzong* m, const ui_kongzhi& ui, beibao_xiaogezi& cell, int type) {
  game_object* tpl = piece_of(ui, type);
  if (!tpl) return;
  game_object& o = w.instantiate(*tpl, &cell.object());
  o.set_local_position(vec3(0.0f));
  o.set_active(true);
  auto& piece = *o.get_component<beibao_gezi>();
  piece.rect = &o;
  piece.zhutupian = o.get_component<engine::image>();
  piece.but = o.get_component<engine::button>();
  piece.yuanshi_parent = &cell.object();
  piece.paixu = {&cell};
  piece.beibaoshuju = std::make_shared<beibaoshuju>();
  piece.beibaoshuju->zhuangbei_leixing = type;
  if (m) m->wupin_shuxing_peibiao(*piece.beibaoshuju);
  cell.dangqian_beibaogezi = &piece;
  cell.weiyi = std::to_string(type);
}

void building_groups(ui_kongzhi& ui) {
  jingtougenzong* m = jingtougenzong::jing.get();
  ui.JianzhuGeziQuns.clear();
  for (int k = 0; k < ui_kongzhi::jianzhu_gezi_shu; ++k) {
    auto g = std::make_shared<jianzhu_gezi_qun>();
    g->zhuangbei_leixing = 2 + 3 * k;
    g->num = 1;
    g->fangzishuju->fangzi_leixing = g->zhuangbei_leixing;
    g->fangzishuju->fangzi_dengji = 1;
    g->fangzishuju->geziqun = g;
    g->fangzishuju->buff_lizi_jineng_list = {group_skills[k % 4], group_skills[(k + 1) % 4]};
    if (m) m->fangzi_shuxing_peibiao(*g->fangzishuju);
    ui.JianzhuGeziQuns.push_back(std::move(g));
  }
}

}  // namespace

void fill_start_backpack(engine::world& w, ui_kongzhi& ui) {
  ui.funeng_beibao();
  std::vector<beibao_xiaogezi*> open;
  for (const auto& ref : ui.funeng_gezi)
    if (beibao_xiaogezi* c = ref.get(); c && c->bukezhuangbei_leixing == beibao_xiaogezi::kaifang) open.push_back(c);
  std::vector<int> types(std::begin(start_buildings), std::end(start_buildings));
  types.insert(types.end(), std::begin(start_items), std::end(start_items));
  jingtougenzong* m = jingtougenzong::jing.get();
  for (std::size_t i = 0; i < types.size() && i < open.size(); ++i) place_piece(w, m, ui, *open[i], types[i]);
}

void make_building_templates(engine::world& w, jingtougenzong& m) {
  // entry 0 is the fallback for a type without a template
  put(m.jianzhuyuzhiti, 0, building(w, 0, vec4(0.6f, 0.55f, 0.5f, 1.0f)));
  for (int k = 0; k < ui_kongzhi::jianzhu_gezi_shu; ++k) {
    const float tint = static_cast<float>(k % 4) * 0.2f;
    put(m.jianzhuyuzhiti, static_cast<std::size_t>(first_building_template + k),
        building(w, 2 + 3 * k, vec4(0.5f + tint, 0.4f, 0.3f + tint, 1.0f)));
  }
  general_markers(w, m);
}

void add_building_plots(engine::world& w, game_object& room) {
  for (float x : {-9.0f, 9.0f}) {
    game_object& plot = child(w, "jianzao_diban_" + std::to_string(x < 0.0f ? 0 : 1), room);
    plot.set_local_position(vec3(x, 0.0f, 9.0f));
    look(child(w, "diban_kuai", plot), vec4(0.4f, 0.45f, 0.35f, 1.0f));
    child(w, "qizhi_weizhi", plot).set_local_position(vec3(0.0f, 0.0f, 1.5f));
    plot.add_component<diban_jianzao>();
  }
}

void make_bar_container(engine::world& w, jingtougenzong& m) {
  put(m.yibanyuzhiti, fangzi_shuxing::yuzhiti_xuetiao_rongqi, w.create_object("jianzhu_xuetiao_rongqi"));
}

void build_build_menu(engine::world& w, ui_kongzhi& ui, game_object& panel, game_object& canvas, game_object& hud) {
  ui.gezi[8] = &child(w, "jianzao_lie", panel);
  ui.gezi[42] = &child(w, "jianzao_xuanze", panel);
  game_object& info = child(w, "jianzao_xinxi", panel, false);
  info_panel(w, info);
  ui.gezi[24] = &info;
  button(w, "jianzao", panel, {[](game_object&) {
           if (input_shuxing* in = input_shuxing::jing.get()) in->jianzao_jianzhu();
         }});
  button(w, "guanbi", panel, {battle(&ui_kongzhi::guanbi_jianzao_mianban)});
  button(w, "jianzao", hud, {battle(&ui_kongzhi::jianzhu_mianban)});

  game_object& cell = child(w, "jianzao_ge", canvas, false);
  cell_template(w, cell);
  ui.gezi[7] = &cell;
  game_object& building_info = child(w, "jianzhu_xinxi", canvas, false);
  info_panel(w, building_info);
  ui.gezi[32] = &building_info;
  button(w, "guanbi", building_info, {battle(&ui_kongzhi::guanbi_shuxingshuoming), [](game_object& self) {
           if (game_object* o = self.parent()) o->set_active(false);
         }});
  piece_pictures(w, ui, canvas);
  building_groups(ui);
}

}  // namespace content
