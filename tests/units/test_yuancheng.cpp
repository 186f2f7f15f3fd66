/*
 * Exercises ranged attacks, beams, charged shots and area casts on spawned units. Many tests call
 * the start and release handlers directly, so they can look at the unit between the two; others
 * start an attack and let its clip drive them. Shots are read through `flying()`, beams through
 * `penhuo_linshi`, and the busy time on the unit limits how long cleared effects may live. Cast
 * tests follow the chain from drawing a cast row, through choosing a point and its candidates, to
 * the strike after its warning.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "attack_fixture.hpp"
#include "level_fight.hpp"
#include "runs/changjing_kaishi.hpp"
#include "runs/shengcheng_guai.hpp"
#include "units/guai_gongji_wuqi.hpp"
#include "units/guaishuxing.hpp"

namespace {

using engine::vec3;
namespace lie = jineng_lie;

constexpr int grunt_row = 50, archer_row = 52, shaman_row = 53, wisp_row = 55, warlock_row = 57;
constexpr int ranged_boss_row = 147;
constexpr int projectile_template = 3;

class Ranged : public ::testing::Test, public testing_support::attack_world {
public:
  // Gives the muzzle of the first weapon that has one, or null if none does; the tests use that
  // null to mean a unit that can't shoot.
  engine::game_object* muzzle_of(guaishuxing& u) {
    for (const auto& w : u.wuqi_quanbu)
      if (w && w->yuancheng_weizhi) return w->yuancheng_weizhi.get();
    return nullptr;
  }

  // The current room of a level, with the given spawn grid.
  shengcheng_guai& room_with_grid(std::vector<vec3> grid) {
    auto& level = w().create_object("changjing").add_component<changjing_kaishi>();
    auto& room = w().create_object("fangjian").add_component<shengcheng_guai>();
    room.shengcheng_quyu = std::move(grid);
    // The room is reached through two links, `m` to the level and the level to its current room.
    // Both must be set before a cast looks for grid points.
    level.dangqian_shengcheng = &room;
    m->changjing = &level;
    return room;
  }

  // A long-lived, motionless record added to the unit's step-0 attack record,
  // so what it shoots stays where it was put.
  void shots_stay(guaishuxing& u) { u.buff_Shujus_yidong[0].push_back(record({{lie::lifetime, 100.0f}})); }

  // Measures the ground direction from +x towards +z and ignores height: (0, 0, 1) gives 90
  // degrees.
  static float bearing_deg(vec3 d) { return glm::degrees(std::atan2(d.z, d.x)); }
};

TEST_F(Ranged, a_ranged_shot_fires_once_per_muzzle_from_the_muzzle_at_body_height_and_releases_the_aim_lock) {
  guaishuxing& shaman = unit(shaman_row, vec3(0.0f));
  guaishuxing& grunt = unit(grunt_row, vec3(5.0f, 0.0f, 0.0f));
  // Opens the weapon group that belongs to the named clip. Both units get this, so the missing
  // muzzle is what keeps the grunt from firing.
  shaman.gongji_pengzhuang_kaiqi("shaman@Blast Attack", true, 0);
  grunt.gongji_pengzhuang_kaiqi("grunt@Attack01", true, 0);

  shaman._gongji_yuancheng_kaishi();
  EXPECT_TRUE(shaman.yuancheng_kaishi);
  shaman._gongji_yuancheng_jieshu();
  EXPECT_FALSE(shaman.yuancheng_kaishi);
  auto shots = flying();
  ASSERT_EQ(shots.size(), 1u);
  engine::game_object* muzzle = muzzle_of(shaman);
  ASSERT_NE(muzzle, nullptr);
  vec3 start = shots[0]->object().position();
  // The start point mixes two sources: x and z come from the muzzle, y from the body's centre.
  EXPECT_NEAR(start.x, muzzle->position().x, 1e-4f);
  EXPECT_NEAR(start.z, muzzle->position().z, 1e-4f);
  EXPECT_NEAR(start.y, shaman.shenti_zhongxin().y, 1e-4f);
  EXPECT_EQ(shots[0]->gongji_danwei.get(), &shaman.object());

  // a weapon group without a muzzle shoots nothing
  grunt._gongji_yuancheng_jieshu();
  // The one shot still counted is the shaman's.
  EXPECT_EQ(flying().size(), 1u);
}

TEST_F(Ranged, monster_shooters_hit_the_hero_through_their_clips_and_a_chained_clip_fires_three_times) {
  guaishuxing& hero = unit(9, vec3(0.0f, 0.0f, 6.0f));
  guaishuxing& archer = unit(archer_row, vec3(0.0f));
  const float full = hero.dangqian_shengmingzhi;
  archer.mubiao_tra = hero.col;
  archer.yuancheng_gongji();
  seconds(2.5f);
  EXPECT_LT(hero.dangqian_shengmingzhi, full) << "the archer's arrows reach the hero";

  // the warlock's combo clip shoots at 25, 50 and 75 %: three bolts from its one muzzle
  guaishuxing& warlock = unit(warlock_row, vec3(-6.0f, 0.0f, -6.0f), 180.0f);
  ASSERT_EQ(warlock.donghua_projectile.size(), 1u);
  warlock.yuancheng_gongji();
  // Keeps the highest number of the warlock's bolts in the air at once over 240 frames, or 4 s.
  // Checking the shooter keeps the archer's arrows out of the count.
  std::size_t most = 0;
  for (int i = 0; i < 240; ++i) {
    frames(1);
    std::size_t now = 0;
    for (zidan_shuxing* z : flying())
      if (z->gongji_danwei.get() == &warlock.object()) ++now;
    most = std::max(most, now);
  }
  EXPECT_EQ(most, 3u);
}

TEST_F(Ranged, a_beam_slows_the_clip_holds_the_turning_and_its_release_clears_the_beam_within_the_busy_time) {
  guaishuxing& wisp = unit(wisp_row, vec3(0.0f));
  wisp.penhuo_lizi_yuzhiti_weizhi = projectile_template;  // an object the test can see
  wisp.buff_Shujus[0].clear();
  wisp.pounce_gongji();  // the breath clip
  engine::clip_state* s = wisp.gongji_donghua_zhuangtai.get();
  ASSERT_NE(s, nullptr);
  // The checks below depend on the breath clip, so another clip must stop the test here.
  ASSERT_NE(s->name().find("Breath"), std::string::npos);
  const float cd = wisp.gongji_jiange_chushu();
  const float busy = wisp.gongji_kaishi_yanchi_time;

  wisp._jiguang_zhong();
  // The clip's normal speed is 1 / cd, so the beam slows it to a quarter while the busy time grows
  // 2.5 times.
  EXPECT_FLOAT_EQ(s->speed(), 0.25f / cd);
  EXPECT_FLOAT_EQ(wisp.gongji_kaishi_yanchi_time, busy * 2.5f);
  EXPECT_FALSE(wisp.ai->can_rotate);
  ASSERT_EQ(wisp.penhuo_linshi.size(), 1u);
  // The release empties `penhuo_linshi` at once, but the object may last until the busy time ends,
  // so the test needs its own handle.
  engine::ref<engine::game_object> beam = wisp.penhuo_linshi[0];
  EXPECT_EQ(beam->parent(), muzzle_of(wisp));

  // Six frames make the elapsed time about 0.1 s, so the release formula is tested with a nonzero
  // `e`.
  frames(6);
  wisp._jiguang_jieshu();
  const float e = w().time() - wisp.gongji_kaishi_yanchi_time0;
  // Elapsed time counts in full and the rest of the clip is divided by 2.5, then all is scaled by
  // cd. With cd 1, a 2 s clip and e 0.1 this gives 0.1 + 1.9 / 2.5 = 0.86 s.
  EXPECT_NEAR(wisp.gongji_kaishi_yanchi_time, (e + (s->length() - e) / 2.5f) * cd, 1e-4f);
  EXPECT_FLOAT_EQ(s->speed(), 1.0f / cd);
  EXPECT_TRUE(wisp.ai->can_rotate);
  EXPECT_TRUE(wisp.penhuo_linshi.empty());
  const float left = wisp.gongji_kaishi_yanchi_time - e;
  seconds(left + 0.05f);
  EXPECT_FALSE(beam) << "a cleared effect never outlives the attack";
}

class BeamInLevel : public testing_support::level_fight {};

TEST_F(BeamInLevel, a_breath_cut_before_its_release_gives_the_turning_back) {
  guaishuxing& h = start();
  guaishuxing& wisp = monster(wisp_row, vec3(0.0f, 0.0f, -3.0f));
  // a slow attack: the slowed clip then outlives its busy time, and the walk
  // that resumes when the busy time runs out cuts the breath
  wisp.gongji_sudu_jiance = 3.0f;
  frames(2);
  wisp.mubiao_tra = h.col;
  wisp.pounce_gongji();
  // Held as a reference because the state is checked long after the attack began, when a raw
  // pointer could be stale.
  engine::state_ref s = wisp.gongji_donghua_zhuangtai;
  ASSERT_TRUE(s);
  ASSERT_NE(s->name().find("Breath"), std::string::npos);
  // Waits at most 600 frames for the beam to take the turning away. The limit turns a beam that
  // never starts into a failed assertion instead of an endless loop.
  for (int f = 0; f < 600 && wisp.ai->can_rotate; ++f) frames(1);
  ASSERT_FALSE(wisp.ai->can_rotate) << "the breath holds the turning";
  ASSERT_FALSE(wisp.penhuo_linshi.empty());
  for (int f = 0; f < 40 * 60 && s && s->is_current(); ++f) frames(1);
  ASSERT_TRUE(s) << "the breath was cut, not played out";
  // The release comes at 75 % of the clip, so a lower value shows that the release handler didn't
  // restore the turning.
  EXPECT_LT(s->normalized_time(), 0.75) << "cut before its release";
  EXPECT_FALSE(wisp.gongji_kaishi());
  EXPECT_EQ(wisp.mubiao_tra.get(), h.col.get()) << "it keeps its target, so nothing else gives the turning back";
  EXPECT_TRUE(wisp.ai->can_rotate);
  EXPECT_TRUE(wisp.penhuo_linshi.empty());
  // Half a second more shows that the turning stays free and isn't taken again.
  frames(30);
  EXPECT_TRUE(wisp.ai->can_rotate);
}

TEST_F(Ranged, per_step_beams_are_gone_after_ten_seconds_without_a_release) {
  guaishuxing& wisp = unit(wisp_row, vec3(0.0f));
  // These lists are filled in parallel, one entry each, which is why exactly one beam is expected.
  wisp.buff_Shujus_yidong_weizhi = {projectile_template};
  wisp.buff_Shujus_yidong_shuxing = {0};
  wisp.buff_Shujus_yidong_buff = {0};
  // With a record lifetime of 100 s, only the ten-second limit can end the beam between 9.8 s and
  // 10.2 s.
  shots_stay(wisp);
  wisp.zhen_jiguang_kaishi();
  ASSERT_EQ(wisp.penhuo_linshi.size(), 1u);
  engine::ref<engine::game_object> beam = wisp.penhuo_linshi[0];
  seconds(9.8f);
  EXPECT_TRUE(beam);
  seconds(0.4f);
  EXPECT_FALSE(beam);
}

TEST_F(Ranged, a_charged_shot_fans_its_shots_at_half_spread_and_row_10_keeps_its_clip_speed_and_shots) {
  for (bool row_ten : {false, true}) {
    SCOPED_TRACE(row_ten ? "row 10" : "ranged boss");
    // far off, so that no bolt reaches the hero before the attack ends
    guaishuxing& hero = unit(9, vec3(0.0f, 0.0f, 200.0f));
    guaishuxing& boss = unit(ranged_boss_row, vec3(0.0f));
    ASSERT_EQ(boss.wuqi_quanbu.size(), 3u);
    // Changing the type after spawning keeps the same body and three weapons, so any difference
    // between the passes comes from the type alone.
    if (row_ten) boss.guai_leixing = 10;
    shots_stay(boss);
    boss.mubiao_tra = hero.col;
    boss.yuancheng_gongji();
    engine::clip_state* s = boss.gongji_donghua_zhuangtai.get();
    ASSERT_NE(s, nullptr);
    const float cd = boss.gongji_jiange_chushu();

    boss._xulipao_kaishi();
    EXPECT_TRUE(boss.stunned()) << "the charge stands the unit still";
    // Shots already in the air are remembered, so only those made by the release are compared
    // below.
    const std::vector<zidan_shuxing*> before = flying();
    boss._xulipao_jieshu();
    EXPECT_FALSE(boss.stunned());
    EXPECT_FLOAT_EQ(s->speed(), row_ten ? 1.0f / cd : 0.25f / cd);

    std::vector<zidan_shuxing*> shots;
    for (zidan_shuxing* z : flying())
      if (std::find(before.begin(), before.end(), z) == before.end()) shots.push_back(z);
    ASSERT_EQ(shots.size(), 3u);
    // The fan is aimed from one unit in front of the body's centre, so the target's bearing has to
    // be taken from that point too.
    const vec3 front = boss.shenti_zhongxin() + boss.object().forward();
    const float to_target = bearing_deg(hero.shenti_zhongxin() - front);
    std::vector<float> spreads;
    // Rounding to whole degrees removes float noise before the exact comparison. Sorting makes the
    // order in which the weapons fire irrelevant.
    for (zidan_shuxing* z : shots) spreads.push_back(std::round(bearing_deg(z->object().forward()) - to_target));
    std::sort(spreads.begin(), spreads.end());
    EXPECT_EQ(spreads, (std::vector<float>{-15.0f, 0.0f, 15.0f}));
    EXPECT_EQ(boss.penhuo_linshi.size(), row_ten ? 0u : 3u);

    std::vector<engine::ref<engine::game_object>> made;
    for (zidan_shuxing* z : shots) made.emplace_back(&z->object());
    boss.shanchu_penhuo_linshi();  // what the attack clip's end does
    seconds(boss.gongji_kaishi_yanchi_time + 0.1f);
    // The boss's shots were listed in `penhuo_linshi` and must go with the attack; row 10 lists
    // none, so its shots outlive it.
    for (const auto& o : made) EXPECT_EQ(static_cast<bool>(o), row_ten);
    // Surviving shots and both units are removed so that the next pass starts with an empty field.
    for (const auto& o : made)
      if (o) w().destroy(o.get());
    w().destroy(&boss.object());
    w().destroy(&hero.object());
    frames(1);
  }
}

TEST_F(Ranged, the_cast_draw_reads_the_cast_row_and_a_unit_without_cast_clips_keeps_its_fields) {
  guaishuxing& shaman = unit(shaman_row, vec3(0.0f));
  // Row 46 is the only choice, so the draw has one possible result and the values below can be
  // exact.
  ASSERT_EQ(shaman.yunshishu_leixing_buff, (std::vector<int>{46}));
  shaman.yunshishu_chushihua();
  EXPECT_EQ(shaman.yunshishu_buff, 46);
  EXPECT_FLOAT_EQ(shaman.yunshishu_time, 6.0f);
  EXPECT_FLOAT_EQ(shaman.yunshishu_time0, w().time());
  EXPECT_EQ(shaman.yunshishu_weizhi, 31);
  EXPECT_EQ(shaman.yunshishu_shuxing, 49);
  EXPECT_EQ(shaman.yunshishu_fangshi, 1);
  EXPECT_EQ(shaman.yunshishu_shuliang, 1);

  guaishuxing& grunt = unit(grunt_row, vec3(3.0f, 0.0f, 0.0f));
  // Listing a cast row isn't enough: without a cast clip the draw must leave the record at 0 and
  // the time at 9.
  grunt.yunshishu_leixing_buff = {45};
  grunt.yunshishu_chushihua();
  EXPECT_EQ(grunt.yunshishu_buff, 0);
  EXPECT_FLOAT_EQ(grunt.yunshishu_time, 9.0f);
}

TEST_F(Ranged, the_cast_point_follows_the_placement_mode) {
  guaishuxing& hero = unit(9, vec3(0.0f, 0.0f, 10.0f));
  guaishuxing& shaman = unit(shaman_row, vec3(0.0f));
  const vec3 c = shaman.shenti_zhongxin();
  const vec3 f = shaman.object().forward();
  const float r = shaman.cap_fangxiang();
  const vec3 t = hero.shenti_zhongxin();
  struct placement {
    int mode;
    bool target;
    vec3 expected;
  };
  // Modes 0 and 3 use the near point, r + 1 ahead. Mode 4, and mode 2 without a target, use r + 3.
  // The last two entries are modes without a rule of their own and give the origin.
  const std::vector<placement> cases = {
      {0, true, c + f * (r + 1.0f)}, {3, false, c + f * (r + 1.0f)}, {1, true, t},
      {4, false, c + f * (r + 3.0f)}, {2, true, c + 0.5f * (c - t)}, {2, false, c + f * (r + 3.0f)},
      {5, true, vec3(0.0f)},         {-1, false, vec3(0.0f)},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE("mode " + std::to_string(k.mode));
    shaman.yunshishu_fangshi = k.mode;
    shaman.mubiao_tra = k.target ? hero.col : engine::ref<engine::collider>{};
    vec3 p = shaman.yunshishu_dian();
    EXPECT_NEAR(glm::distance(p, k.expected), 0.0f, 1e-4f);
  }
  // mode 2 with the target 10 away: 5 behind the caster
  shaman.yunshishu_fangshi = 2;
  shaman.mubiao_tra = hero.col;
  // The caster is at z 0 and the target at z 10, so half of (0 - 10) moves the point by -5.
  EXPECT_NEAR(shaman.yunshishu_dian().z, c.z - 5.0f, 1e-4f);
}

TEST_F(Ranged, cast_candidates_are_kept_near_their_centre_and_taken_from_a_square_of_the_spawn_grid) {
  std::vector<vec3> grid;
  for (int z = -30; z <= 30; z += 2) grid.emplace_back(0.0f, 0.0f, static_cast<float>(z));
  // This point lies 20 to the side, outside the search square, so it shows that x is limited as
  // well as z.
  grid.emplace_back(20.0f, 0.0f, 0.0f);
  room_with_grid(grid);
  guaishuxing& shaman = unit(shaman_row, vec3(0.0f));

  // a first cast next to the world origin still fills the list with its own point
  shaman.yunshishu_fangshi = 0;
  shaman.yunshishu_houxuan(vec3(1.0f, 1.0f, 1.0f), 1.0f);
  EXPECT_EQ(shaman.yunshishu_fanwei, (std::vector<vec3>{vec3(1.0f, 1.0f, 1.0f)}));

  // strictly inside (3, 5, 3) of the centre the stored points are reused
  shaman.yunshishu_houxuan(vec3(3.9f, 5.9f, -1.9f), 1.0f);
  EXPECT_EQ(shaman.yunshishu_center, vec3(1.0f, 1.0f, 1.0f));
  EXPECT_EQ(shaman.yunshishu_fanwei.size(), 1u);

  // modes 3 and 4 add the grid points within s(n + 3) + 3n on the ground: 7 for s 1, n 1
  shaman.yunshishu_fangshi = 3;
  shaman.yunshishu_shuliang = 1;
  // z 10 is 9 away from the stored centre, so the list is rebuilt. Half a side is 1 * (1 + 3) + 3
  // * 1 = 7, which covers z 3 to 17 and, on a grid of step 2, takes 4 to 16.
  shaman.yunshishu_houxuan(vec3(0.0f, 1.0f, 10.0f), 1.0f);
  EXPECT_EQ(shaman.yunshishu_center, vec3(0.0f, 1.0f, 10.0f));
  ASSERT_FALSE(shaman.yunshishu_fanwei.empty());
  EXPECT_EQ(shaman.yunshishu_fanwei[0], vec3(0.0f, 1.0f, 10.0f));
  std::vector<float> zs;
  // Starts at 1 because entry 0 is the cast point itself, ahead of the grid points.
  for (std::size_t i = 1; i < shaman.yunshishu_fanwei.size(); ++i) zs.push_back(shaman.yunshishu_fanwei[i].z);
  EXPECT_EQ(zs, (std::vector<float>{4, 6, 8, 10, 12, 14, 16}));
}

TEST_F(Ranged, spaced_picks_keep_apart_give_way_when_crowded_and_never_hang) {
  std::vector<vec3> grid;
  for (int x = 0; x < 10; ++x)
    for (int z = 0; z < 10; ++z) grid.emplace_back(static_cast<float>(2 * x), 0.0f, static_cast<float>(2 * z));
  std::vector<vec3> picks;
  // Each pick is given the earlier ones. Grid points are at least 2 apart and the spacing is 1.5,
  // so two picks clash only if the same point is taken twice.
  for (int i = 0; i < 3; ++i) picks.push_back(guaishuxing::weizhi_linshi_(grid, picks, 1.5f));
  for (std::size_t i = 0; i < picks.size(); ++i)
    for (std::size_t j = i + 1; j < picks.size(); ++j)
      EXPECT_FALSE(jingtougenzong::fanwei_jiance_bool(picks[i], picks[j], vec3(1.5f))) << i << " " << j;

  // one candidate: every pick lands on it
  const std::vector<vec3> one{vec3(4.0f, 1.0f, 4.0f)};
  picks.clear();
  for (int i = 0; i < 3; ++i) picks.push_back(guaishuxing::weizhi_linshi_(one, picks, 1.5f));
  EXPECT_EQ(picks, (std::vector<vec3>(3, vec3(4.0f, 1.0f, 4.0f))));

  // many candidates that all clash with the pick already made still give an answer
  const std::vector<vec3> same(40, vec3(1.0f));
  EXPECT_EQ(guaishuxing::weizhi_linshi_(same, {vec3(1.0f)}, 1.0f), vec3(1.0f));
  // With no candidates at all the result is the origin, so a caller can't tell it from a real pick
  // there.
  EXPECT_EQ(guaishuxing::weizhi_linshi_({}, {}, 1.0f), vec3(0.0f));
}

TEST_F(Ranged, a_cast_stands_the_caster_still_then_lands_a_warned_attack_on_the_target) {
  guaishuxing& hero = unit(9, vec3(0.0f, 0.0f, 6.0f));
  guaishuxing& shaman = unit(shaman_row, vec3(0.0f));
  shaman.mubiao_tra = hero.col;
  shaman._cast_kaishi();
  EXPECT_FALSE(shaman.ai->can_move);
  // Any leap or charge in progress is cancelled too, since its motion could carry the caster on
  // although walking is off.
  EXPECT_EQ(shaman.pounce, vec3(0.0f));
  EXPECT_FLOAT_EQ(shaman.chongfeng_jiasudu, 0.0f);
  EXPECT_EQ(shaman.yunshishu_fangshi, 1);

  // a lasting projectile in place of the spike shows where the cast lands
  m->jineng_shanghaishuxing_peibiao_str.rows[49][lie::lifetime] = "100";
  // The cast draw writes both of these fields, 31 and 1 for this unit, so the overrides have to
  // come after the cast has begun.
  shaman.yunshishu_weizhi = projectile_template;
  shaman.yunshishu_shuliang = 3;
  shaman._cast_jieshu();
  EXPECT_TRUE(shaman.ai->can_move);
  std::vector<zidan_shuxing*> shots;
  float waited = 0.0f;
  // Stops at the first frame with a shot, so the count below also demands that all three land in
  // that same frame. The 2 s limit ends the wait if nothing is cast.
  while (shots.empty() && waited < 2.0f) {
    frames(1);
    waited += 1.0f / 60.0f;
    shots = flying();
  }
  EXPECT_GT(waited, 0.75f) << "the attack waits for its warning";
  ASSERT_EQ(shots.size(), 3u) << "one candidate: all three land on the target";
  // The attack is raised by half the height of its template's collider, so the expected point is
  // that far above the target's centre.
  const float h = m->gongji_moban(projectile_template)->get_component<engine::collider>()->bounds().extents.y;
  for (zidan_shuxing* z : shots)
    EXPECT_LT(glm::distance(z->object().position(), hero.shenti_zhongxin() + vec3(0.0f, h, 0.0f)), 1e-3f);
}

}  // namespace
