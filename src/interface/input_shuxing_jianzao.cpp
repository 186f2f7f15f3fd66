// Placing a building on the selected plot, and clearing the selection.
#include "core/jingtougenzong.hpp"
#include "engine/log.hpp"
#include "engine/tween.hpp"
#include "engine/world.hpp"
#include "interface/input_shuxing.hpp"
#include "interface/ui_kongzhi.hpp"
#include "runs/diban_jianzao.hpp"
#include "runs/fangzi_shuxing.hpp"
#include "units/guaishuxing.hpp"

namespace {

constexpr float chushi_daxiao = 0.1f;   // scale a new building starts at
constexpr float mubiao_daxiao = 0.8f;   // scale it grows to
constexpr float zhangda_shijian = 0.2f; // s
constexpr float tanqi_fudu = 0.3f;      // bounce amount
constexpr float tanqi_shijian = 0.4f;   // s
constexpr int tanqi_zhendong = 3;

void zhangda(engine::game_object& building) {
  auto& tw = engine::tween_system::of(building.world());
  engine::ref<engine::game_object> self(&building);
  tw.scale(building, engine::vec3(mubiao_daxiao), zhangda_shijian).on_complete([self] {
    if (engine::game_object* b = self.get())
      engine::tween_system::of(b->world()).punch_scale(*b, engine::vec3(tanqi_fudu), tanqi_shijian, tanqi_zhendong,
                                                       1.0f);
  });
}

// The template built for `type`, or none when the type has no template or
// build-menu group of its own: the lookups' fallbacks (template 0, group 0)
// would build something the player never chose.
engine::game_object* own_template(int type) {
  jingtougenzong* m = jingtougenzong::jing.get();
  ui_kongzhi* ui = ui_kongzhi::jing.get();
  engine::game_object* tpl = m ? m->jianzhuwu(type) : nullptr;
  const fangzi_shuxing* b = tpl ? tpl->get_component<fangzi_shuxing>() : nullptr;
  if (!b || b->zhuangbei_leixing != type || !ui) return nullptr;
  for (const auto& g : ui->JianzhuGeziQuns)
    if (g && g->zhuangbei_leixing == type) return tpl;
  return nullptr;
}

}  // namespace

void input_shuxing::jianzao_jianzhu() {
  engine::game_object* plot_obj = obj.get();
  diban_jianzao* plot = plot_obj ? plot_obj->get_component<diban_jianzao>() : nullptr;
  if (!plot) return;
  // one building per plot: a second would leave the first unlinked
  if (plot->jianzhuwu) return;
  engine::game_object* tpl = own_template(zhuangbei_leixing);
  if (!tpl) {
    engine::log_info("build: type " + std::to_string(zhuangbei_leixing) + " is not a building of the menu; nothing built");
    return;
  }
  engine::game_object& building = world().instantiate(*tpl, plot_obj);
  building.set_euler(engine::vec3(0.0f, 180.0f, 0.0f));
  building.set_local_scale(engine::vec3(chushi_daxiao));
  zhangda(building);
  if (engine::game_object* floor = plot->diban.get()) floor->set_active(false);
  // the template was chosen by its building component, so the copy has one
  auto* b = building.get_component<fangzi_shuxing>();
  ui_kongzhi* ui = ui_kongzhi::jing.get();
  plot->jianzhuwu = b;
  b->diban = plot;
  b->zhuangbei_leixing = zhuangbei_leixing;
  b->fangzishuju = ui->huoqu_fangzishuju(zhuangbei_leixing);
  ui->funeng_qunti_fuzhi();
  // the plot is built on: the menu closes and takes the selection with it
  ui->guanbi_jianzao_mianban();
}

void input_shuxing::qingkongquanquan() {
  if (engine::game_object* o = obj.get())
    if (auto* plot = o->get_component<diban_jianzao>()) plot->xze_fanwei(false);
  if (diban_jianzao* d = diban.get()) d->gongji_fanwei(false);
}

void input_shuxing::qingling() {
  qingkongquanquan();
  obj = nullptr;
  diban = nullptr;
  gshu = nullptr;
  zhuangbei_leixing = 0;
  if (ui_kongzhi* ui = ui_kongzhi::jing.get()) ui->zhandouui_paixu(0);
}

void input_shuxing::diban_xze(diban_jianzao& plot) {
  qingkongquanquan();
  diban = &plot;
  if (plot.jianzhuwu) {
    obj = nullptr;
    plot.xze_fanwei(true);
    return;
  }
  obj = &plot.object();
  if (ui_kongzhi* ui = ui_kongzhi::jing.get()) ui->jianzhu_mianban();
}
