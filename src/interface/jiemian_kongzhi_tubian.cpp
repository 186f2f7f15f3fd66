// The mutation offer's confirm, the strip of active-mutation labels and the
// list of active mutations.
#include "core/Extensions.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "runs/changjing_kaishi.hpp"
#include "runs/shengcheng_guai.hpp"
#include "runs/tubian_shuxing.hpp"

namespace {

changjing_kaishi* level_controller() {
  jingtougenzong* m = jingtougenzong::jing.get();
  return m ? m->changjing.get() : nullptr;
}

}  // namespace

// Turns the offered picks into active mutations, then leaves the offer. The last two calls run
// even without a level, so confirming still switches the screen.
void jiemian_kongzhi::tubian_queding() {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (changjing_kaishi* level = level_controller()) {
    engine::game_object* tpl = gezi_at(13);
    engine::game_object* strip = gezi_at(14);
    // by value: activation runs no handler of ours, but the list is the level's
    const std::vector<int> picks = level->tubian_linshi;
    for (int id : picks) {
      // Skips a mutation that is already active, so a pick listed twice is counted and labelled
      // once.
      if (level->tubian_you(id)) continue;
      level->tubian_sudukuangmo(id);
      if (!level->tubian_you(id)) continue;  // an id that does not exist
      // Counted before the label slots are checked: a scene without them loses only the labels.
      level->rouge_gailv += 1;
      if (!tpl || !strip) continue;
      engine::game_object& label = world().instantiate(*tpl, strip);
      label.set_active(true);
      // The text is column 0 of translation row 200 + id, so id 7 reads row 207; without a manager
      // it is empty.
      if (auto* w = label.get_component<tubian_wenben>())
        w->tubian_zhixing(m ? m->fanyi_peibiao_str.cell(static_cast<std::size_t>(200 + id), 0) : std::string());
    }
    // Emptied so that a second confirm does not go through the same picks again.
    level->tubian_linshi.clear();
  }
  zhandou_qiehuan(1, false);
  huifu_sudu();
}

void jiemian_kongzhi::rouge_mianban_zhanshi() {
  zhandou_qiehuan(4, false);
  engine::game_object* list = gezi_at(18);
  engine::game_object* tpl = gezi_at(19);
  Extensions::Clear(list);
  changjing_kaishi* level = level_controller();
  // The old entries are cleared before this check, so without a running level none of them linger.
  if (!level || !level->dangqian_shengcheng || !list || !tpl) return;
  for (int id : level->ints_tubian) {
    engine::game_object& entry = world().instantiate(*tpl, list);
    entry.set_active(true);
    if (auto* card = entry.get_component<tubian_shuxing>())
      card->tubian_zhixing(id);
    else
      engine::log_warn("mutation list: the entry template holds no card");
  }
}
