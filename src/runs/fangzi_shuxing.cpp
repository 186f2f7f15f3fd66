/*
 * Runs a placed building: its cooldown bar, the list of units it holds in guai, and the info panel
 * opened by its button. Each frame drops handles of units that are gone, then either kills the
 * rest while zanting_chuguai is set or feeds the bar from the building record. The panel reads the
 * same record for its slots, skill list and sale price.
 */
#include "runs/fangzi_shuxing.hpp"

#include <algorithm>

#include "core/jingtougenzong.hpp"
#include "core/shuzhi.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "interface/beibao_gezi.hpp"
#include "interface/mianban_shuxing.hpp"
#include "interface/ui_kongzhi.hpp"
#include "interface/xuetiao_shuxing.hpp"
#include "units/guaishuxing.hpp"

namespace {

constexpr std::size_t xinxi_mianban = 32;  // battle-interface slot of the building info panel
constexpr std::size_t shoujia_wenzi = 52;  // battle text slot of the sale line
constexpr std::size_t jineng_wenzi = 5;    // info panel text of the skill list
constexpr int mianban_jianzhu = 2;         // info panel kind of a placed building
constexpr std::size_t fanyi_jinbi = 145;   // translation row "coins"

}  // namespace

// An index past the end or an empty handle writes nothing, so panels with fewer texts are
// accepted.
void mianban_wenzi(mianban_shuxing& panel, std::size_t i, const std::string& str) {
  if (engine::text_widget* t = i < panel.text.size() ? panel.text[i].get() : nullptr) t->text = str;
}

std::string fangzi_shuxing::jineng_wenben(const std::vector<int>& ids) {
  std::string out;
  for (int id : ids) out += jingtougenzong::zhongkuohao(std::to_string(id));
  return out;
}

// The sale returns 60% of the build price, so a building that cost 50 shows 30. Without a manager
// the coin word stays empty.
std::string fangzi_shuxing::shoujia_wenben(const fangzi_shuju& shuju) {
  // in double, so 0.6 x 7 reads "4.2" rather than a float's "4.2000003"
  const double price = 0.6 * shuju.jinbi_jianzao;
  std::string coins;
  if (jingtougenzong* m = jingtougenzong::jing.get()) coins = m->fanyi_peibiao_str.cell(fanyi_jinbi, 0);
  return float_text(static_cast<float>(price)) + " " + coins;
}

void fangzi_shuxing::start() {
  // Sets the cooldown start 110 before clock zero, so any cooldown up to that length already
  // counts as elapsed. It precedes the bar check so that buildings which already have a bar get it
  // too.
  fangzi_cd0 = -110.0f;
  if (xuetiao) return;
  jingtougenzong* m = jingtougenzong::jing.get();
  engine::game_object* tpl = m ? m->yibanyuzhiti_at(yuzhiti_xuetiao) : nullptr;
  if (!tpl) return;
  engine::game_object* holder = m->yibanyuzhiti_at(yuzhiti_xuetiao_rongqi);
  // the container is a live object of the level; a template there cannot parent a copy
  if (holder && holder->is_template()) holder = nullptr;
  engine::game_object& bar = world().instantiate(*tpl, holder);
  bar.set_position(object().position() + engine::vec3(0.0f, xuetiao_gaodu, 0.0f));
  bar.set_active(true);
  xuetiao = &bar;
}

void fangzi_shuxing::qingli_guai(bool chongzhi_cd) {
  // Walks backwards, so an erase moves only entries already visited. With chongzhi_cd set, a
  // removal also restarts the cooldown from now.
  for (std::size_t i = guai.size(); i-- > 0;) {
    if (guai[i]) continue;
    guai.erase(guai.begin() + static_cast<std::ptrdiff_t>(i));
    if (chongzhi_cd) fangzi_cd0 = world().time();
  }
}

void fangzi_shuxing::update() {
  qingli_guai(false);
  // Returning here leaves the bar untouched while production is paused.
  if (zanting_chuguai) {
    shaguai();
    return;
  }
  qingli_guai(true);
  engine::game_object* bar_obj = xuetiao.get();
  xuetiao_shuxing* bar = bar_obj ? bar_obj->get_component<xuetiao_shuxing>() : nullptr;
  if (!bar) return;
  const fangzi_shuju* shuju = fangzishuju.get();
  const int most = shuju ? shuju->guai_shuliang_zengzhang : 0;
  // The lower limit also stands in when there is no record, so the bar never gets a length below
  // fangzi_cd_zuixiao.
  const float length = std::max(shuju ? shuju->fangzi_cd : 0.0f, fangzi_cd_zuixiao);
  // With 2 units and a limit of 3 the first argument is true; at 3 it is false. Without a record
  // the limit is 0, so it is false for any count.
  bar->xianshi(static_cast<int>(guai.size()) < most, world().time() - fangzi_cd0, length);
}

void fangzi_shuxing::shaguai() {
  for (std::size_t i = guai.size(); i-- > 0;) {
    // The size is tested again because a death may run code that shortens guai during the loop.
    // Entries are not erased here; qingli_guai drops them once their handles are empty.
    engine::game_object* o = i < guai.size() ? guai[i].get() : nullptr;
    if (guaishuxing* g = o ? o->get_component<guaishuxing>() : nullptr) g->guai_siwang(nullptr);
  }
}

void fangzi_shuxing::onbutton() {
  ui_kongzhi* ui = ui_kongzhi::jing.get();
  if (!ui) return;
  // Static, so the pointer to the default record stays valid after this call returns.
  static const fangzi_shuju empty_record;
  const fangzi_shuju* shuju = fangzishuju.get();
  if (!shuju) {
    engine::log_warn("building " + object().name + " has no building record; its info shows the defaults");
    shuju = &empty_record;
  }
  if (engine::game_object* panel_obj = ui->gezi_at(xinxi_mianban)) {
    panel_obj->set_active(true);
    if (auto* panel = panel_obj->get_component<mianban_shuxing>()) {
      // The first linked slot is handed over separately, or null when the building has none.
      beibao_gezi* first = shuju->guanlian_gezi.empty() ? nullptr : shuju->guanlian_gezi.front().get();
      panel->mianban_shuxing_fuzhi(shuju->guanlian_gezi, zhuangbei_leixing, first, tupian, mianban_jianzhu);
      // Written after the panel is filled, so the skill list is what this text ends up showing.
      mianban_wenzi(*panel, jineng_wenzi, jineng_wenben(shuju->buff_lizi_jineng_list));
    }
  }
  ui->set_text(shoujia_wenzi, shoujia_wenben(*shuju));
}
