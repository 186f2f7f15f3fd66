#include "interface/input_shuxing.hpp"

#include "engine/world.hpp"

engine::ref<input_shuxing> input_shuxing::jing;

void input_shuxing::awake() {
  engine::claim_singleton(jing, this);
  world().dont_destroy_on_load(object());
}
