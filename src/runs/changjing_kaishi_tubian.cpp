// Mutations of a level: the offer, activation, the effects on monsters at
// their set-up and the vignette.
#include <algorithm>
#include <string>

#include "core/jingtougenzong.hpp"
#include "engine/camera.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/world.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "runs/changjing_kaishi.hpp"
#include "runs/shengcheng_guai.hpp"
#include "runs/tubian_shuxing.hpp"
#include "units/guaishuxing.hpp"

namespace {

constexpr int offer_cards = 3;
constexpr std::size_t first_card_slot = 10;

bool contains(const std::vector<int>& v, int id) { return std::find(v.begin(), v.end(), id) != v.end(); }

}  // namespace

int changjing_kaishi::tubian_buff_hang(int num) {
  switch (num) {
    case 1: return 61;
    case 2: return 62;
    case 5: return 63;
    case 7: return 64;
    case 12: return 128;
    case 17: return 133;
    case 18: return 134;
    case 22: return 65;
    case 23: return 66;
    default: return 0;
  }
}

// ---------------------------------------------------------------- the offer

void changjing_kaishi::tubian_shengcheng() {
  jingtougenzong* m = jingtougenzong::jing.get();
  jiemian_kongzhi* ui = jiemian_kongzhi::jing.get();
  int left = 0;
  for (int id = 1; id <= tubian_zongshu; ++id)
    if (!tubian_you(id)) ++left;
  if (left == 0) {
    engine::log_info("mutation offer: every mutation is active; nothing to offer");
    return;
  }
  if (m)
    m->zanting_youxi();
  else
    world().set_time_scale(0.0f);
  if (ui) ui->zhandou_qiehuan(3, false);

  // near the end of the list fewer than three remain: deal those, hide the rest
  const int deal = std::min(offer_cards, left);
  std::vector<int> drawn;
  while (static_cast<int>(drawn.size()) < deal) {
    const int id = engine::global_random().range(1, tubian_zongshu + 1);
    if (contains(drawn, id) || tubian_you(id)) continue;
    drawn.push_back(id);
  }
  if (!ui) return;
  for (int k = 0; k < offer_cards; ++k) {
    engine::game_object* slot = ui->gezi_at(first_card_slot + static_cast<std::size_t>(k));
    if (!slot) continue;
    slot->set_active(k < deal);
    if (k >= deal) continue;
    tubian_shuxing* card = slot->get_component<tubian_shuxing>();
    if (!card) {
      engine::log_warn("mutation offer: slot " + std::to_string(first_card_slot + k) + " holds no card");
      continue;
    }
    const int id = drawn[static_cast<std::size_t>(k)];
    card->tubian_zhixing(id);
    // a re-roll can deal again an id already ticked; it reads as ticked, as it will be taken
    if (contains(tubian_linshi, id)) card->xuanzhong(true);
  }
}

// ---------------------------------------------------------------- activation

void changjing_kaishi::tubian_sudukuangmo(int num) {
  if (tubian_you(num)) return;
  if (num < 1 || num > tubian_zongshu) {
    engine::log_warn("mutation " + std::to_string(num) + " does not exist; not activated");
    return;
  }
  if (const int row = tubian_buff_hang(num); row != 0)
    if (jingtougenzong* m = jingtougenzong::jing.get()) buffshuju_tubian.push_back(m->buff_fuzhi_num(row, glm::vec3(0.0f)));
  if (num == tubian_vignette) vignette(true);
  ints_tubian.push_back(num);
}

void changjing_kaishi::tubian_shanchu(int num) {
  if (!tubian_you(num)) return;
  // the mutation's own record goes, so the other buffs stay as they are
  if (const int row = tubian_buff_hang(num); row != 0) {
    auto it = std::find_if(buffshuju_tubian.begin(), buffshuju_tubian.end(),
                           [row](const std::shared_ptr<buff_shuju>& r) { return r && r->zidan_num == row; });
    if (it != buffshuju_tubian.end()) buffshuju_tubian.erase(it);
  }
  if (num == tubian_vignette) vignette(false);
  ints_tubian.erase(std::find(ints_tubian.begin(), ints_tubian.end(), num));
}

void changjing_kaishi::vignette(bool on) {
  jingtougenzong* m = jingtougenzong::jing.get();
  engine::post_process_volume* vol = m ? m->vol.get() : nullptr;
  if (!vol) {
    if (on) engine::log_warn("mutation vignette: the manager has no screen-effect volume");
    return;
  }
  vol->profile_or_new().get_or_add(vignette_name).active = on;
}

void changjing_kaishi::on_destroy() { vignette(false); }

// ---------------------------------------------------------------- monster set-up

void changjing_kaishi::tubian_fuzhi(guaishuxing& gshuxing) {
  if (gshuxing.guai_npc_shuxing == 1 || gshuxing.guai_npc_shuxing == 2) return;
  jingtougenzong* m = jingtougenzong::jing.get();
  if (m) {
    engine::ref<guaishuxing> self(&gshuxing);
    // a copy per monster: it shares the columns but keeps its own tick and
    // start times, which one record across every monster would not
    const buff_shuju_list records = buffshuju_tubian;
    for (const auto& r : records) {
      if (!r) continue;
      m->buff_shuxing_fuzhi(&gshuxing.object(), m->buff_fuzhi(*r), glm::vec3(0.0f));
      if (!self) return;
    }
  }
  ::shengcheng_guai::tubian_chaoyuanshiju(gshuxing);
}
