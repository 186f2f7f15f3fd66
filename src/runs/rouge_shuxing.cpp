/*
 * Fills a reward card from one skill-table row and applies that row when the card is picked. A
 * view clears the sections, then walks the row's columns through a list of allowed ones; a value
 * worth showing picks a section, a label row and a line copied from the main interface's
 * templates. zhixing remembers the row number and onbutton later records and applies that same
 * number, so zhixing has to come before the pick. The weapon view puts two rows on one card and
 * leaves the remembered number alone.
 */
#include "runs/rouge_shuxing.hpp"

#include <algorithm>
#include <cmath>

#include "core/Extensions.hpp"
#include "core/jingtougenzong.hpp"
#include "core/shuzhi.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "interface/jiemian_kongzhi.hpp"

namespace {

// Both ends of a range are included: {2, 4}, {6, 6} gives 2, 3, 4, 6.
std::vector<int> columns(std::initializer_list<std::pair<int, int>> ranges) {
  std::vector<int> out;
  for (auto [a, b] : ranges)
    for (int c = a; c <= b; ++c) out.push_back(c);
  return out;
}

bool contains(const std::vector<int>& v, int c) { return std::find(v.begin(), v.end(), c) != v.end(); }

}  // namespace

const std::vector<int> rouge_shuxing::upgrade_lie =
    columns({{2, 4}, {6, 6}, {9, 20}, {22, 23}, {26, 33}, {35, 39}, {42, 50}, {53, 53}, {62, 68}, {71, 75},
             {77, 79}, {81, 81}, {87, 90}});
// Column 89 is in neither weapon list, so the weapon view never changes the card's picture. Column
// 9 is in both and can show up once for each row.
const std::vector<int> rouge_shuxing::wuqi_gongji_lie =
    columns({{2, 3}, {9, 9}, {23, 23}, {35, 38}, {48, 50}, {63, 68}, {87, 88}});
const std::vector<int> rouge_shuxing::wuqi_xiaoguo_lie =
    columns({{4, 4}, {6, 6}, {9, 20}, {22, 22}, {26, 33}, {39, 39}, {42, 47}, {71, 75}, {77, 79}, {81, 81}, {90, 90}});

// ---------------------------------------------------------------- one line

void rouge_wenben_shuxing::awake() { qude(); }

// Takes the direct children in order, so the first text child is the label and the second the
// value. Clearing first keeps repeated calls from piling up duplicates.
void rouge_wenben_shuxing::qude() {
  text.clear();
  for (engine::game_object* c : object().children())
    if (auto* t = c->get_component<engine::text_widget>()) text.emplace_back(t);
}

void rouge_wenben_shuxing::text_zuoyou(const std::string& zuo, const std::string& you) {
  // a line made under a hidden section has not woken yet; its texts are found here
  qude();
  if (engine::text_widget* t = text.size() > 0 ? text[0].get() : nullptr) t->text = zuo;
  if (engine::text_widget* t = text.size() > 1 ? text[1].get() : nullptr) t->text = you;
}

// ---------------------------------------------------------------- the card

engine::game_object* rouge_shuxing::section(int i) const {
  const auto n = static_cast<std::size_t>(i);
  return i >= 0 && n < gameObjects.size() ? gameObjects[n].get() : nullptr;
}

void rouge_shuxing::set_caption(std::size_t i, const std::string& s) const {
  if (engine::text_widget* t = i < text.size() ? text[i].get() : nullptr) t->text = s;
}

void rouge_shuxing::qingkong() {
  for (int i = 0; i < 5; ++i) Extensions::Clear(section(i));
}

// A copy of line template `yuzhiti_index` of the main interface under a section.
engine::game_object* rouge_shuxing::hang(int section_index, std::size_t yuzhiti_index) {
  jiemian_kongzhi* ui = jiemian_kongzhi::jing.get();
  engine::game_object* parent = section(section_index);
  engine::game_object* tpl =
      ui && yuzhiti_index < ui->yuzhiti.size() ? ui->yuzhiti[yuzhiti_index].get() : nullptr;
  // A missing section or template costs only this line: callers test for null and go on with the
  // next column.
  if (!parent || !tpl) {
    engine::log_warn("reward card " + object().name + ": no section " + std::to_string(section_index) +
                     " or line template " + std::to_string(yuzhiti_index));
    return nullptr;
  }
  engine::game_object& copy = world().instantiate(*tpl, parent);
  copy.set_active(true);
  return &copy;
}

void rouge_shuxing::zhixing(int num) {
  rouge_leixing = num;
  qingkong();
  _wuqi_buff(num, upgrade_lie);
  set_caption(0, "确定");
  set_caption(1, "");
}

void rouge_shuxing::zhixing_wuqi(int zidan_leixing, int zidan_buff) {
  qingkong();
  // Both rows share the same sections, since _wuqi_buff appends and clears nothing; clearing
  // between the two calls would lose the attack lines.
  _wuqi_buff(zidan_leixing, wuqi_gongji_lie);
  _wuqi_buff(zidan_buff, wuqi_xiaoguo_lie);
}

void rouge_shuxing::_wuqi_buff(int zidan_leixing, const std::vector<int>& rouge_int) {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m) return;
  auto record = m->buff_fuzhi_num(zidan_leixing, glm::vec3(0.0f));
  const text_table& labels = m->fanyi_peibiao_str;
  for (int c = 0; c < record->lie_count(); ++c) {
    if (!contains(rouge_int, c)) continue;
    const float v = record->lie(c);
    // Zero normally gets no line. In columns 81 and 90 zero is a named value of its own, so it
    // must still be shown.
    const bool value_named_zero = v == 0.0f && (c == 81 || c == 90);
    if (v == 0.0f && !value_named_zero) continue;
    // Column 89 is an index into sprr and never becomes a line of text.
    if (c == 89) {
      const int pic = round_half_even(v);
      if (pic >= 0 && static_cast<std::size_t>(pic) < sprr.size()) {
        if (auto* img = object().get_component<engine::image>()) img->sprite = sprr[static_cast<std::size_t>(pic)];
      } else {
        engine::log_warn("reward card: row " + std::to_string(zidan_leixing) + " names picture " +
                         std::to_string(pic) + " of " + std::to_string(sprr.size()));
      }
      continue;
    }
    if (c == 20 && v == 100.0f) continue;
    bool value_named = c == 81 || c == 90 || (c == 11 && v > 0.0f);
    // Column 11 at 2 goes to section 4 as a named value; at -2 it is not named and goes to section
    // 1 as a plain number.
    int sec = value_named ? (c == 11 ? 4 : 2) : (c == 20 ? 3 : 1);
    const auto row = static_cast<std::size_t>(jiemian_kongzhi::rougeshuxing_str(c, v));
    const std::string label = labels.cell(row, 0);
    const std::string note = labels.cell(row, 1);
    engine::game_object* line = hang(sec, 0);
    auto* w = line ? line->get_component<rouge_wenben_shuxing>() : nullptr;
    if (value_named) {
      std::string right = float_text(v);
      // Names start at cell 1, so value 0 reads cell 1 and value 2 reads cell 3. Halves round to
      // the even number: 2.5 reads the same cell as 2.
      const int named = round_half_even(v) + 1;
      // a value the table does not name keeps its number
      if (!note.empty() && named >= 1)
        if (const std::string& name = labels.cell(row, static_cast<std::size_t>(named)); !name.empty()) right = name;
      if (w) w->text_zuoyou(label, right);
      continue;
    }
    // Column 6 is shown without its sign, so -3 appears as 3.
    if (w) w->text_zuoyou(label, float_text(c == 6 ? std::fabs(v) : v));
    if (note.empty()) continue;
    // A plain value that has a note also adds two lines to section 0: the label from template 1,
    // then the note from template 2.
    for (auto [tpl, s] : {std::pair<std::size_t, const std::string*>{1, &label}, {2, &note}})
      if (engine::game_object* o = hang(0, tpl))
        if (auto* t = o->get_component<engine::text_widget>()) t->text = *s;
  }
}

void rouge_shuxing::onbutton() {
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!m || !m->shezhi_cundang) return;
  const int level = m->shezhi_cundang->guanka_int;
  // A missing run record costs only the entry in rouge_ins; the picked row is still applied below.
  if (cundang* run = m->dangqian_cundang())
    run->rouge_ins.push_back(rouge_leixing);
  else
    engine::log_warn("reward pick " + std::to_string(rouge_leixing) + ": level " + std::to_string(level) +
                     " has no run record; not recorded");
  m->rouge_shuxing_fuzhi(rouge_leixing);
  if (jiemian_kongzhi* ui = jiemian_kongzhi::jing.get()) {
    ui->zhandou_qiehuan(1, false);
    ui->huifu_sudu();  // at the speed the player paid for, as the label says
  }
}
