#include "runs/xunlu.hpp"

#include "engine/world.hpp"

engine::ref<xunlu> xunlu::jing;

void xunlu::awake() {
  engine::claim_singleton(jing, this);
  world().dont_destroy_on_load(object());
}
