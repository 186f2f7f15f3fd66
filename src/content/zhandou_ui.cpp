// The battle interface tree of a level scene: the panel container with its
// thirteen panels, the HUD controls, the settings sliders, the older level
// panel, the floating-text template and the slot lists by fixed index.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "content/content.hpp"
#include "engine/animation.hpp"
#include "engine/clip.hpp"
#include "engine/widgets.hpp"
#include "engine/world.hpp"
#include "interface/anniu_shuxing.hpp"
#include "interface/beibao_gezi.hpp"
#include "interface/input_shuxing.hpp"
#include "interface/jinengshu_shuxing.hpp"
#include "interface/mianban_shuxing.hpp"
#include "content/ui_tree.hpp"
#include "interface/shengyin_ui.hpp"
#include "interface/ui_kongzhi.hpp"
#include "interface/yuyan_shuxing.hpp"
#include "interface/zhandou_biaoji.hpp"
#include "units/texie_shuxing.hpp"

namespace content {

namespace {

using engine::game_object;
using engine::text_widget;

// Turns a controller method that takes no arguments into a click handler. The controller is looked
// up through ui_kongzhi::jing at click time, not captured, so a click with no controller present
// does nothing. Methods that need an argument get their own lambda below.
engine::control_handler battle_call(void (ui_kongzhi::*handler)()) {
  return [handler](game_object&) {
    if (ui_kongzhi* ui = ui_kongzhi::jing.get()) (ui->*handler)();
  };
}

// One state per name, its clip carrying the same name, so {"jianxian", "xianshi"} gives two states
// in that order. Unlike the idle controller of the unit templates, entry is left at its default.
std::shared_ptr<engine::state_machine_controller> states(std::initializer_list<const char*> names) {
  auto c = std::make_shared<engine::state_machine_controller>();
  for (const char* n : names) c->states.push_back({n, engine::make_clip(n, 1.0f), 1.0f, ""});
  return c;
}

// Adds numbered text labels and sliders to the shared builder. Its constructor must run before any
// other step, because slot() and label() index the two lists without growing them.
class battle_tree : public ui_tree<ui_kongzhi> {
public:
  battle_tree(engine::world& w, ui_kongzhi& ui) : ui_tree(w, ui) {
    // Valid slots are 0 to 68, and sudu_shezhi takes the last one. A higher slot number needs a
    // larger size here first.
    ui_.gezi.resize(69);
    ui_.Textgui.resize(78);
  }
  // The list keeps a pointer to the widget, not to its object. Using an index twice redirects the
  // entry to the newer widget while the older one stays in the tree.
  text_widget& label(std::size_t i, const std::string& name, game_object& parent) {
    auto& t = obj(name, parent).add_component<text_widget>();
    ui_.Textgui[i] = &t;
    return t;
  }
  // The slot points at the outer object and the slider component sits on its child, so a reader of
  // gezi[54] has to go down one level to reach the value.
  game_object& slider(std::size_t i, const std::string& name, game_object& parent) {
    game_object& o = slot(i, name, parent);
    obj("slider", o).add_component<engine::slider>();
    return o;
  }

};

void build_hud(battle_tree& t, game_object& hud) {
  // The inner call runs first: the button is created, then its speed text becomes a child of it.
  t.label(58, "sudu", t.button("jiasu", hud, {battle_call(&ui_kongzhi::jiasu)})).text = "x1";
  t.button("zanting", hud, {battle_call(&ui_kongzhi::guanka_zanting)});
  t.button("huanman", hud, {battle_call(&ui_kongzhi::guanka_huanman)});
  t.button("shezhi", hud, {battle_call(&ui_kongzhi::shezhi_dakai)});
  // The tree is opened first and refreshed second, in list order. The false here contrasts with
  // the true that chonghua passes to the same method.
  t.button("jinengshu", hud, {battle_call(&ui_kongzhi::jinengshu_dakai), [](game_object&) {
                               if (ui_kongzhi* ui = ui_kongzhi::jing.get()) ui->jinengshu_fuzhi_(false);
                             }});
  t.button("zuanshi", hud, {battle_call(&ui_kongzhi::zuanshi_duihua)});
  t.label(ui_kongzhi::text_zuanshi, "zuanshi_shu", hud);
  t.label(ui_kongzhi::text_jineng_fenshu, "jineng_fenshu", hud);
  // The control switch stands on the HUD (take a pet, give it back); the
  // controlled pet's skills (5 sprint, 6 race, 7 class) in their group.
  // The buttons the scene binds are usable from the start.
  game_object& skills = t.slot(60, "jineng_anniu", hud, false);
  // The position in this table is the button number. Lambdas without captures convert to plain
  // function pointers, which lets the entries without an action be nullptr and be tested below.
  const std::array<void (*)(), 8> press = {
      [] { if (input_shuxing* in = input_shuxing::jing.get()) in->jianglin_kaishi(); },
      [] { if (input_shuxing* in = input_shuxing::jing.get()) in->jianglin_jieshu(); },
      nullptr, nullptr, nullptr,
      [] { if (ui_kongzhi* ui = ui_kongzhi::jing.get()) ui->jineng_jipao_(); },
      [] { if (ui_kongzhi* ui = ui_kongzhi::jing.get()) ui->jineng_zhongzu_(); },
      [] { if (ui_kongzhi* ui = ui_kongzhi::jing.get()) ui->jineng_bingzhong_(); },
  };
  for (std::size_t i = 0; i < 8; ++i) {
    const std::string name = "anniu" + std::to_string(i);
    // Numbers 0 and 1 sit directly on the HUD; 2 to 7 go into the group of slot 60 and stay hidden
    // until that group is activated.
    game_object& parent = i < 2 ? hud : skills;
    // Entries 2, 3 and 4 have no action and become plain objects without a button. Only number 1
    // starts inactive itself. The handler copies the pointer because the table is local and is
    // gone once this function returns.
    game_object& o = press[i] ? t.button(name, parent, {[f = press[i]](game_object&) { f(); }}, i != 1)
                              : t.obj(name, parent);
    auto& b = o.add_component<anniu_shuxing>();
    b.anniu_bool__ = press[i] != nullptr;
    // Appended for entries without an action too, so the order of the list follows the button
    // numbers.
    t.ui_.anniu.emplace_back(&b);
  }
}

// One skill-tree node: its type, the types after which it opens and the types
// it seals when learned. Siblings that exclude each other open after the same
// node, so a sealed one stays sealed.
struct tree_node {
  int type;
  // Empty for the root, type 1; every other node in the layout names exactly one predecessor.
  std::vector<int> after;
  std::vector<int> seals;
};

// Yields 46 nodes. The main line runs 1 to 27, then 1010, 110 and 30; the choices branch off it,
// and no chain continues from a choice node.
std::vector<tree_node> skill_tree_layout() {
  std::vector<tree_node> nodes;
  auto chain = [&](int first, int last, int after) {
    // The first node opens after the given type and each later one after its own number less one:
    // chain(17, 21, 16) makes 17 follow 16, 18 follow 17, and so on to 21.
    for (int type = first; type <= last; ++type) nodes.push_back({type, {type == first ? after : type - 1}, {}});
  };
  // siblings opened by `after`, each sealing the others
  auto choice = [&](std::vector<int> types, int after) {
    for (int type : types) {
      std::vector<int> others;
      for (int o : types)
        if (o != type) others.push_back(o);
      // With choice({101, 102}, 4) both nodes open after 4; 101 seals 102 and 102 seals 101.
      nodes.push_back({type, {after}, others});
    }
  };
  nodes.push_back({1, {}, {}});
  chain(2, 16, 1);
  choice({101, 102}, 4);
  choice({1000, 1001, 1002}, 12);
  chain(17, 21, 16);
  choice({103, 104}, 18);
  choice({1003, 1004, 1005}, 21);
  chain(22, 27, 21);
  choice({105, 106, 107}, 24);
  choice({1006, 1007, 1008}, 27);
  // The numbers stop being consecutive here, so each node needs its own one-element chain naming
  // its predecessor.
  chain(1010, 1010, 27);
  chain(110, 110, 1010);
  chain(30, 30, 110);
  return nodes;
}

// The tooltip the nodes and the summary hotspot share: child 0 a caption,
// child 1 the info panel.
game_object& build_tree_tooltip(battle_tree& t, game_object& panel) {
  game_object& tip = t.obj("jiedian_tishi", panel, false);
  t.obj("biaoti", tip).add_component<text_widget>();
  game_object& info = t.obj("mianban", tip);
  info.add_component<engine::state_machine>(states({"mianban_donghua"}));
  auto& m = info.add_component<mianban_shuxing>();
  game_object& rows = t.obj("hang", info);
  // Entries 1 to 4 stay null, and 5 is set once the portrait exists. Code walking this list has to
  // check each entry.
  m.list_ = {&rows, nullptr, nullptr, nullptr, nullptr, nullptr};
  game_object& portrait = t.obj("touxiang", info);
  portrait.add_component<engine::image>();
  m.list_[5] = &portrait;
  for (int i = 0; i < 6; ++i) m.text.emplace_back(&t.obj("wenben" + std::to_string(i), info).add_component<text_widget>());
  return tip;
}

void build_skill_tree(battle_tree& t, game_object& panel) {
  t.ui_.sprite = {"jinengshu_yixue", "jinengshu_suoding", "jinengshu_kexue"};
  // Built before the nodes because every node's trigger stores its address.
  game_object& tip = build_tree_tooltip(t, panel);
  game_object& tree = t.obj("jiedian", panel);
  for (const tree_node& spec : skill_tree_layout()) {
    game_object& o = t.obj("jiedian" + std::to_string(spec.type), tree);
    o.add_component<engine::image>();
    auto& b = o.add_component<engine::button>();
    // The handler finds the node through the clicked object, so one lambda serves all nodes. The
    // component is added further down, which is fine because the lookup waits for the click. This
    // button is built by hand and gets no shengyin_ui.
    b.on_click.push_back([](game_object& self) {
      if (auto* node = self.get_component<jinengshu_shuxing>()) node->jinengshu_fuzhi();
    });
    o.add_component<engine::tooltip_trigger>().tooltip = &tip;
    auto& node = o.add_component<jinengshu_shuxing>();
    node.jinengshu_leixing = spec.type;
    node.jinengshu_jiesuo_int = spec.after;
    node.jinengshu_fengsuo_int = spec.seals;
    node.text = &t.obj("fenshu", o).add_component<text_widget>();
    // The list follows layout order, not type: type 101 is at index 16, right after types 1 to 16.
    t.ui_.jinengshu_jineng.emplace_back(&node);
  }
  t.button("chonghua", panel, {[](game_object&) {
             if (ui_kongzhi* ui = ui_kongzhi::jing.get()) ui->jinengshu_fuzhi_(true);
           }});
  game_object& detail = t.slot(51, "jiedian_xiangqing", panel, false);
  t.button("xuexi", detail, {battle_call(&ui_kongzhi::jinengshu_xuexi)});
  // Closing hides the details by slot number, fetched again at the click, so it must match the 51
  // used above.
  t.button("guanbi", detail, {[](game_object&) {
             if (ui_kongzhi* ui = ui_kongzhi::jing.get())
               if (game_object* detail = ui->gezi_at(51)) detail->set_active(false);
           }});
  game_object& summary = t.slot(52, "jinengshu_zongjie", panel);
  summary.add_component<engine::tooltip_trigger>().tooltip = &tip;
  summary.add_component<fanzhengyici>();
}

// The four grid containers, a control that rebuilds each, and the cell
// template: a picture and its unusable overlay.
void build_backpack(battle_tree& t, game_object& panel) {
  game_object& backpack = t.obj("beibao", panel);
  const std::pair<std::size_t, const char*> grids[] = {
      {13, "beibao_wupin"}, {14, "beibao_jiangli"}, {15, "beibao_linshi"}, {20, "beibao_xuanzhuan"}};
  for (const auto& [slot, name] : grids) t.slot(slot, name, backpack);
  t.button("zhengli_wupin", backpack, {battle_call(&ui_kongzhi::funeng_beibao)});
  t.button("zhengli_jiangli", backpack, {battle_call(&ui_kongzhi::jiangli_beibao)});
  t.button("zhengli_linshi", backpack, {battle_call(&ui_kongzhi::linshi_beibao)});
  t.button("zhengli_xuanzhuan", backpack, {battle_call(&ui_kongzhi::xuanzhuan_beibao)});
  game_object& cell = t.w_.create_template("beibao_ge");
  cell.add_component<engine::image>();
  cell.add_component<beibao_xiaogezi>();
  t.w_.create_object("wufashiyong", &cell).set_active(false);
  // Stored directly because slot() would create a live child under a parent, while this entry must
  // be a template.
  t.ui_.gezi[9] = &cell;
}

void build_panels(battle_tree& t, game_object& root) {
  game_object& panels = t.slot(5, "mianban", root);
  // child 0 is the HUD and 6 the top bar: both stay on with every panel
  const char* names[] = {"hud",    "kong1",   "kong2",  "jianzao", "kong4",    "jinengshu", "dingbu",
                         "shezhi", "kong8",   "kong9",  "zanting", "guanggao", "zuanshi"};
  game_object* p[13];
  // The array position is the panel number used below, and the objects are created in that order.
  // Inserting a name shifts every later panel, including the two that start active.
  for (int i = 0; i < 13; ++i) p[i] = &t.obj(names[i], panels, i == 0 || i == 6);
  build_hud(t, *p[0]);

  build_build_menu(t.w_, t.ui_, *p[3], root, *p[0]);
  build_skill_tree(t, *p[5]);
  t.button("guanbi", *p[5], {[](game_object&) {
             if (ui_kongzhi* ui = ui_kongzhi::jing.get()) ui->zhandouui_paixu(0);
           }});
  // The backpack shares panel 5 with the skill tree, so both appear and hide together.
  build_backpack(t, *p[5]);
  // Comes after build_backpack, when the cell template in slot 9 and the containers in 13, 14, 15
  // and 20 are in place.
  fill_start_backpack(t.w_, t.ui_);

  game_object& settings = *p[7];
  settings.add_component<shezhi_shuxing>();
  t.slider(54, "yinxiao", settings);
  t.slider(55, "yinyue", settings);
  t.slot(68, "sudu_shezhi", settings);
  t.button("guanbi", settings, {[](game_object&) {
             if (ui_kongzhi* ui = ui_kongzhi::jing.get()) ui->zhandouui_paixu(0);
           }});

  // resume restores the speed and the panel the pause covered
  t.button("jixu", *p[10], {battle_call(&ui_kongzhi::zanting_jixu)});
  t.button("tuichu", *p[10], {battle_call(&ui_kongzhi::tuichu_youxi)});
  t.button("guanbi", *p[11], {[](game_object&) {
             if (ui_kongzhi* ui = ui_kongzhi::jing.get()) ui->zhandouui_paixu(0);
           }});
  t.button("guanbi", *p[12], {[](game_object&) {
             if (ui_kongzhi* ui = ui_kongzhi::jing.get()) ui->zhandouui_paixu(0);
           }});
}

// The panel and its three stars start inactive separately, so activating the panel alone shows no
// star. Slots 18, 48 and 56 hang on the root instead and don't depend on the panel's state.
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

// Expects a world to build into and leaves the finished tree active. Sizing the lists, building
// the panels, then filling leftover texts has to stay in this order.
void build_battle_interface(engine::world& w) {
  game_object& root = w.create_object("ui_kongzhi");
  root.set_active(false);  // the slot lists are filled before the interface wakes
  auto& ui = root.add_component<ui_kongzhi>();
  battle_tree t(w, ui);
  game_object& canvas = t.obj("canvas", root);
  build_panels(t, canvas);
  build_level_panel(t, canvas);
  // a building reward: its confirm records the two building strings
  game_object& building_reward = t.slot(41, "jianzhu_jiangli", canvas, false);
  t.button("queding", building_reward, {battle_call(&ui_kongzhi::rouge_queding)});
  ui.rouge_str = {"2#1", "5#1"};  // building type and level of each side's reward
  t.slot(49, "xinshou", canvas, false).add_component<xinshou_shuxing>();
  game_object& effects = t.slot(64, "texie", canvas);
  auto& texie = effects.add_component<texie_shuxing>();
  texie.animators.emplace_back(&t.obj("diaoxue", effects).add_component<engine::state_machine>(states({"texie_diaoxue"})));
  // Second in the animator list, after diaoxue; this one has two states where the first has one.
  texie.animators.emplace_back(&t.obj("jingtou", effects)
                                   .add_component<engine::state_machine>(states({"texie_jingtou", "texie_jingtou_shifang"})));
  t.slot(65, "texie_donghua", canvas).add_component<engine::state_machine>(states({"jianxian", "xianshi"}));
  game_object& prompt = t.slot(ui_kongzhi::gezi_tishi, "tishi", canvas);
  prompt.add_component<engine::state_machine>(states({"manmanyincang"}));
  t.obj("wenben", prompt).add_component<text_widget>();
  t.slot(63, "piao_rongqi", canvas);
  game_object& floating = w.create_template("piao_wenben");
  floating.add_component<text_widget>();
  // Like slot 9, this holds a template rather than an object in the tree.
  ui.gezi[62] = &floating;
  // skill description holders: a caption, a kind and a description each
  for (std::size_t i = 0; i < 4; ++i) {
    // Fills slots 43 to 46.
    game_object& o = t.slot(43 + i, "jineng_shuoming" + std::to_string(i), canvas);
    auto& holder = o.add_component<mianban_jineng_shuoming>();
    holder.text_zuo = &t.obj("zuo", o).add_component<text_widget>();
    holder.text_you = &t.obj("you", o).add_component<text_widget>();
    holder.text_shuoming = &t.obj("shuoming", o).add_component<text_widget>();
  }
  // fixed HUD texts the language mapping writes
  for (std::size_t i = 0; i < ui.Textgui.size(); ++i)
    if (!ui.Textgui[i]) t.label(i, "wenben" + std::to_string(i), canvas);
  // Every Textgui entry now points at a widget, since the loop above fills just the indices no
  // builder claimed, leaving for example 58 alone. Slots in gezi get no such fill, so unclaimed
  // ones stay empty.
  root.set_active(true);
}

}  // namespace content
