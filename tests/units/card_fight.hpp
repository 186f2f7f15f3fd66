// The first level played with a chosen hero, reward cards taken by pressing
// them on the reward choice, and helpers to read what a card left behind.
#pragma once
#include <algorithm>
#include <string>

#include "interface/jiemian_kongzhi.hpp"
#include "level_fight.hpp"
#include "runs/rouge_shuxing.hpp"
#include "units/guai_gongji_buff.hpp"

namespace testing_support {

class card_fight : public level_fight {
protected:
  // The level played with hero `row`, owned and chosen as the hero page leaves it.
  guaishuxing& start_as(int row) {
    auto& s = *m().shezhi_cundang;
    const auto slot = static_cast<std::size_t>(row - 9);
    if (s.juese_str.size() <= slot) s.juese_str.resize(slot + 1);
    s.juese_str[slot] = std::to_string(slot) + "#1";
    s.juese_leixing = row;
    return start();
  }
  // Opens the reward choice, shows skill row `row` on its first card and presses it.
  void take_card(int row) {
    jiemian_kongzhi& ui = *jiemian_kongzhi::jing;
    ui.guankajiemian();  // the level screen the battle panels belong to
    ui.rouge_shengcheng();
    rouge_shuxing& card = *ui.gezi_at(15)->get_component<rouge_shuxing>();
    card.zhixing(row);
    ASSERT_TRUE(card.object().active_in_hierarchy());
    engine::pointer_click(card.object());
    ASSERT_GT(w().time_scale(), 0.0f) << "the choice closed";
  }
  bool has_record(guaishuxing& g, int row) {
    auto* rt = g.object().get_component<guai_gongji_buff>();
    return rt && std::any_of(rt->buffshuju.begin(), rt->buffshuju.end(),
                             [row](const auto& r) { return r && r->zidan_num == row; });
  }
};

}  // namespace testing_support
