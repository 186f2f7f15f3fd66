/*
 * A play copies the source's settings at that moment into a record and appends it to the world's
 * audio system, while is_playing works from the start time and the clip's length. The mixer
 * group's level enters audible_level alone, so recorded volumes do not include it.
 */
#include "engine/audio.hpp"

#include "engine/game_object.hpp"

namespace engine {

std::optional<float> mixer_group::get_float(const std::string& parameter) const {
  auto it = parameters_.find(parameter);
  if (it == parameters_.end()) return std::nullopt;
  return it->second;
}

float mixer_group::level() const {
  if (volume_parameter.empty()) return 1.0f;
  return get_float(volume_parameter).value_or(1.0f);
}

audio_system& audio(world& w) {
  if (auto* a = w.get_system<audio_system>()) return *a;
  return w.add_system<audio_system>();
}

namespace {
played_sound describe_play(const audio_source& s, const audio_clip& c, float volume, bool one_shot) {
  return {c.name, s.object().position(), volume, s.spatial_blend, s.output ? s.output->name : std::string{}, one_shot};
}
}  // namespace

void audio_source::on_enable() {
  if (play_on_awake && clip) play();
}

void audio_source::play() {
  if (!clip) return;
  playing_ = true;
  // Playing again restarts the clock: a 2 s clip played at 10 and again at 11 ends at 13.
  started_ = world().realtime_precise();
  audio(world()).record(describe_play(*this, *clip, volume, false));
}

bool audio_source::is_playing() const {
  if (!playing_ || !clip) return false;
  return loop || world().realtime_precise() - started_ < clip->length;
}

float audio_source::audible_level() const {
  if (!is_playing()) return 0.0f;
  return output ? volume * output->level() : volume;
}

void audio_source::play_one_shot(const clip_ref& c, float volume_scale) {
  if (!c) return;
  audio(world()).record(describe_play(*this, *c, volume * volume_scale, true));
}

void play_clip_at_point(world& w, const clip_ref& clip, const vec3& position, float volume) {
  if (!clip) return;
  game_object& o = w.create_object("One shot audio");
  o.set_position(position);
  auto& s = o.add_component<audio_source>();
  s.clip = clip;
  s.volume = volume;
  s.spatial_blend = 1.0f;
  // The fields must be set before this call, because describe_play reads them now. play_on_awake
  // is off by default, so enabling the source adds no second record.
  s.play();
  w.destroy(&o, clip->length);
}

}  // namespace engine
