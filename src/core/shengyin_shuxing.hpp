// Audio-source slots on an object, filled on demand by the manager's
// shengyin_zengjia. No behaviour of its own.
#pragma once
#include <array>

#include "engine/audio.hpp"
#include "engine/component.hpp"
#include "engine/handle.hpp"

class shengyin_shuxing : public engine::component_of<shengyin_shuxing> {
public:
  engine::ref<engine::audio_source> chixu_shengyin;
  engine::ref<engine::audio_source> shengyin;  // the base slot
  engine::ref<engine::audio_source> shengyin1, shengyin2, shengyin3, shengyin4, shengyin5, shengyin6, shengyin7,
      shengyin8, shengyin9;

  // Slots 1-9 by number; any other number gives the base slot.
  engine::ref<engine::audio_source>& slot(int num) {
    std::array<engine::ref<engine::audio_source>*, 9> numbered = {&shengyin1, &shengyin2, &shengyin3,
                                                                  &shengyin4, &shengyin5, &shengyin6,
                                                                  &shengyin7, &shengyin8, &shengyin9};
    return num >= 1 && num <= 9 ? *numbered[static_cast<std::size_t>(num - 1)] : shengyin;
  }
};
