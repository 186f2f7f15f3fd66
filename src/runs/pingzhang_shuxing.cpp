#include "runs/pingzhang_shuxing.hpp"

#include "core/jingtougenzong.hpp"
#include "engine/collider.hpp"
#include "engine/world.hpp"
#include "units/zidan_shuxing.hpp"

void pingzhang_shuxing::on_trigger_enter(engine::collider& other) {
  if (naijiu <= 0) return;
  engine::game_object& o = other.object();
  // the shot ends on the shell as on a wall (it takes no unit for a target);
  // the shell only counts what it stopped
  if (o.layer != jingtougenzong::lay_int_play_wuqi || !o.get_component<zidan_shuxing>()) return;
  if (--naijiu == 0) world().destroy(&object());
}
