/*
 * Checks the manager itself: the screen set-up when it wakes, the single shared instance, its
 * lookups of templates and tables, and the real start-up. The first group builds a bare manager
 * whose fields are set before it wakes. The second builds the first scene from content, where
 * waking happens during the build and the start-up on the first frame. Tests use the gap between
 * the two to change what the start-up will find.
 */
#include <gtest/gtest.h>

#include "content/content.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/collider.hpp"
#include "engine/log.hpp"
#include "fixture.hpp"
#include "runs/fangzi_shuxing.hpp"
#include "runs/xunlu.hpp"
#include "units/guaishuxing.hpp"

namespace {

class ManagerTest : public ::testing::Test, public testing_support::world_fixture {
protected:
  // A manager whose editor values are set before it wakes up.
  jingtougenzong& make_manager(int shouji_pc, int screen_w, int screen_h) {
    w().screen().width = screen_w;
    w().screen().height = screen_h;
    auto& o = w().create_object("manager");
    // The object is inactive while the component is added, so waking waits for set_active(true).
    // Otherwise the manager would wake before shouji_pc and the templates were set.
    o.set_active(false);
    auto& m = o.add_component<jingtougenzong>();
    m.shouji_pc = shouji_pc;
    for (const char* n : {"t0", "t1", "t2"}) m.lizi_mofa.push_back(&w().create_template(n));
    o.set_active(true);
    return m;
  }
  engine::game_object& unit_template(const std::string& name, int type, bool on_child = false) {
    auto& t = w().create_template(name);
    // With on_child the component sits on a child object, which tells lookups that search children
    // from those that look at the root only.
    engine::game_object& holder = on_child ? w().create_object("body", &t) : t;
    holder.add_component<guaishuxing>().guai_leixing = type;
    return t;
  }
};

TEST_F(ManagerTest, ScreenSetUpPicksTemplateAndResolutionByAspect) {
  struct row {
    int w, h;
    const char* copy;
    int res_w, res_h;
  };
  // The ratio is the shorter side over the longer. Above 0.6 picks t1, below 0.5 picks t2, and the
  // range between, both ends included, picks t0.
  const row rows[] = {
      {2048, 2732, "t1", 2732, 2048},  // 0.75
      {1080, 2400, "t2", 2778, 1284},  // 0.45
      {1920, 1080, "t0", 1920, 1080},  // 0.5625
      {600, 1000, "t0", 1920, 1080},   // exactly 0.6
      {1000, 2000, "t0", 1920, 1080},  // exactly 0.5
  };
  for (const row& r : rows) {
    // Clears the requests of the row before, so that exactly one is expected each time.
    w().screen() = {};
    auto& m = make_manager(0, r.w, r.h);
    SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
    ASSERT_EQ(w().screen().requests.size(), 1u);
    EXPECT_EQ(w().screen().requests[0].width, r.res_w);
    EXPECT_EQ(w().screen().requests[0].height, r.res_h);
    EXPECT_EQ(w().screen().requests[0].mode, engine::fullscreen_mode::exclusive);
    EXPECT_NE(w().find(r.copy), nullptr) << "the chosen template is copied into the scene";
    w().destroy(&m.object());
    // The copied template has to go too, or a later row could find a copy left by an earlier one.
    // The frame after this lets the removal finish; a manager still alive would make the next one
    // destroy itself.
    for (auto* root : w().roots()) w().destroy(root);
    frames(1);
  }
}

TEST_F(ManagerTest, PhoneBuildLeavesTheScreenAlone) {
  // With shouji_pc at 0 this size would pick t2 and request 2778 by 1284, so the empty request
  // list is due to the flag.
  make_manager(1, 1080, 2400);
  EXPECT_TRUE(w().screen().requests.empty());
  EXPECT_EQ(w().roots().size(), 1u) << "nothing but the manager itself";
}

TEST_F(ManagerTest, NewManagerDefaults) {
  auto& m = make_manager(1, 1920, 1080);
  EXPECT_EQ(jingtougenzong::jing.get(), &m);
  EXPECT_EQ(m.jiti_num, 200);
  EXPECT_EQ(m.jiti_str_num, 20);
  EXPECT_EQ(m.jiti_paichu_, (std::vector<int>{9, 20, 62}));
  EXPECT_FLOAT_EQ(m.shengyin__daxiao[1], 0.2f);
  EXPECT_FLOAT_EQ(m.shengyin__daxiao[15], 0.2f);
  EXPECT_FLOAT_EQ(m.shengyin__daxiao[16], 1.0f);
  EXPECT_EQ(jingtougenzong::lay_guai_weiqiang, 8768);
  EXPECT_EQ(jingtougenzong::lay_guai_weiqiang_zhuangshi_plan, 10816);
  EXPECT_EQ(jingtougenzong::lay_play_weiqiang_zhuangshi_plan, 6720);
  EXPECT_EQ(jingtougenzong::lay_weiqiang_zhuangshi, 2112);
  EXPECT_EQ(jingtougenzong::lay_play_weiqiang_zhuangshi, 6208);
  EXPECT_EQ(jingtougenzong::lay_guai_weiqiang_zhuangshi, 10304);
  EXPECT_EQ(jingtougenzong::lay_weiqiang_zhuangshi_plan, 2624);
  EXPECT_EQ(jingtougenzong::lay_xinshou, 65536);
  // the seeded generator starts from 1000 in every manager
  engine::seeded_rng same(1000);
  // Equal first draws also show that waking takes no number from the generator.
  EXPECT_EQ(m.random->range(0, 1000000), same.range(0, 1000000));
}

TEST_F(ManagerTest, ASecondManagerDestroysItsOwnObject) {
  auto& first = make_manager(1, 1920, 1080);
  auto& second = make_manager(1, 1920, 1080);
  // The ref turns false once the object is destroyed. The plain reference `second` must not be
  // used after the next frame.
  engine::ref<engine::game_object> second_obj(&second.object());
  frames(1);
  EXPECT_FALSE(second_obj);
  EXPECT_EQ(jingtougenzong::jing.get(), &first);
  EXPECT_TRUE(first.object().is_persistent());
}

TEST_F(ManagerTest, UnitTemplateLookups) {
  auto& m = make_manager(1, 1920, 1080);
  auto& a = unit_template("a", 20);
  auto& b = unit_template("b", 21);
  auto& b2 = unit_template("b2", 21);
  auto& nested = unit_template("nested", 22, true);
  m.guaiyuzhiti = {&a, &b, &b2, &nested};
  EXPECT_EQ(m.xunzhao_guai(21), &b) << "the earlier of two templates wins";
  EXPECT_EQ(m.xunzhao_guai(99), &a) << "no match falls back to entry 0";
  EXPECT_EQ(m.xunzhao_guai(22), &a) << "xunzhao_guai looks at the root only";
  // This lookup searches children as well, so it finds type 22 where the root-only one fell back
  // to entry 0.
  EXPECT_EQ(m.guai_leixing_xunzhao(22), &nested);
  m.npcyuzhiti = {&b, &a};
  // The match is the second entry, so the fallback to entry 0 cannot pass for it.
  EXPECT_EQ(m.npc_xunzhao(20), &a);

  auto& house = w().create_template("house");
  house.add_component<fangzi_shuxing>().zhuangbei_leixing = 5;
  auto& other = w().create_template("other");
  other.add_component<fangzi_shuxing>().zhuangbei_leixing = 1;
  m.jianzhuyuzhiti = {&other, &house};
  EXPECT_EQ(m.jianzhuwu(5), &house);
  EXPECT_EQ(m.jianzhuwu(7), &other);

  // Numbers count from 1: number 1 is entry 0 and number 3 is entry 2.
  EXPECT_EQ(m.lizi_mofa_xunzhao(1), m.lizi_mofa[0].get());
  EXPECT_EQ(m.lizi_mofa_xunzhao(3), m.lizi_mofa[2].get());
}

// The fallback to entry 0 needs an entry, so an empty list gives null. For the three templates of
// make_manager the valid numbers are 1 to 3, and 0 and 4 lie just outside. Each of the six calls
// logs once.
TEST_F(ManagerTest, LookupsInEmptyListsOrOutOfRangeGiveNoneAndLog) {
  auto& m = make_manager(1, 1920, 1080);
  engine::log_capture logs;
  EXPECT_EQ(m.xunzhao_guai(1), nullptr);
  EXPECT_EQ(m.guai_leixing_xunzhao(1), nullptr);
  EXPECT_EQ(m.npc_xunzhao(1), nullptr);
  EXPECT_EQ(m.jianzhuwu(1), nullptr);
  EXPECT_EQ(m.lizi_mofa_xunzhao(0), nullptr);
  EXPECT_EQ(m.lizi_mofa_xunzhao(4), nullptr);
  EXPECT_EQ(logs.lines().size(), 6u);
}

TEST_F(ManagerTest, MonsterOrderTableChoice) {
  auto& m = make_manager(1, 1920, 1080);
  // Addresses are compared because the method must hand out the manager's own table. Numbers
  // without a table, such as 0 and 7, give the first one.
  EXPECT_EQ(&m.guaipaixu_peibiao_qude(0), &m.guaipaixu_peibiao_str1);
  EXPECT_EQ(&m.guaipaixu_peibiao_qude(7), &m.guaipaixu_peibiao_str1);
  EXPECT_EQ(&m.guaipaixu_peibiao_qude(2), &m.guaipaixu_peibiao_str2);
  EXPECT_EQ(&m.guaipaixu_peibiao_qude(4), &m.guaipaixu_peibiao_str4);
}

// The real start-up, from the first scene built by content.
class StartUpTest : public ::testing::Test, public testing_support::world_fixture {
protected:
  // No frame runs here, so each test can start its log capture or change the manager before the
  // start-up.
  void SetUp() override {
    w().assets().set_data_dir(KERVALO_DATA_DIR);
    content::register_scenes(w());
    w().build_scene(content::zhujiemian_scene);
  }
};

TEST_F(StartUpTest, FirstStartFillsRecordsTablesAndNavigationBox) {
  engine::log_capture logs;
  frames(1);
  jingtougenzong* m = jingtougenzong::jing.get();
  ASSERT_TRUE(m);
  ASSERT_TRUE(m->shezhi_cundang);
  EXPECT_EQ(m->shezhi_cundang->juese_str,
            (std::vector<std::string>{"0#1", "1#1", "2#1", "3#0", "4#0", "5#0", "6#0", "7#0"}));
  EXPECT_GT(m->guai_shuxing_str.size(), 1u);
  EXPECT_EQ(logs.count("table slot"), 11);
  EXPECT_EQ(logs.count("start-up finished"), 1);
  EXPECT_TRUE(m->zhucam);
  EXPECT_TRUE(m->AudioSource_);
  EXPECT_TRUE(m->vol);
  EXPECT_TRUE(m->jingtou_quyu);
  ASSERT_TRUE(xunlu::jing);
  EXPECT_TRUE(m->zhendong_source);
  EXPECT_TRUE(xunlu::jing->box);
  EXPECT_EQ(xunlu::jing->box_game->parent(), &xunlu::jing->object());
  EXPECT_FLOAT_EQ(m->AudioSource_1->volume, m->shezhi_cundang->yinyue);
  frames(5);
  EXPECT_EQ(logs.count("start-up finished"), 1) << "the start-up runs once";
}

TEST_F(StartUpTest, AnEditorSetSettingsRecordIsKept) {
  jingtougenzong* m = jingtougenzong::jing.get();
  // The manager already exists after the scene build, before any frame.
  ASSERT_TRUE(m);
  m->shezhi_cundang = std::make_shared<shezhi_cundang>();
  // One entry instead of the default eight, so a start-up that overwrote the record would be
  // noticed.
  m->shezhi_cundang->juese_str = {"0#1"};
  frames(1);
  EXPECT_EQ(m->shezhi_cundang->juese_str, std::vector<std::string>{"0#1"});
}

TEST_F(StartUpTest, KeyTRereadsTheTablesInPlaceAndKeyIIdlesInTheMenus) {
  frames(1);
  jingtougenzong* m = jingtougenzong::jing.get();
  ASSERT_TRUE(m);
  m->donghua_peibiao[0] = engine::text_asset::inline_text("units", "a\tb\nc");
  // Other code may keep a pointer to a table, so a re-read must refill the same object. The new
  // text has two rows, and cell (1, 0) is "c".
  const text_table* held = &m->guai_shuxing_str;
  w().input().press("T");
  w().input().press("I");
  const std::size_t objects = w().roots().size();
  frames(1);
  EXPECT_EQ(held->size(), 2u);
  EXPECT_EQ(held->cell(1, 0), "c");
  EXPECT_FALSE(m->player) << "no level runs: key I creates no hero";
  EXPECT_EQ(w().roots().size(), objects);
}

TEST_F(StartUpTest, ManagerSurvivesSceneLoads) {
  frames(1);
  engine::ref<jingtougenzong> m = jingtougenzong::jing;
  // The new scene is empty, so whatever exists after the load was carried over and not built
  // again.
  w().register_scene("elsewhere", [](engine::world&) {});
  w().load_scene("elsewhere");
  frames(1);
  EXPECT_TRUE(m);
  EXPECT_TRUE(xunlu::jing);
  EXPECT_EQ(w().find("jingtou_quyu"), nullptr);
}

}  // namespace
