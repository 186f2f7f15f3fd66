// Interface texts by translation row, and the language rows of the settings.
#include <algorithm>

#include "core/jingtougenzong.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "interface/yuyan_shuxing.hpp"

namespace {

// A run of neighbouring text slots that share one shift, both ends included: {41, 52, 325} fills
// slots 41 to 52 from rows 366 to 377.
struct slot_rows {
  std::size_t first, last;  // text slots
  int offset;               // row = slot + offset
};

// The fixed texts of the main interface; slots 18, 22, 53, 54, 56, 57, 62, 63
// and 71 are written by the screens that own them.
constexpr slot_rows mapping[] = {{0, 17, 318}, {19, 21, 318}, {23, 40, 318}, {41, 52, 325},
                                 {55, 55, 323}, {58, 61, 323}};

// Null when the slot has no object or the object has no language row, so the loops below can skip
// gaps.
yuyan_shuxing* language_row(const jiemian_kongzhi& ui, std::size_t i) {
  engine::game_object* o = ui.gezi_at(i);
  return o ? o->get_component<yuyan_shuxing>() : nullptr;
}

}  // namespace

void jiemian_kongzhi::fanyi_peibiao() {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m) return;
  const text_table& t = m->fanyi_peibiao_str;
  auto row = [&](int r) { return t.cell(static_cast<std::size_t>(r), 0); };
  for (const slot_rows& s : mapping)
    for (std::size_t i = s.first; i <= s.last; ++i) set_text(i, row(static_cast<int>(i) + s.offset));
  set_text(64, row(387));
  set_text(65, row(388));
  set_text(66, row(0));
  for (int i = 0; i < 4; ++i) set_text(67 + static_cast<std::size_t>(i), "=" + row(1 + i));
}

void jiemian_kongzhi::fanyi_quxiaogou() {
  // The index is unsigned, so the countdown has to end above zero, where --i would wrap around.
  for (std::size_t i = 63; i >= 58; --i)
    if (yuyan_shuxing* r = language_row(*this, i)) r->quxiao_gou();
}

void jiemian_kongzhi::fanyi_dagouquxiao() {
  jingtougenzong* m = jingtougenzong::jing.get();
  // Without a manager or settings the choice falls back to type 0.
  int chosen = m && m->shezhi_cundang ? m->shezhi_cundang->yuyan_int : 0;
  for (std::size_t i = 63; i >= 58; --i) {
    yuyan_shuxing* r = language_row(*this, i);
    if (!r) continue;
    r->quxiao_gou();
    // The tick is cleared before this call, so whatever zhixing sets on the chosen row is not
    // undone.
    if (r->leixing == chosen) r->zhixing();
  }
}

void jiemian_kongzhi::jinbi_koujian_jianshao() {
  // Counts outside the table use its nearest end: 12 becomes index 9 and shows -50, while a
  // negative count shows -1.
  int i = std::clamp(shuaxin_jiangli_int, 0, static_cast<int>(jinbi_koujian.size()) - 1);
  std::string price = "-" + std::to_string(jinbi_koujian[static_cast<std::size_t>(i)]);
  for (std::size_t slot : {56, 57, 71}) set_text(slot, price);
}
