// Backpack cells and their strings, the four grid rebuilds, the lookups over
// the pieces, and the info panel.
#include <gtest/gtest.h>

#include "battle_fixture.hpp"
#include "engine/animation.hpp"
#include "engine/clip.hpp"
#include "interface/beibao_gezi.hpp"
#include "interface/mianban_shuxing.hpp"

namespace {

// Each test gets its own world with the battle interface built. Cells are driven through the "#"
// string that yanse() reads and beibao_shuju() writes, while the grid tests go through the rebuild
// calls or the controls that trigger them.
class Backpack : public testing_support::battle_test {
protected:
  // A cell made from the interface's own cell template.
  beibao_xiaogezi& cell() {
    // The copy hangs under the interface object, not under a grid, so it never shows up in a
    // grid's child count or cell list.
    engine::game_object& o = w().instantiate(*bui().gezi_at(9), &bui().object());
    o.set_active(true);
    return *o.get_component<beibao_xiaogezi>();
  }
  static engine::image& picture(beibao_xiaogezi& c) { return *c.object().get_component<engine::image>(); }
  // Reads the overlay's own flag, so hidden parents do not affect the answer.
  static bool overlay_shown(beibao_xiaogezi& c) { return c.object().find_child("wufashiyong")->active_self(); }
  // A bare piece placed directly under a grid holder, with no cell linked to it. The active flag
  // is set before the component is added, so an inactive piece never starts out active.
  beibao_gezi& piece(std::size_t grid_slot, int type, bool active = true) {
    engine::game_object& o = w().create_object("piece", bui().gezi_at(grid_slot));
    o.set_active(active);
    auto& p = o.add_component<beibao_gezi>();
    p.zhuangbei_leixing = type;
    return p;
  }
  // Dereferences every entry, so the list must hold live cells only.
  int open_cells(const std::vector<engine::ref<beibao_xiaogezi>>& cells) {
    int n = 0;
    for (const auto& c : cells) n += c->bukezhuangbei_leixing == beibao_xiaogezi::kaifang ? 1 : 0;
    return n;
  }
};

TEST_F(Backpack, CellStringSetsStateAndLook) {
  struct row {
    const char* str;
    int state;
    bool picture_on;
    int colour;  // manager colour index, -1 when not checked
    bool overlay;
  };
  // The first field selects state and look: 75 turns the picture off, 0 is locked with the
  // overlay, and 9 is stored as 9 yet looks the same as 1.
  const row rows[] = {
      {"75#0#0#0", 75, false, -1, false},
      {"0#0#0#0", 0, true, 4, true},
      {"1#0#0#0", 1, true, 1, false},
      {"9#0#0#0", 9, true, 1, false},  // any other state shows as open
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.str);
    beibao_xiaogezi& c = cell();
    c.yanse("0#0#0#0");  // start locked so every change is visible
    c.yanse(r.str);
    EXPECT_EQ(c.bukezhuangbei_leixing, r.state);
    EXPECT_EQ(picture(c).enabled(), r.picture_on);
    if (r.colour >= 0) {
      EXPECT_EQ(picture(c).color, m().yanse[static_cast<std::size_t>(r.colour)]);
    }
    EXPECT_EQ(overlay_shown(c), r.overlay);
  }
}

TEST_F(Backpack, CellStringReadsBackWhatItWrites) {
  beibao_xiaogezi& c = cell();
  for (const char* s : {"1#abc#90#2", "0#7#-45#0", "1#x#22.5#1"}) {
    c.yanse(s);
    EXPECT_EQ(c.beibao_shuju(), s);
  }
  // Relies on the loop ending with the 22.5 string, because the same cell is reused.
  EXPECT_FLOAT_EQ(c.jiaodu, 22.5f);  // a half-degree angle survives its own string
}

TEST_F(Backpack, MalformedCellStringLeavesTheCellAsItWas) {
  beibao_xiaogezi& c = cell();
  c.yanse("1#abc#90#2");
  // The bad strings are empty, one field short, or have a non-number or nothing in a numeric
  // field. Comparing the whole string also catches a half-applied one: "1#abc#0#" must not turn
  // the angle from 90 to 0 before its empty last field is rejected.
  for (const char* bad : {"", "1#2#3", "x#abc#0#0", "1#abc#ninety#0", "1#abc#0#"}) {
    c.yanse(bad);
    EXPECT_EQ(c.beibao_shuju(), "1#abc#90#2") << bad;
  }
}

TEST_F(Backpack, EmptiedCellIsOpenWithAnEmptyIdentifier) {
  beibao_xiaogezi& c = cell();
  // Starts locked with every field filled, so the reset has to change all four: "0#abc#90#2"
  // becomes "1##0#0".
  c.yanse("0#abc#90#2");
  c.dangqian_beibaogezi = &piece(13, 5);
  c.fangui();
  EXPECT_EQ(c.beibao_shuju(), "1##0#0");
  EXPECT_FALSE(c.dangqian_beibaogezi);
}

TEST_F(Backpack, ItemGridOpensThreeRunsOfFiveAndKeepsTheRestAsTheTemplate) {
  bui().funeng_beibao();
  ASSERT_EQ(bui().funeng_gezi.size(), 258u);
  EXPECT_EQ(open_cells(bui().funeng_gezi), 15);
  for (int i = 0; i < 258; ++i) {
    beibao_xiaogezi& c = *bui().funeng_gezi[static_cast<std::size_t>(i)];
    // The runs start 86 apart (42, 128, 214), which is the same offset in each third of the 258
    // cells.
    bool open = (i >= 42 && i <= 46) || (i >= 128 && i <= 132) || (i >= 214 && i <= 218);
    EXPECT_EQ(c.bukezhuangbei_leixing, open ? 1 : 0) << i;
    EXPECT_EQ(c.funeng_jiangli, 0);
    EXPECT_FALSE(overlay_shown(c)) << i;  // the template's look, not the locked look
  }
  // a rebuild replaces the cells; a piece lying on the grid stays
  piece(13, 5);
  // Counted after the extra piece is added, so the rebuild has to keep that one as well as the
  // starting one.
  const int pieces = bui().tonglei_gezi(5);
  bui().funeng_beibao();
  // The replaced cells need a frame to leave the holder. After it, 258 new cells and the added
  // piece make 259 children.
  frames(1);
  EXPECT_EQ(bui().gezi_at(13)->child_count(), 259u);
  EXPECT_EQ(bui().tonglei_gezi(5), pieces) << "the starting piece moved to the new grid";
}

TEST_F(Backpack, OtherGridsAreAllOpenWithTheirGridNumber) {
  bui().jiangli_beibao();
  bui().linshi_beibao();
  bui().xuanzhuan_beibao();
  struct row {
    const std::vector<engine::ref<beibao_xiaogezi>>* cells;
    std::size_t count;
    int grid;
  };
  for (const row& r : {row{&bui().jiangli_gezi, 42, 1}, row{&bui().linshi_gezi, 36, 2},
                       row{&bui().xuanzhuan_gezi, 9, 3}}) {
    ASSERT_EQ(r.cells->size(), r.count);
    EXPECT_EQ(open_cells(*r.cells), static_cast<int>(r.count));
    for (const auto& c : *r.cells) EXPECT_EQ(c->funeng_jiangli, r.grid);
  }
}

// Each tidy control rebuilds its grid, and the starting pieces stay in theirs.
TEST_F(Backpack, GridRebuildControlsAreBoundAndKeepThePieces) {
  const std::size_t pieces = bui().funeng_daoju_qun().size();
  // With no pieces at the start, the equal counts below would prove nothing.
  ASSERT_GT(pieces, 0u);
  tap("mianban/hud/jinengshu");
  const struct {
    const char* control;
    const std::vector<engine::ref<beibao_xiaogezi>>* cells;
    std::size_t count;
  } grids[] = {{"zhengli_wupin", &bui().funeng_gezi, 258},
               {"zhengli_jiangli", &bui().jiangli_gezi, 42},
               {"zhengli_linshi", &bui().linshi_gezi, 36},
               {"zhengli_xuanzhuan", &bui().xuanzhuan_gezi, 9}};
  for (const auto& g : grids) {
    SCOPED_TRACE(g.control);
    // May be null for a grid not built yet. The pointer is only compared later, never followed,
    // since its cell is gone by then.
    const beibao_xiaogezi* old_first = g.cells->empty() ? nullptr : (*g.cells)[0].get();
    tap(std::string("mianban/jinengshu/beibao/") + g.control);
    frames(1);
    ASSERT_EQ(g.cells->size(), g.count);
    EXPECT_NE((*g.cells)[0].get(), old_first) << "new cells";
    EXPECT_EQ(bui().funeng_daoju_qun().size(), pieces);
  }
}

TEST_F(Backpack, CountingTakesActivePiecesOfTheItemAndRotationGridsOnly) {
  // types the shipped backpack does not hold
  const std::size_t shipped = bui().funeng_daoju_qun().size();
  piece(13, 40);
  piece(13, 41);
  piece(20, 40);
  piece(14, 40);
  piece(15, 40);
  piece(13, 40, false);
  // Of the five pieces of type 40, the active ones under slots 13 and 20 count; those under 14 and
  // 15 and the inactive one do not.
  EXPECT_EQ(bui().tonglei_gezi(40), 2);
  EXPECT_EQ(bui().tonglei_gezi(41), 1);
  EXPECT_EQ(bui().tonglei_gezi(42), 0);

  std::vector<beibao_gezi*> items = bui().funeng_daoju_qun();
  ASSERT_EQ(items.size(), shipped + 2);
  // The list keeps child order, so the added pieces follow the shipped ones. The size check above
  // keeps these indexes in range.
  EXPECT_EQ(items[shipped]->zhuangbei_leixing, 40);
  EXPECT_EQ(items[shipped + 1]->zhuangbei_leixing, 41);
}

TEST_F(Backpack, CellAtAPointTakesTheFirstItemCellWithin26AndAHalf) {
  bui().funeng_beibao();
  // Spacing of 100 means no point can be in reach of two cells; cell 3 sits at x = 300.
  for (std::size_t i = 0; i < bui().funeng_gezi.size(); ++i)
    bui().funeng_gezi[i]->object().set_local_position({100.0f * static_cast<float>(i), 0.0f, 0.0f});
  // Each axis is tested by itself: 26 off on all three is a hit, though the straight distance is
  // about 45.
  EXPECT_EQ(bui().daquan_gezi({326.0f, 26.0f, -26.0f}), bui().funeng_gezi[3].get());
  EXPECT_EQ(bui().daquan_gezi({350.0f, 0.0f, 0.0f}), nullptr);
  // The limit itself is outside: exactly 26.5 off on one axis already misses.
  EXPECT_EQ(bui().daquan_gezi({300.0f, 26.5f, 0.0f}), nullptr);
}

TEST_F(Backpack, InfoPanelPlaysItsStateClearsItsRowsAndShowsAPortrait) {
  engine::game_object& o = w().create_object("panel", &bui().object());
  // Kept inactive until the animator, the panel and its list are in place, so activation finds
  // them complete.
  o.set_active(false);
  auto states = std::make_shared<engine::state_machine_controller>();
  states->states.push_back({"mianban_donghua", engine::make_clip("mianban_donghua", 1.0f), 1.0f, ""});
  auto& anim = o.add_component<engine::state_machine>(states);
  auto& panel = o.add_component<mianban_shuxing>();
  engine::game_object& rows = w().create_object("rows", &o);
  w().create_object("a", &rows);
  w().create_object("b", &rows);
  engine::game_object& portrait = w().create_object("portrait", &o);
  portrait.add_component<engine::image>();
  // shanchu() empties the holder in entry 0 and touxiang() sets the sprite of the image in entry
  // 5; neither needs the null entries between.
  panel.list_ = {&rows, nullptr, nullptr, nullptr, nullptr, &portrait};

  o.set_active(true);
  EXPECT_EQ(anim.current_state_name(), "mianban_donghua");
  panel.shanchu();
  panel.touxiang("item_sword");
  // Destroyed rows leave their parent only once a frame has run.
  frames(1);
  EXPECT_EQ(rows.child_count(), 0u);
  EXPECT_EQ(portrait.get_component<engine::image>()->sprite, "item_sword");

  panel.list_.clear();  // a panel without its parts ignores both
  panel.shanchu();
  panel.touxiang("x");
}

}  // namespace
