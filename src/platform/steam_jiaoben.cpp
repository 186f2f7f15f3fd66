#include "platform/steam_jiaoben.hpp"

#include "engine/world.hpp"

engine::ref<steam_jiaoben> steam_jiaoben::jing;

void steam_jiaoben::awake() {
  engine::claim_singleton(jing, this);
  world().dont_destroy_on_load(object());
}
