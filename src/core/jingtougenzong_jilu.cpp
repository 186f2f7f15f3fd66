// Item, building and set records filled from the building/item table and the
// item-set table.
#include <array>
#include <string>

#include "core/beibaoshuju.hpp"
#include "core/fangzi_shuju.hpp"
#include "core/jianzhu_gezi_qun.hpp"
#include "core/jingtougenzong.hpp"
#include "core/taozhuang_jineng.hpp"
#include "engine/log.hpp"

namespace {

// Cells of an item row that hold skill lists 0 to 9, in list order.
constexpr std::array<std::size_t, beibaoshuju::jineng_list_count> item_skill_cells = {15, 36, 35, 37, 21,
                                                                                     22, 23, 25, 26, 27};
// Set-table cells of the tier flags; a tier's eleven lists follow its flag.
constexpr std::array<std::size_t, 4> tier_flag_cells = {5, 17, 29, 41};

// A line with nothing on it, such as the one after the final line feed.
bool blank_row(const text_table& table, std::size_t row) {
  return table.row_size(row) == 0 || (table.row_size(row) == 1 && table.rows[row][0].empty());
}

// Rows that may describe something: every row but a blank last one, so a
// table without a trailing line feed keeps its last real row.
std::size_t described_rows(const text_table& table) {
  std::size_t n = table.size();
  if (n > 0 && blank_row(table, n - 1)) --n;
  return n;
}

// The non-zero ids of a '#' list cell; a missing cell gives none (logged once).
std::vector<int> id_list(const text_table& table, std::size_t row, std::size_t col) {
  if (!table.has_cell(row, col)) {
    table.cell(row, col);
    return {};
  }
  return gezi_split_int(table.rows[row][col]);
}

// A row that describes something: a blank line, such as the one after the
// final line feed, does not.
bool row_exists(const text_table& table, int row) {
  return row >= 0 && table.has_row(static_cast<std::size_t>(row)) && !blank_row(table, static_cast<std::size_t>(row));
}

}  // namespace

beibaoshuju& jingtougenzong::wupin_shuxing_peibiao(beibaoshuju& wshuxing) {
  const int type = wshuxing.zhuangbei_leixing;
  if (type == 0) return wshuxing;
  const text_table& t = jianzhu_peibiao_str;
  if (!row_exists(t, type)) {
    engine::log_warn("item type " + std::to_string(type) + " has no row in " + t.name + " (" +
                     std::to_string(t.size()) + " rows); the item record stays as it was");
    return wshuxing;
  }
  const auto row = static_cast<std::size_t>(type);
  wshuxing.shuoming = t.cell(row, 11);
  wshuxing.wupin_leixing = t.cell_int(row, 13);
  wshuxing.jiti_buff_shuju.assign(beibaoshuju::jineng_list_count, {});
  for (std::size_t k = 0; k < item_skill_cells.size(); ++k)
    wshuxing.jiti_buff_shuju[k] = buff_shuju_qunti(id_list(t, row, item_skill_cells[k]));
  wshuxing.jiage = t.cell_int(row, 18);
  return wshuxing;
}

void jingtougenzong::fangzi_shuxing_peibiao(fangzi_shuju& fshuxing) const {
  const int type = fshuxing.fangzi_leixing;
  if (type == 0) return;
  const text_table& t = jianzhu_peibiao_str;
  const int level_row = type + fshuxing.fangzi_dengji - 1;
  if (fshuxing.fangzi_dengji < 1 || !row_exists(t, type) || !row_exists(t, level_row)) {
    engine::log_warn("building type " + std::to_string(type) + " level " + std::to_string(fshuxing.fangzi_dengji) +
                     " has no rows in " + t.name + " (" + std::to_string(t.size()) +
                     " rows); the building record stays as it was");
    return;
  }
  const auto r = static_cast<std::size_t>(level_row);
  const auto b = static_cast<std::size_t>(type);
  fshuxing.zhongzu = t.cell(r, 2);
  fshuxing.bingzhong = t.cell(r, 3);
  fshuxing.guai_leixing = t.cell_int(b, 5);
  fshuxing.fangzi_cd = t.cell_float(r, 4);
  fshuxing.kongzhi_fanwei = t.cell_float(r, 6);
  fshuxing.guai_shuliang = t.cell_int(r, 8);
  fshuxing.jineng_taozhuang = t.cell_int(b, 17);
  fshuxing.jineng_jinbi_chufa_int = t.cell_int(r, 19);
  fshuxing.jineng_chufa_int = t.cell_int(r, 20);
  fshuxing.jinbi_jianzao = t.cell_int(r, 18);
}

void jingtougenzong::taozhuang_fuzhi() {
  TaozhuangJinengs.clear();
  const text_table& sets = taozhuang_peibiao_str;
  const std::size_t set_rows = described_rows(sets);
  for (std::size_t i = 0; i < set_rows; ++i) {
    auto record = std::make_shared<taozhuang_jineng>();
    record->taozhuangid = static_cast<int>(i);
    if (i > 0 && !blank_row(sets, i) && sets.cell_int(i, 0) > 0) {
      record->youxiaoleixing = id_list(sets, i, 2);
      record->chufa_xuqiu = sets.cell_int(i, 3);
      for (std::size_t flag : tier_flag_cells) {
        if (sets.cell_int(i, flag) == 0) continue;
        // cell flag+3 is kept as ids; every other cell becomes skill records
        auto lists = record->tier_lists();
        for (std::size_t k = 0, cell = flag + 1; k < lists.size(); ++k, ++cell) {
          if (cell == flag + 3) record->jineng_lizi.push_back(id_list(sets, i, cell++));
          lists[k]->push_back(buff_shuju_qunti(id_list(sets, i, cell)));
        }
      }
    }
    TaozhuangJinengs.push_back(std::move(record));
  }

  const text_table& items = jianzhu_peibiao_str;
  const std::size_t item_rows = described_rows(items);
  for (std::size_t j = 1; j < item_rows; ++j) {
    // a short row is no set piece; only a cell that is there is read
    if (!items.has_cell(j, 17)) continue;
    const int set_id = items.cell_int(j, 17);
    if (set_id <= 0) continue;
    if (static_cast<std::size_t>(set_id) >= TaozhuangJinengs.size()) {
      engine::log_warn(items.name + " row " + std::to_string(j) + " names set " + std::to_string(set_id) +
                       ", which " + sets.name + " does not have");
      continue;
    }
    auto group = std::make_shared<jianzhu_gezi_qun>();
    group->zhuangbei_leixing = static_cast<int>(j);
    TaozhuangJinengs[static_cast<std::size_t>(set_id)]->jianzhugeziqun.push_back(std::move(group));
  }
}

void jingtougenzong::taozhuang_num_shuliang() {
  for (const auto& record : TaozhuangJinengs) {
    if (!record) continue;
    int n = 0;
    for (const auto& group : record->jianzhugeziqun)
      if (group && !group->beibao.empty()) ++n;
    record->num = n;
  }
}

std::vector<int> jingtougenzong::taozhuang_leixing_pipei(int zhuangbei_leixing) const {
  std::vector<int> matches;
  if (zhuangbei_leixing == 0) return matches;
  const text_table& t = jianzhu_peibiao_str;
  if (!row_exists(t, zhuangbei_leixing)) {
    engine::log_warn("item type " + std::to_string(zhuangbei_leixing) + " has no row in " + t.name +
                     "; it counts for no set");
    return matches;
  }
  const auto row = static_cast<std::size_t>(zhuangbei_leixing);
  const int keys[] = {t.cell_int(row, 13), t.cell_int(row, 38), t.cell_int(row, 39)};
  for (std::size_t i = 0; i < TaozhuangJinengs.size(); ++i) {
    const auto& record = TaozhuangJinengs[i];
    if (!record) continue;
    for (int key : keys)
      for (int kind : record->youxiaoleixing)
        if (kind == key) {
          matches.push_back(static_cast<int>(i));
          break;
        }
  }
  return matches;
}

std::vector<int> jingtougenzong::wupin_suiji() {
  std::vector<int> numbers;
  numbers.reserve(72);
  for (int i = 82; i <= 99; ++i) {
    numbers.push_back(0);
    numbers.push_back(i - 54);
    numbers.push_back(i - 27);
    numbers.push_back(i);
  }
  return numbers;
}
