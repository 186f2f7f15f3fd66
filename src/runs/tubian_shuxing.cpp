/*
 * Fills mutation cards with translated text and records which mutations are ticked. A card looks
 * up its three texts by child name, then writes header, name and description from the manager's
 * translation table whenever a mutation is shown. Ticking and unticking edit the level's
 * tubian_linshi list, which all cards share, and recolour the card when the list changes. The
 * battle label holds a single text, and its button opens a panel through the interface controller.
 */
#include "runs/tubian_shuxing.hpp"

#include <algorithm>

#include "core/jingtougenzong.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "runs/changjing_kaishi.hpp"

namespace {

changjing_kaishi* level_controller() {
  jingtougenzong* m = jingtougenzong::jing.get();
  return m ? m->changjing.get() : nullptr;
}

// An index past the end or an empty handle is skipped silently, so a card lacking a text still
// shows the others.
void set(const std::vector<engine::ref<engine::text_widget>>& texts, std::size_t i, const std::string& s) {
  if (engine::text_widget* t = i < texts.size() ? texts[i].get() : nullptr) t->text = s;
}

}  // namespace

// ---------------------------------------------------------------- offer card

void tubian_shuxing::awake() { qude(); }

void tubian_shuxing::qude() {
  text.clear();
  for (const char* name : text_names) {
    engine::game_object* c = object().find_child(name);
    // A missing child still adds an empty entry; otherwise the later texts would move to the wrong
    // index.
    text.emplace_back(c ? c->get_component<engine::text_widget>() : nullptr);
  }
}

void tubian_shuxing::start() { biaoti(); }

// The header is written again with each mutation shown, so a card made
// before the texts were loaded, or before a change of language, reads right.
void tubian_shuxing::biaoti() {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (m) set(text, 0, m->fanyi_peibiao_str.cell(biaoti_hang, 0));
}

void tubian_shuxing::yanse(std::size_t i) {
  jingtougenzong* m = jingtougenzong::jing.get();
  engine::image* img = object().get_component<engine::image>();
  if (m && img && i < m->yanse.size()) img->color = m->yanse[i];
}

void tubian_shuxing::tubian_zhixing(int num) {
  tubian_leixing = num;
  // qude leaves three entries, so fewer means the card is being filled before its awake has run.
  if (text.size() < 3) qude();
  biaoti();
  if (jingtougenzong* m = jingtougenzong::jing.get()) {
    // Mutation 4 reads row 204, name in column 0 and description in column 1. A negative number is
    // raised to 0 and reads row 200.
    const auto row = static_cast<std::size_t>(200 + std::max(num, 0));
    set(text, 1, m->fanyi_peibiao_str.cell(row, 0));
    set(text, 2, m->fanyi_peibiao_str.cell(row, 1));
  }
  yanse(yanse_weixuan);
}

void tubian_shuxing::tubian_queding() {
  changjing_kaishi* level = level_controller();
  if (!level) return;
  std::vector<int>& picks = level->tubian_linshi;
  // A number already in the list is not added twice, so a single erase is enough to untick it.
  if (std::find(picks.begin(), picks.end(), tubian_leixing) != picks.end()) return;
  yanse(yanse_xuanzhong);
  picks.push_back(tubian_leixing);
}

void tubian_shuxing::tubian_quxiao() {
  changjing_kaishi* level = level_controller();
  if (!level) return;
  std::vector<int>& picks = level->tubian_linshi;
  auto it = std::find(picks.begin(), picks.end(), tubian_leixing);
  // A mutation that was not picked leaves both the list and the colour as they are.
  if (it == picks.end()) return;
  yanse(yanse_weixuan);
  picks.erase(it);
}

// ---------------------------------------------------------------- active-mutation label

void tubian_wenben::awake() {
  // the text sits on the label itself
  text.clear();
  text.emplace_back(object().get_component<engine::text_widget>());
}

void tubian_wenben::tubian_zhixing(const std::string& str) {
  // The label may be given its name before awake has found the text.
  if (text.empty()) awake();
  set(text, 0, str);
}

void tubian_wenben::tubian_button() {
  if (jiemian_kongzhi* ui = jiemian_kongzhi::jing.get()) ui->rouge_mianban_zhanshi();
}
