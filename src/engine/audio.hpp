// Audio: clips, sources, one-shots and mixer groups. Headless, nothing is heard:
// the audio system records every play (clip, position, volume) for the runner
// and the tests.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/world.hpp"

namespace engine {

struct audio_clip {
  std::string name;
  float length = 0.0f;  // seconds
};
using clip_ref = std::shared_ptr<const audio_clip>;
inline clip_ref make_audio_clip(std::string name, float length) {
  return std::make_shared<const audio_clip>(audio_clip{std::move(name), length});
}

// A mixer group with named parameters ("Music", "SFX", ...), set by sliders.
// The parameter named by `volume_parameter` is the group's level (linear, 1
// while it is unset), applied to every source that plays through the group.
class mixer_group {
public:
  explicit mixer_group(std::string n) : name(std::move(n)) {}
  std::string name;
  std::string volume_parameter;
  void set_float(const std::string& parameter, float value) { parameters_[parameter] = value; }
  std::optional<float> get_float(const std::string& parameter) const;
  float level() const;

private:
  std::map<std::string, float> parameters_;
};

enum class rolloff_mode { logarithmic, linear };

class audio_source : public component_of<audio_source> {
public:
  clip_ref clip;
  float volume = 1.0f;
  bool loop = false;
  bool play_on_awake = false;  // plays `clip` when the source is enabled
  rolloff_mode rolloff = rolloff_mode::logarithmic;
  float spatial_blend = 0.0f;  // 0 flat, 1 fully positional
  float min_distance = 1.0f;
  float max_distance = 500.0f;
  std::shared_ptr<mixer_group> output;  // none: straight to the listener

  void on_enable() override;
  void play();
  void stop() { playing_ = false; }
  // Playing `clip` (a loop plays until stopped); one-shots are not counted.
  bool is_playing() const;
  // The level `clip` is heard at now: volume times the group's level, 0 when not playing.
  float audible_level() const;
  // Plays `c` once over whatever the source plays, at volume × volume_scale.
  void play_one_shot(const clip_ref& c, float volume_scale = 1.0f);

private:
  bool playing_ = false;
  double started_ = 0.0;
};

// One recorded play.
struct played_sound {
  std::string clip;
  vec3 position{0.0f};
  float volume = 0.0f;       // source volume × scale
  float spatial_blend = 0.0f;
  std::string group;         // mixer group name, empty for none
  bool one_shot = false;
};

class audio_system : public system {
public:
  std::vector<played_sound> played;
  void record(played_sound s) { played.push_back(std::move(s)); }
};

// The world's audio system, added on first use.
audio_system& audio(world& w);

// A one-shot at a point: a temporary, fully positional source with default
// settings and no mixer group, gone after the clip's length.
void play_clip_at_point(world& w, const clip_ref& clip, const vec3& position, float volume = 1.0f);

}  // namespace engine
