// The skill tree: drawing node strings, the first showing, paid redraws,
// learning with its seals and openings, damaged stored lists, and tooltips.
#include <gtest/gtest.h>

#include "battle_fixture.hpp"
#include "core/biao.hpp"
#include "interface/jinengshu_shuxing.hpp"

namespace {

using node = jinengshu_shuxing;

class SkillTree : public testing_support::battle_test {
protected:
  node& at(int type) {
    node* n = bui().jinengshu_jiedian(type);
    EXPECT_NE(n, nullptr) << type;
    return *n;
  }
  std::string caption(int type) { return at(type).text->text; }
  std::string picture(int type) { return at(type).spri->sprite; }
  // The tree as the player first sees it, with node type 1 costing 2 × 1500.
  void first_showing() {
    rng().push_int(530);
    rng().push_int(1500);
    tap("mianban/hud/jinengshu");
  }
  // The stored string of node `type`, or "" when there is none.
  std::string stored(int type) {
    for (const std::string& str : s().jinengshu) {
      std::vector<int> v = gezi_split_int(str);
      if (v.size() >= 4 && v[3] == type) return str;
    }
    return {};
  }
  void learn(int type) {
    tap("mianban/jinengshu/jiedian/jiedian" + std::to_string(type));
    tap("mianban/jinengshu/jiedian_xiangqing/xuexi");
  }
};

TEST_F(SkillTree, NodeStringDrawsItemAndCostByNodeType) {
  struct row {
    int type;
    std::vector<int> draws;  // scripted draws, clamped into their ranges
    std::string expected;
  };
  const row rows[] = {
      {1, {0, 0}, "2800#525#3#1"},          {16, {9999, 9999}, "3198#539#2#16"},
      {101, {0, 1500}, "3000#515#2#101"},   {102, {9999, 1500}, "3000#524#2#102"},
      {1000, {0, 1500}, "3000#540#2#1000"}, {1002, {9999, 1500}, "3000#550#2#1002"},
      {17, {0, 1500}, "6000#486#2#17"},     {21, {9999, 1500}, "6000#502#2#21"},
      {103, {0, 1500}, "6000#475#2#103"},   {1005, {9999, 1500}, "6000#514#2#1005"},
      {22, {0, 1500}, "9000#433#2#22"},     {107, {9999, 1500}, "9000#423#2#107"},
      {1006, {0, 1500}, "9000#451#2#1006"}, {1008, {9999, 1500}, "9000#474#2#1008"},
      {1010, {0, 0}, "11200#398#2#1010"},   {1010, {9999, 9999}, "12792#402#2#1010"},
      {110, {0, 1500}, "12000#403#2#110"},  {30, {9999, 1500}, "12000#397#2#30"},
      {28, {1500}, "3000#371#2#28"},        {1009, {1599}, "3198#371#2#1009"},
  };
  for (const row& r : rows) {
    for (int d : r.draws) rng().push_int(d);
    EXPECT_EQ(ui_kongzhi::jinengshu_fuzhi(r.type), r.expected) << r.type;
    EXPECT_EQ(rng().ints_left(), 0u) << r.type;
  }
}

TEST_F(SkillTree, FirstShowingDrawsEveryNodeWithOnlyTheRootAvailable) {
  first_showing();
  ASSERT_EQ(s().jinengshu.size(), bui().jinengshu_jineng.size());
  ASSERT_GE(bui().jinengshu_jineng.size(), 38u);
  EXPECT_EQ(s().jinengshu[0], "3000#530#3#1");
  EXPECT_EQ(caption(1), "3000");
  EXPECT_EQ(picture(1), bui().sprite[2]);
  for (std::size_t i = 1; i < bui().jinengshu_jineng.size(); ++i) {
    node& n = *bui().jinengshu_jineng[i];
    EXPECT_EQ(n.state(), node::suoding) << n.jinengshu_leixing;
    EXPECT_EQ(n.text->text, "????");
    EXPECT_EQ(n.spri->sprite, bui().sprite[1]);
  }
  // showing again keeps the stored tree
  const std::vector<std::string> before = s().jinengshu;
  tap("mianban/hud/jinengshu");
  EXPECT_EQ(s().jinengshu, before);
}

TEST_F(SkillTree, PressingOpensTheDetailPanelOnlyForAnAvailableNode) {
  first_showing();
  engine::game_object* detail = bui().gezi_at(51);
  tap("mianban/jinengshu/jiedian/jiedian2");
  EXPECT_FALSE(detail->active_self());
  tap("mianban/jinengshu/jiedian/jiedian1");
  EXPECT_TRUE(detail->active_self());
  EXPECT_EQ(bui().jinengshu_leixing, 1);
  tap("mianban/hud/jinengshu");  // opening the panel hides the detail again
  EXPECT_FALSE(detail->active_self());
}

TEST_F(SkillTree, LearningPaysTheCostOpensTheFollowersAndSaves) {
  first_showing();
  s().jinengshu_fenshu = 5000;
  learn(1);
  EXPECT_EQ(s().jinengshu_fenshu, 2000);
  EXPECT_EQ(bui().Textgui[43]->text, "2000");
  EXPECT_EQ(stored(1), "3000#530#1#1");
  EXPECT_EQ(caption(1), "????");
  EXPECT_EQ(picture(1), bui().sprite[0]);
  EXPECT_EQ(at(2).state(), node::kexue);
  EXPECT_EQ(caption(2), std::to_string(at(2).cost()));
  EXPECT_EQ(stored(2), at(2).str);
  EXPECT_EQ(at(3).state(), node::suoding);
  EXPECT_FALSE(bui().gezi_at(51)->active_self());
  EXPECT_EQ(saved_settings().jinengshu, s().jinengshu);
  EXPECT_EQ(saved_settings().jinengshu_fenshu, 2000);

  // a node already learned, or one the player cannot pay for, stays as it is
  learn(1);
  EXPECT_EQ(s().jinengshu_fenshu, 2000);
  s().jinengshu_fenshu = 0;
  learn(2);
  EXPECT_EQ(at(2).state(), node::kexue);
}

TEST_F(SkillTree, SealsRunBeforeOpeningsAndExcludedSiblingsStaySealed) {
  first_showing();
  s().jinengshu_fenshu = 1000000;
  // node 4 seals node 5, which it also opens: node 5 ends available
  at(4).jinengshu_fengsuo_int = {5};
  for (int type : {1, 2, 3, 4}) learn(type);
  EXPECT_EQ(at(5).state(), node::kexue);
  EXPECT_EQ(at(101).state(), node::kexue);
  EXPECT_EQ(at(102).state(), node::kexue);
  learn(101);
  EXPECT_EQ(at(102).state(), node::suoding);
  EXPECT_EQ(stored(102), at(102).str);
  EXPECT_EQ(caption(102), "????");
  // redrawing from the stored list shows the same tree
  std::vector<std::string> before = s().jinengshu;
  tap("mianban/hud/jinengshu");
  EXPECT_EQ(s().jinengshu, before);
  EXPECT_EQ(at(102).state(), node::suoding);
}

TEST_F(SkillTree, SealingATypeNotInTheTreeTouchesNoOtherNode) {
  first_showing();
  s().jinengshu_fenshu = 1000000;
  at(1).jinengshu_fengsuo_int = {9999};
  node& fallback = *bui().jinengshu_jineng[37];
  const std::string before = fallback.str;
  learn(1);
  EXPECT_EQ(fallback.str, before);
  EXPECT_EQ(bui().jinengshu_huoqu(9999), &fallback);  // the lookup itself falls back to node 37
}

TEST_F(SkillTree, PaidRedrawRefundsLearnedCostsAfterTheFee) {
  first_showing();
  s().jinengshu[0] = "3000#530#1#1";
  s().jinengshu[1] = "6000#526#1#2";
  s().jinengshu_fenshu = 10000;
  tap("mianban/jinengshu/chonghua");
  EXPECT_EQ(s().jinengshu_fenshu, 9000);
  ASSERT_EQ(s().jinengshu.size(), bui().jinengshu_jineng.size());
  EXPECT_EQ(at(1).state(), node::kexue);
  EXPECT_EQ(at(2).state(), node::suoding);
}

TEST_F(SkillTree, RedrawWithoutTheFeeShowsThePromptAndTheOldTree) {
  first_showing();
  s().jinengshu[0] = "3000#530#1#1";
  s().jinengshu_fenshu = 9999;
  const std::vector<std::string> before = s().jinengshu;
  tap("mianban/jinengshu/chonghua");
  EXPECT_EQ(s().jinengshu_fenshu, 9999);
  EXPECT_EQ(s().jinengshu, before);
  auto* prompt = bui().gezi_at(53)->get_component_in_children<engine::text_widget>(true);
  EXPECT_EQ(prompt->text, m().fanyi_peibiao_str.cell(139, 0));
  EXPECT_EQ(at(1).state(), node::yixue);
}

TEST_F(SkillTree, DamagedStoredListKeepsReadableNodesAndRedrawsTheRest) {
  const std::size_t count = 46;
  ASSERT_EQ(bui().jinengshu_jineng.size(), count);
  s().jinengshu = {"3000#530#1#1", "abc", "5#6"};  // too short, one unreadable, one incomplete
  tap("mianban/hud/jinengshu");
  ASSERT_EQ(s().jinengshu.size(), count);
  EXPECT_EQ(s().jinengshu[0], "3000#530#1#1");
  for (std::size_t i = 1; i < count; ++i) EXPECT_TRUE(bui().jinengshu_jineng[i]->drawn()) << i;

  // a list longer than the tree keeps its extra strings and shows the rest
  s().jinengshu.push_back("1#2#3#4");
  tap("mianban/hud/jinengshu");
  EXPECT_EQ(s().jinengshu.size(), count + 1);
}

TEST_F(SkillTree, LearnedItemsAndTooltipsReadTheStoredNodes) {
  first_showing();
  bui().jinengshu_fangzishuju.reset();
  engine::game_object* summary = bui().gezi_at(52);
  engine::pointer_enter(*summary);
  EXPECT_TRUE(bui().jinengshu_fangzishuju);  // the summary rebuilt the group
  engine::game_object* tip = summary->get_component<engine::tooltip_trigger>()->tooltip.get();
  EXPECT_TRUE(tip->active_self());
  engine::pointer_exit(*summary);
  engine::pointer_enter(at(1).object());
  EXPECT_TRUE(tip->active_self());

  // a tree shorter than the fallback node has no node for an unknown type
  bui().jinengshu_jineng.resize(3);
  EXPECT_EQ(bui().jinengshu_huoqu(9999), nullptr);
  EXPECT_EQ(bui().jinengshu_huoqu(2), &at(2));
}

}  // namespace
