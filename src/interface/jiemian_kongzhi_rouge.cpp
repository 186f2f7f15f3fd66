// Roguelike rewards: the weighted pool, the three-card choice, the room-task
// result, paid re-rolls, the task text and the map view; the card labels.
#include <algorithm>
#include <array>
#include <set>

#include "core/jingtougenzong.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/tween.hpp"
#include "engine/world.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "runs/changjing_kaishi.hpp"
#include "runs/rouge_shuxing.hpp"
#include "runs/shengcheng_guai.hpp"

namespace {

// Both ends are included: {170, 178} is nine rows.
struct tier_range {
  int first, last;
};
// Rows of each family (1-7) by tier: common, uncommon, rare, top.
constexpr std::array<std::array<tier_range, 7>, 4> tiers{{
    {{{170, 178}, {300, 312}, {400, 411}, {460, 471}, {521, 530}, {570, 581}, {631, 641}}},
    {{{179, 193}, {313, 333}, {412, 423}, {472, 483}, {531, 540}, {582, 593}, {642, 651}}},
    {{{194, 202}, {334, 345}, {424, 434}, {484, 495}, {541, 550}, {594, 605}, {652, 661}}},
    {{{203, 225}, {346, 367}, {435, 447}, {496, 507}, {551, 560}, {606, 617}, {662, 670}}},
}};

changjing_kaishi* level_controller() {
  jingtougenzong* m = jingtougenzong::jing.get();
  return m ? m->changjing.get() : nullptr;
}

// The run record of the level being played; none before start-up.
const cundang* current_run() {
  jingtougenzong* m = jingtougenzong::jing.get();
  return m ? m->dangqian_cundang() : nullptr;
}

rouge_shuxing* card_at(const jiemian_kongzhi& ui, std::size_t i) {
  engine::game_object* o = ui.gezi_at(i);
  return o ? o->get_component<rouge_shuxing>() : nullptr;
}

void show(engine::game_object* o, bool on) {
  if (o) o->set_active(on);
}

}  // namespace

// ---------------------------------------------------------------- the pool and the draw

std::vector<int> jiemian_kongzhi::ints__() const {
  changjing_kaishi* level = level_controller();
  const int m = level ? static_cast<int>(level->ints_tubian.size()) : 0;
  // Copies per tier, with m the length of ints_tubian: each entry there takes ten copies from the
  // common tier, down to none at 10. The 0 for tier 1 is not read, as the loop below counts that
  // tier from m itself.
  const std::array<int, 4> copies{std::max(0, 100 - 10 * m), 0, 2, 1};
  std::vector<int> pool;
  for (std::size_t t = 0; t < tiers.size(); ++t) {
    auto append = [&] {
      for (const tier_range& r : tiers[t])
        for (int row = r.first; row <= r.last; ++row) pool.push_back(row);
    };
    if (t == 1) {
      // Runs 10 - m times: ten passes with m = 0, seven with m = 3, none from m = 10 on.
      for (float i = 0.0f; i < 10.0f - static_cast<float>(m); i += 1.0f) append();
    } else {
      for (int i = 0; i < copies[t]; ++i) append();
    }
  }
  // The pool must stay in tier order, common first, because rouge_chouqu raises the odds of better
  // rows by cutting entries off the front. With m = 0 it holds 7900 common, 920 uncommon, 152 rare
  // and 101 top entries, 9073 in all.
  return pool;
}

std::vector<int> jiemian_kongzhi::rouge_chouqu(int shuliang) const {
  const std::vector<int> pool = ints__();
  const int c = static_cast<int>(pool.size());
  changjing_kaishi* level = level_controller();
  const cundang* run = current_run();
  const std::set<int> taken = run ? std::set<int>(run->rouge_ins.begin(), run->rouge_ins.end()) : std::set<int>{};
  // At least 1, so the widening loop still moves when the pool has fewer than ten entries.
  const int step = std::max(1, c / 10);
  // Each point of rouge_gailv skips a tenth of the pool. With 9073 entries, 9 gives 9 × 907 =
  // 8163, past the 7900 common ones; the clamp keeps odd values inside the pool.
  int lower = std::clamp((level ? level->rouge_gailv : 0) * (c / 10), 0, c);
  // Counts distinct rows not yet taken, not entries, since one row can appear in the pool many
  // times.
  auto admissible = [&](int from) {
    std::set<int> rows;
    for (int i = from; i < c; ++i)
      if (!taken.count(pool[static_cast<std::size_t>(i)])) rows.insert(pool[static_cast<std::size_t>(i)]);
    return rows.size();
  };
  // too few rows left in the window: reach further down the pool first
  std::size_t available = admissible(lower);
  // Each step lowers the window by a tenth and ends at 0 at the latest, where the whole pool is
  // open. From 9070 only three entries remain, so a single taken row among them moves the start to
  // 8163.
  while (available < static_cast<std::size_t>(std::max(shuliang, 0)) && lower > 0) {
    lower = std::max(0, lower - step);
    available = admissible(lower);
  }
  // Capping at what is available is what lets the drawing loop below end: it retries until it has
  // this many distinct rows.
  const std::size_t want = std::min(available, static_cast<std::size_t>(std::max(shuliang, 0)));
  if (want < static_cast<std::size_t>(std::max(shuliang, 0)))
    engine::log_info("reward draw: only " + std::to_string(want) + " of " + std::to_string(shuliang) +
                     " rows left to offer");
  std::vector<int> drawn;
  while (drawn.size() < want) {
    // The draw picks an entry, not a row, so a row's copies inside the window are its weight. The
    // upper bound has to be exclusive, as pool[c] is past the end.
    const int row = pool[static_cast<std::size_t>(engine::global_random().range(lower, c))];
    if (taken.count(row) || std::find(drawn.begin(), drawn.end(), row) != drawn.end()) continue;
    drawn.push_back(row);
  }
  return drawn;
}

// ---------------------------------------------------------------- the screens

void jiemian_kongzhi::rouge_shengcheng() {
  world().set_time_scale(0.0f);
  // Closes the other battle panels first, so a re-roll shows the choice afresh; panel 2 leaves the
  // stopped clock alone.
  zhandou_qiehuan(2, false);
  const std::vector<int> rows = rouge_chouqu(3);
  if (rows.empty()) {
    // nothing left to offer: back to the fight rather than a choice without cards
    zhandou_qiehuan(1, false);
    // Has to follow zhandou_qiehuan(1, false), which sets the clock to 1 whatever speed the player
    // chose.
    huifu_sudu();
    return;
  }
  for (std::size_t k = 0; k < 3; ++k) {
    // Each slot is set on or off on every draw, so a card hidden by a short draw comes back with
    // the next full one. Two rows fill 15 and 16 and hide 17.
    show(gezi_at(15 + k), k < rows.size());
    if (k >= rows.size()) continue;
    if (rouge_shuxing* card = card_at(*this, 15 + k))
      card->zhixing(rows[k]);
    else
      engine::log_warn("reward choice: slot " + std::to_string(15 + k) + " holds no card");
  }
}

void jiemian_kongzhi::renwu_jiemian() {
  world().set_time_scale(0.0f);
  zhandou_qiehuan(6, false);
  changjing_kaishi* level = level_controller();
  shengcheng_guai* room = level ? level->dangqian_shengcheng.get() : nullptr;
  bool met = room && room->renwu_wancheng;
  if (met) {
    std::vector<int> rows = rouge_chouqu(1);
    // A finished task with no row left to offer is treated like an unfinished one, so card 71 is
    // hidden and not left with old contents.
    met = !rows.empty();
    if (met)
      if (rouge_shuxing* card = card_at(*this, 71)) card->zhixing(rows[0]);
  }
  show(gezi_at(71), met);
  if (rouge_shuxing* fixed = card_at(*this, 70)) fixed->zhixing(renwu_guding_ka);
}

// ---------------------------------------------------------------- paid re-rolls

bool jiemian_kongzhi::shuaxin_zhifu() {
  jingtougenzong* m = jingtougenzong::jing.get();
  const int i = std::clamp(shuaxin_jiangli_int, 0, static_cast<int>(jinbi_koujian.size()) - 1);
  // The price is looked up at the current step and the step moves only once the payment is
  // accepted.
  if (!m || !m->jinbi_jianshao(jinbi_koujian[static_cast<std::size_t>(i)])) return false;
  // The step stops at 7. From 0 the payments run 1, 5, 10, 20, 30, 40 and then 50 each time. The
  // three kinds of re-roll share this counter, so paying for one raises the price of the others.
  shuaxin_jiangli_int = std::min(i + 1, 7);
  return true;
}

void jiemian_kongzhi::shuaxin_jiangli_rouge() {
  // Nothing is redrawn unless the payment went through, so a refused one leaves the current cards
  // in place.
  if (!shuaxin_zhifu()) return;
  rouge_shengcheng();
  jinbi_koujian_jianshao();
}

void jiemian_kongzhi::shuaxin_jiangli_renwu() {
  if (!shuaxin_zhifu()) return;
  renwu_jiemian();
  jinbi_koujian_jianshao();
}

void jiemian_kongzhi::shuaxin_jiangli_tubian() {
  if (!shuaxin_zhifu()) return;
  if (changjing_kaishi* level = level_controller()) level->tubian_shengcheng();
  jinbi_koujian_jianshao();
}

void jiemian_kongzhi::chongzhi_shuaxin_jiage() { shuaxin_jiangli_int = 0; }

// ---------------------------------------------------------------- task text and map

int jiemian_kongzhi::renwu_shuxing(int num) {
  // Tasks 0 to 8 map to rows 6 to 14, so task 3 reads row 9; any other number falls back to row 6.
  if (num >= 0 && num <= 7) return 6 + num;
  return num == 8 ? 14 : 6;
}

void jiemian_kongzhi::renwu_wenben(int num) {
  jingtougenzong* m = jingtougenzong::jing.get();
  engine::game_object* holder = gezi_at(69);
  engine::game_object* tpl = gezi_at(46);
  if (!m || !holder || !tpl) return;
  // The holder shows a single task, so the earlier line is removed before the new one is added.
  for (engine::game_object* c : holder->children()) world().destroy(c);
  engine::game_object& line = world().instantiate(*tpl, holder);
  line.set_active(true);
  const auto row = static_cast<std::size_t>(renwu_shuxing(num));
  if (auto* t = line.get_component<engine::text_widget>())
    t->text = m->fanyi_peibiao_str.cell(row, 0) + "--" + m->fanyi_peibiao_str.cell(row, 1);
}

void jiemian_kongzhi::renwu_shibai(bool wancheng) {
  jingtougenzong* m = jingtougenzong::jing.get();
  engine::game_object* holder = gezi_at(69);
  if (!m || !holder) return;
  const std::size_t i = wancheng ? 8 : 7;
  // The colour list may be shorter than expected; the text then keeps the colour it has.
  if (i >= m->yanse.size()) return;
  for (engine::text_widget* t : holder->get_components_in_children<engine::text_widget>(false))
    t->color = m->yanse[i];
}

// The map covers what was open (a card choice, a task result) and closing it
// gives that back with the clock as it was: a choice left open is not lost.
void jiemian_kongzhi::ditu_dakai(bool dakai) {
  engine::game_object* panels = gezi_at(9);
  engine::game_object* map = panels ? panels->child(5) : nullptr;
  const bool open = map && map->active_self();
  // Asking for the state the map is already in does nothing. Opening it twice would otherwise save
  // the stopped clock as the one to go back to.
  if (dakai == open) return;
  jingtougenzong* m = jingtougenzong::jing.get();
  if (engine::camera* cam = m ? m->fucam.get() : nullptr) cam->orthographic_size = dakai ? 180.0f : 60.0f;
  if (dakai) {
    ditu_xia_.clear();
    // Must run before zhandou_qiehuan(5, false), which turns these panels off; afterwards there
    // would be nothing active to record.
    for (std::size_t i = 2; panels && i < panels->child_count(); ++i)
      if (engine::game_object* p = panels->child(i); p != map && p->active_self()) ditu_xia_.emplace_back(p);
    ditu_shizhong_ = world().time_scale();
    zhandou_qiehuan(5, false);
    world().set_time_scale(0.0f);
    return;
  }
  // Hidden directly and not through zhandou_qiehuan(1, false), which would close the other panels
  // and force the clock to 1.
  show(map, false);
  // Held as handles and tested in show, so a panel destroyed under the map is skipped.
  for (auto& p : ditu_xia_) show(p.get(), true);
  ditu_xia_.clear();
  world().set_time_scale(ditu_shizhong_);
}

// ---------------------------------------------------------------- card labels

int jiemian_kongzhi::rougeshuxing_str(int num, float rouge_num) {
  // Single cases come first, then runs of columns that map to runs of rows: 13 gives 258 + 4 =
  // 262. The value matters for two columns only: 6 goes by its sign, and 62 picks 295, 296 or 297
  // for 3, 4 or 5 and 293 for the rest.
  switch (num) {
    case 6:
      return rouge_num < 0.0f ? 138 : 257;
    case 62:
      return rouge_num == 3.0f ? 295 : rouge_num == 4.0f ? 296 : rouge_num == 5.0f ? 297 : 293;
    case 23:
    case 26:
      return 271;
    case 2: return 255;
    case 3: return 256;
    case 4: return 360;
    case 21: return 361;
    case 52: return 363;
    case 53: return 364;
    case 78: return 380;
    case 80: return 311;
    case 81: return 316;
    case 87: return 312;
    case 88: return 313;
    case 89: return 314;
    case 90: return 315;
    default: break;
  }
  if (num >= 9 && num <= 20) return 258 + (num - 9);   // 9 -> 258 ... 20 -> 269
  if (num == 22) return 270;
  if (num >= 27 && num <= 33) return 272 + (num - 27);  // 27 -> 272 ... 33 -> 278
  if (num >= 35 && num <= 39) return 279 + (num - 35);  // 35 -> 279 ... 39 -> 283
  if (num >= 42 && num <= 50) return 284 + (num - 42);  // 42 -> 284 ... 50 -> 292
  if (num >= 63 && num <= 68) return 298 + (num - 63);  // 63 -> 298 ... 68 -> 303
  if (num >= 71 && num <= 75) return 304 + (num - 71);  // 71 -> 304 ... 75 -> 308
  if (num == 77) return 309;
  if (num == 79) return 310;
  // A column with no label of its own gets row 255, the same as column 2.
  return 255;
}

void jiemian_kongzhi::chongfeng_wenben(int num, int shuliang) {
  jingtougenzong* m = jingtougenzong::jing.get();
  engine::game_object* holder = gezi_at(47);
  engine::game_object* tpl = gezi_at(46);
  if (!m || !holder || !tpl) return;
  // Added beside the lines already in the holder, so several notices can show at once; each
  // removes itself.
  engine::game_object& line = world().instantiate(*tpl, holder);
  line.set_active(true);
  auto* t = line.get_component<engine::text_widget>();
  if (!t) return;
  // The value is passed as 0, so column 6 gets row 257 and column 62 gets row 293 here. Column 22
  // with shuliang 3 shows the text of row 270 followed by ":3".
  const auto row = static_cast<std::size_t>(rougeshuxing_str(num, 0.0f));
  t->text = m->fanyi_peibiao_str.cell(row, 0) + ":" + std::to_string(shuliang);
  // The tween callbacks keep a handle and test it on each call, as the widget can be destroyed
  // while the tween still refers to it.
  engine::ref<engine::text_widget> label = t;
  engine::tween_system::of(world()).to(
      &line, [label] { return label ? label->color : engine::vec4(0.0f); },
      [label](const engine::vec4& c) {
        if (label) label->color = c;
      },
      engine::vec4(0.0f), 6.0f);
  // Set shorter than the 6 second fade, so the line is removed before its colour reaches zero.
  world().destroy(&line, 4.5f);
}
