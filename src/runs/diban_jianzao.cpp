/*
 * Runs the visuals of a building plot and passes its clicks to the input handler. The range ring
 * and the two markers are copied from the manager's general templates on first need and then
 * reused through their handles. Showing a marker stamps its time, and the frame update hides it
 * again once its period has passed.
 */
#include "runs/diban_jianzao.hpp"

#include "core/fangzi_shuju.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/particles.hpp"
#include "engine/world.hpp"
#include "interface/input_shuxing.hpp"
#include "runs/fangzi_shuxing.hpp"

void diban_jianzao::awake() {
  // a template cannot hold handles into itself, so the parts are found by name
  if (!diban) diban = object().find_child("diban_kuai");
  if (!qizhi_weizhi) qizhi_weizhi = object().find_child("qizhi_weizhi");
}

// Returns the copy held in `slot` while it lives, otherwise makes one under this plot and stores
// it there. The result is null without a manager or template, so callers must test it.
engine::game_object* diban_jianzao::general_child(int index, engine::ref<engine::game_object>& slot) {
  if (engine::game_object* o = slot.get()) return o;
  jingtougenzong* m = jingtougenzong::jing.get();
  engine::game_object* tpl = m ? m->yibanyuzhiti_at(index) : nullptr;
  if (!tpl) return nullptr;
  engine::game_object& o = world().instantiate(*tpl, &object());
  slot = &o;
  return &o;
}

void diban_jianzao::start() {
  if (qizhi) return;
  if (engine::game_object* flag = general_child(yuzhiti_qizhi, qizhi)) {
    const engine::game_object* anchor = qizhi_weizhi.get();
    // qizhi_time0 is not stamped here, so the first qizhi_kaiqi with the clock past qizhi_time
    // hides this flag.
    flag->set_position(anchor ? anchor->position() : object().position());
  }
}

void diban_jianzao::gongji_fanwei(bool kaiqi) {
  fangzi_shuxing* building = jianzhuwu.get();
  if (!building) return;
  engine::game_object* ring = gongjifanwei.get();
  if (!ring) {
    ring = general_child(yuzhiti_fanwei, gongjifanwei);
    if (!ring) return;
    ring->set_local_position(engine::vec3(0.0f));
  }
  if (auto* p = ring->get_component_in_children<engine::particle_system>(true)) {
    // Set on every call, so a reused ring follows the range of the current building record.
    if (const fangzi_shuju* shuju = building->fangzishuju.get()) p->start_size = shuju->kongzhi_fanwei;
    p->play();
  }
  ring->set_active(kaiqi);
}

void diban_jianzao::marker_fuzhi(int index, engine::ref<engine::game_object>& slot, float& time0,
                                 engine::vec3 weizhi) {
  if (!jianzhuwu) return;
  engine::game_object* marker = general_child(index, slot);
  if (!marker) return;
  marker->set_position(weizhi);
  marker->set_active(true);
  // Stamping again on each call restarts the period: a marker shown at 10.0 and again at 11.0 with
  // a period of 1.5 stays until after 12.5.
  time0 = world().time();
}

void diban_jianzao::qizhi_fuzhi(engine::vec3 weizhi) { marker_fuzhi(yuzhiti_qizhi, qizhi, qizhi_time0, weizhi); }

void diban_jianzao::cancel_fuzhi(engine::vec3 weizhi) {
  marker_fuzhi(yuzhiti_cancel, cancel, cancel_time0, weizhi);
}

void diban_jianzao::qizhi_kaiqi() {
  const float now = world().time();
  if (engine::game_object* f = qizhi.get(); f && now - qizhi_time0 > qizhi_time) f->set_active(false);
  if (engine::game_object* c = cancel.get(); c && now - cancel_time0 > cancel_time) c->set_active(false);
}

void diban_jianzao::on_pointer_click() {
  if (input_shuxing* in = input_shuxing::jing.get()) in->diban_xze(*this);
}
