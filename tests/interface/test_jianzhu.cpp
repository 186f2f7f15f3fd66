// Building plots, placed buildings, the build menu and placement, on the real
// battle interface and the shipped tables.
#include <gtest/gtest.h>

#include <sstream>

#include "content/content.hpp"
#include "engine/particles.hpp"
#include "interface/beibao_gezi.hpp"
#include "interface/input_shuxing.hpp"
#include "interface/jianzhu_gezi.hpp"
#include "interface/mianban_shuxing.hpp"
#include "interface/ui_kongzhi.hpp"
#include "interface/xuetiao_shuxing.hpp"
#include "interface_fixture.hpp"
#include "runs/diban_jianzao.hpp"
#include "runs/fangzi_shuxing.hpp"

namespace {

// Tests here press the real interface: under_canvas finds a widget by path, tap clicks it, and the
// checks read the menu cells, the plots and the armed type in input_shuxing. The interface and the
// bar container are built first, then one frame runs, and the two singletons are asserted before
// bui() and in() dereference them. Most building tests go through place(), which runs the whole
// player path: unlock a cell, click plot 0, pick the cell, press build. The plots live in a room
// that plot() makes on first use, so a test without plots never creates one.
class Building : public testing_support::interface_test {
protected:
  void SetUp() override {
    interface_test::SetUp();
    content::build_battle_interface(w());
    content::make_bar_container(w(), m());
    frames(1);
    ASSERT_TRUE(ui_kongzhi::jing);
    ASSERT_TRUE(input_shuxing::jing);
  }
  ui_kongzhi& bui() { return *ui_kongzhi::jing; }
  input_shuxing& in() { return *input_shuxing::jing; }

  // Each pass of the loop goes down one path segment, so "mianban/hud/jianzao" takes three passes.
  // There is no break in the inner loop, so among live children of the same name the last one
  // wins. A missing segment makes o null, which ends the walk and is returned to the caller.
  engine::game_object* under_canvas(const std::string& path) {
    engine::game_object* o = bui().object().find_child("canvas");
    std::stringstream parts(path);
    std::string name;
    while (o && std::getline(parts, name, '/')) {
      engine::game_object* next = nullptr;
      for (engine::game_object* c : o->children())
        if (c->name == name && !c->is_destroyed()) next = c;
      o = next;
    }
    return o;
  }
  void tap(const std::string& path) {
    engine::game_object* o = under_canvas(path);
    // A fatal assertion leaves only this helper; the calling test carries on after a path that was
    // not found.
    ASSERT_NE(o, nullptr) << path;
    engine::pointer_click(*o);
  }
  std::vector<int> shown_panels() {
    std::vector<int> out;
    engine::game_object* panels = bui().gezi_at(5);
    // This reads each panel's own flag, not whether its parents are active, and the index pushed
    // is the child position, which is the panel number the tests compare with.
    for (std::size_t i = 0; i < panels->child_count(); ++i)
      if (panels->child(i)->active_self()) out.push_back(static_cast<int>(i));
    return out;
  }
  // The content's two plots, on a live stand-in room.
  diban_jianzao& plot(int i = 0) {
    if (!room_) {
      room_ = &w().create_object("room");
      content::add_building_plots(w(), *room_);
    }
    // The index is not range-checked and the component is dereferenced at once, so i must be 0 or
    // 1.
    return *room_->child(static_cast<std::size_t>(i))->get_component<diban_jianzao>();
  }
  std::vector<jianzhu_gezi*> cells() {
    std::vector<jianzhu_gezi*> out;
    for (engine::game_object* c : bui().gezi_at(8)->children())
      if (!c->is_destroyed()) out.push_back(c->get_component<jianzhu_gezi>());
    return out;
  }
  // Group k gets one item piece, so its cell is unlocked.
  void unlock(int k) {
    auto& piece = w().create_object("piece_" + std::to_string(k)).add_component<beibao_gezi>();
    // Tests call this before the menu opens, so that the fill already finds the piece when it
    // decides which cells are locked.
    bui().JianzhuGeziQuns[static_cast<std::size_t>(k)]->beibao.emplace_back(&piece);
  }
  void open_menu() {
    tap("mianban/hud/jianzao");
    // A quarter of a second outlasts the 0.2 s the fill waits, so cells() is ready on return.
    seconds(0.25f);
  }
  std::string panel_text(std::size_t slot, std::size_t i) {
    return bui().gezi_at(slot)->get_component<mianban_shuxing>()->text[i]->text;
  }
  // A building placed on plot 0 through the menu's cell k.
  fangzi_shuxing& place(int k) {
    unlock(k);
    // Clicking an empty plot makes it the build target and also starts the menu fill; the wait
    // below is needed before cells() can be indexed.
    engine::pointer_click(plot().object());
    seconds(0.25f);
    cells()[static_cast<std::size_t>(k)]->jianzhu_xze();
    tap("mianban/jianzao/jianzao");
    fangzi_shuxing* b = plot().jianzhuwu.get();
    // ASSERT_NE would not compile here, because a fatal assertion can only be used in a function
    // that returns void.
    EXPECT_NE(b, nullptr);
    return *b;
  }

  // The world owns the room. Whoever destroys it must also null this pointer, or plot() would go
  // on using the dead object.
  engine::game_object* room_ = nullptr;
};

// ---------------------------------------------------------------- plots

TEST_F(Building, PlotFlagShowsAtItsAnchorUntilOneAndAHalfSecondsOfGameTime) {
  diban_jianzao& p = plot();
  frames(1);
  engine::game_object* flag = p.qizhi.get();
  ASSERT_NE(flag, nullptr);
  EXPECT_TRUE(flag->is_child_of(p.object()));
  EXPECT_EQ(flag->position(), p.qizhi_weizhi->position());
  // The two waits bracket the limit: about 1.0 s is still inside 1.5 s, and about 1.6 s is past
  // it.
  seconds(1.0f);
  EXPECT_TRUE(flag->active_self());
  seconds(0.6f);
  EXPECT_FALSE(flag->active_self()) << "the start flag goes 1.5 s into the game";

  // a marker set by its entry stays for 1.5 s, and only on a plot with a building
  p.cancel_fuzhi(engine::vec3(1.0f));
  EXPECT_FALSE(p.cancel) << "no building: no cancel marker";
  place(0);
  // The call both moves the flag and switches it on again, with a new 1.5 s counted from here:
  // still on after 1.4 s, off after 1.6 s.
  p.qizhi_fuzhi(engine::vec3(2.0f, 0.0f, 3.0f));
  EXPECT_TRUE(flag->active_self());
  EXPECT_EQ(flag->position(), engine::vec3(2.0f, 0.0f, 3.0f));
  seconds(1.4f);
  EXPECT_TRUE(flag->active_self());
  seconds(0.2f);
  EXPECT_FALSE(flag->active_self());
}

TEST_F(Building, RangeRingIsMadeOnlyForAPlotWithABuildingAndTakesItsControlRange) {
  diban_jianzao& p = plot();
  p.gongji_fanwei(true);
  p.xze_fanwei(true);
  EXPECT_FALSE(p.gongjifanwei);

  fangzi_shuxing& b = place(1);
  // The building shares its record with its menu group, so this write changes both. The ring takes
  // its size from the record when it is shown, hence the edit comes before the call.
  b.fangzishuju->kongzhi_fanwei = 7.5f;
  p.gongji_fanwei(true);
  engine::game_object* ring = p.gongjifanwei.get();
  ASSERT_NE(ring, nullptr);
  auto* ps = ring->get_component<engine::particle_system>();
  EXPECT_FLOAT_EQ(ps->start_size, 7.5f);
  EXPECT_TRUE(ps->is_playing());
  EXPECT_TRUE(ring->active_self());
  EXPECT_EQ(ring->local_position(), engine::vec3(0.0f));
  // Both range calls work on the same ring object, so this one can hide what gongji_fanwei showed.
  p.xze_fanwei(false);
  EXPECT_FALSE(ring->active_self());
  p.gongji_fanwei(true);
  EXPECT_EQ(p.gongjifanwei.get(), ring) << "one ring per plot";
}

// ---------------------------------------------------------------- placed buildings

TEST_F(Building, TimerBarStartsFullShowsAtLeastFiveSecondsAndHidesAtTheUnitLimit) {
  fangzi_shuxing& b = place(0);
  frames(2);
  engine::game_object* bar_obj = b.xuetiao.get();
  ASSERT_NE(bar_obj, nullptr);
  EXPECT_EQ(bar_obj->parent(), m().yibanyuzhiti[34].get());
  EXPECT_FLOAT_EQ(bar_obj->position().y, b.object().position().y + 10.0f);
  auto* bar = bar_obj->get_component<xuetiao_shuxing>();
  EXPECT_FLOAT_EQ(bar->ima->value(), 1.0f) << "the timer starts 110 s in the past";

  b.fangzishuju->fangzi_cd = 2.0f;
  // The timer now starts at the current time. A bar span of max(2, 5) = 5 s makes 2.5 s read 2.5 /
  // 5 = 0.5; the tolerance covers the frame step.
  b.fangzi_cd0 = w().time();
  seconds(2.5f);
  EXPECT_NEAR(bar->ima->value(), 0.5f, 0.01f) << "a 2 s timer shows over 5 s";

  // With a limit of one, the single unit added next fills the building.
  b.fangzishuju->guai_shuliang_zengzhang = 1;
  b.guai.emplace_back(&w().create_object("unit"));
  frames(1);
  EXPECT_FALSE(bar_obj->active_self()) << "full: no bar";
  w().destroy(b.guai[0].get());
  frames(2);
  EXPECT_TRUE(b.guai.empty()) << "gone units leave the list";
  EXPECT_TRUE(bar_obj->active_self());
}

TEST_F(Building, ClickShowsTheInfoPanelSkillIdsAndTheSalePrice) {
  fangzi_shuxing& b = place(2);
  struct row { int price; std::vector<int> skills; const char* sale; const char* ids; };
  // The sale price is 60% of the build price: 300 gives 180, and 7 gives 4.2 with its fraction
  // kept. Skill ids are joined in list order, each in its own brackets, and an empty list gives
  // empty text.
  const row cases[] = {
      {300, {3, 12}, "180 coins", "[3][12]"},
      {7, {}, "4.2 coins", ""},
      {0, {40}, "0 coins", "[40]"},
  };
  for (const row& c : cases) {
    b.fangzishuju->jinbi_jianzao = c.price;
    b.fangzishuju->buff_lizi_jineng_list = c.skills;
    engine::pointer_click(b.object());
    EXPECT_EQ(bui().Textgui[52]->text, c.sale);
    EXPECT_EQ(panel_text(32, 5), c.ids);
    EXPECT_TRUE(bui().gezi_at(32)->active_self());
  }
  // a building without a record still answers its click
  b.fangzishuju.reset();
  engine::pointer_click(b.object());
  // The last row left "0 coins", so this text was written by the click. It equals the sale price
  // of a 300-coin building.
  EXPECT_EQ(bui().Textgui[52]->text, "180 coins");
}

TEST_F(Building, UnitsOfABuildingDieOnShaguaiAndEveryFrameWhileProductionIsStopped) {
  fangzi_shuxing& b = place(0);
  auto unit = [&] {
    auto& g = w().create_object("unit").add_component<guaishuxing>();
    b.guai.emplace_back(&g.object());
    return &g;
  };
  guaishuxing* a = unit();
  guaishuxing* c = unit();
  b.shaguai();
  EXPECT_TRUE(a->siwang_bool);
  EXPECT_TRUE(c->siwang_bool);

  b.guai.clear();
  // A weak reference is used because the frame below may destroy the unit; the raw pointers above
  // are read before any frame runs. The bystander is not in the building's list, which shows that
  // only listed units are killed.
  engine::ref<guaishuxing> d = unit();
  engine::ref<guaishuxing> bystander = &w().create_object("other").add_component<guaishuxing>();
  b.zanting_chuguai = true;
  frames(1);
  EXPECT_TRUE(!d || d->siwang_bool);
  ASSERT_TRUE(bystander);
  EXPECT_FALSE(bystander->siwang_bool);
}

// ---------------------------------------------------------------- build menu

TEST_F(Building, MenuFillMakesTwentyFourCellsOfTypesTwoPlusThreeKAfterTheWait) {
  unlock(7);
  bui().JianzhuGeziQuns[7]->num = 2;
  tap("mianban/hud/jianzao");
  // The panels switch at the press itself, before the delayed fill has made any cell.
  EXPECT_EQ(shown_panels(), (std::vector<int>{0, 3, 6}));
  EXPECT_FALSE(bui().jianzhumianban_bool);
  seconds(0.1f);
  EXPECT_TRUE(cells().empty()) << "the fill waits 0.2 s";
  seconds(0.15f);
  EXPECT_TRUE(bui().jianzhumianban_bool);
  EXPECT_EQ(shown_panels(), (std::vector<int>{0, 3, 6})) << "the menu stays open after its fill";

  std::vector<jianzhu_gezi*> list = cells();
  ASSERT_EQ(list.size(), 24u);
  for (std::size_t k = 0; k < list.size(); ++k) EXPECT_EQ(list[k]->zhuangbei_leixing, 2 + 3 * static_cast<int>(k));
  // the shipped backpack holds the first four buildings
  for (std::size_t k = 0; k < list.size(); ++k) EXPECT_EQ(list[k]->jiesuo, k < 4 || k == 7) << "cell " << k;
  jianzhu_gezi& locked = *list[4];
  EXPECT_FALSE(locked.jiesuo);
  EXPECT_TRUE(locked.star[2]->active_self());
  EXPECT_FALSE(locked.star[3]->active_self());
  EXPECT_FALSE(locked.star[4]->active_self());
  jianzhu_gezi& open = *list[7];
  EXPECT_TRUE(open.jiesuo);
  EXPECT_FALSE(open.star[2]->active_self());
  EXPECT_TRUE(open.star[3]->active_self());
  EXPECT_EQ(open.text[0]->text, "2");
  // Group 7 has type 2 + 3 × 7 = 23, which picks both the table row here and the sprite name
  // below.
  EXPECT_EQ(open.text[1]->text, m().jianzhu_peibiao_str.cell(23, 2));
  EXPECT_EQ(open.star[1]->get_component<engine::image>()->sprite, "jianzhu_23");
  EXPECT_EQ(open.jianzao[0]->text, "Level");

  // a second fill replaces the cells
  open_menu();
  EXPECT_EQ(cells().size(), 24u);
}

TEST_F(Building, SelectingACellMovesTheSelectionArmsItsTypeAndShowsItsSkills) {
  unlock(0);
  unlock(1);
  bui().JianzhuGeziQuns[1]->fangzishuju->buff_lizi_jineng_list = {12, 40};
  open_menu();
  std::vector<jianzhu_gezi*> list = cells();
  engine::pointer_click(list[5]->object());
  EXPECT_FALSE(list[5]->xze_bool) << "a locked cell ignores the press";
  // Before any cell is chosen the armed type reads 201, not the 0 that closing the menu leaves.
  EXPECT_EQ(in().zhuangbei_leixing, 201);

  engine::pointer_click(list[0]->object());
  EXPECT_TRUE(list[0]->xze_bool);
  EXPECT_TRUE(list[0]->star[0]->active_self());
  EXPECT_EQ(list[0]->object().get_component<engine::image>()->sprite, list[0]->spr2);
  EXPECT_EQ(in().zhuangbei_leixing, 2);

  engine::pointer_click(list[1]->object());
  EXPECT_FALSE(list[0]->xze_bool);
  EXPECT_FALSE(list[0]->star[5]->active_self());
  EXPECT_TRUE(list[1]->xze_bool);
  EXPECT_EQ(in().zhuangbei_leixing, 5);
  EXPECT_EQ(panel_text(24, 5), "[12][40]");

  engine::pointer_click(list[1]->object());
  EXPECT_FALSE(list[1]->xze_bool);
  EXPECT_EQ(list[1]->object().get_component<engine::image>()->sprite, list[1]->spr1);
  EXPECT_EQ(in().zhuangbei_leixing, 5) << "deselecting keeps the armed type";

  // The cell is selected again so that closing the menu has a selection to clear.
  engine::pointer_click(list[1]->object());
  tap("mianban/jianzao/guanbi");
  EXPECT_FALSE(list[1]->xze_bool);
  EXPECT_EQ(in().zhuangbei_leixing, 0);
  EXPECT_EQ(shown_panels(), (std::vector<int>{0, 6}));
}

TEST_F(Building, BuildingDataComesFromTheFirstGroupOfTheTypeElseGroupZero) {
  EXPECT_EQ(bui().huoqu_fangzishuju(5), bui().JianzhuGeziQuns[1]->fangzishuju);
  // No group has type 6, since group types run 2, 5, 8 and so on, so the lookup falls back to
  // group 0.
  EXPECT_EQ(bui().huoqu_fangzishuju(6), bui().JianzhuGeziQuns[0]->fangzishuju);
  EXPECT_EQ(bui().JianzhuGeziQuns[1]->fangzishuju->jinbi_jianzao, m().jianzhu_peibiao_str.cell_int(5, 18));
  // Without any group there is not even a fallback entry, yet callers still get a record, of type
  // 0, instead of null.
  bui().JianzhuGeziQuns.clear();
  ASSERT_NE(bui().huoqu_fangzishuju(5), nullptr);
  EXPECT_EQ(bui().huoqu_fangzishuju(5)->fangzi_leixing, 0);
}

// ---------------------------------------------------------------- placement

TEST_F(Building, PlacementGrowsAndBouncesTheBuildingAndLinksItWithItsPlot) {
  diban_jianzao& p = plot();
  fangzi_shuxing& b = place(4);
  EXPECT_EQ(b.object().parent(), &p.object());
  EXPECT_EQ(b.zhuangbei_leixing, 14);
  EXPECT_EQ(b.diban.get(), &p);
  EXPECT_EQ(b.fangzishuju, bui().JianzhuGeziQuns[4]->fangzishuju);
  EXPECT_FALSE(p.diban->active_self()) << "the floor piece is hidden";
  EXPECT_NEAR(b.object().euler_angles().y, 180.0f, 0.01f);
  // place() steps no frame after pressing build, so the scale is still at its starting value here.
  EXPECT_FLOAT_EQ(b.object().local_scale().x, 0.1f);

  seconds(0.2f);
  EXPECT_NEAR(b.object().local_scale().x, 0.8f, 0.02f);
  // The bounce is sampled over 24 frames, and one frame more than 0.05 away from 0.8 is enough;
  // the final check then wants the scale settled.
  bool bounced = false;
  for (int i = 0; i < 24; ++i) {
    frames(1);
    bounced = bounced || std::abs(b.object().local_scale().x - 0.8f) > 0.05f;
  }
  EXPECT_TRUE(bounced);
  seconds(0.2f);
  EXPECT_NEAR(b.object().local_scale().x, 0.8f, 1e-3f);
}

TEST_F(Building, PlacementNeedsALivePlotAndClearingHidesTheRingsAndTheSelection) {
  const std::size_t before = w().object_count();
  in().jianzao_jianzhu();
  // The interface object is a live selection but carries no plot, which covers the second way to
  // be refused.
  in().obj = &bui().object();
  in().jianzao_jianzhu();
  EXPECT_EQ(w().object_count(), before) << "nothing selected, or not a plot: nothing built";

  diban_jianzao& p = plot();
  fangzi_shuxing& b = place(0);
  engine::pointer_click(p.object());
  EXPECT_EQ(in().diban.get(), &p);
  EXPECT_FALSE(in().obj) << "a plot with a building is not offered for building";
  ASSERT_TRUE(p.gongjifanwei);
  EXPECT_TRUE(p.gongjifanwei->active_self());
  engine::pointer_click(b.object());
  // Closing the panel drops the whole selection: the ring, the chosen plot and the armed type.
  tap("jianzhu_xinxi/guanbi");
  EXPECT_FALSE(bui().gezi_at(32)->active_self());
  EXPECT_FALSE(p.gongjifanwei->active_self());
  EXPECT_FALSE(in().diban);
  EXPECT_EQ(in().zhuangbei_leixing, 0);

  // a selection into a room that is gone reads as none
  engine::pointer_click(plot(1).object());
  EXPECT_TRUE(in().obj);
  // Destroying the room takes its plots along, and after a frame the selection held in obj reads
  // as empty. The last call only has to return without touching the dead plot.
  w().destroy(room_);
  room_ = nullptr;
  frames(1);
  EXPECT_FALSE(in().obj);
  in().jianzao_jianzhu();
}

}  // namespace
