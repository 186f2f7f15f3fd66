// Animation state machine of an interface or scene object, as far as the game
// needs it so far: play a named state on a layer from a given point.
#pragma once
#include <map>
#include <string>

#include "engine/component.hpp"

namespace engine {

class animator : public component_of<animator> {
public:
  struct layer_state {
    std::string state;
    float normalized_time = 0.0f;  // where the state was (re)started
    int plays = 0;                 // how often a state was started on the layer
  };

  // Starts `state` on `layer` at `normalized_time` (0: from its beginning).
  void play(const std::string& state, int layer = 0, float normalized_time = 0.0f) {
    layer_state& l = layers_[layer];
    l.state = state;
    l.normalized_time = normalized_time;
    ++l.plays;
  }
  const layer_state* layer(int index) const {
    auto it = layers_.find(index);
    return it == layers_.end() ? nullptr : &it->second;
  }

private:
  std::map<int, layer_state> layers_;
};

}  // namespace engine
