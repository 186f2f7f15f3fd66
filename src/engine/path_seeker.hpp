// The path search settings of a moving object: which navigation graphs its
// paths may use and how the path is smoothed. The navigation system reads
// them when it plans a path for the object's agent.
#pragma once
#include <cstdint>

#include "engine/component.hpp"

namespace engine {

enum class path_smoothing { none, bezier };

class path_seeker : public component_of<path_seeker> {
public:
  std::uint32_t graph_mask = 0xffffffffu;  // bit n: graph n may be used
  path_smoothing smoothing = path_smoothing::none;
};

}  // namespace engine
