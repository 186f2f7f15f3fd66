// The battle interface tree of a level scene: the panel container with its
// thirteen panels, the HUD controls, the settings sliders, the older level
// panel, the floating-text template and the slot lists by fixed index.
#include <string>

#include "content/content.hpp"
#include "engine/animation.hpp"
#include "engine/clip.hpp"
#include "engine/widgets.hpp"
#include "engine/world.hpp"
#include "interface/anniu_shuxing.hpp"
#include "interface/shengyin_ui.hpp"
#include "interface/ui_kongzhi.hpp"
#include "interface/zhandou_biaoji.hpp"
#include "units/texie_shuxing.hpp"

namespace content {

namespace {

using engine::game_object;
using engine::text_widget;

engine::control_handler battle_call(void (ui_kongzhi::*handler)()) {
  return [handler](game_object&) {
    if (ui_kongzhi* ui = ui_kongzhi::jing.get()) (ui->*handler)();
  };
}

std::shared_ptr<engine::state_machine_controller> states(std::initializer_list<const char*> names) {
  auto c = std::make_shared<engine::state_machine_controller>();
  for (const char* n : names) c->states.push_back({n, engine::make_clip(n, 1.0f), 1.0f, ""});
  return c;
}

class battle_tree {
public:
  battle_tree(engine::world& w, ui_kongzhi& ui) : w_(w), ui_(ui) {
    ui_.gezi.resize(69);
    ui_.Textgui.resize(78);
  }
  game_object& obj(const std::string& name, game_object& parent, bool active = true) {
    game_object& o = w_.create_object(name, &parent);
    o.set_active(active);
    return o;
  }
  game_object& slot(std::size_t i, const std::string& name, game_object& parent, bool active = true) {
    game_object& o = obj(name, parent, active);
    ui_.gezi[i] = &o;
    return o;
  }
  text_widget& label(std::size_t i, const std::string& name, game_object& parent) {
    auto& t = obj(name, parent).add_component<text_widget>();
    ui_.Textgui[i] = &t;
    return t;
  }
  game_object& button(const std::string& name, game_object& parent,
                      std::initializer_list<engine::control_handler> handlers) {
    game_object& o = obj(name, parent);
    auto& b = o.add_component<engine::button>();
    for (const auto& h : handlers) b.on_click.push_back(h);
    o.add_component<shengyin_ui>();
    return o;
  }
  game_object& slider(std::size_t i, const std::string& name, game_object& parent) {
    game_object& o = slot(i, name, parent);
    obj("slider", o).add_component<engine::slider>();
    return o;
  }

  engine::world& w_;
  ui_kongzhi& ui_;
};

void build_hud(battle_tree& t, game_object& hud) {
  t.label(58, "sudu", t.button("jiasu", hud, {battle_call(&ui_kongzhi::jiasu)})).text = "x1";
  t.button("zanting", hud, {battle_call(&ui_kongzhi::guanka_zanting)});
  t.button("huanman", hud, {battle_call(&ui_kongzhi::guanka_huanman)});
  t.button("shezhi", hud, {battle_call(&ui_kongzhi::shezhi_dakai)});
  t.button("jinengshu", hud, {battle_call(&ui_kongzhi::jinengshu_dakai)});
  t.button("zuanshi", hud, {battle_call(&ui_kongzhi::zuanshi_duihua)});
  t.label(76, "zuanshi_shu", hud);
  t.label(43, "jineng_fenshu", hud);
  game_object& skills = t.slot(60, "jineng_anniu", hud, false);
  for (std::size_t i = 0; i < 8; ++i) {
    auto& b = t.obj("anniu" + std::to_string(i), skills).add_component<anniu_shuxing>();
    t.ui_.anniu.emplace_back(&b);
  }
}

void build_panels(battle_tree& t, game_object& root) {
  game_object& panels = t.slot(5, "mianban", root);
  // child 0 is the HUD and 6 the top bar: both stay on with every panel
  const char* names[] = {"hud",    "kong1",   "kong2",  "jianzao", "kong4",    "jinengshu", "dingbu",
                         "shezhi", "kong8",   "kong9",  "zanting", "guanggao", "zuanshi"};
  game_object* p[13];
  for (int i = 0; i < 13; ++i) p[i] = &t.obj(names[i], panels, i == 0 || i == 6);
  build_hud(t, *p[0]);

  // build menu and skill tree: their contents come with their own work
  t.slot(8, "jianzao_lie", *p[3]);
  t.slot(42, "jianzao_xuanze", *p[3]);
  t.slot(24, "jianzao_xinxi", *p[3], false);
  t.button("guanbi", *p[3], {battle_call(&ui_kongzhi::guanbi_shuxingshuoming)});
  t.slot(51, "jiedian_xiangqing", *p[5], false);
  t.slot(52, "jinengshu_zongjie", *p[5]);
  t.button("guanbi", *p[5], {[](game_object&) {
             if (ui_kongzhi* ui = ui_kongzhi::jing.get()) ui->zhandouui_paixu(0);
           }});
  t.slot(13, "beibao_wupin", *p[5]);
  t.slot(14, "beibao_jiangli", *p[5]);
  t.slot(15, "beibao_linshi", *p[5]);
  t.slot(20, "beibao_xuanzhuan", *p[5]);

  game_object& settings = *p[7];
  settings.add_component<shezhi_shuxing>();
  t.slider(54, "yinxiao", settings);
  t.slider(55, "yinyue", settings);
  t.slot(68, "sudu_shezhi", settings);
  t.button("guanbi", settings, {[](game_object&) {
             if (ui_kongzhi* ui = ui_kongzhi::jing.get()) ui->zhandouui_paixu(0);
           }});

  // resume restores the speed; the binding also returns to the HUD
  t.button("jixu", *p[10], {battle_call(&ui_kongzhi::jixu_youxi), [](game_object&) {
                              if (ui_kongzhi* ui = ui_kongzhi::jing.get()) ui->zhandouui_paixu(0);
                            }});
  t.button("tuichu", *p[10], {battle_call(&ui_kongzhi::tuichu_youxi)});
  t.button("guanbi", *p[11], {[](game_object&) {
             if (ui_kongzhi* ui = ui_kongzhi::jing.get()) ui->zhandouui_paixu(0);
           }});
  t.button("guanbi", *p[12], {[](game_object&) {
             if (ui_kongzhi* ui = ui_kongzhi::jing.get()) ui->zhandouui_paixu(0);
           }});
}

void build_level_panel(battle_tree& t, game_object& root) {
  game_object& panel = t.slot(4, "guanka_mianban", root, false);
  for (int i = 0; i < 3; ++i) t.ui_.star.emplace_back(&t.obj("xing" + std::to_string(i), panel, false));
  t.button("queding", panel, {battle_call(&ui_kongzhi::guanka_queding)});
  t.button("xiayiguan", panel, {battle_call(&ui_kongzhi::guanka_xiayiguan)});
  t.slot(18, "guanka_biaoti", root);
  t.slot(48, "guanka_tishi", root);
  t.slot(56, "daiji", root).add_component<engine::state_machine>(states({"manmandaiji2"}));
}

}  // namespace

void build_battle_interface(engine::world& w) {
  game_object& root = w.create_object("ui_kongzhi");
  root.set_active(false);  // the slot lists are filled before the interface wakes
  auto& ui = root.add_component<ui_kongzhi>();
  battle_tree t(w, ui);
  game_object& canvas = t.obj("canvas", root);
  build_panels(t, canvas);
  build_level_panel(t, canvas);
  t.slot(41, "jianzhu_jiangli", canvas, false);
  t.slot(49, "xinshou", canvas, false).add_component<xinshou_shuxing>();
  game_object& effects = t.slot(64, "texie", canvas);
  auto& texie = effects.add_component<texie_shuxing>();
  texie.animators.emplace_back(&t.obj("diaoxue", effects).add_component<engine::state_machine>(states({"texie_diaoxue"})));
  texie.animators.emplace_back(&t.obj("jingtou", effects)
                                   .add_component<engine::state_machine>(states({"texie_jingtou", "texie_jingtou_shifang"})));
  t.slot(65, "texie_donghua", canvas).add_component<engine::state_machine>(states({"jianxian", "xianshi"}));
  game_object& prompt = t.slot(53, "tishi", canvas);
  prompt.add_component<engine::state_machine>(states({"manmanyincang"}));
  t.obj("wenben", prompt).add_component<text_widget>();
  t.slot(63, "piao_rongqi", canvas);
  game_object& floating = w.create_template("piao_wenben");
  floating.add_component<text_widget>();
  ui.gezi[62] = &floating;
  for (std::size_t i = 0; i < 4; ++i) t.slot(43 + i, "jineng_shuoming" + std::to_string(i), canvas);
  t.slot(7, "jianzao_ge", canvas, false);
  t.slot(9, "beibao_ge", canvas, false);
  t.slot(32, "jianzhu_xinxi", canvas, false);
  // fixed HUD texts the language mapping writes
  for (std::size_t i = 0; i < ui.Textgui.size(); ++i)
    if (!ui.Textgui[i]) t.label(i, "wenben" + std::to_string(i), canvas);
  root.set_active(true);
}

}  // namespace content
