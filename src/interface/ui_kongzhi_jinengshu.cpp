// The skill tree of the battle interface: drawing node strings, showing and
// redrawing the tree, learning a node and the learned-items group.
#include <memory>

#include "core/beibaoshuju.hpp"
#include "core/biao.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "interface/jinengshu_shuxing.hpp"
#include "interface/mianban_shuxing.hpp"
#include "interface/ui_kongzhi.hpp"

namespace {

// Keeps the skill tree as one string per node in the settings record, read back by position as
// cost, item, state and node type. Showing the tree fills gaps or redraws everything, copies the
// strings onto the nodes and has them build themselves; learning swaps in a string with the
// learned state. The learned-items group is derived from the stored strings, not from the nodes,
// so the record has to change before jinengshu_kaishifuzhi runs.
struct node_draw {
  bool (*matches)(int type);
  int first_item, last_item;  // both included
  // Scales a base roll of 1400 to 1599, so 8 gives costs from 11200 to 12792.
  int multiplier;
};

bool in(int t, int lo, int hi) { return t >= lo && t <= hi; }

// Tested in this order; the first match decides.
constexpr node_draw node_draws[] = {
    {[](int t) { return in(t, 1, 16); }, 525, 539, 2},
    {[](int t) { return in(t, 101, 102); }, 515, 524, 2},
    {[](int t) { return in(t, 1000, 1002); }, 540, 550, 2},
    {[](int t) { return in(t, 17, 21); }, 486, 502, 4},
    {[](int t) { return in(t, 103, 104); }, 475, 485, 4},
    {[](int t) { return in(t, 1003, 1005); }, 503, 514, 4},
    {[](int t) { return in(t, 22, 27); }, 433, 450, 6},
    {[](int t) { return in(t, 105, 107); }, 413, 423, 6},
    {[](int t) { return in(t, 1006, 1008); }, 451, 474, 6},
    {[](int t) { return t == 1010; }, 398, 402, 8},
    {[](int t) { return t == 110; }, 403, 412, 8},
    {[](int t) { return t == 30; }, 394, 397, 8},
};
// Used for a type that no row matches: type 28 falls between the rows for 22-27 and 30, so it gets
// item 371 at multiplier 2.
constexpr int other_item = 371;
constexpr int other_multiplier = 2;

// Null without a manager or a record, so callers test it first. The manager keeps ownership.
shezhi_cundang* settings() {
  jingtougenzong* m = jingtougenzong::jing.get();
  return m ? m->shezhi_cundang.get() : nullptr;
}

// Guards the reads of v[0] to v[3]; extra fields are accepted.
bool well_formed(const std::vector<int>& v) { return v.size() >= 4; }

}  // namespace

std::string ui_kongzhi::jinengshu_fuzhi(int num) {
  engine::rng& r = engine::global_random();
  int item = other_item;
  int multiplier = other_multiplier;
  for (const node_draw& d : node_draws) {
    if (!d.matches(num)) continue;
    // The upper bound of range is exclusive, hence the + 1 to let last_item be drawn.
    item = r.range(d.first_item, d.last_item + 1);
    multiplier = d.multiplier;
    break;
  }
  const int cost = multiplier * r.range(1400, 1600);
  // Only type 1 starts out learnable, which gives a fresh tree its entry point; the other types
  // start locked.
  const int state = num == 1 ? jinengshu_shuxing::kexue : jinengshu_shuxing::suoding;
  return jinengshu_shuxing::node_string(cost, item, state, num);
}

// A stored list that does not match the tree (a corrupt or older save): every
// node without a readable string gets a fresh one, so each node stays usable
// and every readable string, learned ones included, is kept.
void ui_kongzhi::jinengshu_buquan(std::vector<std::string>& stored) const {
  if (stored.size() < jinengshu_jineng.size())
    engine::log_warn("skill tree: " + std::to_string(stored.size()) + " stored nodes for a tree of " +
                     std::to_string(jinengshu_jineng.size()) + "; the missing ones are drawn anew");
  for (std::size_t i = 0; i < jinengshu_jineng.size(); ++i) {
    jinengshu_shuxing* node = jinengshu_jineng[i].get();
    if (!node) continue;
    // Only the field count is tested, so a string with four numbers is kept whatever their values.
    if (i < stored.size() && well_formed(gezi_split_int(stored[i]))) continue;
    std::string fresh = jinengshu_fuzhi(node->jinengshu_leixing);
    if (i < stored.size()) {
      engine::log_warn("skill tree: stored node " + std::to_string(i) + " \"" + stored[i] +
                       "\" is unreadable; drawn anew");
      stored[i] = fresh;
    } else {
      stored.push_back(fresh);
    }
  }
}

void ui_kongzhi::jinengshu_fuzhi_(bool jinengshu_bool) {
  jingtougenzong* m = jingtougenzong::jing.get();
  shezhi_cundang* s = settings();
  if (!m || !s) {
    engine::log_warn("jinengshu_fuzhi_: no manager or settings record");
    return;
  }
  m->fenshu_jianshao(0);
  std::vector<std::string>& stored = s->jinengshu;
  // An empty list is drawn free of charge, since the payment is not reached. A redraw that cannot
  // be paid for leaves the stored tree as it is and still shows it.
  if (stored.empty() || (jinengshu_bool && m->fenshu_jianshao(jinengshu_chonghua_jiage))) {
    for (const std::string& node : stored) {
      // Learned nodes give their cost back through a negative deduction, which must happen before
      // the list is cleared. With one learned node of cost 3000, a redraw costs 7000 net.
      std::vector<int> v = gezi_split_int(node);
      if (well_formed(v) && v[2] == jinengshu_shuxing::yixue) m->fenshu_jianshao(-v[0]);
    }
    stored.clear();
    for (const auto& ref : jinengshu_jineng) {
      if (jinengshu_shuxing* node = ref.get()) stored.push_back(jinengshu_fuzhi(node->jinengshu_leixing));
    }
  }
  jinengshu_buquan(stored);
  // Bounded by both lists: stored strings beyond the end of the tree stay in the record but reach
  // no node.
  for (std::size_t i = 0; i < stored.size() && i < jinengshu_jineng.size(); ++i)
    if (jinengshu_shuxing* node = jinengshu_jineng[i].get()) node->str = stored[i];
  for (const auto& ref : jinengshu_jineng)
    if (jinengshu_shuxing* node = ref.get()) node->jinengshu_chuangjian(node->str, true);
  // A redraw drops the learned nodes, so the group built from them has to be renewed too.
  jinengshu_kaishifuzhi();
}

std::shared_ptr<buff_fuzhi_fenpei_qun> ui_kongzhi::jinengshu_kaishifuzhi() {
  jingtougenzong* m = jingtougenzong::jing.get();
  shezhi_cundang* s = settings();
  // An empty group instead of null, so callers can use the result unchecked in this case.
  if (!m || !s) return jinengshu_fangzishuju = std::make_shared<buff_fuzhi_fenpei_qun>();
  std::vector<std::shared_ptr<beibaoshuju>> learned;
  // Two learned nodes with the same item add two records, so the item counts twice.
  for (const std::string& node : s->jinengshu) {
    std::vector<int> v = gezi_split_int(node);
    if (!well_formed(v) || v[2] != jinengshu_shuxing::yixue) continue;
    auto record = std::make_shared<beibaoshuju>();
    record->zhuangbei_leixing = v[1];
    m->wupin_shuxing_peibiao(*record);
    learned.push_back(std::move(record));
  }
  jinengshu_fangzishuju = m->guai_fangzi_chufa(learned);
  return jinengshu_fangzishuju;
}

jinengshu_shuxing* ui_kongzhi::jinengshu_jiedian(int num) const {
  for (const auto& ref : jinengshu_jineng)
    if (jinengshu_shuxing* node = ref.get(); node && node->jinengshu_leixing == num) return node;
  return nullptr;
}

jinengshu_shuxing* ui_kongzhi::jinengshu_huoqu(int num) const {
  if (jinengshu_shuxing* node = jinengshu_jiedian(num)) return node;
  constexpr std::size_t fallback = 37;
  // The fallback is a position in the tree, not a node type. It can still yield null if that
  // object is gone.
  if (fallback < jinengshu_jineng.size()) return jinengshu_jineng[fallback].get();
  engine::log_warn("jinengshu_huoqu: no node of type " + std::to_string(num) + " and the tree has only " +
                   std::to_string(jinengshu_jineng.size()) + " nodes");
  return nullptr;
}

void ui_kongzhi::shezhi_jinengshu(int num, const std::string& str1) {
  shezhi_cundang* s = settings();
  if (!s) return;
  for (std::string& node : s->jinengshu) {
    std::vector<int> v = gezi_split_int(node);
    // Matches on the type inside the string, not on list position. The first match is replaced;
    // without one the record stays unchanged.
    if (well_formed(v) && v[3] == num) {
      node = str1;
      return;
    }
  }
}

void ui_kongzhi::jinengshu_xiangqing() {
  engine::game_object* hotspot = gezi_at(52);
  auto* trigger = hotspot ? hotspot->get_component<engine::tooltip_trigger>() : nullptr;
  if (!trigger) return;
  // Recomputed on each call, so the tooltip reflects what is learned now.
  std::shared_ptr<buff_fuzhi_fenpei_qun> group = jinengshu_kaishifuzhi();
  engine::game_object* tip = trigger->tooltip.get();
  engine::game_object* holder = tip ? tip->child(1) : nullptr;
  if (auto* panel = holder ? holder->get_component<mianban_shuxing>() : nullptr)
    panel->rouge_mianban_fuzhi(group, std::string{});
}

void ui_kongzhi::jinengshu_xuexi() {
  jingtougenzong* m = jingtougenzong::jing.get();
  // Looked up without the fallback of jinengshu_huoqu, so an unknown type cannot charge for node
  // 37.
  jinengshu_shuxing* node = jinengshu_jiedian(jinengshu_leixing);
  if (!m || !node || node->state() != jinengshu_shuxing::kexue) return;
  // Paid last among the checks, so a locked or already learned node costs nothing and no later
  // exit can lose the points.
  if (!m->fenshu_jianshao(node->cost())) return;
  const std::string learned = node->with_state(jinengshu_shuxing::yixue);
  shezhi_jinengshu(node->jinengshu_leixing, learned);
  node->jinengshu_chuangjian(learned, false);
  if (engine::game_object* detail = gezi_at(51)) detail->set_active(false);
  jinengshu_kaishifuzhi();
  // Saved after the string is stored, so the learned state goes into the save.
  m->shezhi_cundang_baocun();
}
