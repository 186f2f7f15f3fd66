// Keys and axes, snapshotted once per frame (step 3). Tests and the headless
// runner inject presses; they become visible in the next frame's snapshot.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class input {
public:
  // A press seen by get_key_down in exactly one frame (the next snapshot).
  void press(const std::string& key) { queued_presses_.insert(key); }
  // Held keys are reported by get_key until released.
  void hold(const std::string& key, bool down);
  // Raw axis value in [-1, 1] (an injected stick); not a number reads as 0.
  void set_axis(const std::string& axis, float raw);
  // Held keys drive an axis: `positive` toward +1, `negative` toward -1. While
  // any bound key is held the keys win over the injected value. By default
  // "Horizontal" is A/D and the left/right arrows, "Vertical" S/W and down/up.
  void bind_axis(const std::string& axis, const std::string& negative, const std::string& positive);

  bool get_key_down(const std::string& key) const { return pressed_.count(key) != 0; }
  bool get_key(const std::string& key) const { return held_.count(key) != 0 || get_key_down(key); }
  // Smoothed toward the raw value (3 units per second, snapping through 0).
  float get_axis(const std::string& axis) const;
  // The raw value of this frame's snapshot.
  float get_axis_raw(const std::string& axis) const;

  void snapshot(float unscaled_dt);

private:
  std::set<std::string> queued_presses_;
  std::set<std::string> pressed_;
  std::set<std::string> held_;
  struct key_pair {
    std::string negative, positive;
  };
  float raw_from(const std::string& axis) const;
  std::map<std::string, float> raw_;
  std::map<std::string, float> raw_now_;
  std::map<std::string, float> smooth_;
  std::map<std::string, std::vector<key_pair>> bindings_ = {
      {"Horizontal", {{"A", "D"}, {"LeftArrow", "RightArrow"}}},
      {"Vertical", {{"S", "W"}, {"DownArrow", "UpArrow"}}}};
};

enum class fullscreen_mode { exclusive, windowed_fullscreen, windowed };

struct resolution_request {
  int width;
  int height;
  fullscreen_mode mode;
};

// The screen the game draws on; headless it is just numbers.
class screen {
public:
  int width = 1920;
  int height = 1080;
  void set_resolution(int w, int h, fullscreen_mode mode) {
    width = w;
    height = h;
    requests.push_back({w, h, mode});
  }
  std::vector<resolution_request> requests;
};

}  // namespace engine
