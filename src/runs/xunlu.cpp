/*
 * Rebuilds the navigation graph when the current room changes. daor_xunlubiao notes the room and
 * fills `graph` before starting the scan routine, which reads its area, mask and build settings
 * from there. The routine follows a scan spread over frames and then makes a full build. The
 * object survives scene loads and is reached through `jing`.
 */
#include "runs/xunlu.hpp"

#include <cmath>
#include <string>

#include "core/jingtougenzong.hpp"
#include "engine/log.hpp"
#include "engine/navigation.hpp"
#include "engine/world.hpp"
#include "runs/shengcheng_guai.hpp"

engine::ref<xunlu> xunlu::jing;

namespace {

// Adds the navigation system to the world on first use.
engine::navigation& navigation_of(engine::world& w) {
  if (auto* n = w.get_system<engine::navigation>()) return *n;
  return w.add_system<engine::navigation>();
}

}  // namespace

void xunlu::awake() {
  engine::claim_singleton(jing, this);
  world().dont_destroy_on_load(object());
}

void xunlu::daor_xunlubiao(const engine::collider& bounds, shengcheng_guai* shengcheng) {
  // The same room is not scanned twice in a row. A null room never matches here, so it scans each
  // time, under the name "0".
  if (shengcheng && shengcheng_dangqian.get() == shengcheng) return;
  shengcheng_dangqian = shengcheng;
  const engine::bounds b = bounds.bounds();
  graph.name = std::to_string(shengcheng ? shengcheng->fangjian_int : 0);
  // The area follows the room on x and z only; its centre height is fixed at 1.
  graph.area.center = engine::vec3(b.center.x, 1.0f, b.center.z);
  graph.area.extents = b.extents;
  graph.build.cell_size = 0.25f;
  graph.build.agent_radius = 0.6f;
  graph.mask = static_cast<std::uint32_t>(jingtougenzong::lay_weiqiang_zhuangshi_plan);
  xunlu_kaishi();
}

void xunlu::xunlu_kaishi() {
  // a scan still running was for a room the hero has left
  if (scanning_) world().stop_routine(scan_routine_);
  // A stopped routine never reaches the line that clears this flag, so it is cleared here.
  scanning_ = false;
  scan_routine_ = world().start_routine(this, shijian());
}

// Only notes the room, without a scan; a later daor_xunlubiao for that same room then returns at
// once.
void xunlu::xunlu_tu(shengcheng_guai* shengcheng) {
  if (shengcheng && shengcheng_dangqian.get() != shengcheng) shengcheng_dangqian = shengcheng;
}

engine::routine xunlu::shijian() {
  scanning_ = true;
  engine::world& w = world();
  engine::navigation& nav = navigation_of(w);
  const auto floor = static_cast<std::uint32_t>(jingtougenzong::lay_plan);
  nav.scan_async(engine::gather_nav_input(w, graph.area, graph.mask, floor), graph.build);
  for (;;) {
    engine::nav_progress p = nav.scan_progress();
    engine::log_info("Scanning... " + p.description + " - " + std::to_string(std::lround(p.fraction * 100.0f)) + "%");
    // The second test ends the loop when scanning stops short of a full fraction, which would
    // otherwise be waited for endlessly.
    if (p.fraction >= 1.0f || !nav.scanning()) break;
    co_await engine::next_frame{};
  }
  // The input is gathered anew, so objects added or removed during the frames of waiting are taken
  // into account.
  nav.build(engine::gather_nav_input(w, graph.area, graph.mask, floor), graph.build);
  scanning_ = false;
}
