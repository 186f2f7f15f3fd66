/*
 * Supplies the info panel with names and small display operations. The name lookups turn a kind
 * number into a translation row and read it through row_text, giving an empty string for numbers
 * outside their range. Clearing the rows and setting the portrait act on objects from the panel's
 * own list and do nothing when these are absent.
 */
#include "interface/mianban_shuxing.hpp"

#include "core/jingtougenzong.hpp"
#include "engine/animation.hpp"
#include "engine/world.hpp"

namespace {

// The sign is tested before the cast, because a negative row would turn into a huge unsigned
// index. Without a manager the text is empty.
std::string row_text(int row) {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m || row < 0) return {};
  return m->fanyi_peibiao_str.cell(static_cast<std::size_t>(row), 0);
}

}  // namespace

void mianban_shuxing::on_enable() {
  if (auto* anim = object().get_component<engine::state_machine>()) anim->play("mianban_donghua", 0, 0.0f);
}

// Removes the row objects under list entry 0 while keeping the holder itself for the next fill.
void mianban_shuxing::shanchu() {
  engine::game_object* rows = list_at(0);
  if (!rows) return;
  for (engine::game_object* c : rows->children()) world().destroy(c);
}

void mianban_shuxing::touxiang(const std::string& sprite) {
  engine::game_object* portrait = list_at(5);
  if (auto* picture = portrait ? portrait->get_component<engine::image>() : nullptr) picture->sprite = sprite;
}

void mianban_shuxing::rouge_mianban_fuzhi(const std::shared_ptr<buff_fuzhi_fenpei_qun>&, const std::string&) {}

void mianban_shuxing::daoju_mianban_fuzhi(const std::shared_ptr<buff_fuzhi_fenpei_qun>&, int, const std::string&) {}

void mianban_shuxing::mianban_shuxing_fuzhi(const std::vector<engine::ref<beibao_gezi>>&, int, beibao_gezi*,
                                            const std::string&, int) {}

// The rows are not consecutive, hence the table: 0 gives row 149, 1 gives 38 and 5 gives 71.
std::string mianban_shuxing::wupin_leixing_mingcheng(int num) const {
  static constexpr int rows[] = {149, 38, 39, 40, 41, 71};
  return num >= 0 && num < 6 ? row_text(rows[num]) : std::string{};
}

// Agrees with wupin_leixing_mingcheng for 0 to 4 and parts from it at 5: there 5 is row 71, here 5
// to 14 are rows 150 to 159. The two are not interchangeable.
std::string mianban_shuxing::taozhuang_wupin_leixing_mingcheng(int num) const {
  static constexpr int rows[] = {149, 38, 39, 40, 41};
  if (num >= 0 && num < 5) return row_text(rows[num]);
  if (num >= 5 && num <= 14) return row_text(num + 145);
  return {};
}

std::string mianban_shuxing::taozhuang_xuqiu_mingcheng_(int num) const {
  if (num == 0) return row_text(72);
  if (num == 1) return row_text(73);
  return {};
}

// Numbering starts at 1, so the table is read at num - 1: 1 gives row 46 and 5 gives row 70. Zero
// yields an empty string.
std::string mianban_shuxing::shangxiazuoyou_mingcheng_(int num) const {
  static constexpr int rows[] = {46, 47, 48, 49, 70};
  return num >= 1 && num <= 5 ? row_text(rows[num - 1]) : std::string{};
}

// 1 to 5 give rows 51 to 55.
std::string mianban_shuxing::yidongchufa_mingcheng_(int num) const {
  return num >= 1 && num <= 5 ? row_text(num + 50) : std::string{};
}
