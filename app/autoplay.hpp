// A simple bot that plays the game through the controls a player has: it
// presses interface controls along the pointer path and injects the movement
// axes and the attack key. It prints one line per notable event.
#pragma once
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "body_watch.hpp"
#include "engine/math.hpp"
#include "engine/world.hpp"

class guaishuxing;
class xianjing_shuxing;
class shengcheng_guai;
namespace engine {
class circle_indicator;
class dungeon_layout;
struct dungeon_room;
}  // namespace engine

namespace autoplay {

struct options {
  int levels = 1;            // levels to win
  double max_seconds = 900;  // game seconds before the bot gives up
  int hero = 0;         // hero row 9-16 to choose on the hero page; 0 plays the one chosen
  int start_level = 0;  // level 1-16 to start from the level list (or continue); 0 starts a new game
};

enum class outcome { playing, won, lost, stuck, no_level };

class bot {
public:
  bot(engine::world& w, options o, std::FILE* out) : w_(w), opt_(o), out_(out), bodies_(out) {}
  // Looks at the screen, then presses, steers or waits; call once per frame
  // before the world steps.
  void act();
  outcome result() const { return result_; }
  // The closing summary line.
  void summary();

  int levels_won() const { return levels_won_; }
  int rooms_cleared() const { return rooms_cleared_; }
  int cards_taken() const { return cards_taken_; }
  const body_watch& bodies() const { return bodies_; }

private:
  // What the bot sees this frame, gathered once per act(), lists in scene order.
  // Traps matter only to steering, and finding them is the costly search, so
  // they are gathered on the frames that steer, before any press.
  struct view {
    std::vector<guaishuxing*> units;
    std::vector<xianjing_shuxing*> traps;
    bool traps_found = false;
    std::vector<engine::circle_indicator*> warnings;
    engine::dungeon_layout* layout = nullptr;
  };
  void look();
  const std::vector<xianjing_shuxing*>& traps();
  shengcheng_guai* room_controller(const engine::dungeon_room& r);
  void say(const std::string& line);
  void watch_level();
  void watch_saves();
  // The control at a path under the main interface, or null.
  engine::game_object* ui_at(std::string_view path);
  // Every press the bot makes goes through here.
  void click(engine::game_object& o);
  bool press(std::string_view path);
  bool shown(std::string_view path);
  bool on_menus();
  bool choose_hero_and_level();
  bool press_level_entry();
  bool on_panels();
  void fight_or_walk();
  bool bar_full(std::string_view path);
  void watch_hero();
  bool capture(guaishuxing& h);
  bool build_here(shengcheng_guai& room);
  void press_skills();
  void steer(const engine::vec3& toward);

  engine::world& w_;
  options opt_;
  view seen_;
  // room index -> its instance and the controller found under it
  std::vector<std::pair<engine::ref<engine::game_object>, engine::ref<shengcheng_guai>>> room_refs_;
  std::FILE* out_;
  body_watch bodies_;
  std::vector<body_watch::sealed_room> fighting_;  // this frame's, kept to reuse its room
  outcome result_ = outcome::playing;
  std::string scene_;
  int level_ = 0;
  int levels_won_ = 0;
  int rooms_cleared_ = 0;
  int cards_taken_ = 0;
  int revives_ = 0;
  int press_cooldown_ = 0;  // frames before the next menu press
  int attack_cooldown_ = 0;
  bool victory_seen_ = false;
  enum class setup { home, hero_page, hero_owned, level_list, to_continue, done };
  setup setup_ = setup::home;
  // What was seen of each room (by index), from the first look at it on.
  struct room_seen {
    bool known = false;
    int state = 0;           // fight state
    int waves = 0;           // waves left
    long long damage = 0;    // damage total while it fought
  };
  std::vector<room_seen> rooms_seen_;
  long long owed_seen_ = 0;  // damage the daily score was owed at the last look
  float roll_seen_ = 0.0f;   // start of the hero's last roll seen
  std::size_t pets_seen_ = 0;
  // the screens' parent, found once per frame until the bot presses something
  engine::ref<engine::game_object> screens_;
  bool screens_found_ = false;
  engine::ref<guaishuxing> hero_seen_;
  engine::ref<guaishuxing> capturing_;
  std::set<int> rooms_built_;  // rooms whose plots the bot has tried, this level
  int build_step_ = 0;         // 0 idle, 1 menu asked for, 2 cell chosen
  int build_wait_ = 0;
  std::set<std::string> bosses_seen_;
  engine::vec3 last_pos_{0.0f};
  double last_move_check_ = 0.0;
  int nudge_ = 0;
  int nudges_ = 0;  // how many times it was stuck: picks the way out
  int stuck_in_a_row_ = 0;  // one-second checks in a row it barely moved
  int round_frames_ = 0;    // frames left walking the navigation's way round
};

}  // namespace autoplay
