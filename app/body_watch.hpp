// What the soak counts besides wins: units that leave the floor and stay up
// (out of reach of every hero shot) and monsters that get out of the room
// that sealed them. It prints "[bodies]" lines beside the bot's event lines.
#pragma once
#include <cstdio>
#include <vector>

#include "engine/handle.hpp"

class guaishuxing;
class shengcheng_guai;
namespace engine {
class dungeon_layout;
}

namespace autoplay {

class body_watch {
public:
  // above the floor by more than this, for longer than that, a unit is off it
  static constexpr float off_floor_height = 0.5f;
  static constexpr double off_floor_seconds = 2.0;

  explicit body_watch(std::FILE* out) : out_(out) {}
  // A fighting room and the footprint its monsters must stay in.
  struct sealed_room {
    int index = 0;
    const shengcheng_guai* room = nullptr;
  };
  // Once per frame, with every unit and the rooms fighting now.
  void look(double now, const std::vector<guaishuxing*>& units, const engine::dungeon_layout* layout,
            const std::vector<sealed_room>& fighting);
  // Closes the spells still running and prints the totals.
  void summary(double now);

  int off_floor() const { return off_floor_; }
  int outside_room() const { return outside_room_; }

private:
  struct tracked {
    engine::ref<guaishuxing> unit;
    int row = 0;
    int side = 0;
    double up_since = -1.0;  // below zero while on the floor
    float highest = 0.0f;
    bool outside = false;    // counted as outside its room
    char began[48] = "";     // what held it up when it left the floor
  };
  void close_spell(tracked& t, double now);
  static void describe_start(tracked& t, const guaishuxing& g, const std::vector<guaishuxing*>& units);
  void line(double now, const char* text);

  std::FILE* out_;
  std::vector<tracked> units_;
  int off_floor_ = 0;
  int outside_room_ = 0;
};

}  // namespace autoplay
