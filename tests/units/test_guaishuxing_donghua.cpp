/*
 * Checks how attack clips drive a unit: their speed and busy time, layer masks, weapon trails, hit
 * boxes and timed events. The first group of tests mostly switches the unit's own frame routine
 * off, starts a clip by hand with gongji_donghua() on what donghua_cli() picks, and then lets time
 * run. The second group plays in the first level with the routines running, and looks at what is
 * left behind when a stun or death intervenes, or when a swing has a zero interval. Both depend on
 * state being cleaned up when a clip ends or is cut.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "content/donghua.hpp"
#include "engine/trails.hpp"
#include "fixture.hpp"
#include "level_fight.hpp"
#include "units/guai_gongji_wuqi.hpp"
#include "units/unit_world.hpp"

namespace {

using namespace unit_testing;

// Records the clip events that reach the unit's object.
class event_log : public engine::component_of<event_log>, public engine::event_receiver_of<event_log> {
public:
  std::vector<std::pair<std::string, float>> fired;  // name, game time
  void remember(const char* n) { fired.emplace_back(n, world().time()); }
  void kaishi() { remember("_gongji_yuancheng_kaishi"); }
  void jieshu() { remember("_gongji_yuancheng_jieshu"); }
  // The strings must match the function names carried by the clips exactly, since they are what
  // ties an event to a method. The table is static, so the returned reference stays valid.
  static const engine::event_table<event_log>& clip_events() {
    static const engine::event_table<event_log> t{{"_gongji_yuancheng_kaishi", &event_log::kaishi},
                                                   {"_gongji_yuancheng_jieshu", &event_log::jieshu}};
    return t;
  }
};

class UnitAnimation : public ::testing::Test, public testing_support::world_fixture {
protected:
  UnitAnimation() : m(make_manager(w())) {}
  jingtougenzong& m;
};

TEST_F(UnitAnimation, slow_attack_speed_is_floored_and_a_monster_stays_busy_for_twice_the_clip) {
  auto& u = make_unit(w(), "monster", 0, {0, 0, 0}, "", {}, [](guaishuxing& g) {
    g.gongji_sudu_jiance = 2.0f;
    g.gongjisudu_baifenbi = 0.1f;
    g.donghua_attack = {engine::clip_transition{engine::make_clip("m@Attack", 1.0f)}};
  });
  u.set_enabled(false);  // the frame routine would retune layer 0
  EXPECT_FLOAT_EQ(u.donghua_attack[0].speed, 0.5f);
  // An interval of 2 s at a rate of 0.1 would come to 20 s. The expected 10 s is 1 / 0.1, the
  // interval at the floor.
  EXPECT_FLOAT_EQ(u.gongji_jiange(), 10.0f);
  engine::state_ref s = u.gongji_donghua(u.donghua_cli(2), 0);
  ASSERT_TRUE(s);
  // At speed 0.1 the 1 s clip takes 10 s, and the busy time is twice that.
  EXPECT_FLOAT_EQ(u.gongji_kaishi_yanchi_time, 20.0f);
  EXPECT_FLOAT_EQ(s->speed(), 0.1f);
  EXPECT_TRUE(u.gongji_kaishi());
  // The two waits end at 19.8 s and 20.2 s, either side of the 20 s limit and several frames away
  // from it, so frame rounding cannot change the result.
  seconds(19.8f);
  EXPECT_TRUE(u.gongji_kaishi());
  seconds(0.4f);
  EXPECT_FALSE(u.gongji_kaishi());

  // a zero interval plays at the floor's speed, not at an infinite one
  u.gongji_sudu_jiance = 0.0f;
  u.gongjisudu_baifenbi = 1.0f;
  s = u.gongji_donghua(u.donghua_cli(2), 0);
  ASSERT_TRUE(s);
  EXPECT_FLOAT_EQ(s->speed(), 5.0f);
  // Twice a 1 s clip at speed 5 would be 0.4 s. The expected zero shows that the busy time follows
  // the interval and not the limited playback speed.
  EXPECT_FLOAT_EQ(u.gongji_kaishi_yanchi_time, 0.0f);
}

TEST_F(UnitAnimation, the_hero_keeps_its_combo_for_a_second_after_the_busy_time) {
  auto& hero = make_unit(w(), "hero", 1, {0, 0, 0}, "hero");
  hero.set_enabled(false);
  hero.gongji_sudu_jiance = 0.6f;
  // The combo count is a zero-based index, so 3 selects the fourth step.
  hero.comb_int = 3;
  engine::state_ref s = hero.gongji_donghua(hero.donghua_cli(2), 0);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name(), "hero@Combo Step 4");
  // This is a point in game time, start plus duration, while seconds() takes a length of time.
  // That is why the current time is subtracted below. The checks then fall 0.9 s and 1.1 s after
  // the busy time, around the one second of grace.
  const float busy_end = hero.gongji_kaishi_yanchi_time0 + hero.gongji_kaishi_yanchi_time;
  seconds(busy_end + 0.9f - w().time());
  EXPECT_FALSE(hero.gongji_kaishi());
  EXPECT_EQ(hero.comb_int, 3);
  seconds(0.2f);
  EXPECT_FALSE(hero.gongji_kaishi());
  EXPECT_EQ(hero.comb_int, 0);
  EXPECT_EQ(hero.donghua_cli(2)->source->name, "hero@Combo Step 1");

  // a combo entry past the list gives no clip and leaves the busy timer alone
  hero.comb_int = 9;
  const float before = hero.gongji_kaishi_yanchi_time0;
  EXPECT_EQ(hero.donghua_cli(2), nullptr);
  EXPECT_FALSE(hero.gongji_donghua(hero.donghua_cli(2), 0));
  EXPECT_EQ(hero.gongji_kaishi_yanchi_time0, before);
}

TEST_F(UnitAnimation, the_hero_attack_masks_layer_one_until_the_clip_ends) {
  auto& hero = make_unit(w(), "hero", 1, {0, 0, 0}, "hero");
  hero.set_enabled(false);
  // The hero was given no weapon, yet the list must already hold something here; otherwise finding
  // it empty at the end would prove nothing.
  ASSERT_FALSE(hero.wuqilinshi.empty());  // the fall-back hit box
  engine::clip_player& p = *hero.anim;
  ASSERT_TRUE(hero.gongji_donghua(hero.donghua_cli(2), 0));
  EXPECT_TRUE(p.layer_additive(1));
  ASSERT_TRUE(p.layer_mask(1));
  EXPECT_EQ(p.layer_mask(1)->name, "upper_body_attack");
  // a roll while busy takes the other mask
  hero.fangun_bool = true;
  // The mask is chosen from fangun_bool at the moment of this call, so the flag has to be set
  // first.
  hero.donghua_setmask(1);
  EXPECT_EQ(p.layer_mask(1)->name, "upper_body_roll");
  // Cleared before time runs on, so the clip ends with no roll in progress.
  hero.fangun_bool = false;
  seconds(1.5f);
  EXPECT_FALSE(p.layer_additive(1));
  EXPECT_FALSE(p.layer_mask(1));
  EXPECT_TRUE(hero.wuqilinshi.empty()) << "the clip end closes every weapon";
}

TEST_F(UnitAnimation, hero_swings_show_a_trail_along_the_weapon_and_hide_it_at_the_clip_end) {
  // The test later reads a trail_renderer from the sword's trail object, so the manager's entry
  // gets one before the hero and its sword exist.
  m.yibanyuzhiti[0]->add_component<engine::trail_renderer>();
  auto& hero = make_unit(w(), "hero", 1, {0, 0, 0}, "hero", {}, [](guaishuxing& g) {
    // The sword is attached in the setup callback, so that it is in place by the time the finished
    // hero is asked for its weapons. The assertion on gongjiwuqi_zhu depends on this.
    auto& sword = g.world().create_object("sword", &g.object());
    sword.set_local_scale({2, 2, 2});
    auto& cap = sword.add_component<engine::capsule_collider>();
    cap.is_trigger = true;
    cap.direction = 2;
    cap.radius = 0.1f;
    cap.height = 1.4f;
    sword.add_component<guai_gongji_wuqi>();
  });
  hero.set_enabled(false);
  ASSERT_EQ(hero.gongjiwuqi_zhu.size(), 1u);
  guai_gongji_wuqi& sword = *hero.gongjiwuqi_zhu[0];
  ASSERT_TRUE(hero.gongji_donghua(hero.donghua_cli(2), 0));
  engine::game_object* trail = sword.jianying.get();
  ASSERT_NE(trail, nullptr);
  EXPECT_TRUE(trail->active_self());
  EXPECT_EQ(trail->parent(), &sword.object());
  // 1.4 / 2 - 0.2 = 0.5. The value is in the sword's local space, so the sword's scale of 2 does
  // not enter into it; the trail width likewise equals the plain radius of 0.1.
  EXPECT_NEAR(trail->local_position().z, 0.5f, 1e-5f) << "half the capsule's height less 0.2, towards +z";
  EXPECT_FLOAT_EQ(trail->get_component<engine::trail_renderer>()->width_multiplier, 0.1f);
  seconds(1.5f);
  // The pointer taken at the start of the swing is used again here, so the trail object must be
  // switched off at the clip end and kept, not destroyed.
  EXPECT_FALSE(trail->active_self());
}

TEST_F(UnitAnimation, an_event_half_way_through_a_one_second_clip_at_speed_two_fires_after_a_quarter_second) {
  auto& u = make_unit(w(), "shooter", 0, {0, 0, 0}, "", {}, [](guaishuxing& g) {
    g.gongji_sudu_jiance = 0.5f;  // attack state speed 1 / 0.5
    // The routine returns the events beside the clip, so a second clip is built from the same name
    // and length plus those events. The list is assigned after the call, which replaces whatever
    // the routine itself sorted into it.
    auto d = g.donghua_hanshu({engine::make_clip("shooter@Projectile Attack", 1.0f)});
    g.donghua_projectile = {engine::clip_transition{
        engine::make_clip(d[0].clip->name, d[0].clip->length, false, d[0].events)}};
  });
  u.set_enabled(false);
  auto& log = u.object().add_component<event_log>();
  const float t0 = w().time();
  engine::state_ref s = u.gongji_donghua(u.donghua_cli(4), 2);
  ASSERT_TRUE(s);
  ASSERT_FLOAT_EQ(s->speed(), 2.0f);
  // 14 frames at speed 2 cover 0.467 of the clip, just short of the event at 0.5; two more frames
  // bring it to 0.533. The event at 0 has already fired by the first check.
  frames(14);  // 0.233 s
  ASSERT_EQ(log.fired.size(), 1u);
  EXPECT_EQ(log.fired[0].first, "_gongji_yuancheng_kaishi");
  frames(2);  // 0.267 s
  ASSERT_EQ(log.fired.size(), 2u);
  EXPECT_EQ(log.fired[1].first, "_gongji_yuancheng_jieshu");
  // Events can fire only when a frame is run, so the time may be off by up to one frame.
  EXPECT_NEAR(log.fired[1].second - t0, 0.25f, 1.0f / 60.0f + 1e-4f);
}

struct hanshu_case {
  std::string name;
  std::vector<std::pair<std::string, float>> events;  // function, fraction
  std::string list;                                   // attack, pounce, projectile or none
};

// Clips are compared by identity, not by name. The first match wins, so a clip held in two lists
// would be reported only under the earlier one.
std::string list_of(const guaishuxing& u, const engine::clip_ptr& c) {
  auto in = [&](const clip_list& l) {
    return std::any_of(l.begin(), l.end(), [&](const engine::clip_transition& t) { return t.source == c; });
  };
  if (in(u.donghua_attack)) return "attack";
  if (in(u.donghua_attack_pounce)) return "pounce";
  if (in(u.donghua_projectile)) return "projectile";
  return "none";
}

TEST_F(UnitAnimation, the_designer_routine_names_events_by_the_words_after_the_at_and_sorts_the_clips) {
  const std::vector<std::pair<std::string, float>> melee = {{"_gongji_kaishi", 0.25f}, {"_gongji_jieshu", 0.75f}};
  // Events are compared by position, so their order in a row matters: special events come before
  // the melee pair even when they fire later, as with Jump Attack, where 0.5 precedes 0.25. Having
  // events does not imply a list: Projectile Attack Upward has two and is sorted nowhere. A name
  // without an @ gets neither events nor a list.
  const std::vector<hanshu_case> cases = {
      {"u@Attack Left", melee, "attack"},
      {"u@Attack Right Blast", {{"_gongji_yuancheng_kaishi", 0}, {"_gongji_yuancheng_jieshu", 0.5f}}, "projectile"},
      {"u@Projectile Attack Upward", {{"_gongji_yuancheng_kaishi", 0}, {"_gongji_yuancheng_jieshu", 0.5f}}, "none"},
      {"u@Breath Attack", {{"_jiguang_kaishi", 0}, {"_jiguang_zhong", 0.25f}, {"_jiguang_jieshu", 0.75f}}, "pounce"},
      {"u@Channeling", {{"_jiguang_kaishi", 0}, {"_jiguang_zhong", 0.25f}, {"_jiguang_jieshu", 0.75f}}, "pounce"},
      {"u@Projectile Channelling",
       {{"_gongji_yuancheng_kaishi", 0},
        {"_gongji_yuancheng_jieshu", 0.25f},
        {"_gongji_yuancheng_jieshu", 0.5f},
        {"_gongji_yuancheng_jieshu", 0.75f}},
       "projectile"},
      {"u@Combo", {}, "none"},
      {"u@Jump Attack",
       {{"_jump_kaishi", 0}, {"_jump_zhong", 0.15f}, {"_jump_jieshu", 0.5f}, {"_gongji_kaishi", 0.25f},
        {"_gongji_jieshu", 0.75f}},
       "pounce"},
      {"u@Spin Attack",
       {{"_spin_kaishi", 0.01f}, {"_spin_zhong", 0.4f}, {"_spin_zhong", 0.8f}, {"_spin_jieshu", 1.0f},
        {"_gongji_kaishi", 0.25f}, {"_gongji_jieshu", 0.75f}},
       "pounce"},
      {"u@Dash", {{"_Pounce_kaishi", 0}, {"_Pounce_zhong", 0.2f}, {"_Pounce_jieshu", 0.7f},
                  {"_gongji_kaishi", 0.25f}, {"_gongji_jieshu", 0.75f}},
       "pounce"},
      {"u@Stomp", {{"_Smash_kaishi", 0.6f}, {"_Smash_jieshu", 1.0f}, {"_gongji_yuancheng_kaishi", 0},
                   {"_gongji_yuancheng_jieshu", 0.5f}},
       "projectile"},
      // only the action part counts: "Roll" in the unit's own name is no spin
      {"Troller@Attack", melee, "attack"},
      {"Attack Left", {}, "none"},
  };
  auto& u = make_unit(w(), "designer", 0, {0, 0, 0}, "");
  u.set_enabled(false);
  std::vector<engine::clip_ptr> clips;
  for (const auto& c : cases) clips.push_back(engine::make_clip(c.name, 2.0f));
  // The cast clip is not passed in but read from the unit, and its result follows those of the
  // given clips. Hence the expected size of one more than the cases, and the use of back() below.
  u.donghua_cast = {engine::clip_transition{engine::make_clip("u@Cast", 2.0f)}};
  auto out = u.donghua_hanshu(clips);
  ASSERT_EQ(out.size(), cases.size() + 1);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(out[i].clip, clips[i]);
    ASSERT_EQ(out[i].events.size(), cases[i].events.size());
    for (std::size_t k = 0; k < out[i].events.size(); ++k) {
      EXPECT_EQ(out[i].events[k].function, cases[i].events[k].first);
      // Event times are fractions of the clip length, not seconds: these clips last 2 s, so 0.25
      // means half a second in.
      EXPECT_NEAR(out[i].events[k].time, cases[i].events[k].second, 1e-6f);
    }
    EXPECT_EQ(list_of(u, clips[i]), cases[i].list);
  }
  ASSERT_EQ(out.back().events.size(), 2u);
  EXPECT_EQ(out.back().events[0].function, "_cast_kaishi");
  EXPECT_NEAR(out.back().events[0].time, 0.35f, 1e-6f);
  EXPECT_EQ(out.back().events[1].function, "_cast_jieshu");
  EXPECT_NEAR(out.back().events[1].time, 0.85f, 1e-6f);
}

TEST_F(UnitAnimation, content_clips_carry_the_events_of_the_designer_routine) {
  for (const std::string& kind : content::clip_set_kinds()) {
    SCOPED_TRACE(kind);
    auto& u = make_unit(w(), kind, 0, {0, 0, 0}, kind);
    u.set_enabled(false);
    const content::unit_clip_set& set = *content::clip_set(kind);
    // Hero sets are left out, since the checks below hold for monster sets only.
    if (set.hero) continue;
    // Cast clips are left out of the sum because it is compared with the attack clips alone.
    // Comparing totals catches a clip that was dropped as well as one that was sorted twice.
    std::size_t sorted = u.donghua_attack.size() + u.donghua_projectile.size() + u.donghua_attack_pounce.size();
    EXPECT_EQ(sorted, set.attacks.size()) << "every content attack clip is sorted";
    EXPECT_FALSE(u.donghua_attack.empty() && u.donghua_projectile.empty()) << "every monster can hit at close range";
    for (const clip_list* l : {&u.donghua_attack, &u.donghua_projectile, &u.donghua_attack_pounce, &u.donghua_cast})
      for (const auto& t : *l) {
        EXPECT_FALSE(t.source->events.empty()) << t.source->name;
        EXPECT_FLOAT_EQ(t.speed, 0.5f);
      }
  }
}

// ---------------------------------------------------------------- attacks cut short, in the first level

class CutAttacks : public testing_support::level_fight {};

constexpr int grunt_row = 50;

// The grunt's other swing is a right-hand one, and it carries no right-hand weapon.
void main_hand_swing_only(guaishuxing& grunt) {
  // A failed ASSERT leaves only this helper, not the test that called it, and it can be used here
  // only because the function returns void.
  ASSERT_FALSE(grunt.donghua_attack.empty());
  // Only entry 0 is kept, so it has to be the swing that is not right-handed; a change in the clip
  // order would show up here.
  ASSERT_EQ(grunt.donghua_attack[0].source->name.find("Right"), std::string::npos);
  grunt.donghua_attack.resize(1);
}

TEST_F(CutAttacks, a_grunt_stunned_mid_swing_closes_its_hit_box_and_strikes_the_hero_no_more) {
  guaishuxing& h = start();
  guaishuxing& grunt = monster(grunt_row, {0.0f, 0.0f, -1.3f});
  frames(2);
  ASSERT_FALSE(grunt.gongjiwuqi_zhu.empty());
  guai_gongji_wuqi& sword = *grunt.gongjiwuqi_zhu[0];
  main_hand_swing_only(grunt);
  grunt.jinzhan_gongji();
  // stunned in the frame its hit box opens, before the box has touched anyone
  for (int f = 0; f < 600 && !sword.cap->enabled(); ++f) frames(1);
  ASSERT_TRUE(sword.cap->enabled());
  const float health = h.dangqian_shengmingzhi;
  stun(grunt, 3.0f);
  ASSERT_TRUE(grunt.stunned());
  // No frame runs between the stun and this check, so the stun itself has to close the box and
  // empty the list, without waiting for a later update.
  EXPECT_FALSE(sword.cap->enabled());
  EXPECT_TRUE(grunt.wuqilinshi.empty());
  EXPECT_TRUE(grunt.gongji_kaishi()) << "still inside the busy time of the cut swing";
  seconds(1.0f);
  EXPECT_FLOAT_EQ(h.dangqian_shengmingzhi, health) << "a stunned grunt struck the hero";
}

TEST_F(CutAttacks, a_stun_that_cuts_the_hero_s_swing_drops_the_upper_body_mask_and_the_trails) {
  guaishuxing& h = start();
  frames(2);
  engine::clip_player& p = *h.anim;
  // Ends the attack interval, so that the key press is not refused.
  h.gongji_sudu_jiance0 = -100.0f;
  w().input().press("J");
  // The press is acted on only once a frame runs.
  frames(1);
  ASSERT_TRUE(h.gongji_kaishi()) << "the press started a swing";
  ASSERT_TRUE(p.layer_additive(1));
  ASSERT_TRUE(p.layer_mask(1));
  ASSERT_FALSE(h.gongjiwuqi_zhu.empty());
  // Held as a reference that can be tested, because the trail is looked at again after the swing
  // has been cut.
  engine::ref<engine::game_object> trail = h.gongjiwuqi_zhu[0]->jianying;
  ASSERT_TRUE(trail && trail->active_self());
  stun(h, 2.0f);
  ASSERT_EQ(p.current_state(0)->name(), h.donghua_cli(15)->source->name) << "the stun clip took layer 0";
  // The stun clip is current at once, but the mask and the trail are given a few frames to be
  // cleared.
  frames(3);
  EXPECT_FALSE(p.layer_additive(1));
  EXPECT_FALSE(p.layer_mask(1));
  EXPECT_FALSE(trail->active_self());
  EXPECT_TRUE(h.wuqilinshi.empty());
}

TEST_F(CutAttacks, a_dead_hero_attacks_rolls_and_captures_nothing_whatever_the_player_presses) {
  guaishuxing& h = start();
  guaishuxing& foe = monster(grunt_row, {0.0f, 0.0f, 1.5f}, 180.0f);
  frames(2);
  engine::clip_player& p = *h.anim;
  // With a heal on attack set, a swing that wrongly started would show up as a change in health.
  h.gongji_huixue = 25.0f;
  // Ten points more than the remaining health, so the hit is certain to exceed it.
  h.beida(h.dangqian_shengmingzhi + 10.0f, &foe.object(), engine::vec3(0.0f), 0);
  ASSERT_TRUE(h.siwang_bool);
  const std::string death = p.current_state(0)->name();
  ASSERT_EQ(death, h.donghua_cli(3)->source->name);
  // Both values are taken after the fatal hit, so any later difference comes from the key presses.
  const float health = h.dangqian_shengmingzhi, foe_health = foe.dangqian_shengmingzhi;
  // every cooldown over, and a foe to capture in front
  h.gongji_sudu_jiance0 = h.fangun_cd0 = h.shoufu_cd0 = -100.0f;
  h.mubiao_tra = foe.col;
  const std::string roll = h.donghua_cli(10)->source->name;
  // Captures by reference and is run again after every attempt, always against the values recorded
  // at death. Layer 1 may have no state at all, so that is tested before its name is read.
  auto nothing_started = [&] {
    EXPECT_EQ(p.current_state(0)->name(), death);
    EXPECT_FLOAT_EQ(h.dangqian_shengmingzhi, health) << "no heal on attack";
    EXPECT_FALSE(h.fangun_bool);
    EXPECT_FALSE(p.current_state(1) && p.current_state(1)->name() == roll);
    EXPECT_FALSE(h.dangqian_shoufu) << "no capture beam";
  };
  w().input().press("J");
  frames(1);
  nothing_started();
  seconds(0.8f);  // time for a swing shot to land, still within the death clip
  EXPECT_FLOAT_EQ(foe.dangqian_shengmingzhi, foe_health) << "no swing shot";
  for (const char* key : {"K", "L"}) {
    SCOPED_TRACE(key);
    w().input().press(key);
    frames(1);
    nothing_started();
  }
  h.yunshishu();  // the cast start, which no control reaches
  nothing_started();
}

TEST_F(CutAttacks, a_zero_attack_interval_swing_runs_to_its_end_and_closes_its_hit_box) {
  // The hero is placed 60 units away from the grunt, well clear of the swing under test.
  start({0.0f, 0.0f, 60.0f});
  guaishuxing& grunt = monster(grunt_row, {0.0f, 0.0f, 0.0f});
  frames(2);
  grunt.gongji_sudu_jiance = 0.0f;
  // at() throws on an empty list, so a grunt without a weapon fails here instead of giving an
  // invalid reference.
  guai_gongji_wuqi& sword = *grunt.gongjiwuqi_zhu.at(0);
  // this sword swings with clips of its own: one per combo step, entry 4 its rest
  auto& clips = sword.object().add_component<engine::clip_player>(1);
  sword.anim = &clips;
  auto swing = engine::make_clip("sword@Swing", 0.5f), rest = engine::make_clip("sword@Rest", 1.0f, true);
  sword.transitions = {{swing}, {swing}, {swing}, {swing}, {rest}};
  main_hand_swing_only(grunt);
  // standing still, as a new unit does, so no walk clip cuts the swing short
  grunt.zhanli_yanchi0 = w().time();
  grunt.zhanli_yanchi = 5.0f;
  grunt.jinzhan_gongji();
  // The state is picked up right after the swing starts. It may be gone before the loop is over,
  // so the loop tests it each time and keeps the last progress it saw for the failure message.
  engine::state_ref s = grunt.gongji_donghua_zhuangtai;
  ASSERT_TRUE(s);
  bool opened = false, ended = false;
  double reached = 0.0;
  for (int f = 0; f < 120; ++f) {
    frames(1);
    // The box is open for only part of the swing, so one sighting is remembered; after the loop it
    // must be closed again.
    opened = opened || sword.cap->enabled();
    if (s) {
      reached = s->normalized_time();
      ended = ended || s->reached_end();
    }
  }
  EXPECT_TRUE(opened) << "the swing opened its hit box";
  EXPECT_TRUE(ended) << "held at " << reached;
  EXPECT_FALSE(sword.cap->enabled());
  EXPECT_TRUE(grunt.wuqilinshi.empty());
  ASSERT_TRUE(clips.current_state(0));
  // The sword's own player must have left the swing clip for entry 4, so the end of the grunt's
  // swing reaches the weapon's animation as well as its hit box.
  EXPECT_EQ(clips.current_state(0)->name(), "sword@Rest");
}

}  // namespace
