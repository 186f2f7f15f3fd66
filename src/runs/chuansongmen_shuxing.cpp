#include "runs/chuansongmen_shuxing.hpp"

#include "core/jingtougenzong.hpp"
#include "engine/world.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "units/guaishuxing.hpp"

void chuansongmen_shuxing::on_trigger_stay(engine::collider& other) {
  // any running clock: a player who paid for x2 or x3 is not kept from the exit
  if (guanbi || other.object().tag != "Player" || world().time_scale() <= 0.0f) return;
  if (!other.object().get_component<guaishuxing>()) return;
  guanbi = true;
  if (jiemian_kongzhi* ui = jiemian_kongzhi::jing.get()) ui->youxi_shengli();
}

void diaoguai::on_trigger_stay(engine::collider& other) {
  guaishuxing* u = other.object().get_component<guaishuxing>();
  if (!u || u->siwang_bool) return;
  // Kind 2 is destroyed outright and kind 0 dies through guai_siwang; other kinds are left alone.
  if (u->guai_npc_shuxing == 2) {
    world().destroy(&u->object());
  } else if (u->guai_npc_shuxing == 0) {
    u->guai_siwang(nullptr);
    if (jingtougenzong* m = jingtougenzong::jing.get()) m->jingtou_diaoxue();
  }
}
