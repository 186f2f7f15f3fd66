// The main interface tree: every screen, tab and panel the game switches by
// number, the slot lists other parts address by index, and each control
// bound to its named handler.
#include <functional>
#include <string>
#include <utility>

#include "content/content.hpp"
#include "engine/scene_loader.hpp"
#include "engine/widgets.hpp"
#include "engine/world.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "interface/juese_xze.hpp"
#include "content/ui_tree.hpp"
#include "interface/shengyin_ui.hpp"
#include "interface/xin_guanka_xze.hpp"
#include "interface/xuetiao_shuxing.hpp"
#include "interface/yuyan_shuxing.hpp"
#include "platform/Implementation.hpp"
#include "platform/steam_jiaoben.hpp"
#include "runs/rouge_shuxing.hpp"
#include "runs/tubian_shuxing.hpp"
#include "runs/xunlu.hpp"

namespace content {

namespace {

using engine::game_object;
using engine::text_widget;

// Calls a handler of the main interface singleton, as the scene's bindings do.
engine::control_handler ui_call(void (jiemian_kongzhi::*handler)()) {
  // The singleton is looked up at the press, not when the tree is built, so the control keeps no
  // pointer to the interface. When the lookup gives null the press does nothing.
  return [handler](game_object&) {
    if (jiemian_kongzhi* ui = jiemian_kongzhi::jing.get()) (ui->*handler)();
  };
}

engine::control_handler ui_call_int(void (jiemian_kongzhi::*handler)(int), int arg) {
  return [handler, arg](game_object&) {
    if (jiemian_kongzhi* ui = jiemian_kongzhi::jing.get()) (ui->*handler)(arg);
  };
}

// Lets an opening and a closing control share one method: the HUD's map button passes true to
// ditu_dakai, the map panel's guanbi passes false.
engine::control_handler ui_call_bool(void (jiemian_kongzhi::*handler)(bool), bool arg) {
  return [handler, arg](game_object&) {
    if (jiemian_kongzhi* ui = jiemian_kongzhi::jing.get()) (ui->*handler)(arg);
  };
}

// A close control: hides the screen it sits on (the nearest ancestor named so).
engine::control_handler hide_ancestor(std::string name) {
  return [name](game_object& control) {
    // The walk starts at the pressed control itself, so a control that carried the screen's own
    // name would hide itself instead. It ends at the first match, leaving outer objects of that
    // name as they were, and with no match nothing happens.
    for (game_object* o = &control; o; o = o->parent())
      if (o->name == name) {
        o->set_active(false);
        return;
      }
  };
}

class tree : public ui_tree<jiemian_kongzhi> {
public:
  // The tables get their full size before anything is built, because the helpers below write with
  // a plain index that is not range-checked. A new number must fit: gezi takes 0 to 73, text_ui 0
  // to 71, xuetiao 0 to 9.
  tree(engine::world& w, jiemian_kongzhi& ui) : ui_tree(w, ui) {
    ui_.gezi.resize(74);
    ui_.text_ui.resize(72);
    ui_.xuetiao.resize(10);
  }

  // Templates share the gezi numbering with the objects on screen, but are made without a parent
  // and so hang outside the canvas tree. An index used twice keeps just the later object.
  game_object& tpl(std::size_t i, const std::string& name) {
    game_object& o = w_.create_template(name);
    ui_.gezi[i] = &o;
    return o;
  }
  // Records the text under its number and sets no words here. Object names repeat freely ("wenben"
  // sits under many buttons), so the index, not the name, is what tells one label from another.
  text_widget& label(std::size_t i, const std::string& name, game_object& parent) {
    auto& t = obj(name, parent).add_component<text_widget>();
    ui_.text_ui[i] = &t;
    return t;
  }
  // Bar with a slider child (health, stat and volume bars).
  xuetiao_shuxing& slider_bar(const std::string& name, game_object& parent) {
    // The slider sits on a child and the bar component on the outer object, so code that needs the
    // slider itself has to search the children, as build_settings does.
    game_object& o = obj(name, parent);
    obj("slider", o).add_component<engine::slider>();
    return o.add_component<xuetiao_shuxing>();
  }
  // Bar that fills its own picture (cooldown rings).
  xuetiao_shuxing& fill_bar(const std::string& name, game_object& parent) {
    game_object& o = obj(name, parent);
    o.add_component<engine::image>().sprite = name;
    return o.add_component<xuetiao_shuxing>();
  }
  // Kept apart from making the bar, because not every bar is numbered here: the two volume bars go
  // into gezi 44 and 45 instead.
  void bar(std::size_t i, xuetiao_shuxing& b) { ui_.xuetiao[i] = &b; }

  // A card view: caption, subtitle, five sections and its picture. Only a
  // reward card answers a press; the hero page shows cards for display.
  rouge_shuxing& card(std::size_t i, const std::string& name, game_object& parent, bool pickable,
                      bool active = true) {
    game_object& o = slot(i, name, parent, active);
    o.add_component<engine::image>();
    auto& c = o.add_component<rouge_shuxing>();
    for (int p = 0; p < 10; ++p) c.sprr.push_back("ka_tupian" + std::to_string(p));
    for (const char* n : {"biaoti", "fubiaoti"}) c.text.emplace_back(&obj(n, o).add_component<text_widget>());
    for (int k = 0; k < 5; ++k) c.gameObjects.emplace_back(&obj("duan" + std::to_string(k), o));
    if (pickable) {
      o.add_component<engine::button>().on_click.push_back([](game_object& self) {
        if (auto* r = self.get_component<rouge_shuxing>()) r->onbutton();
      });
      o.add_component<shengyin_ui>();
    }
    return c;
  }

  // A mutation card: its picture and its three texts.
  tubian_shuxing& tubian_card(game_object& o) {
    o.add_component<engine::image>().sprite = "tubian_ka";
    for (const char* n : tubian_shuxing::text_names) obj(n, o).add_component<text_widget>();
    return o.add_component<tubian_shuxing>();
  }
  // A button shown as a picture, with its sounds.
  game_object& icon_button(const std::string& name, game_object& parent, const std::string& sprite,
                           engine::control_handler handler) {
    game_object& o = button(name, parent, {std::move(handler)});
    o.add_component<engine::image>().sprite = sprite;
    return o;
  }

};

// The pages under tabs are numbered by their place, so the order of the obj calls below matters:
// shouye is 0, shangdian 1, ye2 and ye3 are 2 and 3, beibao 4, paihang 5, ye6 is 6, yingxiong 7
// and guanka 8. Inserting a page in the middle would shift each one after it.
void build_home_tabs(tree& t, game_object& menu) {
  game_object& tabs = t.slot(0, "zhuye", menu);
  // tab 0 is the home page with the tab bar, shown with every tab
  game_object& home = t.obj("shouye", tabs);
  t.slot(1, "biaoti", home);
  t.label(0, "wenben", t.button("xinyouxi", home, {ui_call(&jiemian_kongzhi::guanka_kaishiyouxi)}));
  t.label(1, "wenben", t.button("jixuyouxi", home, {ui_call(&jiemian_kongzhi::guanka_jixu)}));
  game_object& bar = t.obj("biaoqian", home);
  t.label(2, "wenben", t.button("anniu_shangdian", bar, {ui_call(&jiemian_kongzhi::shop_chest)}));
  t.button("anniu_baoshi", bar, {ui_call(&jiemian_kongzhi::shop_gem)});
  t.label(3, "wenben", t.button("anniu_beibao", bar, {ui_call(&jiemian_kongzhi::shop_beibao)}));
  t.label(4, "wenben", t.button("anniu_paihang", bar, {ui_call(&jiemian_kongzhi::shop_ranking)}));
  t.label(5, "wenben", t.button("anniu_yingxiong", bar, {ui_call(&jiemian_kongzhi::shop_hero)}));
  t.label(6, "wenben", t.button("anniu_guanka", bar, {ui_call(&jiemian_kongzhi::shop_guanka)}));
  t.label(7, "wenben", t.button("anniu_shezhi", bar, {ui_call(&jiemian_kongzhi::shop_settings)}));
  t.button("anniu_shouye", bar, {ui_call_int(&jiemian_kongzhi::zhuye, 0)});

  // tab 1: shop with its three sub-pages
  game_object& shop = t.obj("shangdian", tabs, false);
  game_object& chest = t.slot(5, "baoxiang", shop);
  t.label(8, "wenben", chest);
  // Made with no handler; build_adverts later finds it by this name under slot 5 and adds the
  // video call, so a rename has to be made in both places.
  t.button("guanggao_jinbi", chest, {});
  t.label(9, "wenben", t.slot(6, "tuijian", shop));
  game_object& gems = t.slot(7, "baoshi", shop);
  t.label(10, "wenben", gems);
  for (std::size_t i = 0; i < 4; ++i) t.label(67 + i, "huilv" + std::to_string(i), gems);
  // This page and ye3 have no content but keep their places, so beibao stays the fifth child; ye6
  // does the same for the hero page.
  t.obj("ye2", tabs, false);
  t.obj("ye3", tabs, false);
  t.obj("beibao", tabs, false);
  game_object& ranking = t.obj("paihang", tabs, false);
  t.label(11, "wenben", ranking);
  t.slot(53, "paihang_lie", ranking);
  t.obj("ye6", tabs, false);

  // tab 7: hero page; its start control plays the chosen hero's level
  game_object& heroes = t.obj("yingxiong", tabs, false);
  t.label(51, "wenben", heroes);
  for (std::size_t i = 0; i < unit_rows::hero_count; ++i) {
    // Two numberings run side by side: the slot counts portraits from 24, while row is the hero's
    // own number and goes into the object's name and juese_leixing. The third hero gets slot 26
    // and row hero_rows_first + 2. The weapon cards begin at slot 32, so more than eight heroes
    // would collide with them.
    const int row = hero_rows_first + static_cast<int>(i);
    game_object& p = t.slot(24 + i, "touxiang" + std::to_string(row), heroes);
    auto& pick = p.add_component<juese_xze>();
    pick.juese_leixing = row;
    pick.gameObjects.emplace_back(&t.obj("gaoliang", p, false));
    p.add_component<engine::button>().on_click.push_back([](game_object& self) {
      if (auto* h = self.get_component<juese_xze>()) h->zhixing();
    });
    p.add_component<shengyin_ui>();
  }
  // Weapon cards take slots 32 to 36. Passing false leaves out the button and its sounds, so they
  // cannot be pressed, and the same goes for the skill card in slot 41.
  for (std::size_t i = 0; i < 5; ++i) t.card(32 + i, "wuqi" + std::to_string(i), heroes, false);
  t.label(45, "wuqi_biaoti", heroes);
  t.label(46, "jineng_biaoti", heroes);
  t.card(41, "jineng", heroes, false);
  const char* stats[] = {"shanghai", "shengming", "gongsu", "yisu"};
  for (std::size_t i = 0; i < 4; ++i) {
    // Bar, label and name come from the same i: gongsu is entry 2, so its bar is number 6, its
    // label 49 and its object tiao_gongsu. Reordering stats moves each value to another number, so
    // whoever fills these bars by index must change too.
    xuetiao_shuxing& b = t.slider_bar(std::string("tiao_") + stats[i], heroes);
    t.bar(4 + i, b);
    t.label(47 + i, "wenben", b.object());
  }
  game_object& buy = t.slot(50, "goumai", heroes, false);
  buy.add_component<engine::button>().on_click.push_back(ui_call(&jiemian_kongzhi::jiesuo));
  buy.add_component<shengyin_ui>();
  t.label(43, "wenben", buy);
  game_object& play = t.slot(51, "chuzhan", heroes);
  play.add_component<engine::button>().on_click.push_back(ui_call(&jiemian_kongzhi::guanka_queding));
  play.add_component<shengyin_ui>();
  t.label(42, "wenben", play);
  t.label(44, "wenben", t.slot(52, "yiyongyou", heroes, false));
  t.label(62, "jiage", heroes);
  t.label(63, "jiesuo_tishi", heroes);
  t.label(52, "wenben", t.button("guanka_liebiao", heroes, {ui_call(&jiemian_kongzhi::shop_guanka)}));
  t.button("fanhui", heroes, {ui_call_int(&jiemian_kongzhi::zhuye, 0)});  // an arrow icon, no text

  // tab 8: level list and its confirm panel
  game_object& levels = t.obj("guanka", tabs, false);
  t.label(12, "wenben", levels);
  t.slot(3, "guanka_lie", levels);
  game_object& confirm = t.slot(2, "guanka_queren", levels, false);
  t.label(13, "wenben", t.button("queding", confirm, {ui_call(&jiemian_kongzhi::guanka_queding)}));
  t.label(14, "wenben", t.button("fanhui", confirm, {ui_call_bool(&jiemian_kongzhi::guanka_xze_mianban, false)}));

  // These three hang from menu, not from tabs, so they take no tab number and do not disturb the
  // count of pages.
  t.slot(65, "xinshou_tishi", menu);
  t.slot(66, "huodong", menu, false);
  t.slot(67, "gonggao", menu, false);
}

void build_level_entry(tree& t) {
  game_object& e = t.tpl(4, "guanka_tiao");
  e.add_component<engine::image>();
  auto& entry = e.add_component<xin_guanka_xze>();
  entry.sprites = {"guanka_xing", "guanka_kai", "guanka_suo"};
  for (const char* n : {"xing0", "xing1", "xing2", "suo", "kai"}) t.w_.create_object(n, &e);
  t.w_.create_object("hao", &e).add_component<text_widget>();
  // the copy's own entry answers the click; a locked entry takes none
  e.add_component<engine::button>().on_click.push_back([](game_object& o) {
    if (auto* self = o.get_component<xin_guanka_xze>()) self->guanka_xze();
  });
  e.add_component<shengyin_ui>();
}

void build_hud(tree& t, game_object& panels) {
  game_object& hud = t.obj("hud", panels);
  t.button("zanting", hud, {ui_call(&jiemian_kongzhi::shop_Pause)});
  t.label(38, "wenben", t.button("fangun", hud, {ui_call(&jiemian_kongzhi::juese_fangun)}));
  t.label(39, "wenben", t.button("gongji", hud, {ui_call(&jiemian_kongzhi::juese_gongji)}));
  t.label(40, "wenben", t.button("bozhuo", hud, {ui_call(&jiemian_kongzhi::juese_bozhuo)}));
  game_object& stick = t.obj("yaogan", hud);
  t.ui_.joy = &stick.add_component<engine::joystick>();
  const char* arrows[] = {"zuoshang", "youshang", "youxia", "zuoxia"};
  for (std::size_t i = 0; i < 4; ++i) t.slot(20 + i, std::string("jiantou_") + arrows[i], stick);
  xuetiao_shuxing& health = t.slider_bar("xueliang", hud);
  t.bar(jiemian_kongzhi::xuetiao_juese, health);
  t.label(41, "wenben", health.object());
  // Numbers jump from 3 to 8 because 4 to 7 are the hero page's stat bars. fangun and bozhuo have
  // a slider and a ring each, gongji has a ring alone.
  t.bar(1, t.slider_bar("fangun_tiao", hud));
  t.bar(2, t.fill_bar("fangun_quan", hud));
  t.bar(3, t.fill_bar("gongji_quan", hud));
  t.bar(8, t.slider_bar("bozhuo_jindu", hud));
  t.bar(9, t.fill_bar("bozhuo_quan", hud));
  t.slot(14, "tubian_lan", hud);
  t.slot(47, "shuxing_piao", hud);
  // the room task stays in sight for the whole fight and under the result screen
  t.slot(69, "renwu_wenben", hud);
  t.button("ditu", hud, {ui_call_bool(&jiemian_kongzhi::ditu_dakai, true)});
}

void build_battle_panels(tree& t, game_object& level) {
  // The children of slot 9 keep a fixed order as well: dingceng 0, hud 1, jiangli 2, tubian 3,
  // tubian_lie 4, ditu 5, renwu 6. Apart from the first two they start hidden. A new panel belongs
  // after renwu if the others are to keep their places.
  game_object& panels = t.slot(9, "zhandou", level);
  t.obj("dingceng", panels);
  build_hud(t, panels);
  game_object& rewards = t.obj("jiangli", panels, false);
  t.label(58, "wenben", rewards);
  for (std::size_t i = 0; i < 3; ++i) t.card(15 + i, "ka" + std::to_string(i), rewards, true);
  t.label(56, "shuaxin_jiage", t.button("shuaxin", rewards, {ui_call(&jiemian_kongzhi::shuaxin_jiangli_rouge)}));
  game_object& offer = t.obj("tubian", panels, false);
  t.label(59, "wenben", offer);
  for (std::size_t i = 0; i < 3; ++i) {
    game_object& card = t.slot(10 + i, "ka" + std::to_string(i), offer);
    t.tubian_card(card);
    // tick and untick act on the card they sit on
    t.icon_button("queding", card, "gou", [](game_object& b) {
      if (auto* c = b.get_component_in_parent<tubian_shuxing>()) c->tubian_queding();
    });
    t.icon_button("quxiao", card, "cha", [](game_object& b) {
      if (auto* c = b.get_component_in_parent<tubian_shuxing>()) c->tubian_quxiao();
    });
  }
  t.label(57, "shuaxin_jiage", t.button("shuaxin", offer, {ui_call(&jiemian_kongzhi::shuaxin_jiangli_tubian)}));
  // This queding sits on the offer panel and calls the interface, for the choice as a whole; the
  // buttons of the same name on the cards reach their own card instead.
  t.icon_button("queding", offer, "queding", ui_call(&jiemian_kongzhi::tubian_queding));
  game_object& list = t.obj("tubian_lie", panels, false);
  t.label(60, "wenben", list);
  t.slot(18, "lie", list);
  // the list opens over whatever is shown; closing it leaves that as it was
  t.icon_button("guanbi", list, "cha", hide_ancestor("tubian_lie"));
  game_object& map = t.obj("ditu", panels, false);
  t.label(61, "wenben", map);
  t.button("guanbi", map, {ui_call_bool(&jiemian_kongzhi::ditu_dakai, false)});
  game_object& task = t.obj("renwu", panels, false);
  t.label(64, "wenben", task);
  t.card(70, "guding_ka", task, true);
  t.card(71, "renwu_ka", task, true, false);
  t.label(71, "shuaxin_jiage", t.button("shuaxin", task, {ui_call(&jiemian_kongzhi::shuaxin_jiangli_renwu)}));
  t.label(65, "jixu", task);
}

void build_settings(tree& t, game_object& screen) {
  t.label(29, "yinyue_biaoti", screen);
  xuetiao_shuxing& music = t.slider_bar("yinyue", screen);
  t.ui_.gezi[44] = &music.object();
  // The result is used without a null check, which holds because slider_bar has just put a slider
  // on the child. The callback drops the new value and calls yinyue_daxiao with no argument, so
  // that method has to get the volume itself.
  music.object().get_component_in_children<engine::slider>(true)->on_value_changed.push_back(
      [](game_object&, float) {
        if (jiemian_kongzhi* ui = jiemian_kongzhi::jing.get()) ui->yinyue_daxiao();
      });
  t.label(30, "yinxiao_biaoti", screen);
  xuetiao_shuxing& effects = t.slider_bar("yinxiao", screen);
  t.ui_.gezi[45] = &effects.object();
  effects.object().get_component_in_children<engine::slider>(true)->on_value_changed.push_back(
      [](game_object&, float) {
        if (jiemian_kongzhi* ui = jiemian_kongzhi::jing.get()) ui->yinxiao_daxiao();
      });
  t.label(31, "zidong_biaoti", screen);
  t.slot(42, "zidong_guan_biaoji", screen);
  t.slot(43, "zidong_kai_biaoji", screen, false);
  // the marks follow the switch through the panel's own refresh
  t.label(32, "wenben", t.button("zidong_kai", screen, {ui_call_bool(&jiemian_kongzhi::shezhi_zidong, true),
                                                        ui_call(&jiemian_kongzhi::shezhi_chushihua)}));
  // The switch is set first and the marks are redrawn second. The other way round,
  // shezhi_chushihua would run before the new setting was made.
  t.label(33, "wenben", t.button("zidong_guan", screen, {ui_call_bool(&jiemian_kongzhi::shezhi_zidong, false),
                                                         ui_call(&jiemian_kongzhi::shezhi_chushihua)}));
  t.label(37, "wenben", t.slot(68, "sudu_shezhi", screen));
  t.label(36, "yuyan_biaoti", screen);
  t.label(66, "dangqian_yuyan", screen);
  // only the two translated languages are offered; the others wait for their texts
  const char* names[] = {"English", "English", "English", "English", "English", "中文"};
  for (int i = 0; i < 6; ++i) {
    // Row i has slot 58 + i and leixing i, hidden languages included: the Chinese row is i = 5, so
    // slot 63. Showing another language later changes no number.
    game_object& row = t.slot(58 + static_cast<std::size_t>(i), "yuyan" + std::to_string(i), screen, i == 0 || i == 5);
    t.w_.create_object("gou", &row).set_active(false);
    t.w_.create_object("mingzi", &row).add_component<text_widget>().text = names[i];
    row.add_component<yuyan_shuxing>().leixing = i;
    row.add_component<engine::button>().on_click.push_back([](game_object& o) {
      if (auto* r = o.get_component<yuyan_shuxing>()) r->zhixing();
    });
    row.add_component<shengyin_ui>();
  }
  t.label(34, "wenben", t.button("baocun", screen, {ui_call(&jiemian_kongzhi::shezhi_cundang)}));
  // Hides the settings screen and does nothing else: it neither calls shezhi_cundang nor picks a
  // screen to show. Settings can be opened from the home tab bar and from the pause screen.
  t.label(35, "wenben", t.button("guanbi", screen, {hide_ancestor("shezhi")}));
}

// Screens are counted by their place under slot 8: beijing 0, zhujiemian 1, jiazai 2, guanka 3,
// zanting 4, shezhi 5, shibai 6, shengli 7, boss 8, dingbu 9. Add or move one and the numbers
// behind it change; dingbu must stay last. The guanka here holds the battle panels and is not the
// tab of the same name.
void build_screens(tree& t, game_object& canvas) {
  game_object& screens = t.slot(8, "pingmu", canvas);
  t.obj("beijing", screens);
  build_home_tabs(t, t.obj("zhujiemian", screens));

  game_object& loading = t.obj("jiazai", screens, false);
  t.label(15, "wenben", loading);
  engine::scene_loader_of(t.w_).loading_screen = &t.obj("jindu", loading, false);

  build_battle_panels(t, t.obj("guanka", screens, false));

  game_object& pause = t.obj("zanting", screens, false);
  t.label(16, "wenben", pause);
  t.label(18, "guanka_hao", pause);
  // resume gives back exactly what was under the pause: the screen and its clock
  t.label(17, "wenben", t.button("jixu", pause, {ui_call(&jiemian_kongzhi::zanting_jixu)}));
  t.label(20, "wenben", t.button("shezhi", pause, {ui_call(&jiemian_kongzhi::shop_settings)}));
  // jixu_youxi is listed ahead of zhujiemian, and the defeat screen's zhucaidan uses the same pair
  // in the same order; keep the two alike.
  t.label(19, "wenben", t.button("zhucaidan", pause, {ui_call(&jiemian_kongzhi::jixu_youxi),
                                                      ui_call(&jiemian_kongzhi::zhujiemian)}));

  build_settings(t, t.obj("shezhi", screens, false));

  game_object& defeat = t.obj("shibai", screens, false);
  t.label(24, "wenben", defeat);
  t.label(25, "wenben", t.button("manxue", defeat, {ui_call(&jiemian_kongzhi::manxue_fuhuo)}));
  // The button call takes no slot number, so the control is looked up by name and numbered by
  // hand. The lookup must follow the call that makes it, or the slot would be left null.
  t.ui_.gezi[jiemian_kongzhi::fuhuo_anniu_man] = defeat.find_child("manxue");
  t.label(26, "wenben", t.button("banxue", defeat, {ui_call(&jiemian_kongzhi::banxue_fuhuo)}));
  t.ui_.gezi[jiemian_kongzhi::fuhuo_anniu_ban] = defeat.find_child("banxue");
  t.label(27, "wenben", t.button("zhucaidan", defeat, {ui_call(&jiemian_kongzhi::jixu_youxi),
                                                       ui_call(&jiemian_kongzhi::zhujiemian)}));

  game_object& victory = t.obj("shengli", screens, false);
  t.label(21, "wenben", victory);
  t.label(22, "jiangli", victory);
  t.label(23, "wenben", t.button("lingqu", victory, {ui_call(&jiemian_kongzhi::shengli_danbeijiangli)}));
  t.button("guanggao", victory, {});

  game_object& boss = t.obj("boss", screens, false);
  t.label(28, "wenben", boss);

  // the last screen stays on over every other: the coin bar
  game_object& top = t.obj("dingbu", screens);
  t.label(55, "jinbi_biaoti", top);
  t.label(jiemian_kongzhi::text_jinbi, "jinbi", top);
  t.label(jiemian_kongzhi::text_jinbi_shangdian, "jinbi_shangdian", top);
}

void build_templates(tree& t) {
  build_level_entry(t);
  game_object& label = t.tpl(13, "tubian_wenben");
  label.add_component<text_widget>();
  label.add_component<tubian_wenben>();
  label.add_component<engine::button>().on_click.push_back([](game_object& o) {
    if (auto* l = o.get_component<tubian_wenben>()) l->tubian_button();
  });
  label.add_component<shengyin_ui>();
  t.tubian_card(t.tpl(19, "tubian_tiao"));
  t.tpl(46, "piao_wenben").add_component<text_widget>();
  game_object& rank_row = t.tpl(54, "paihang_tiao");
  rank_row.add_component<rank_gezi>();  // finds its three texts when a row is made
  for (const char* n : {"fenshu", "wenben", "xuhao"}) t.w_.create_object(n, &rank_row).add_component<text_widget>();
  // card lines: a label/value pair, a heading and a description
  game_object& line = t.w_.create_template("hang");
  line.add_component<rouge_wenben_shuxing>();
  for (const char* n : {"zuo", "you"}) t.w_.create_object(n, &line).add_component<text_widget>();
  // The order of yuzhiti is fixed here: the label/value pair goes in first, then hang_biaoti, then
  // hang_shuoming.
  t.ui_.yuzhiti.emplace_back(&line);
  for (const char* n : {"hang_biaoti", "hang_shuoming"}) {
    game_object& tpl = t.w_.create_template(n);
    tpl.add_component<text_widget>();
    t.ui_.yuzhiti.emplace_back(&tpl);
  }
}

// The advert buttons: the victory screen's (the reward through a video) and
// the shop's (a plain video for coins).
void build_adverts(engine::world& w, game_object& root) {
  game_object& o = w.create_object("guanggao", &root);
  o.add_component<guanggao_shuxing>();
  o.add_component<guanggao_danyuan>();
  auto& ads = o.add_component<Implementation>();
  // The handlers hold an engine::ref and ask it at each press, so a press after the advert
  // component is gone does nothing.
  const engine::ref<Implementation> self(&ads);
  // Each step may come up empty and then gives null: no page, no child of that name, or a child
  // without a button. The caller stores the result either way, so a missing button shows up as a
  // null field and not as a crash here.
  const auto bind = [&](game_object* page, const char* name, void (Implementation::*show)()) -> engine::button* {
    game_object* b = page ? page->find_child(name) : nullptr;
    engine::button* button = b ? b->get_component<engine::button>() : nullptr;
    if (button)
      button->on_click.push_back([self, show](game_object&) {
        if (Implementation* i = self.get()) (i->*show)();
      });
    return button;
  };
  jiemian_kongzhi* ui = root.get_component<jiemian_kongzhi>();
  // Reads slots 8 and 5, which build_screens fills, so the adverts have to be built after the
  // screens.
  game_object* screens = ui ? ui->gezi_at(8) : nullptr;
  ads.rewardedButton = bind(screens ? screens->find_child("shengli") : nullptr, "guanggao",
                            &Implementation::ShowRewardedVideo_shuangbei);
  ads.rewardedButton1 = bind(ui ? ui->gezi_at(5) : nullptr, "guanggao_jinbi", &Implementation::ShowRewardedVideo);
}

}  // namespace

void build_main_interface(engine::world& w, engine::game_object& root) {
  auto& ui = root.add_component<jiemian_kongzhi>();
  // The interface component must exist first, since the tree sizes its tables at once. The tree
  // itself lives just for this call; no handler keeps a reference to it.
  tree t(w, ui);
  game_object& canvas = w.create_object("canvas", &root);
  build_screens(t, canvas);
  build_templates(t);
  build_adverts(w, root);
}

void build_hero_view(engine::world& w, xunlu& nav) {
  // Both objects are appended, so their index depends on what nav.gameObjects already holds;
  // zhanshi_tai comes directly before yingxiong_shijiao.
  nav.gameObjects.emplace_back(&w.create_object("zhanshi_tai", &nav.object()));
  auto& view = w.create_object("yingxiong_shijiao", &nav.object());
  view.set_active(false);
  nav.gameObjects.emplace_back(&view);
}

}  // namespace content
