/*
 * Checks how a level runs, from the arithmetic that picks its chapter and monster pool to whole
 * generated scenes. The room tests share one path: level() starts the level, room() and hero()
 * place the actors, settle() lets set-up run, enter() seals the room, and waves then come on a
 * timer until the room is cleared. That order matters, because sealing works on what set-up has
 * filled in. Tests that depend on chance queue their draws with rng().push_int, in the order in
 * which the tested code takes them. Since spawning, destruction and triggers take effect over
 * time, checks follow frames() or seconds() rather than the call itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/unit_rows.hpp"
#include "engine/animation.hpp"
#include "engine/log.hpp"
#include "engine/navigation.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "interface/ui_kongzhi.hpp"
#include "engine/game_services.hpp"
#include "platform/steam_jiaoben.hpp"
#include "run_fixture.hpp"
#include "runs/chuansongmen_shuxing.hpp"
#include "runs/dimian_shuxing.hpp"
#include "runs/weiqiang_shuxing.hpp"
#include "runs/xianjing_shuxing.hpp"
#include "runs/xunlu.hpp"

namespace {

using testing_support::run_test;

// ---------------------------------------------------------------- level arithmetic and pool

TEST(LevelArithmetic, chapter_stage_and_pool_weights) {
  struct level_case {
    int level;
    int chapter, stage;
    int copies[3];  // each id of the common, uncommon and rare eight
  };
  const std::vector<level_case> cases = {
      {1, 0, 0, {1000, 100, 10}},
      {4, 0, 3, {143, 250, 14}},
      {5, 1, 0, {39, 29, 14}},
      {16, 3, 3, {13, 13, 1000}},
      {17, 3, 3, {13, 13, 1000}},  // clamped to level 16: no modulus of 0
  };
  // Four stages make a chapter, both counted from 0: level 5 gives (5 - 1) / 4 = 1 and (5 - 1) % 4
  // = 0, the first stage of the second chapter.
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    auto f = changjing_kaishi::guanka_jisuan(c.level);
    EXPECT_EQ(f.daguanka, c.chapter);
    EXPECT_EQ(f.xiaoguanka, c.stage);
    std::vector<int> pool = changjing_kaishi::guai_chi(f.daguanka, f.xiaoguanka);
    std::map<int, int> copies;
    for (int id : pool) ++copies[id];
    // The size is checked before the lookups below because operator[] on a map inserts a missing
    // id with the value 0, which would change the size. An id from another chapter would show up
    // here as a surplus key.
    ASSERT_EQ(copies.size(), static_cast<std::size_t>(unit_rows::rows_per_chapter));
    // Ids run by chapter, then by tier, then by kind. With 24 rows in a chapter and 8 kinds in a
    // tier, chapter 1, tier 2, kind 3 is monster_first + 24 + 16 + 3, and level 5 expects 14
    // copies of it.
    for (int tier = 0; tier < unit_rows::tiers_per_chapter; ++tier)
      for (int k = 0; k < unit_rows::kinds_per_tier; ++k)
        EXPECT_EQ(copies[unit_rows::monster_first + unit_rows::rows_per_chapter * c.chapter +
                         unit_rows::kinds_per_tier * tier + k],
                  c.copies[tier]);
    // The boss row has to stay out of the random pool, since the boss is added to a wave
    // separately. count() is used here because it does not insert the id it looks for.
    EXPECT_EQ(copies.count(changjing_kaishi::boss_hang(c.chapter)), 0u);
  }
  // Each tier has eight ids, so the first stage holds 8 * (1000 + 100 + 10) = 8880 entries.
  EXPECT_EQ(changjing_kaishi::guai_chi(0, 0).size(), 8880u);
  // The last stage of the last chapter holds 8 * (13 + 13 + 1000) = 8208 entries, nearly all of
  // them rare.
  EXPECT_EQ(changjing_kaishi::guai_chi(3, 3).size(), 8208u);
}

TEST_F(run_test, level_start_records_the_level_and_reads_the_hazard_periods) {
  // The capture has to exist before level() runs, because the out-of-range message is logged
  // during the level start.
  engine::log_capture log;
  changjing_kaishi& c [[maybe_unused]] = level(17);
  EXPECT_EQ(m().changjing.get(), &c);
  EXPECT_EQ(c.daguanka, 3);
  EXPECT_EQ(c.xiaoguanka, 3);
  EXPECT_EQ(log.count("outside 1-16"), 1);
  // The clamp applies to the chapter and stage only. The save record keeps the requested 17, while
  // chapter 3 and stage 3 are those of level 16.
  EXPECT_EQ(m().shezhi_cundang->cundang_guanka, 17);
  // The expected period is looked up in the buff table at run time, so retuning column 82 of the
  // row does not break the test. Linking a hazard to another row does.
  EXPECT_FLOAT_EQ(c.weixian(3)->time, m().buff_fuzhi_num(120, glm::vec3(0.0f))->lie(82));
  EXPECT_FLOAT_EQ(c.weixian(26)->time, m().buff_fuzhi_num(142, glm::vec3(0.0f))->lie(82));
}

// Each shipped hero, created by a level start, is whole a few seconds in: an
// own skill that hurt its bearer would kill it at set-up, before health is set.
class HeroStart : public run_test, public ::testing::WithParamInterface<int> {};

TEST_P(HeroStart, the_hero_starts_a_level_alive_and_unhurt) {
  const int hero = GetParam();
  auto& heroes = m().shezhi_cundang->juese_str;
  if (heroes.size() < 8) heroes.resize(8);
  // Hero types start at 9 while the save slots start at 0, so hero 9 uses slot 0 with "0#1" and
  // hero 16 uses slot 7 with "7#1". This is why the list needs at least eight entries.
  heroes[static_cast<std::size_t>(hero - 9)] = std::to_string(hero - 9) + "#1";  // owned
  m().shezhi_cundang->juese_leixing = hero;
  level(1);
  seconds(3.0f);
  guaishuxing* h = m().player.get();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->guai_leixing, hero);
  EXPECT_FALSE(h->siwang_bool);
  // Current health equal to starting health is the stricter check: a hero hurt during set-up but
  // not killed would pass the test on siwang_bool above and fail here.
  EXPECT_FLOAT_EQ(h->dangqian_shengmingzhi, h->yuanshi_shengmingzhi);
}

// Range leaves out its end, so this runs heroes 9 to 16.
INSTANTIATE_TEST_SUITE_P(ShippedHeroes, HeroStart, ::testing::Range(9, 17));

// ---------------------------------------------------------------- sealing and tasks

TEST_F(run_test, a_room_seals_when_the_hero_walks_in_and_draws_a_task) {
  changjing_kaishi& c [[maybe_unused]] = level(1);
  shengcheng_guai& r = room(task_room, engine::vec3(100.0f, 0.0f, 0.0f));
  guaishuxing& h = hero(engine::vec3(0.0f));
  settle();
  ASSERT_TRUE(r.chushihua);
  // a 22 x 22 spawn box, less the pillar
  EXPECT_GT(r.shengcheng_quyu.size(), 300u);
  // The pillar must cost some spawn points, so the count stays below the full 18 * 18 = 324 while
  // remaining above 300.
  EXPECT_LT(r.shengcheng_quyu.size(), 18u * 18u);
  EXPECT_EQ(r.wancheng_bool, 0);

  enter(h, r);
  EXPECT_EQ(c.dangqian_shengcheng.get(), &r);
  EXPECT_EQ(r.wancheng_bool, 1);
  // A room has three waves and sealing starts the first at once, which leaves 2.
  EXPECT_EQ(r.chuguai_cishu, 2);
  EXPECT_GE(r.dangqian_renwu, 0);
  EXPECT_LT(r.dangqian_renwu, 9);
  // The task is drawn at random here, so the expected state follows from the draw. Tasks 1, 4 and
  // 7 start as met; task 3 also would with two mutations, but this level has none.
  bool met = r.dangqian_renwu == 1 || r.dangqian_renwu == 4 || r.dangqian_renwu == 7;
  EXPECT_EQ(r.renwu_wancheng, met);
  for (std::size_t i = 0; i <= 3; ++i)
    EXPECT_EQ(r.part(i)->get_component<engine::state_machine>()->current_state_name(), "guanmen");
  // Sealing turns these four colliders from triggers into solid ones, so units can no longer pass
  // through them. Clearing the room turns them back.
  for (std::size_t i = 5; i <= 8; ++i) EXPECT_FALSE(r.part(i)->get_component<engine::collider>()->is_trigger);

  // entering again does nothing
  int waves = r.chuguai_cishu;
  // The hero has to leave and the frames have to pass before the second enter(), or there would be
  // no new entry to ignore.
  h.object().set_position(engine::vec3(0.0f));
  frames(3);
  enter(h, r);
  EXPECT_EQ(r.chuguai_cishu, waves);
}

TEST_F(run_test, each_task_starts_met_or_not_at_sealing) {
  changjing_kaishi& c [[maybe_unused]] = level(1);
  c.ints_tubian = {1, 2};  // two mutations: task 3 is met
  for (int task = 0; task < 9; ++task) {
    SCOPED_TRACE("task " + std::to_string(task));
    auto& r = w().create_object("room").add_component<shengcheng_guai>();
    // The queued number is the task draw that fengbi_quyu makes, so the push must come before the
    // call. A further draw added ahead of it would take this value instead.
    rng().push_int(task);
    r.fengbi_quyu(true);
    EXPECT_EQ(r.dangqian_renwu, task);
    EXPECT_EQ(r.renwu_wancheng, task == 1 || task == 3 || task == 4 || task == 7);
    w().destroy(&r.object());
    // Destruction is completed by the frame, so the old room is gone before the next one is made
    // and sealed.
    frames(1);
  }
}

// ---------------------------------------------------------------- waves

TEST_F(run_test, three_waves_each_created_after_its_warning) {
  changjing_kaishi& c [[maybe_unused]] = level(1);
  for (room_kind kind : {task_room, card_room}) {
    int variant = kind == task_room ? 0 : 1;
    SCOPED_TRACE("variant " + std::to_string(variant));
    // A wave grows by nine for each step of the variant: 9 * (0 + 1) = 9 monsters in the task room
    // and 9 * (1 + 1) = 18 in the card room.
    const std::size_t wave = 9u * static_cast<std::size_t>(variant + 1);
    shengcheng_guai& r = room(kind, engine::vec3(variant == 0 ? 100.0f : 200.0f, 0.0f, 0.0f));
    w().set_time_scale(1.0f);  // the previous room's reward screen paused the game
    guaishuxing& h = hero(engine::vec3(0.0f));
    // the waves fight back: keep the hero standing so the test sees every wave
    h.yuanshi_shengmingzhi = h.dangqian_shengmingzhi = 1e9f;
    settle();
    enter(h, r);
    for (int n = 1; n <= 3; ++n) {
      SCOPED_TRACE("wave " + std::to_string(n));
      EXPECT_EQ(r.chuguai_cishu, 3 - n);
      // Each monster has one warning of its own, so the number of warnings equals the size of the
      // coming wave.
      EXPECT_EQ(count_named("chuguai_jinggao"), static_cast<int>(wave));
      EXPECT_TRUE(r.chuguai_zhong);
      // pending spawns hold the wave even though nobody is alive
      seconds(2.4f);
      // An empty monster list alone must not count as a beaten wave. chuguai_zhong stays set until
      // the spawn, which is due between 2.4 and 2.55 s after the warnings, so the wave counter
      // holds still.
      EXPECT_TRUE(r.guaizong.empty());
      EXPECT_EQ(r.chuguai_cishu, 3 - n);
      seconds(0.15f);
      EXPECT_EQ(r.guaizong.size(), wave);
      EXPECT_FALSE(r.chuguai_zhong);
      for (const auto& g : r.guaizong) {
        auto* u = g->get_component<guaishuxing>();
        ASSERT_NE(u, nullptr);
        // Types 50 to 73 are 24 ids, three tiers of eight, which is the whole pool of the first
        // chapter.
        EXPECT_GE(u->guai_leixing, 50);
        EXPECT_LE(u->guai_leixing, 73);
        EXPECT_EQ(u->path_lubiao_v3.size(), 2u);
      }
      seconds(2.1f);  // the warnings go 2 s after their monsters come
      EXPECT_EQ(count_named("chuguai_jinggao"), 0);
      clear_monsters(r);
      frames(2);
    }
    EXPECT_EQ(r.wancheng_bool, 2);
    EXPECT_EQ(r.fangjian_leixing, 0);
  }
}

TEST_F(run_test, mutation_27_makes_a_wave_half_as_large_again) {
  changjing_kaishi& c [[maybe_unused]] = level(1);
  c.ints_tubian = {27};
  auto& r = w().create_object("room").add_component<shengcheng_guai>();
  r.fangjian_tubian_leixing = 0;
  // Nine and a half again is 13.5, and for variant 2 it is 27 * 1.5 = 40.5. Expecting 14 and 41
  // pins the rounding: cutting off would give 13 and 40, and rounding halves to even would give 40
  // for the second.
  EXPECT_EQ(r.bo_shuliang(), 14);
  r.fangjian_tubian_leixing = 2;
  EXPECT_EQ(r.bo_shuliang(), 41);
}

TEST_F(run_test, the_chapter_boss_joins_the_third_wave_on_a_last_stage) {
  changjing_kaishi& c [[maybe_unused]] = level(4);
  shengcheng_guai& r = room(task_room, engine::vec3(100.0f, 0.0f, 0.0f));
  guaishuxing& h = hero(engine::vec3(0.0f));
  settle();
  enter(h, r);
  EXPECT_FLOAT_EQ(w().time_scale(), 1.0f);  // the boss intro is only for the final room
  auto bosses = [&] {
    // Entries can be empty handles once their monster is destroyed, so g is tested before use. The
    // template keyword is required because the type of g depends on the lambda's auto parameter.
    return std::count_if(r.guaizong.begin(), r.guaizong.end(), [](const auto& g) {
      return g && g->template get_component<guaishuxing>()->guai_leixing == 146;
    });
  };
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE("wave " + std::to_string(n));
    seconds(2.6f);
    EXPECT_EQ(bosses(), n == 3 ? 1 : 0);
    // The boss comes on top of the usual nine and replaces none of them, hence ten in the third
    // wave.
    EXPECT_EQ(r.guaizong.size(), n == 3 ? 10u : 9u);
    clear_monsters(r);
    frames(2);
  }
  EXPECT_EQ(r.wancheng_bool, 2);
}

TEST_F(run_test, sealing_the_final_room_on_a_last_stage_plays_the_boss_intro) {
  // Level 8 is chapter 1, stage 3, so it is a last stage as level 4 is. Here the room is the final
  // one, and that is what makes sealing stop the clock.
  changjing_kaishi& c [[maybe_unused]] = level(8);
  shengcheng_guai& r = room(final_room, engine::vec3(100.0f, 0.0f, 0.0f));
  guaishuxing& h = hero(engine::vec3(0.0f));
  settle();
  EXPECT_FALSE(r.part(shengcheng_guai::part_marker)->active_self());
  enter(h, r);
  EXPECT_EQ(r.wancheng_bool, 1);
  EXPECT_FLOAT_EQ(w().time_scale(), 0.0f);
}

// ---------------------------------------------------------------- clearing

TEST_F(run_test, clearing_opens_the_doors_and_reports_the_damage_total) {
  changjing_kaishi& c [[maybe_unused]] = level(1);
  shengcheng_guai& r = room(final_room, engine::vec3(100.0f, 0.0f, 0.0f));
  guaishuxing& h = hero(engine::vec3(0.0f));
  settle();
  enter(h, r);
  r.shanghai_zonghe = 1234;
  steam_jiaoben& s = *steam_jiaoben::this_one;
  s.rshang_fen = 10;
  m().shezhi_cundang->jinengshu_fenshu = 5;
  // With no waves left, the one already announced by sealing becomes the last, so a single
  // clear_monsters() finishes the room. The wait that follows lets that wave spawn first.
  r.chuguai_cishu = 0;
  seconds(2.6f);
  clear_monsters(r);
  frames(2);

  EXPECT_EQ(r.wancheng_bool, 2);
  EXPECT_EQ(r.fangjian_leixing, 0);
  EXPECT_EQ(r.shanghai_zonghe, 0);
  // Integer division drops the rest: 1234 / 20 = 61, so the 5 points become 66.
  EXPECT_EQ(m().shezhi_cundang->jinengshu_fenshu, 5 + 1234 / 20);  // the clear pays skill points
  frames(3);
  // the damage reached the daily score report (offline: nobody signed in, v = 0)
  auto* services = w().get_system<engine::offline_game_services>();
  ASSERT_NE(services, nullptr);
  // The report adds the room's total to the score still waiting, 10 + 1234 = 1244, and goes out
  // once. The waiting score then returns to 0, so the same damage is not reported twice.
  EXPECT_EQ(services->reported, (std::vector<std::int64_t>{1244}));
  EXPECT_EQ(s.rshang_fen, 0);
  for (std::size_t i = 0; i <= 3; ++i)
    EXPECT_EQ(r.part(i)->get_component<engine::state_machine>()->current_state_name(), "kaimen");
  for (std::size_t i = 5; i <= 8; ++i) EXPECT_TRUE(r.part(i)->get_component<engine::collider>()->is_trigger);
  // the final room shows its exit and the final marker
  EXPECT_TRUE(r.part(shengcheng_guai::part_marker)->active_self());
  ASSERT_TRUE(r.dangqian);
  EXPECT_EQ(r.dangqian->name, "biaoji_zhongdian");
  // Clearing also releases the camera from the shape that sealing gave it.
  EXPECT_FALSE(m().jingtou_quyu->bounding_shape);
}

TEST_F(run_test, the_camera_is_confined_to_a_fighting_room) {
  changjing_kaishi& c [[maybe_unused]] = level(1);
  shengcheng_guai& r = room(task_room, engine::vec3(100.0f, 0.0f, 30.0f));
  guaishuxing& h = hero(engine::vec3(0.0f));
  settle();
  enter(h, r);
  engine::box_collider* box = xunlu::jing->box.get();
  ASSERT_NE(box, nullptr);
  // The confiner uses the box owned by xunlu, moved to the sealed room, and not a collider of the
  // room itself. The offset of 30 on z shows that both ground axes are followed.
  EXPECT_EQ(m().jingtou_quyu->bounding_shape.get(), box);
  EXPECT_EQ(box->object().position(), engine::vec3(100.0f, 0.0f, 30.0f));
  EXPECT_EQ(box->size, engine::vec3(20.0f, content::room_height, 20.0f));
}

// ---------------------------------------------------------------- field objects

TEST_F(run_test, the_kill_zone_kills_monsters_removes_pets_and_spares_the_hero) {
  changjing_kaishi& c [[maybe_unused]] = level(1);
  // above the height limit, below which units die by themselves
  auto& zone = w().create_object("diaoguai");
  zone.set_position(engine::vec3(0.0f, -10.0f, 0.0f));
  auto& b = zone.add_component<engine::box_collider>();
  b.size = engine::vec3(40.0f, 10.0f, 40.0f);
  b.is_trigger = true;
  zone.add_component<diaoguai>();
  guaishuxing& h = hero(engine::vec3(0.0f, -10.0f, 0.0f));
  auto spawn = [&](float x) {
    // The units are held by ref and not by raw pointer because the zone may destroy them. A ref
    // then reads as false, which the checks below rely on.
    return engine::ref<guaishuxing>(
        w().instantiate(*m().xunzhao_guai(51), engine::vec3(x, -10.0f, 0.0f), engine::identity_rotation())
            .get_component<guaishuxing>());
  };
  engine::ref<guaishuxing> monster = spawn(5.0f);
  engine::ref<guaishuxing> pet = spawn(-5.0f);
  pet->guai_npc_shuxing = 2;
  frames(6);
  // A killed monster may already be removed or may still be present and marked dead, so both pass.
  // The pet has to be gone altogether.
  EXPECT_TRUE(!monster || monster->siwang_bool);
  EXPECT_FALSE(pet);
  ASSERT_EQ(m().player.get(), &h);
  EXPECT_FALSE(h.siwang_bool);
}

TEST_F(run_test, the_portal_wins_whenever_the_clock_runs) {
  level(1);
  auto& portal_obj = w().create_object("chuansongmen");
  portal_obj.set_position(engine::vec3(50.0f, 0.0f, 0.0f));
  auto& b = portal_obj.add_component<engine::box_collider>();
  b.size = engine::vec3(4.0f);
  b.is_trigger = true;
  auto& portal = portal_obj.add_component<chuansongmen_shuxing>();
  hero(engine::vec3(50.0f, 0.0f, 0.0f));
  // A speed other than 1 shows that the portal does not wait for a scale of exactly 1; the clock
  // only has to be running.
  w().set_time_scale(2.0f);  // a paid speed
  frames(3);
  EXPECT_TRUE(portal.guanbi);
  EXPECT_FLOAT_EQ(w().time_scale(), 0.0f);  // the victory screen took over
}

TEST_F(run_test, a_trap_hits_a_standing_hero_once_per_attack) {
  changjing_kaishi& c [[maybe_unused]] = level(1);
  engine::game_object& t = w().instantiate(*m().yibanyuzhiti[weiqiang_shuxing::yuzhiti_jianqiang],
                                           engine::vec3(-40.0f, 0.0f, 0.0f), engine::identity_rotation());
  auto* root = t.get_component<xianjing_shuxing>();
  guaishuxing& h = hero(engine::vec3(-40.0f, 0.0f, 0.0f));
  float full = h.dangqian_shengmingzhi;
  frames(6);
  EXPECT_TRUE(root->gongji_zhong);
  // The list remembers whom the current attack has hit. While the hero is in it, standing on the
  // trap costs nothing more, as the half second below shows.
  ASSERT_EQ(root->list.size(), 1u);
  float after = h.dangqian_shengmingzhi;
  EXPECT_LT(after, full);
  seconds(0.5f);
  EXPECT_FLOAT_EQ(h.dangqian_shengmingzhi, after);
  // the clip's end re-arms it, and the hero still standing there is hit again
  bool rearmed = false;
  // The loop ends on the first change of health, or after 90 frames. The list is looked at on
  // every frame because the next hit fills it again, so its empty state could be missed by a
  // single check at the end.
  for (int f = 0; f < 90 && h.dangqian_shengmingzhi == after; ++f) {
    frames(1);
    rearmed = rearmed || root->list.empty();
  }
  EXPECT_TRUE(rearmed);
  // Both hits must cost the same: if health went from 100 to 90 on the first, it has to be 80
  // after the second.
  EXPECT_FLOAT_EQ(h.dangqian_shengmingzhi, after - (full - after));
  EXPECT_EQ(root->list.size(), 1u);
}

// ---------------------------------------------------------------- navigation

// Scan progress lines logged up to line `upto`.
int log_scans_at(std::size_t upto, const engine::log_capture& log) {
  int n = 0;
  for (std::size_t i = 0; i < upto && i < log.lines().size(); ++i)
    if (log.lines()[i].find("Scanning... ") != std::string::npos) ++n;
  return n;
}

TEST_F(run_test, a_door_rebuilds_the_graph_for_a_new_room_only) {
  changjing_kaishi& c [[maybe_unused]] = level(1);
  shengcheng_guai& a = room(task_room, engine::vec3(100.0f, 0.0f, 0.0f));
  shengcheng_guai& b = room(card_room, engine::vec3(200.0f, 0.0f, 0.0f));
  settle();
  // Capturing starts after settle(), so scans logged while the rooms were set up do not enter the
  // counts.
  engine::log_capture log;
  auto& tile_a = *a.bounds_box;
  auto& tile_b = *b.bounds_box;
  xunlu& nav = *xunlu::jing;
  nav.daor_xunlubiao(tile_a, &a);
  nav.daor_xunlubiao(tile_b, &b);  // replaces the scan still running for a
  // This mark is taken after both scans have been requested. It is used twice: to show that the
  // repeated request logs nothing, and to separate old progress lines from those of the next
  // frame.
  std::size_t lines = log.lines().size();
  nav.daor_xunlubiao(tile_b, &b);  // same room: nothing
  EXPECT_EQ(log.lines().size(), lines);
  // only the scan for b goes on: the one for a stopped and reports no more
  frames(1);
  // One frame adds exactly one progress line. If the scan for a were still alive beside the one
  // for b, there would be two.
  EXPECT_EQ(log.count("Scanning... "), log_scans_at(lines, log) + 1);
  // The scan is spread over frames, so the graph can be checked only after it ends. The limit of
  // 600 makes a scan that never ends fail the next line instead of hanging the test.
  for (int i = 0; i < 600 && nav.saomiao_zhong(); ++i) frames(1);
  EXPECT_FALSE(nav.saomiao_zhong());
  EXPECT_EQ(nav.graph.name, std::to_string(b.fangjian_int));
  EXPECT_EQ(nav.graph.area.center, engine::vec3(200.0f, 1.0f, 0.0f));
  EXPECT_GE(log.count("Scanning... "), 2);
  auto* navigation = w().get_system<engine::navigation>();
  ASSERT_NE(navigation, nullptr);
  ASSERT_NE(navigation->mesh(), nullptr);
  EXPECT_TRUE(navigation->is_on_mesh(engine::vec3(195.0f, 0.0f, -5.0f)));
  // The mesh covers one room at a time: the matching point in room a is off it once b has been
  // scanned.
  EXPECT_FALSE(navigation->is_on_mesh(engine::vec3(105.0f, 0.0f, -5.0f)));
}

// ---------------------------------------------------------------- scenes

TEST_F(run_test, the_same_seed_builds_the_same_level) {
  auto& gen = w().create_object("gen").add_component<engine::dungeon_generator>();
  struct room_shape {
    int kind, variant;
    engine::dungeon_role role;
    engine::ivec2 cell;
    // The defaulted operator compares all four fields, and comparing the two vectors below needs
    // it.
    bool operator==(const room_shape&) const = default;
  };
  auto build = [&](std::uint32_t seed) {
    content::configure_generator(gen, rooms, seed);
    EXPECT_TRUE(gen.generate());
    std::vector<room_shape> out;
    for (const auto& r : gen.layout->rooms) {
      auto* ctl = r.instance->get_component<shengcheng_guai>();
      // The fields are copied out as plain values, so the first result stays usable after the
      // generator builds its second layout.
      out.push_back({ctl->fangjian_leixing, ctl->fangjian_tubian_leixing, r.role, r.cell});
    }
    return out;
  };
  std::vector<room_shape> first = build(77);
  frames(1);
  std::vector<room_shape> second = build(77);
  EXPECT_GE(first.size(), 5u);
  EXPECT_LE(first.size(), 7u);
  EXPECT_EQ(first, second);
  EXPECT_EQ(std::count_if(first.begin(), first.end(), [](const auto& s) { return s.variant == 2; }), 1);
}

TEST_F(run_test, a_level_scene_builds_its_rooms_and_starts_the_hero_in_the_start_room) {
  m().shezhi_cundang->guanka_int = 1;
  w().load_scene(content::level_scene(1));
  frames(3);
  changjing_kaishi* c = m().changjing.get();
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(c->dungeon);
  const engine::dungeon_layout& layout = *c->dungeon->layout;
  ASSERT_EQ(c->shengcheng_guai.size(), layout.rooms.size());
  shengcheng_guai* start = c->shengcheng_guai[0].get();
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(c->dangqian_shengcheng.get(), start);
  ASSERT_TRUE(m().player);
  engine::vec3 centre = start->bounds_box->bounds().center;
  engine::vec3 at = m().player->object().position();
  // Only x and z are compared; the hero's height may differ from the middle of the room's box.
  EXPECT_FLOAT_EQ(at.x, centre.x);
  EXPECT_FLOAT_EQ(at.z, centre.z);
  EXPECT_EQ(xunlu::jing->cine->follow.get(), &m().player->object());
  // the scene's own battle interface, with its HUD
  ASSERT_TRUE(ui_kongzhi::jing);
  EXPECT_TRUE(ui_kongzhi::jing->object().active_in_hierarchy());

  // level 1: two trap tiles per floor of a fighting room, one spike per wall; lamps everywhere
  for (const auto& ref : c->shengcheng_guai) {
    shengcheng_guai* r = ref.get();
    ASSERT_NE(r, nullptr);
    int traps = static_cast<int>(r->part(shengcheng_guai::part_floors)->get_components_in_children<xianjing_shuxing>(true).size());
    int spikes = static_cast<int>(r->part(shengcheng_guai::part_walls)->get_components_in_children<xianjing_shuxing>(true).size());
    bool fights = r != start;
    // These are totals for the room. At two tiles a floor, 4 traps make two floors, and at one
    // spike a wall, 4 spikes make four walls.
    EXPECT_EQ(traps, fights ? 4 : 0);
    EXPECT_EQ(spikes, fights ? 4 : 0);
    for (auto* wall : r->part(shengcheng_guai::part_walls)->get_components_in_children<weiqiang_shuxing>()) {
      std::vector<std::string> lamps;
      for (const auto& anchor : wall->diandeng) lamps.push_back(anchor->child(0)->name);
      ASSERT_EQ(lamps.size(), 2u);
      // A wall carries the same kind of lamp on both of its anchors, though different walls may
      // differ.
      EXPECT_EQ(lamps[0], lamps[1]);
    }
  }
}

TEST_F(run_test, above_level_one_floors_and_walls_take_more_traps) {
  m().shezhi_cundang->guanka_int = 5;
  w().load_scene(content::level_scene(5));
  frames(3);
  changjing_kaishi* c = m().changjing.get();
  ASSERT_NE(c, nullptr);
  int most_tiles = 0, most_spikes = 0;
  for (const auto& ref : c->shengcheng_guai) {
    shengcheng_guai* r = ref.get();
    ASSERT_NE(r, nullptr);
    // Kind 0 has no fight and so no traps. A cleared room also takes kind 0, so this loop counts
    // on no room having been cleared yet.
    if (r->fangjian_leixing == 0) continue;
    SCOPED_TRACE("room " + std::to_string(r->fangjian_int));
    for (auto* floor : r->part(shengcheng_guai::part_floors)->get_components_in_children<dimian_shuxing>(true)) {
      int tiles = static_cast<int>(floor->object().get_components_in_children<xianjing_shuxing>(true).size());
      // from 2 up to, not including, the level; a ground piece laid after
      // may take the place of a trap tile
      EXPECT_LE(tiles, 4);
      most_tiles = std::max(most_tiles, tiles);
    }
    const int k = r->fangjian_tubian_leixing >= 2 ? r->fangjian_tubian_leixing : 1;
    for (auto* wall : r->part(shengcheng_guai::part_walls)->get_components_in_children<weiqiang_shuxing>(true)) {
      int spikes = static_cast<int>(wall->object().get_components_in_children<xianjing_shuxing>(true).size());
      EXPECT_GE(spikes, 1);
      // The upper bound grows with the variant: at most 4 spikes for k = 1 and 9 for k = 2. The
      // next check keeps the number below the places the wall offers, so at least one stays free.
      EXPECT_LT(spikes, 5 * k);
      EXPECT_LT(spikes, static_cast<int>(wall->jianqiang_weizhi.size()));
      most_spikes = std::max(most_spikes, spikes);
    }
  }
  EXPECT_GT(most_tiles, 2) << "level 5 draws more than level 1's two";
  EXPECT_GT(most_spikes, 1);
}

// Handles to children `indexes` of `o` and where they stand.
struct child_slots {
  // A handle turns empty when its child is destroyed, so the positions are copied beside it while
  // the children still exist.
  std::vector<engine::ref<engine::game_object>> refs;
  std::vector<engine::vec3> at;
};
child_slots slots_of(engine::game_object& o, const std::vector<std::size_t>& indexes) {
  child_slots out;
  for (std::size_t i : indexes) {
    out.refs.emplace_back(o.child(i));
    out.at.push_back(o.child(i)->position());
  }
  return out;
}

TEST_F(run_test, a_floor_lays_ground_pieces_over_its_tiles_one_time_in_three) {
  level(1);
  shengcheng_guai& r = room(task_room, engine::vec3(100.0f, 0.0f, 0.0f));
  settle();
  auto floors = r.part(shengcheng_guai::part_floors)->get_components_in_children<dimian_shuxing>(true);
  ASSERT_FALSE(floors.empty());
  engine::game_object& floor = floors[0]->object();
  const std::size_t count = floor.child_count();
  ASSERT_GT(count, 8u);
  const std::string rock = m().guai_ludi[1]->name;
  rng().push_int(1);  // two draws in three lay nothing
  floors[0]->diban_zhizao();
  frames(1);
  EXPECT_EQ(floor.child_count(), count);
  // table entry 0: five pieces; a repeated index is drawn again
  child_slots picked = slots_of(floor, {3, 4, 5, 6, 7});
  // The first 0 passes the one-in-three gate and the second picks table entry 0. The rest are tile
  // indexes, where the second 4 is a repeat and is drawn again, leaving 3, 4, 5, 6 and 7.
  for (int v : {0, 0, 3, 4, 4, 5, 6, 7}) rng().push_int(v);
  // One more draw for each of the five pieces chooses its kind, here guai_ludi[1], the one whose
  // name is in rock.
  for (int k = 0; k < 5; ++k) rng().push_int(1);
  floors[0]->diban_zhizao();
  frames(1);
  // Five tiles go and five pieces come, so the number of children does not change.
  EXPECT_EQ(floor.child_count(), count);
  for (const auto& ref : picked.refs) EXPECT_FALSE(ref) << "the tile it covers goes";
  // the last picked is replaced first
  for (std::size_t j = 0; j < 5; ++j) {
    // New pieces are appended, so they are the last five children, in reverse order of picking: j
    // = 0 stands where tile 7 was and j = 4 where tile 3 was.
    engine::game_object* piece = floor.child(count - 5 + j);
    EXPECT_EQ(piece->name, rock);
    EXPECT_NEAR(glm::length(piece->position() - picked.at[4 - j]), 0.0f, 1e-4f);
  }
}

TEST_F(run_test, an_edge_takes_a_look_and_rarely_a_few_ground_pieces) {
  level(1);
  shengcheng_guai& r = room(task_room, engine::vec3(100.0f, 0.0f, 0.0f));
  settle();
  auto edges = r.object().get_components_in_children<dimian_bianyuan>(true);
  ASSERT_FALSE(edges.empty());
  const engine::game_object& original = edges[0]->object();
  auto dress = [&](const std::vector<int>& draws) -> engine::game_object& {
    // The draws are queued before instantiate because the new edge takes them while it sets itself
    // up, during the frames that follow.
    for (int v : draws) rng().push_int(v);
    engine::game_object& e = w().instantiate(original, engine::vec3(0.0f, 0.0f, 60.0f), engine::identity_rotation());
    frames(2);
    return e;
  };
  const std::string look = m().dimian_bianyuan[1]->name, rock = m().guai_ludi[2]->name;
  // look 1, then a draw of 5 of 0-17: no ground pieces
  engine::game_object& plain = dress({1, 5});
  engine::game_object* anchor = plain.child(0);
  // The look is appended under the first child, so it is the last one there whatever the anchor
  // held before.
  engine::game_object* last = anchor->child(anchor->child_count() - 1);
  EXPECT_EQ(last->name, look);
  EXPECT_EQ(last->local_position(), engine::vec3(-30.0f, 0.0f, 4.0f));
  const std::size_t count = plain.child_count();
  // a draw of 0: counts 3, 3, 3 then 1 pick slots 2, 5 (5 again is skipped) and 8
  engine::game_object& rare = dress({1, 0, 13, 2, 13, 5, 13, 5, 13, 8, 0, 2, 2, 2});
  EXPECT_EQ(rare.child_count(), count);
  std::vector<std::string> names;
  for (std::size_t j = 0; j < 3; ++j) names.push_back(rare.child(count - 3 + j)->name);
  EXPECT_EQ(names, (std::vector<std::string>{rock, rock, rock}));
  // As on a floor, the last slot picked is replaced first, hence 8, 5, 2. Local positions are
  // compared because the copy stands elsewhere in the world than the original.
  for (std::size_t j = 0; j < 3; ++j)
    EXPECT_NEAR(glm::length(rare.child(count - 3 + j)->local_position() - original.child(std::vector<std::size_t>{8, 5, 2}[j])->local_position()), 0.0f, 1e-4f);
}

}  // namespace
