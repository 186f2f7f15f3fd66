// Buildings and the backpack in the shipped first level: the plots of the
// start room, the HUD's build button, the menu cells and the build and close
// controls pressed as a player presses them, and the pieces the run holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/taozhuang_jineng.hpp"
#include "interface/beibao_gezi.hpp"
#include "interface/input_shuxing.hpp"
#include "interface/jianzhu_gezi.hpp"
#include "interface/mianban_shuxing.hpp"
#include "interface/ui_kongzhi.hpp"
#include "interface/xuetiao_shuxing.hpp"
#include "run_fixture.hpp"
#include "runs/diban_jianzao.hpp"
#include "runs/fangzi_shuxing.hpp"

namespace {

class LevelBuilding : public testing_support::run_test {
protected:
  void SetUp() override {
    run_test::SetUp();
    m().shezhi_cundang->guanka_int = 1;
    w().load_scene(content::level_scene(1));
    frames(3);
    ASSERT_TRUE(m().changjing);
    ASSERT_TRUE(ui_kongzhi::jing);
    ASSERT_TRUE(input_shuxing::jing);
    start_ = m().changjing->shengcheng_guai[0].get();
    ASSERT_NE(start_, nullptr);
  }
  ui_kongzhi& bui() { return *ui_kongzhi::jing; }
  input_shuxing& in() { return *input_shuxing::jing; }

  diban_jianzao& plot(int i) {
    engine::game_object* o = start_->object().find_child("jianzao_diban_" + std::to_string(i));
    EXPECT_NE(o, nullptr);
    return *o->get_component<diban_jianzao>();
  }
  void tap(const std::string& path) {
    engine::game_object* o = bui().object().find_child("canvas");
    std::stringstream parts(path);
    std::string name;
    while (o && std::getline(parts, name, '/')) {
      engine::game_object* next = nullptr;
      for (engine::game_object* c : o->children())
        if (c->name == name && !c->is_destroyed()) next = c;
      o = next;
    }
    ASSERT_NE(o, nullptr) << path;
    engine::pointer_click(*o);
  }
  std::vector<jianzhu_gezi*> cells() {
    std::vector<jianzhu_gezi*> out;
    for (engine::game_object* c : bui().gezi_at(8)->children())
      if (!c->is_destroyed()) out.push_back(c->get_component<jianzhu_gezi>());
    return out;
  }
  std::vector<int> shown_panels() {
    std::vector<int> out;
    engine::game_object* panels = bui().gezi_at(5);
    for (std::size_t i = 0; i < panels->child_count(); ++i)
      if (panels->child(i)->active_self()) out.push_back(static_cast<int>(i));
    return out;
  }
  // The player picks a plot; the menu opens and fills.
  void pick(diban_jianzao& p) {
    engine::pointer_click(p.object());
    seconds(0.25f);
  }
  int buildings_on(diban_jianzao& p) {
    return static_cast<int>(p.object().get_components_in_children<fangzi_shuxing>(true).size());
  }
  const text_table& items() { return m().jianzhu_peibiao_str; }

  shengcheng_guai* start_ = nullptr;
};

TEST_F(LevelBuilding, ABuildingIsChosenFromTheMenuPlacedTimedAndShowsItsSalePrice) {
  tap("mianban/hud/jianzao");
  seconds(0.25f);
  std::vector<jianzhu_gezi*> list = cells();
  ASSERT_EQ(list.size(), 24u);
  // the run starts with one building of each race; the others stay locked
  for (std::size_t k = 0; k < list.size(); ++k) EXPECT_EQ(list[k]->jiesuo, k < 4) << "cell " << k;

  diban_jianzao& p = plot(0);
  pick(p);
  EXPECT_EQ(in().obj.get(), &p.object());
  list = cells();
  engine::pointer_click(list[1]->object());
  EXPECT_EQ(in().zhuangbei_leixing, 5);
  tap("mianban/jianzao/jianzao");

  fangzi_shuxing* b = p.jianzhuwu.get();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->zhuangbei_leixing, 5);
  EXPECT_EQ(b->diban.get(), &p);
  EXPECT_EQ(b->fangzishuju, bui().JianzhuGeziQuns[1]->fangzishuju);
  EXPECT_FLOAT_EQ(b->fangzishuju->fangzi_cd, items().cell_float(5, 4));
  // placing clears the selection and closes the menu
  EXPECT_FALSE(in().obj);
  EXPECT_EQ(in().zhuangbei_leixing, 0);
  EXPECT_EQ(shown_panels(), (std::vector<int>{0, 6}));

  // its timer bar stands above it, full from the start
  frames(2);
  engine::game_object* bar_obj = b->xuetiao.get();
  ASSERT_NE(bar_obj, nullptr);
  EXPECT_TRUE(bar_obj->active_self());
  EXPECT_FLOAT_EQ(bar_obj->get_component<xuetiao_shuxing>()->ima->value(), 1.0f);

  // its click shows the sale line: 0.6 of the build cost from the table
  engine::pointer_click(b->object());
  const int cost = items().cell_int(5, 18);
  ASSERT_EQ(cost, 350);
  EXPECT_EQ(bui().Textgui[52]->text, "210 " + m().fanyi_peibiao_str.cell(145, 0));
  EXPECT_TRUE(bui().gezi_at(32)->active_self());
  EXPECT_EQ(bui().gezi_at(32)->get_component<mianban_shuxing>()->text[5]->text, "[15][66]");
  tap("jianzhu_xinxi/guanbi");
  EXPECT_FALSE(bui().gezi_at(32)->active_self());
}

TEST_F(LevelBuilding, PlacementIsRefusedWithoutAChosenBuildingAndOnABuiltPlot) {
  diban_jianzao& p = plot(0);
  // a fresh input arms type 201, which is no building of the menu
  pick(p);
  ASSERT_EQ(in().zhuangbei_leixing, 201);
  tap("mianban/jianzao/jianzao");
  EXPECT_EQ(buildings_on(p), 0);
  EXPECT_FALSE(p.jianzhuwu);

  // after the menu closes the armed type is 0: still nothing to build
  tap("mianban/jianzao/guanbi");
  pick(p);
  ASSERT_EQ(in().zhuangbei_leixing, 0);
  tap("mianban/jianzao/jianzao");
  EXPECT_EQ(buildings_on(p), 0);

  engine::pointer_click(cells()[0]->object());
  tap("mianban/jianzao/jianzao");
  ASSERT_EQ(buildings_on(p), 1);
  fangzi_shuxing* first = p.jianzhuwu.get();
  // a built plot is never offered again, and one left selected is refused
  pick(p);
  EXPECT_FALSE(in().obj);
  tap("mianban/hud/jianzao");
  seconds(0.25f);
  in().obj = &p.object();
  engine::pointer_click(cells()[2]->object());
  tap("mianban/jianzao/jianzao");
  EXPECT_EQ(buildings_on(p), 1);
  EXPECT_EQ(p.jianzhuwu.get(), first);
  EXPECT_EQ(first->diban.get(), &p);

  // the other plot still takes one
  pick(plot(1));
  engine::pointer_click(cells()[2]->object());
  tap("mianban/jianzao/jianzao");
  ASSERT_TRUE(plot(1).jianzhuwu);
  EXPECT_EQ(plot(1).jianzhuwu->zhuangbei_leixing, 8);
}

TEST_F(LevelBuilding, TheBackpackHoldsTheRunsPiecesInItsGridAndCompletesSetOne) {
  std::vector<beibao_gezi*> pieces = bui().funeng_daoju_qun();
  std::vector<int> types;
  for (beibao_gezi* piece : pieces) types.push_back(piece->zhuangbei_leixing);
  ASSERT_EQ(types, (std::vector<int>{2, 5, 8, 11, 86, 87}));
  EXPECT_EQ(bui().tonglei_gezi(86), 1);
  EXPECT_EQ(bui().tonglei_gezi(14), 0);

  // the helm sits in an open cell of the item grid, which the cell lookup finds
  beibao_gezi* helm = pieces[4];
  ASSERT_EQ(helm->paixu.size(), 1u);
  beibao_xiaogezi* cell = helm->paixu[0].get();
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->bukezhuangbei_leixing, beibao_xiaogezi::kaifang);
  EXPECT_EQ(cell->dangqian_beibaogezi.get(), helm);
  EXPECT_EQ(bui().daquan_gezi(cell->object().local_position() + engine::vec3(20.0f, -20.0f, 0.0f)), cell);
  EXPECT_EQ(cell->beibao_shuju(), "1#86#0#0");
  // its item record comes from its row
  ASSERT_TRUE(helm->beibaoshuju);
  EXPECT_EQ(helm->beibaoshuju->wupin_leixing, items().cell_int(86, 13));
  EXPECT_EQ(helm->beibaoshuju->shuoming, items().cell(86, 11));
  EXPECT_EQ(helm->beibaoshuju->jiage, items().cell_int(86, 18));
  ASSERT_EQ(helm->beibaoshuju->jiti_buff_shuju.size(), 10u);
  EXPECT_FALSE(helm->beibaoshuju->jiti_buff_shuju[0].empty());

  // the building groups hold their pieces, and the placed building links them
  for (std::size_t k = 0; k < bui().JianzhuGeziQuns.size(); ++k)
    EXPECT_EQ(bui().JianzhuGeziQuns[k]->beibao.size(), k < 4 ? 1u : 0u) << "group " << k;
  const auto& linked = bui().JianzhuGeziQuns[0]->fangzishuju->guanlian_gezi;
  ASSERT_EQ(linked.size(), 1u);
  EXPECT_EQ(linked[0].get(), pieces[0]);

  // barracks and helm are the two pieces set 1 needs; set 2 has one of three
  const auto& sets = m().TaozhuangJinengs;
  ASSERT_GT(sets.size(), 2u);
  EXPECT_EQ(sets[1]->chufa_xuqiu, 2);
  EXPECT_EQ(sets[1]->num, 2);
  EXPECT_EQ(sets[2]->num, 1);
  EXPECT_LT(sets[2]->num, sets[2]->chufa_xuqiu);
  std::vector<int> matched = m().taozhuang_leixing_pipei(86);
  EXPECT_NE(std::find(matched.begin(), matched.end(), 1), matched.end());
  EXPECT_FALSE(sets[1]->jineng_da.empty());

  // the next level's backpack replaces this one in the long-lived sets
  w().load_scene(content::level_scene(2));
  frames(3);
  EXPECT_EQ(m().TaozhuangJinengs[1]->num, 2);
  for (const auto& group : m().TaozhuangJinengs[1]->jianzhugeziqun)
    for (const auto& piece : group->beibao) EXPECT_TRUE(piece) << "a piece of the unloaded level";
}

}  // namespace
