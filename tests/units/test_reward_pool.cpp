// Every row the reward pool can offer, taken on the reward choice by each
// hero in the first level, changes something the player meets: a stat, the
// roll, the hero's health or shield, or the monster the card's trigger reaches.
// Each trigger card is fired the way the game fires it and compared with the
// same trigger fired without the card.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "card_fight.hpp"
#include "core/cundang.hpp"
#include "units/buff_shuju.hpp"
#include "units/jineng_lie.hpp"
#include "units/zidan_shuxing.hpp"

namespace {

using engine::vec3;
namespace lie = jineng_lie;

constexpr int grunt_row = 50;
constexpr int first_combo_slot = 0, last_combo_slot = 5;
constexpr int slot_crit = 6, slot_low_health = 7, slot_stunned = 8, slot_roll_end = 9, slot_at_once = 10;

// What a player can see of the hero and of the monster in front of it.
struct seen {
  std::map<std::string, float> values;
  static seen of(guaishuxing& h, guaishuxing* g) {
    seen s;
    auto& v = s.values;
    v["hero health"] = h.dangqian_shengmingzhi;
    v["hero max health"] = h.yuanshi_shengmingzhi;
    v["hero damage"] = h.dangqian_shanghai;
    v["hero attack speed"] = h.gongjisudu_baifenbi;
    v["hero move speed"] = h.yidong_shuaxin();
    v["hero crit chance"] = h.baoji_gailv;
    v["hero crit damage"] = h.baoji_shanghai;
    v["hero lifesteal"] = h.shengming_qiequ;
    v["hero dodge"] = h.shanbi_lv;
    v["hero vulnerability"] = h.yishang;
    v["hero shielded"] = h.jixingbuding_bool ? 0.0f : 1.0f;
    v["roll new move"] = h.xinzhao_chushihua();
    v["roll free trail"] = h.ziyou_chushihua();
    v["roll rebound"] = h.fantan_chushihua();
    v["roll daze"] = h.xuanyun_chushihua();
    v["roll wide blast"] = h.fanwei_chushihua();
    v["roll push"] = h.jitui_chushihua();
    v["roll mend"] = h.zhiliao_chushihua();
    v["roll slow time"] = h.shiting_chushihua();
    v["roll shield orbs"] = h.huzhao_chushihua();
    v["roll escape"] = h.tuoqiao_chushihua();
    if (g) {
      v["monster health"] = g->dangqian_shengmingzhi;
      v["monster stunned"] = g->stunned() ? 1.0f : 0.0f;
      v["monster knocked down"] = g->tuituita_bool ? 1.0f : 0.0f;
      v["monster move speed"] = g->yidong_shuaxin();
      v["monster vulnerability"] = g->yishang;
      v["monster x"] = g->object().position().x;
      v["monster z"] = g->object().position().z;
    }
    return s;
  }
  // The names whose change from `from` to this differs from the change
  // `base` saw over the same trigger without the card.
  std::vector<std::string> changed(const seen& from, const seen* base_from = nullptr,
                                   const seen* base_to = nullptr) const {
    std::vector<std::string> out;
    for (const auto& [k, to] : values) {
      auto f = from.values.find(k);
      if (f == from.values.end()) continue;
      float d = to - f->second;
      if (base_from && base_to) {
        auto bf = base_from->values.find(k), bt = base_to->values.find(k);
        if (bf != base_from->values.end() && bt != base_to->values.end()) d -= bt->second - bf->second;
      }
      const float tolerance = k == "monster x" || k == "monster z" ? 0.3f : 1e-3f;
      if (std::fabs(d) > tolerance) out.push_back(k);
    }
    return out;
  }
};

class RewardPool : public testing_support::card_fight, public ::testing::WithParamInterface<int> {
protected:
  // The hero back at the start, facing the spot the monster stands on, at
  // `health` of its maximum, its timed effects over, its shots gone.
  void reset_hero(guaishuxing& h, float health) {
    for (zidan_shuxing* z : w().find_objects_of_type<zidan_shuxing>())
      if (!z->object().is_destroyed() && z->object().active_self()) w().destroy(&z->object());
    if (auto* rt = h.object().get_component<guai_gongji_buff>()) {
      for (std::size_t i = rt->buffshuju.size(); i-- > 0;) {
        auto r = rt->buffshuju[i];
        if (r && !guai_gongji_buff::permanent(*r)) {
          rt->buff_haiyuan(r);
          rt->buffshuju.erase(rt->buffshuju.begin() + static_cast<std::ptrdiff_t>(i));
        }
      }
    }
    seconds(0.3f);
    h.object().set_position(vec3(0.0f));
    h.object().set_rotation(engine::identity_rotation());
    if (h.rig) h.rig->velocity = vec3(0.0f);
    h.dangqian_shengmingzhi = health * h.yuanshi_shengmingzhi;
    h.baoji_gailv = 0.0f;
    h.zhanli_yanchi = 0.0f;
    // between shields: a hero's own recurring shield keeps its cycle
    h.jixingbuding_time0 = w().time() - h.jixingbuding_time - 1.0f;
    h.jixingbuding_bool = true;
    frames(1);
  }

  // One firing of the trigger `slot`, from a fresh monster in front: what was
  // seen just before, then every twentieth of a second for 2.4 s.
  std::vector<seen> fire(guaishuxing& h, int slot) {
    reset_hero(h, slot == slot_low_health ? 0.25f : 0.5f);
    guaishuxing& g = monster(grunt_row, vec3(0.0f, 0.0f, 2.0f), 180.0f);
    g.yuanshi_shengmingzhi = g.dangqian_shengmingzhi = 1e6f;
    h.mubiao_tra = g.col;
    frames(2);
    if (slot == slot_stunned) stun(g, 10.0f);
    std::vector<seen> out{seen::of(h, &g)};
    if (slot == slot_low_health) {
      h.beida(10.0f, &g.object(), vec3(0.0f, 0.0f, -1.0f), 5, false);
    } else if (slot == slot_roll_end) {
      h.fangun_cd0 = w().time() - 10.0f;
      w().input().press("K");
      for (int i = 0; i < 120 && (i == 0 || h.fangun_bool); ++i) frames(1);
    } else {
      // one swing of a clip whose own shots carry no effect a card could hide
      // behind; a critical one for the crit slot
      if (slot == slot_crit) h.baoji_gailv = 1.0f;
      const int clips = static_cast<int>(h.donghua_attack_pounce.size());
      h.comb_int = 0;
      for (int k = 0; k < clips; ++k)
        if (const int step = (k + 1) % clips; static_cast<std::size_t>(step) < h.buff_Shujus_yidong_buff.size() &&
                                              h.buff_Shujus_yidong_buff[static_cast<std::size_t>(step)] <= 0) {
          h.comb_int = k;
          break;
        }
      h.gongji_kaishi_yanchi_time0 = w().time() - 0.5f;
      h.gongji_kaishi_yanchi_time = 0.1f;
      h.gongji_sudu_jiance0 = -100.0f;
      w().input().press("J");
    }
    for (int k = 0; k < 48; ++k) {
      frames(3);
      out.push_back(seen::of(h, &g));
    }
    w().destroy(&g.object());
    frames(1);
    return out;
  }

  // The names whose course over a firing with the card differs from the
  // course over the same firing without it.
  static std::vector<std::string> course_differs(const std::vector<seen>& with, const std::vector<seen>& without) {
    std::set<std::string> out;
    for (std::size_t k = 1; k < std::min(with.size(), without.size()); ++k)
      for (const std::string& name : with[k].changed(with[0], &without[0], &without[k])) out.insert(name);
    return {out.begin(), out.end()};
  }

  // What taking `row` changes, fired the way its slot fires; empty when nothing.
  std::vector<std::string> effect_of(guaishuxing& h, int row, int slot) {
    cundang* run = m().dangqian_cundang();
    if (run) run->rouge_ins.clear();  // every row stays on offer
    if (slot == slot_at_once) {
      reset_hero(h, 0.5f);
      const seen before = seen::of(h, nullptr);
      const float drift_before = health_drift(h);
      take_card(row);
      const seen after = seen::of(h, nullptr);
      std::vector<std::string> out = after.changed(before);
      // a roll card adds exactly what it shows
      const auto record = m().buff_fuzhi_num(row, vec3(0.0f));
      const char* roll_names[] = {"roll new move", "roll free trail", "roll rebound",    "roll daze",
                                  "roll wide blast", "roll push",      "roll mend",       "roll slow time",
                                  "roll shield orbs", "roll escape"};
      for (int c = lie::roll_xinzhao; c <= lie::roll_tuoqiao; ++c)
        if (float shown = record->lie(c); shown != 0.0f) {
          const std::string k = roll_names[c - lie::roll_xinzhao];
          EXPECT_FLOAT_EQ(after.values.at(k) - before.values.at(k), shown) << "card " << row << ": " << k;
        }
      // health coming back over time
      if (health_drift(h) > drift_before + 0.5f) out.push_back("hero health over time");
      return out;
    }
    // the trigger without and with the card alone in its slot; a card that
    // acts by chance, or beside a hero's own chance of the same, gets a few tries
    std::vector<std::string> out;
    for (int attempt = 0; attempt < 6 && out.empty(); ++attempt) {
      for (int s = 0; s < slot_at_once; ++s) h.buff_Shujus[static_cast<std::size_t>(s)].clear();
      const std::vector<seen> without = fire(h, slot);
      take_card(row);
      const std::vector<seen> with = fire(h, slot);
      out = course_differs(with, without);
    }
    for (int s = 0; s < slot_at_once; ++s) h.buff_Shujus[static_cast<std::size_t>(s)].clear();
    return out;
  }

  // Health the hero gains over 1.2 s standing at half health.
  float health_drift(guaishuxing& h) {
    h.dangqian_shengmingzhi = 0.5f * h.yuanshi_shengmingzhi;
    const float at = h.dangqian_shengmingzhi;
    seconds(1.2f);
    const float gained = h.dangqian_shengmingzhi - at;
    h.dangqian_shengmingzhi = 0.5f * h.yuanshi_shengmingzhi;
    return gained;
  }
};

TEST_P(RewardPool, every_row_on_offer_changes_what_the_player_meets) {
  guaishuxing& h = start_as(GetParam());
  ASSERT_EQ(h.guai_leixing, GetParam());
  h.shanbi_lv = 0.0f;
  frames(2);
  const std::vector<int> pool = jiemian_kongzhi::jing->ints__();
  const std::set<int> rows(pool.begin(), pool.end());
  ASSERT_EQ(rows.size(), 348u) << "the seven families, every tier";

  // Rows of one slot with the very same columns behave alike once alone in
  // their slot: the trigger is fired once per kind of card. Trigger cards go
  // first, while no stat or roll card muddles the firing.
  std::map<std::vector<float>, std::vector<std::string>> fired;
  std::map<int, std::vector<std::string>> what_of;
  std::vector<int> hollow;
  for (bool triggers : {true, false})
    for (int row : rows) {
      auto record = m().buff_fuzhi_num(row, vec3(0.0f));
      ASSERT_TRUE(record && record->jiti);
      const int slot = reward_slot(record->lie(lie::reward_category));
      ASSERT_TRUE(slot == slot_at_once || (slot >= first_combo_slot && slot <= slot_roll_end)) << "row " << row;
      if ((slot != slot_at_once) != triggers) continue;
      std::vector<std::string> what;
      if (triggers) {
        std::vector<float> key(*record->jiti);
        key.push_back(static_cast<float>(slot));
        auto it = fired.find(key);
        if (it == fired.end()) it = fired.emplace(key, effect_of(h, row, slot)).first;
        what = it->second;
      } else {
        what = effect_of(h, row, slot);
      }
      what_of[row] = what;
      if (what.empty()) hollow.push_back(row);
    }
  std::ostringstream table;
  for (const auto& [row, what] : what_of) {
    table << row << "\t";
    for (const auto& k : what) table << k << "; ";
    table << "\n";
  }
  std::printf("hero row %d: what each reward row changes\n%s", GetParam(), table.str().c_str());
  EXPECT_EQ(hollow, std::vector<int>{}) << "rows that change nothing for hero row " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(RewardPool, RewardPool, ::testing::Range(9, 17));

}  // namespace
