// Loading a language and the battle interface's fixed texts.
#include "core/jingtougenzong.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "interface/ui_kongzhi.hpp"
#include "interface/yuyan_shuxing.hpp"

// Loads a language table into fanyi_peibiao_str and copies its cells into the battle interface's
// texts. fanyi_zhixing turns the language number into a table slot, reads that asset and replaces
// the shared table only once the read has succeeded, then tells jiemian_kongzhi if one exists.
// fanyi reads the same shared table at the moment it is called, so it has to run after the load
// for the battle texts to show the new language. Pausing and resuming stand apart from this and
// only set the world's time scale.
void jingtougenzong::fanyi_zhixing(int num) {
  if (num < 0 || static_cast<std::size_t>(num) >= yuyan_peibiao_slot.size()) {
    engine::log_warn("language " + std::to_string(num) + " has no table slot");
    return;
  }
  const engine::text_asset& asset = donghua_peibiao[yuyan_peibiao_slot[static_cast<std::size_t>(num)]];
  // an unreadable table would blank every text; the loaded language stays instead
  auto text = world().assets().read_text(asset);
  if (!text) {
    engine::log_warn("language " + std::to_string(num) + ": its table cannot be read; the texts stay as they are");
    return;
  }
  ::Gettext(*text, fanyi_peibiao_str);
  if (jiemian_kongzhi* ui = jiemian_kongzhi::jing.get()) ui->fanyi_peibiao();
}

namespace {

struct slot_row {
  std::size_t slot;
  std::size_t row;
};

// Several slots may share a row, as slots 13 and 23 both show row 113. A slot number absent here
// keeps its text.
constexpr slot_row battle_texts[] = {
    {4, 104},  {5, 105},  {6, 106},  {7, 107},  {8, 108},  {9, 109},  {10, 110}, {11, 111}, {12, 112},
    {13, 113}, {14, 114}, {15, 116}, {16, 117}, {17, 118}, {18, 119}, {19, 120}, {20, 121}, {21, 122},
    {22, 123}, {23, 113}, {24, 124}, {25, 125}, {26, 126}, {27, 127}, {29, 128}, {30, 127}, {32, 125},
    {33, 126}, {34, 129}, {35, 130}, {36, 141}, {37, 126}, {38, 125}, {39, 133}, {40, 134}, {41, 135},
    {42, 136}, {45, 137}, {46, 133}, {47, 141}, {48, 142}, {49, 143}, {50, 144}, {51, 131}, {53, 147},
    {54, 148}, {57, 161}, {59, 173}, {60, 174}, {73, 200}, {74, 135}, {75, 136}, {77, 118}};

}  // namespace

void jingtougenzong::fanyi() {
  ui_kongzhi* ui = ui_kongzhi::jing.get();
  if (!ui) return;
  auto row = [&](std::size_t r) { return fanyi_peibiao_str.cell(r, 0); };
  // Slots 43 and 44 show row 4 and slots 45 and 46 row 5 in text_you, while all four share row 42
  // in text_zuo.
  for (std::size_t i = 43; i <= 46; ++i) {
    engine::game_object* o = ui->gezi_at(i);
    auto* holder = o ? o->get_component<mianban_jineng_shuoming>() : nullptr;
    if (!holder) continue;
    if (engine::text_widget* t = holder->text_you.get()) t->text = row(i <= 44 ? 4 : 5);
    if (engine::text_widget* t = holder->text_zuo.get()) t->text = row(42);
  }
  for (const slot_row& p : battle_texts) ui->set_text(p.slot, row(p.row));
}

void jingtougenzong::zanting_youxi() { world().set_time_scale(0.0f); }
void jingtougenzong::jixu_youxi() { world().set_time_scale(1.0f); }
