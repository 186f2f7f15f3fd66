// Filling a unit from its row of the unit table.
#include <array>
#include <string>

#include "core/jingtougenzong.hpp"
#include "core/unit_rows.hpp"
#include "engine/log.hpp"
#include "units/guaishuxing.hpp"

namespace {

// Template index, attack-record row and hit-buff row of combo steps 0-4.
constexpr std::array<std::array<std::size_t, 3>, 5> combo_columns = {
    {{69, 70, 71}, {57, 58, 59}, {60, 61, 62}, {63, 64, 65}, {66, 67, 68}}};

}  // namespace

// Meant to run once per unit: a second call would append the casts of cell 23 again, while the
// buff groups and combo lists are rebuilt from empty.
void jingtougenzong::guai_shuxing_peibiao(guaishuxing& g) {
  // Type 0 means no table row, so the template's values stay and nothing is logged.
  if (g.guai_leixing == 0) return;
  const text_table& t = guai_shuxing_str;
  // The sign is tested first because the cast would turn a negative type into a huge row number.
  // Requiring more than last_column cells guarantees that the scale read at the end exists.
  if (g.guai_leixing < 0 || t.row_size(static_cast<std::size_t>(g.guai_leixing)) <= unit_rows::last_column) {
    // a unit with no usable row keeps what its template gives it
    engine::log_warn("unit table: no full row " + std::to_string(g.guai_leixing) + " for " + g.object().name +
                     "; the template's values stay");
    return;
  }
  const auto r = static_cast<std::size_t>(g.guai_leixing);
  auto f = [&](std::size_t c) { return t.cell_float(r, c); };
  auto i = [&](std::size_t c) { return t.cell_int(r, c); };

  g.yuanshi_shanghai = f(1);
  g.yuanshi_shengmingzhi = f(2);
  g.gongji_sudu_jiance = f(3);
  g.yidong_sudu = f(4);
  g.gongji_jinzhan_fanwei_min = f(5);
  g.gongji_jinzhan_fanwei_max = f(6);
  g.gongji_yuancheng_fanwei_min = f(7);
  g.gongji_yuancheng_fanwei_max = f(8);
  g.zhuizong_time = f(9);
  g.guai_dimian_fei = i(11);
  g.guai_npc_shuxing = i(12);
  g.chongfeng_tisu_beishu = f(13);
  g.baoji_gailv = f(14);
  g.baoji_shanghai = f(15);
  g.gongji_huixue = f(16);
  g.shengming_qiequ = f(17);
  g.jinbi_jiangli = i(26);

  // All groups are emptied, including any the template had filled; only group 0 gets records here,
  // one for each id in cell 42.
  g.jiti_buff_shuju.assign(guaishuxing::buff_group_count, {});
  for (int row : gezi_split_quling(t.cell(r, 42), "#"))
    g.jiti_buff_shuju[0].push_back(buff_fuzhi_num(row, glm::vec3(0.0f)));
  // appended: the template's own casts stay
  for (int row : gezi_split_quling(t.cell(r, 23), "#")) g.yunshishu_leixing_buff.push_back(row);

  // Both flags count as set only for positive numbers.
  g.chuifei_bool = i(24) > 0;
  g.xuanyun_bool = i(25) > 0;
  g.diaoshengming = i(29);
  g.penhuo_lizi_yuzhiti_shuxing = i(44);
  g.penhuo_lizi_yuzhiti_weizhi = i(45);
  g.penhuo_lizi_yuzhiti_buff = i(46);
  g.jinzhan_yuzhiti_weizhi = i(50);
  g.jinzhan_yuzhiti_shuxing = i(51);
  g.jinzhan_yuzhiti_buff = i(52);
  g.dulong_yuzhiti_weizhi_kaishi = i(56);

  // The three lists run in parallel: index n in each belongs to combo step n, so they must be
  // cleared and filled together. Step 0 comes from cells 69, 70 and 71, step 1 from 57, 58 and 59.
  g.buff_Shujus_yidong_weizhi.clear();
  g.buff_Shujus_yidong_shuxing.clear();
  g.buff_Shujus_yidong_buff.clear();
  for (const auto& step : combo_columns) {
    g.buff_Shujus_yidong_weizhi.push_back(i(step[0]));
    g.buff_Shujus_yidong_shuxing.push_back(i(step[1]));
    g.buff_Shujus_yidong_buff.push_back(i(step[2]));
  }
  g.yuanshi_daxiao_bili = f(unit_rows::last_column);
}
