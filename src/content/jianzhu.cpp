// Buildings and their plots: the building templates by type, the plot parts
// of a room, the ring, marker and timer-bar templates, and the build menu of
// the battle interface with its 24 building groups.
#include <memory>
#include <string>

#include "content/content.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/particles.hpp"
#include "engine/render.hpp"
#include "engine/widgets.hpp"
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

// Building-piece stand-ins by type: live and hidden under the interface, as
// the scene keeps them; only their pictures are read.
void piece_pictures(engine::world& w, ui_kongzhi& ui, game_object& root) {
  game_object& holder = child(w, "jianzhu_tupian", root, false);
  ui.gezi_ui_paixu_jianzhu.assign(72, nullptr);
  for (int k = 0; k < ui_kongzhi::jianzhu_gezi_shu; ++k) {
    const int type = 2 + 3 * k;
    game_object& piece = child(w, "jianzhu_" + std::to_string(type), holder);
    piece.add_component<engine::image>().sprite = "jianzhu_" + std::to_string(type);
    ui.gezi_ui_paixu_jianzhu[static_cast<std::size_t>(type)] = &piece;
  }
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
