// Audio sources. Headless, they keep their settings; the audio issue adds the
// recording backend and mixer.
#pragma once
#include <string>

#include "engine/component.hpp"

namespace engine {

class audio_source : public component_of<audio_source> {
public:
  float volume = 1.0f;
  bool loop = false;
  bool play_on_awake = false;
  std::string clip;
};

}  // namespace engine
