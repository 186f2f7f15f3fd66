#include "autoplay.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string_view>

#include "core/jingtougenzong.hpp"
#include "run_log.hpp"
#include "core/unit_rows.hpp"
#include "engine/dungeon.hpp"
#include "engine/indicators.hpp"
#include "engine/navigation.hpp"
#include "engine/widgets.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "interface/xin_guanka_xze.hpp"
#include "runs/changjing_kaishi.hpp"
#include "runs/rouge_shuxing.hpp"
#include "runs/tubian_shuxing.hpp"
#include "runs/shengcheng_guai.hpp"
#include "runs/xianjing_shuxing.hpp"
#include "interface/anniu_shuxing.hpp"
#include "interface/input_shuxing.hpp"
#include "interface/jianzhu_gezi.hpp"
#include "interface/ui_kongzhi.hpp"
#include "platform/steam_jiaoben.hpp"
#include "runs/diban_jianzao.hpp"
#include "runs/fangzi_shuxing.hpp"
#include "units/guaishuxing.hpp"

namespace autoplay {

namespace {

const std::string screens = "canvas/pingmu/";
const std::string panels = screens + "guanka/zhandou/";
// the screens and panels looked at every frame, spelled out once
const std::string victory_screen = screens + "shengli";
const std::string defeat_screen = screens + "shibai";
const std::string loading_screen = screens + "jiazai";
const std::string boss_screen = screens + "boss";
const std::string start_control = screens + "zhujiemian/zhuye/yingxiong/chuzhan";
const std::string new_game_control = screens + "zhujiemian/zhuye/shouye/xinyouxi";
const std::string reward_panel = panels + "jiangli";
const std::string task_panel = panels + "renwu";
const std::string mutation_panel = panels + "tubian";
const std::string map_panel = panels + "ditu";
const std::string roll_bar = panels + "hud/fangun_quan";
const std::string capture_bar = panels + "hud/bozhuo_quan";
// how near a trap's centre the bot lets itself walk (a floor trap is 2 wide)
constexpr float trap_margin = 2.6f;

std::string fixed2(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// Each part names a child of the one before; the last child of that name
// wins, and a trailing '/' adds no empty part. Asked many times a frame, so
// it walks the text in place rather than copying parts out of it.
engine::game_object* walk(engine::game_object* o, std::string_view path) {
  while (o && !path.empty()) {
    const std::size_t cut = path.find('/');
    const std::string_view name = path.substr(0, cut);
    path = cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
    engine::game_object* next = nullptr;
    for (std::size_t i = o->child_count(); i-- > 0 && !next;)
      if (engine::game_object* c = o->child(i); c && c->name == name) next = c;
    o = next;
  }
  return o;
}

guaishuxing* hero() {
  jingtougenzong* m = jingtougenzong::jing.get();
  return m ? m->player.get() : nullptr;
}

// " (name)" for a unit-table or skill-table row whose table names it, else
// nothing: it follows the line that gives the row's number.
std::string name_of(int row, bool skill) {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m || row <= 0) return {};
  const text_table& t = skill ? m->jineng_shanghaishuxing_peibiao_str : m->guai_shuxing_str;
  const std::size_t col = skill ? 1 : 0;
  if (!t.has_cell(static_cast<std::size_t>(row), col)) return {};
  const std::string& name = t.cell(static_cast<std::size_t>(row), col);
  return name.empty() ? std::string{} : " (" + name + ")";
}
// Mutation names are rows 200 + id of the language table.
std::string mutation_name(int id) {
  jingtougenzong* m = jingtougenzong::jing.get();
  const auto row = static_cast<std::size_t>(200 + id);
  if (!m || id <= 0 || !m->fanyi_peibiao_str.has_cell(row, 0) || m->fanyi_peibiao_str.cell(row, 0).empty()) return {};
  return " (" + m->fanyi_peibiao_str.cell(row, 0) + ")";
}
std::string unit_name(int row) { return name_of(row, false); }
std::string skill_name(int row) { return name_of(row, true); }

float flat_distance(const engine::vec3& a, const engine::vec3& b) {
  return glm::length(engine::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

void bot::say(const std::string& line) {
  std::fprintf(out_, "[autoplay] t=%s %s\n", fixed2(w_.time_precise()).c_str(), line.c_str());
  std::fflush(out_);
}

engine::game_object* bot::ui_at(std::string_view path) {
  const bool on_screens = path.substr(0, screens.size()) == screens;
  if (!on_screens || !screens_found_) {
    jiemian_kongzhi* ui = jiemian_kongzhi::jing.get();
    engine::game_object* root = ui ? &ui->object() : nullptr;
    if (!on_screens) return walk(root, path);
    screens_ = engine::ref<engine::game_object>(walk(root, std::string_view(screens).substr(0, screens.size() - 1)));
    screens_found_ = true;
  }
  return walk(screens_.get(), path.substr(screens.size()));
}

void bot::click(engine::game_object& o) {
  screens_found_ = false;  // a press may change the interface
  engine::pointer_click(o);
}

bool bot::shown(std::string_view path) {
  engine::game_object* o = ui_at(path);
  return o && o->active_in_hierarchy();
}

bool bot::press(std::string_view path) {
  engine::game_object* o = ui_at(path);
  if (!o || !o->active_in_hierarchy()) return false;
  click(*o);
  press_cooldown_ = 20;  // a player takes a moment between presses
  return true;
}

void bot::look() {
  seen_.units.clear();
  seen_.traps.clear();
  seen_.traps_found = false;
  seen_.warnings.clear();
  seen_.layout = nullptr;
  // the world keeps components indexed by class, so typed searches cost what
  // they find, in the scene order one walk would give
  seen_.units = w_.find_objects_of_type<guaishuxing>();
  seen_.warnings = w_.find_objects_of_type<engine::circle_indicator>();
  seen_.layout = w_.find_object_of_type<engine::dungeon_layout>();
}

// The scene is as look() saw it as long as the bot has pressed nothing this
// frame: whatever presses and then steers asks for the traps first.
const std::vector<xianjing_shuxing*>& bot::traps() {
  if (!seen_.traps_found) {
    // only traps near the hero can push the heading, and the hero goes no
    // further than this within a frame: the far ones need no scene order
    constexpr float reach = trap_margin + 30.0f;
    guaishuxing* h = hero();
    if (h) {
      const engine::vec3 p = h->object().position();
      seen_.traps = w_.find_objects_of_type_if<xianjing_shuxing>(
          [&](const xianjing_shuxing& t) { return flat_distance(t.object().position(), p) < reach; });
    } else {
      seen_.traps = w_.find_objects_of_type<xianjing_shuxing>();
    }
    seen_.traps_found = true;
  }
  return seen_.traps;
}

shengcheng_guai* bot::room_controller(const engine::dungeon_room& r) {
  engine::game_object* inst = r.instance.get();
  if (!inst || r.index < 0) return nullptr;
  const auto i = static_cast<std::size_t>(r.index);
  if (room_refs_.size() <= i) room_refs_.resize(i + 1);
  auto& [cached_inst, cached_room] = room_refs_[i];
  shengcheng_guai* room = cached_inst.get() == inst ? cached_room.get() : nullptr;
  if (!room) {
    room = inst->get_component_in_children<shengcheng_guai>(true);
    cached_inst = engine::ref<engine::game_object>(inst);
    cached_room = engine::ref<shengcheng_guai>(room);
  }
  return room;
}

void bot::act() {
  if (result_ != outcome::playing) return;
  screens_found_ = false;  // the world has stepped since the last look
  look();
  watch_level();
  if (w_.time_precise() > opt_.max_seconds) {
    say("gave up after " + fixed2(opt_.max_seconds) + " s of game time");
    result_ = outcome::stuck;
    return;
  }
  w_.input().set_axis("Horizontal", 0.0f);
  w_.input().set_axis("Vertical", 0.0f);
  if (press_cooldown_ > 0) {
    --press_cooldown_;
    return;
  }
  // neither presses anything unless it returns true
  if (on_menus() || on_panels()) return;
  fight_or_walk();
}

// ---------------------------------------------------------------- what happened

void bot::watch_level() {
  if (w_.scene_name() != scene_) {
    scene_ = w_.scene_name();
    rooms_seen_.clear();
    rooms_built_.clear();
    build_step_ = 0;
    bosses_seen_.clear();
    victory_seen_ = false;
    if (scene_.rfind("rouge", 0) == 0) {
      level_ = std::atoi(scene_.c_str() + 5);
      say("level " + std::to_string(level_) + " start");
    }
  }
  for (guaishuxing* g : seen_.units)
    if (g->guai_leixing >= unit_rows::boss_first && g->guai_leixing <= unit_rows::boss_last && bosses_seen_.insert(g->weiyima).second)
      say("boss " + std::to_string(g->guai_leixing) + " appears" + unit_name(g->guai_leixing));
  auto* layout = seen_.layout;
  fighting_.clear();
  if (!layout) {
    bodies_.look(w_.time_precise(), seen_.units, nullptr, fighting_);
    return;
  }
  for (const engine::dungeon_room& r : layout->rooms) {
    shengcheng_guai* room = room_controller(r);
    if (!room) continue;
    if (room->wancheng_bool == 1) fighting_.push_back({r.index, room});
    const auto i = static_cast<std::size_t>(r.index);  // room_controller only finds rooms with an index
    if (rooms_seen_.size() <= i) rooms_seen_.resize(i + 1);
    room_seen& was = rooms_seen_[i];
    if (!was.known) {
      was.known = true;
      was.waves = room->chuguai_cishu;
    }
    int& seen = was.state;
    int& waves = was.waves;
    if (room->wancheng_bool == 1 && seen == 0)
      say("room " + std::to_string(r.index) + " sealed, task " + std::to_string(room->dangqian_renwu));
    if (room->chuguai_cishu != waves && room->wancheng_bool == 1)
      say("room " + std::to_string(r.index) + " wave " + std::to_string(3 - room->chuguai_cishu));
    waves = room->chuguai_cishu;
    // Clearing hands the total to the daily score and zeroes it, and the room
    // stays current, so a hit landing later in that frame starts a new total:
    // the cleared total is what the daily score was handed, else the last seen
    // while fighting.
    long long& damage = was.damage;
    if (room->wancheng_bool == 1) damage = room->shanghai_zonghe;
    if (room->wancheng_bool == 2 && seen != 2) {
      ++rooms_cleared_;
      if (steam_jiaoben* s = steam_jiaoben::this_one.get(); s && s->rshang_fen - owed_seen_ >= damage)
        damage = s->rshang_fen - owed_seen_;
      say("room " + std::to_string(r.index) + " cleared, damage " + std::to_string(damage));
    }
    seen = room->wancheng_bool;
  }
  if (steam_jiaoben* s = steam_jiaoben::this_one.get()) owed_seen_ = s->rshang_fen;
  bodies_.look(w_.time_precise(), seen_.units, layout, fighting_);
  watch_hero();
}

// Rolls and captures as the hero's own state shows them.
void bot::watch_hero() {
  guaishuxing* h = hero();
  if (!h) return;
  if (hero_seen_.get() != h) {
    hero_seen_ = h;
    roll_seen_ = h->fangun_cd0;
    pets_seen_ = h->chongwu_game.size();
    capturing_.reset();
  }
  if (h->fangun_cd0 != roll_seen_) {
    roll_seen_ = h->fangun_cd0;
    say("roll");
  }
  if (h->chongwu_game.size() > pets_seen_) {
    pets_seen_ = h->chongwu_game.size();
    engine::game_object* pet = h->chongwu_game.back().get();
    guaishuxing* g = pet ? pet->get_component<guaishuxing>() : nullptr;
    say("capture " + std::to_string(g ? g->guai_leixing : -1) + (g ? unit_name(g->guai_leixing) : std::string{}));
  }
}

void bot::watch_saves() {
  // what the game's saves wrote since the last look, as the runner's log saw them
  auto line_of = [](const char* what, std::vector<std::string> keys) {
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::string line = what;
    for (const auto& k : keys) line += " " + k + ".bytes";
    return keys.empty() ? std::string{} : line;
  };
  if (std::string l = line_of("save written:", run_log::take_saves_written()); !l.empty()) say(l);
  if (std::string l = line_of("save failed:", run_log::take_saves_failed()); !l.empty()) say(l);
}

// ---------------------------------------------------------------- menus and screens

bool bot::on_menus() {
  // victory, defeat, loading and the boss intro cover the level screen
  if (shown(victory_screen)) {
    if (!victory_seen_) {
      victory_seen_ = true;
      ++levels_won_;
      say("victory on level " + std::to_string(level_));
      watch_saves();
    }
    press(screens + "shengli/lingqu");
    say("reward taken");
    watch_saves();
    if (levels_won_ >= opt_.levels) result_ = outcome::won;
    return true;
  }
  if (shown(defeat_screen)) {
    // a player revives while revives last
    auto* revive = ui_at(screens + "shibai/manxue");
    auto* b = revive ? revive->get_component<engine::button>() : nullptr;
    if (b && b->interactable && press(screens + "shibai/manxue")) {
      ++revives_;
      say("revived on level " + std::to_string(level_));
      return true;
    }
    say("defeat on level " + std::to_string(level_));
    watch_saves();
    result_ = outcome::lost;
    return true;
  }
  if (shown(loading_screen) || shown(boss_screen)) return true;
  if ((opt_.hero > 0 || opt_.start_level > 0) && setup_ != setup::done) return choose_hero_and_level();
  if (shown(start_control)) {
    jingtougenzong* m = jingtougenzong::jing.get();
    int level = m && m->shezhi_cundang ? m->shezhi_cundang->guanka_int : 1;
    if (!w_.has_scene("rouge" + std::to_string(level))) {
      say("level " + std::to_string(level) + " has no scene to play");
      result_ = outcome::no_level;
      return true;
    }
    return press(start_control);
  }
  if (shown(new_game_control)) return press(new_game_control);
  return false;
}

// The hero page and the level list, as a player goes through them: pick the
// portrait, check the hero is owned, then start the level from the list or,
// when the list does not reach it, continue from the resume level.
bool bot::choose_hero_and_level() {
  const std::string home = screens + "zhujiemian/zhuye/";
  if (w_.scene_name().rfind("rouge", 0) == 0) {
    setup_ = setup::done;
    return false;
  }
  const int hero = opt_.hero > 0 ? opt_.hero : unit_rows::hero_first;
  switch (setup_) {
    case setup::home:
      // the menus are only ready once the manager's start-up has run
      if (jingtougenzong* m = jingtougenzong::jing.get(); !m || !m->started()) return true;
      // a new game opens the hero page; to start elsewhere, open it from the tab bar
      if (!press(home + (opt_.start_level == 0 ? "shouye/xinyouxi" : "shouye/biaoqian/anniu_yingxiong")))
        return false;
      setup_ = setup::hero_page;
      return true;
    case setup::hero_page:
      if (!shown(home + "yingxiong")) return true;
      if (!press(home + "yingxiong/touxiang" + std::to_string(hero))) {
        say("hero " + std::to_string(hero) + " has no portrait");
        result_ = outcome::stuck;
        return true;
      }
      setup_ = setup::hero_owned;
      return true;
    case setup::hero_owned:
      if (!shown(home + "yingxiong/yiyongyou")) {
        say("hero " + std::to_string(hero) + " is locked");
        result_ = outcome::stuck;
        return true;
      }
      say("hero " + std::to_string(hero) + " chosen" + unit_name(hero));
      if (opt_.start_level == 0) {
        setup_ = setup::done;
        return press(home + "yingxiong/chuzhan");
      }
      setup_ = setup::level_list;
      return press(home + "yingxiong/guanka_liebiao");
    case setup::level_list:
      if (shown(home + "guanka/guanka_queren")) {
        setup_ = setup::done;
        return press(home + "guanka/guanka_queren/queding");
      }
      return press_level_entry();
    case setup::to_continue:
      if (!press(home + "shouye/jixuyouxi")) return true;
      setup_ = setup::done;
      return true;
    case setup::done:
      break;
  }
  return false;
}

bool bot::press_level_entry() {
  const std::string levels = screens + "zhujiemian/zhuye/guanka";
  engine::game_object* list = ui_at(levels + "/guanka_lie");
  if (!list || !shown(levels)) return true;
  bool filled = false;
  for (engine::game_object* e : list->children()) {
    auto* entry = e->get_component<xin_guanka_xze>();
    if (!entry || !e->active_in_hierarchy()) continue;
    filled = true;
    if (entry->guanka_int != opt_.start_level) continue;
    auto* b = e->get_component<engine::button>();
    if (!b || !b->interactable) {
      say("level " + std::to_string(opt_.start_level) + " is locked in the level list");
      result_ = outcome::stuck;
      return true;
    }
    click(*e);
    press_cooldown_ = 20;
    return true;
  }
  // the list stops short of this level: back home, and continue from the resume level
  if (filled && press(screens + "zhujiemian/zhuye/shouye/biaoqian/anniu_shouye")) setup_ = setup::to_continue;
  return true;
}

bool bot::on_panels() {
  if (shown(reward_panel)) {
    auto* card = ui_at(panels + "jiangli/ka0");
    auto* r = card ? card->get_component<rouge_shuxing>() : nullptr;
    if (r && press(panels + "jiangli/ka0")) {
      ++cards_taken_;
      say("card taken " + std::to_string(r->rouge_leixing) + skill_name(r->rouge_leixing));
    }
    return true;
  }
  if (shown(task_panel)) {
    std::string pick = shown(panels + "renwu/renwu_ka") ? "renwu/renwu_ka" : "renwu/guding_ka";
    auto* card = ui_at(panels + pick);
    auto* r = card ? card->get_component<rouge_shuxing>() : nullptr;
    if (r && press(panels + pick)) {
      ++cards_taken_;
      say("task card taken " + std::to_string(r->rouge_leixing) + skill_name(r->rouge_leixing));
    }
    return true;
  }
  if (shown(mutation_panel)) {
    // tick the first card, as a player in a hurry would, passing over the one
    // whose description says the hero's own blows come back at it: a melee
    // hero cannot fight through that
    for (int i = 0; i < 3; ++i) {
      const std::string ka = panels + "tubian/ka" + std::to_string(i);
      auto* card = ui_at(ka);
      auto* t = card && card->active_in_hierarchy() ? card->get_component<tubian_shuxing>() : nullptr;
      if (!t || t->tubian_leixing == changjing_kaishi::tubian_shared_damage) continue;
      if (shown(ka + "/queding") && press(ka + "/queding")) say("mutation taken " + std::to_string(t->tubian_leixing) + mutation_name(t->tubian_leixing));
      break;
    }
    if (!press(panels + "tubian/queding")) say("mutation offer has no confirm control");
    return true;
  }
  if (shown(map_panel)) return press(panels + "ditu/guanbi");
  return false;
}

// ---------------------------------------------------------------- in the level

void bot::steer(const engine::vec3& toward) {
  guaishuxing* h = hero();
  if (!h) return;
  engine::vec3 p = h->object().position();
  engine::vec2 d(toward.x - p.x, toward.z - p.z);
  float len = glm::length(d);
  if (len < 0.3f) return;
  d /= len;
  // step round spike traps as a player would: they push the heading away
  engine::vec2 away(0.0f);
  for (xianjing_shuxing* t : traps()) {
    const engine::vec3 q = t->object().position();
    engine::vec2 off(p.x - q.x, p.z - q.z);
    const float r = glm::length(off);
    if (r > 1e-3f && r < trap_margin) away += off / r * (trap_margin - r);
  }
  if (glm::length(away) > 1e-3f) {
    // slide round the trap rather than back off it: pushing straight back
    // can balance the pull toward a door behind it and leave the bot standing
    engine::vec2 side = away - glm::dot(away, d) * d;
    if (glm::length(side) < 1e-3f) side = engine::vec2(-d.y, d.x) * glm::length(away);
    d += side * 2.0f + away * 0.75f;
    const float l2 = glm::length(d);
    if (l2 > 1e-3f) d /= l2;
  }
  // stuck against something: slide sideways for a while, trying left, then
  // right, then back, since one side may be a wall as well
  if (w_.time_precise() - last_move_check_ > 1.0) {
    if (flat_distance(p, last_pos_) < 0.3f) {
      nudge_ = 40;
      ++nudges_;
      // held up twice running (a row of rocks, say): a player would look for
      // the way round, so walk the navigation's path for a few seconds
      if (++stuck_in_a_row_ >= 2) round_frames_ = 180;
    } else {
      stuck_in_a_row_ = 0;
    }
    last_pos_ = p;
    last_move_check_ = w_.time_precise();
  }
  if (round_frames_ > 0) {
    --round_frames_;
    if (const engine::navigation* nav = w_.get_system<engine::navigation>()) {
      const engine::nav_path path = nav->find_path(p, toward);
      // the first corner of the path that is not where the hero stands
      for (const engine::vec3& q : path.points) {
        const engine::vec2 to(q.x - p.x, q.z - p.z);
        if (glm::length(to) < 0.5f) continue;
        nudge_ = 0;
        d = glm::normalize(to);
        break;
      }
    }
  }
  if (nudge_ > 0) {
    --nudge_;
    const int way = (nudges_ - 1) % 3;
    d = way == 0 ? engine::vec2(-d.y, d.x) : way == 1 ? engine::vec2(d.y, -d.x) : -d;
  }
  w_.input().set_axis("Horizontal", d.x);
  w_.input().set_axis("Vertical", d.y);
}

void bot::fight_or_walk() {
  guaishuxing* h = hero();
  jingtougenzong* m = jingtougenzong::jing.get();
  changjing_kaishi* level = m ? m->changjing.get() : nullptr;
  if (!h || !level) return;
  const engine::vec3 p = h->object().position();

  // a warned strike is coming down here: step out of its circle first
  for (engine::circle_indicator* c : seen_.warnings) {
    if (!c->object().active_in_hierarchy()) continue;
    const engine::vec3 q = c->object().position();
    engine::vec2 off(p.x - q.x, p.z - q.z);
    const float r = glm::length(off);
    if (r >= c->radius + 0.8f) continue;
    if (r < 1e-3f) off = engine::vec2(1.0f, 0.0f);
    const engine::vec2 out = glm::normalize(off) * (c->radius + 1.5f);
    steer(engine::vec3(q.x + out.x, p.y, q.z + out.y));
    // rolling gets out faster than walking, when the roll is ready
    if (bar_full(roll_bar)) w_.input().press("K");
    return;
  }

  // monsters first: walk up to the nearest and keep attacking; shooters and
  // casters hurt from afar, so a near one goes before a melee monster
  guaishuxing* nearest = nullptr;
  float best = 1e9f, best_score = 1e9f;
  for (guaishuxing* g : seen_.units) {
    if (g->guai_npc_shuxing != 0 || g->dangqian_shengmingzhi <= 0.0f) continue;
    float d = flat_distance(g->object().position(), p);
    const bool shooter = !g->donghua_projectile.empty() || !g->donghua_cast.empty();
    float score = shooter && d < 15.0f ? d * 0.5f : d;
    if (score < best_score) {
      best_score = score;
      best = d;
      nearest = g;
    }
  }
  shengcheng_guai* room = level->dangqian_shengcheng.get();
  const bool fighting = room && room->wancheng_bool == 1;
  press_skills();
  if (fighting && capture(*h)) return;
  if (nearest && (fighting || best < 12.0f)) {
    const engine::vec3 tp = nearest->object().position();
    if (best > 2.5f) {
      steer(tp);
    } else {
      // circle the target while striking, so the other monsters' shots miss
      engine::vec3 away(p.x - tp.x, 0.0f, p.z - tp.z);
      float len = glm::length(away);
      away = len > 1e-3f ? away / len : engine::vec3(1.0f, 0.0f, 0.0f);
      const float turn = std::fmod(static_cast<float>(w_.time_precise()), 4.0f) < 2.0f ? 1.0f : -1.0f;
      steer(tp + away * 2.0f + engine::vec3(-away.z, 0.0f, away.x) * (2.0f * turn));
    }
    if (--attack_cooldown_ <= 0) {
      w_.input().press("J");
      attack_cooldown_ = 12;
    }
    return;
  }
  if (fighting) return;  // the next wave is on its way
  if (room && room->wancheng_bool == 2 && build_here(*room)) return;

  // otherwise on toward the final room, door by door
  auto* layout = seen_.layout;
  if (!layout) return;
  int here = layout->room_at(p);
  const int goal = layout->final_room;
  if (here < 0 || goal < 0) return;
  if (here == goal) {
    // the portal stands in the final room: sweep it from the centre outward
    const engine::bounds& b = layout->rooms[static_cast<std::size_t>(goal)].world_bounds;
    const double t = w_.time_precise();
    engine::vec3 c = b.center;
    float r = std::fmod(static_cast<float>(t) * 0.5f, 1.0f) * std::min(b.extents.x, b.extents.z) * 0.8f;
    steer(c + engine::vec3(std::cos(static_cast<float>(t)) * r, 0.0f, std::sin(static_cast<float>(t)) * r));
    return;
  }
  // breadth-first over the door links
  std::vector<int> came(layout->rooms.size(), -1);
  std::deque<int> open{here};
  came[static_cast<std::size_t>(here)] = here;
  while (!open.empty()) {
    int r = open.front();
    open.pop_front();
    if (r == goal) break;
    for (int n : layout->rooms[static_cast<std::size_t>(r)].neighbours)
      if (n >= 0 && static_cast<std::size_t>(n) < came.size() && came[static_cast<std::size_t>(n)] < 0) {
        came[static_cast<std::size_t>(n)] = r;
        open.push_back(n);
      }
  }
  if (came[static_cast<std::size_t>(goal)] < 0) return;
  int next = goal;
  while (came[static_cast<std::size_t>(next)] != here) next = came[static_cast<std::size_t>(next)];
  for (const engine::dungeon_door& d : layout->rooms[static_cast<std::size_t>(here)].doors)
    if (d.neighbour == next) {
      // aim a little past the door, into the next room
      engine::vec3 into = layout->rooms[static_cast<std::size_t>(next)].world_bounds.center - d.position;
      into.y = 0.0f;
      if (glm::length(into) > 0.0f) into = glm::normalize(into) * 2.0f;
      steer(flat_distance(p, d.position) < 1.0f ? d.position + into : d.position);
      return;
    }
}

bool bot::bar_full(std::string_view path) {
  engine::game_object* o = ui_at(path);
  auto* img = o && o->active_in_hierarchy() ? o->get_component<engine::image>() : nullptr;
  return img && img->fill_amount() >= 1.0f;
}

// A capture wants the hero at a set distance from its target (the beams show
// the gap): hold that distance until the bar fills. A new one starts on the
// hero's target when the capture control is ready and a pet place is free.
bool bot::capture(guaishuxing& h) {
  guaishuxing* target = h.dangqian_shoufu.get();
  if (target) {
    const engine::vec3 p = h.object().position();
    const engine::vec3 tp = target->object().position();
    engine::vec2 away(p.x - tp.x, p.z - tp.z);
    const float d = glm::length(away);
    away = d > 1e-3f ? away / d : engine::vec2(1.0f, 0.0f);
    const float want = h.shoufu_juli_dangqian;
    if (std::abs(d - want) > 0.5f) steer(engine::vec3(tp.x + away.x * want, p.y, tp.z + away.y * want));
    return true;
  }
  engine::collider* aim = h.mubiao_tra.get();
  guaishuxing* g = aim ? aim->object().get_component_in_parent<guaishuxing>() : nullptr;
  if (!g || g->guai_npc_shuxing != 0 || g->dangqian_shengmingzhi <= 0.0f || g->guai_leixing >= unit_rows::boss_first) return false;
  if (h.chongwu_game.size() > 4 || !bar_full(capture_bar)) return false;
  w_.input().press("L");
  return false;
}

// With a pet to take, the control switch once it is ready; then the
// controlled pet's skill buttons, when their group is shown and a button's
// cooldown has run.
void bot::press_skills() {
  ui_kongzhi* ui = ui_kongzhi::jing.get();
  engine::game_object* group = ui ? ui->gezi_at(60) : nullptr;
  input_shuxing* in = input_shuxing::jing.get();
  if (!group || !in) return;
  if (!group->active_in_hierarchy()) {
    anniu_shuxing* take = ui->anniu_at(0);
    if (!take || !take->anniu_bool__ || !take->object().active_in_hierarchy() ||
        take->lengque_bili(in->jianglin_time1) < 1.0f)
      return;
    traps();
    click(take->object());
    if (guaishuxing* pet = in->gshuxing_jianglin.get()) say("control pet " + std::to_string(pet->guai_leixing));
    return;
  }
  const float cds[] = {in->jipao_time1, in->zhongzu_time1, in->bingzhong_time1};
  for (std::size_t i = 0; i < 3; ++i) {
    anniu_shuxing* b = ui->anniu_at(5 + i);
    if (!b || !b->anniu_bool__ || !b->object().active_in_hierarchy() || b->lengque_bili(cds[i]) < 1.0f) continue;
    traps();  // steering later this frame goes by the scene as it was before the press
    click(b->object());
    say("skill " + std::to_string(5 + i));
  }
}

// In a cleared room, a free plot is pressed; the build menu that opens gets
// its first unlocked building chosen and built. Each room is tried once.
bool bot::build_here(shengcheng_guai& room) {
  ui_kongzhi* ui = ui_kongzhi::jing.get();
  engine::game_object* cells = ui ? ui->gezi_at(8) : nullptr;
  engine::game_object* menu = cells ? cells->parent() : nullptr;
  if (!menu) return false;
  auto find = [&](const char* name) -> engine::game_object* {
    for (engine::game_object* c : menu->children())
      if (c->name == name && c->active_in_hierarchy()) return c;
    return nullptr;
  };
  switch (build_step_) {
    case 0: {
      if (!rooms_built_.insert(room.fangjian_int).second) return false;
      for (diban_jianzao* plot : room.object().get_components_in_children<diban_jianzao>())
        if (!plot->jianzhuwu) {
          click(plot->object());
          build_step_ = 1;
          build_wait_ = 0;
          return true;
        }
      return false;
    }
    case 1: {
      if (!menu->active_in_hierarchy() || ++build_wait_ < 20) return build_wait_ < 120;
      for (engine::game_object* c : cells->children()) {
        auto* cell = c->get_component<jianzhu_gezi>();
        if (!cell || !cell->jiesuo || !c->active_in_hierarchy()) continue;
        click(*c);
        build_step_ = 2;
        return true;
      }
      // nothing on offer: close the menu
      if (engine::game_object* close = find("guanbi")) click(*close);
      build_step_ = 0;
      return true;
    }
    default: {
      build_step_ = 0;
      input_shuxing* in = input_shuxing::jing.get();
      const int type = in ? in->zhuangbei_leixing : 0;
      if (engine::game_object* build = find("jianzao")) click(*build);
      for (diban_jianzao* plot : room.object().get_components_in_children<diban_jianzao>())
        if (fangzi_shuxing* b = plot->jianzhuwu.get(); b && b->zhuangbei_leixing == type) {
          say("building " + std::to_string(type) + " placed");
          return true;
        }
      if (engine::game_object* close = find("guanbi")) click(*close);
      return true;
    }
  }
}

void bot::summary() {
  const char* how = result_ == outcome::won        ? "won"
                    : result_ == outcome::lost     ? "lost"
                    : result_ == outcome::no_level ? "no level to play"
                    : result_ == outcome::stuck    ? "gave up"
                                                   : "stopped";
  say(std::string("summary: ") + how + ", levels won " + std::to_string(levels_won_) + " of " +
      std::to_string(opt_.levels) + ", rooms cleared " + std::to_string(rooms_cleared_) + ", cards taken " +
      std::to_string(cards_taken_) + ", revives " + std::to_string(revives_) + ", game time " +
      fixed2(w_.time_precise()) + " s");
  bodies_.summary(w_.time_precise());
}

}  // namespace autoplay
