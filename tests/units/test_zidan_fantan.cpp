// The roll hitbox: what its modifiers do on contact, at the roll start and at
// the roll end, and the heal pickup.
#include <gtest/gtest.h>

#include <cmath>

#include "core/jingtougenzong.hpp"
#include "roll_fixture.hpp"
#include "units/daoju_shuxing.hpp"
#include "units/lingyu_shuxing.hpp"
#include "units/zidan_shuxing.hpp"

namespace {

using J = jingtougenzong;
using engine::vec3;
namespace lie = jineng_lie;

// The fixture adds nothing of its own: gtest supplies the test lifecycle, and the world, stick,
// run record and helpers such as roll() and frames() come from roll_world. gtest builds a new
// fixture object for each test.
class RollHitbox : public ::testing::Test, public testing_support::roll_world {};

TEST_F(RollHitbox, a_monster_bolt_in_the_roll_turns_back_faster_once) {
  guaishuxing& h = hero();
  guaishuxing& mon = monster(vec3(0.0f, 0.0f, 8.0f));
  h.fantan_shu = 0.5f;
  frames(2);
  roll(h);
  // The bolt starts half a unit in front of the hero, so contact begins within the first steps.
  // Its 5 s lifetime cannot run out during the four frames that follow, so what is checked
  // afterwards comes from the contact.
  auto made =
      fire(1, vec3(0.0f, 1.0f, 0.5f), h.object().position(), record({{lie::speed, 10.0f}, {lie::lifetime, 5.0f}}),
           10.0f, J::lay_int_guai_wuqi, &mon.object(), &h.object());
  ASSERT_EQ(made.size(), 1u);
  zidan_shuxing* bolt = made.front()->get_component<zidan_shuxing>();
  frames(4);
  ASSERT_TRUE(made.front());
  EXPECT_EQ(made.front()->layer, J::lay_int_play_wuqi);
  // With fantan_shu at 0.5 the expected factor is 1.5, measured against speed_yuanshi rather than
  // the current speed. Speeding up again on a later step of the same contact would overshoot it.
  EXPECT_FLOAT_EQ(bolt->speed, 1.5f * bolt->speed_yuanshi);
  EXPECT_FLOAT_EQ(bolt->shanghai_bili_, 0.5f);
  // touched on many steps, handled once
  EXPECT_EQ(run().fantan_shu, 1);
}

TEST_F(RollHitbox, touching_a_monster_on_many_steps_stuns_and_strikes_the_area_once) {
  guaishuxing& h = hero();
  guaishuxing& touched = monster(vec3(0.0f, 0.0f, 1.0f));
  guaishuxing& near = monster(vec3(1.5f, 0.0f, 1.5f));
  // The distances are chosen around fanwei_shu = 3: near stands about 1.6 units from the touched
  // monster and 2.1 from the hero, while far is more than 10 units from both.
  guaishuxing& far = monster(vec3(8.0f, 0.0f, 8.0f));
  h.xuanyun_shu = 1.0f;
  h.fanwei_shu = 3.0f;
  frames(2);
  stick->fangxiang = {0.0f, 0.0f};
  roll(h);
  h.rig->velocity = vec3(0.0f);
  h.yidong_sudu = 0.0f;  // keep the hero on the monster for the whole roll
  h.xunlu_sudu = 0.0f;
  frames(20);
  EXPECT_EQ(run().xuanyun_shu, 1);
  EXPECT_EQ(run().fanwei_shu, 1);
  EXPECT_TRUE(touched.stunned());
  // One strike takes a quarter of the hero's current damage. Comparing the whole health loss of
  // near with a single hit also shows that the area was struck once, since a second strike would
  // double the loss.
  const float hit = 0.25f * h.dangqian_shanghai;
  EXPECT_NEAR(near.yuanshi_shengmingzhi - near.dangqian_shengmingzhi, hit, 1e-3f);
  EXPECT_EQ(far.dangqian_shengmingzhi, far.yuanshi_shengmingzhi);
  // nothing while not rolling
  seconds(1.0f);
  ASSERT_FALSE(h.fangun_bool);
  EXPECT_EQ(run().xuanyun_shu, 1);
}

TEST_F(RollHitbox, the_push_card_knocks_a_touched_monster_away_from_the_roller) {
  guaishuxing& h = hero();
  guaishuxing& mon = monster(vec3(0.0f, 0.0f, 1.0f));
  m->buff_shuxing_fuzhi_num(&h.object(), 405, vec3(0.0f));  // "roll: push", as its card gives it
  ASSERT_FLOAT_EQ(h.jitui_shu, 1.0f);
  frames(2);
  stick->fangxiang = {0.0f, 0.0f};
  const float z0 = mon.object().position().z;
  roll(h);
  frames(3);
  EXPECT_EQ(run().jitui_shu, 1);
  EXPECT_TRUE(mon.tuituita_bool) << "knocked down by the push";
  frames(10);
  EXPECT_GT(mon.object().position().z, z0 + 0.1f) << "pushed along the roll, away from the hero";
}

TEST_F(RollHitbox, a_heal_pickup_drops_at_the_monster_and_lasts_twice_the_value) {
  guaishuxing& h = hero();
  guaishuxing& mon = monster(vec3(0.0f, 0.0f, 1.0f));
  h.zhiliao_shu = 1.5f;
  frames(2);
  roll(h);
  frames(3);
  auto pickups = live<daoju_shuxing>();
  ASSERT_EQ(pickups.size(), 1u);
  // The lifetime follows the modifier: 2 * 1.5 = 3 s.
  EXPECT_FLOAT_EQ(pickups[0]->daoju_time, 3.0f);
  EXPECT_NEAR(glm::distance(pickups[0]->object().position(), mon.shenti_zhongxin()), 0.0f, 1e-4f);
  EXPECT_EQ(run().zhiliao_shu, 1);
  // the hero rolled away from it before it could be taken
  h.object().set_position(vec3(-6.0f, 0.0f, -6.0f));
  // The two waits bracket the 3 s lifetime with room to spare: after about 2.5 s the pickup must
  // still exist, after about 4 s it must be gone.
  seconds(2.5f);
  EXPECT_EQ(live<daoju_shuxing>().size(), 1u);
  seconds(1.5f);
  EXPECT_TRUE(live<daoju_shuxing>().empty());
}

TEST_F(RollHitbox, only_the_hero_takes_a_pickup_and_only_once) {
  // Hero and monster stand about 14 units apart, so a pickup dropped on one cannot be reached by
  // the other.
  guaishuxing& h = hero(vec3(5.0f, 0.0f, 5.0f));
  guaishuxing& mon = monster(vec3(-5.0f, 0.0f, -5.0f));
  frames(2);
  // Health is lowered first so that a heal has room to show on either of them.
  h.dangqian_shengmingzhi = 1.0f;
  mon.dangqian_shengmingzhi = 1.0f;
  engine::game_object& at_monster =
      w().instantiate(*m->gongji_moban(44), mon.shenti_zhongxin(), engine::identity_rotation());
  frames(5);
  EXPECT_EQ(mon.dangqian_shengmingzhi, 1.0f);
  EXPECT_TRUE(at_monster.get_component<daoju_shuxing>()->kaiqi);

  engine::game_object& at_hero =
      w().instantiate(*m->gongji_moban(44), h.shenti_zhongxin(), engine::identity_rotation());
  // The handle is tested after the object may have been destroyed, which the plain reference
  // at_hero could not survive.
  engine::ref<engine::game_object> taken(&at_hero);
  frames(5);
  EXPECT_GT(h.dangqian_shengmingzhi, 100.0f);  // row 117 heals 150
  ASSERT_TRUE(taken);
  // Taking happens in two stages: kaiqi goes false at once, while the object itself stays a little
  // longer and is gone within the next second.
  EXPECT_FALSE(taken->get_component<daoju_shuxing>()->kaiqi);
  seconds(1.0f);
  EXPECT_FALSE(taken);
}

TEST_F(RollHitbox, shield_orbs_are_spread_over_the_roll) {
  guaishuxing& h = hero();
  frames(2);
  struct orb_case {
    float value;
    int orbs;
  };
  // A fractional value rounds up to whole orbs. For 2.5 the gap is 0.6 / 2.5 = 0.24 s, giving
  // launches at 0, 0.24 and 0.48 s; a fourth at 0.72 s would fall after the roll. For 1.0 only the
  // launch at the start fits.
  for (const orb_case c : {orb_case{1.0f, 1}, orb_case{2.5f, 3}}) {
    h.huzhao_shu = c.value;
    roll(h);
    const float gap = 0.6f / c.value;  // roll clip length / value
    EXPECT_EQ(hitboxes_of_kind(zidan_fantan::kind_orb).size(), 1u) << c.value;
    // The extra 0.05 s steps just past the second launch time. The first orb is still in flight
    // then, so the count is of all orbs launched so far.
    seconds(gap + 0.05f);
    EXPECT_EQ(hitboxes_of_kind(zidan_fantan::kind_orb).size(), static_cast<std::size_t>(std::min(2, c.orbs)))
        << c.value;
    if (c.orbs == 3) {
      seconds(gap);
      EXPECT_EQ(hitboxes_of_kind(zidan_fantan::kind_orb).size(), 3u);
    }
    seconds(2.0f);  // flight 0.8 s (row 118), then gone
    EXPECT_TRUE(hitboxes_of_kind(zidan_fantan::kind_orb).empty()) << c.value;
    EXPECT_EQ(run().huzhao_shu, 0) << "nothing touched, nothing popped";
  }
}

TEST_F(RollHitbox, an_orb_flying_into_a_wall_pops_at_once) {
  guaishuxing& h = hero();
  wall(vec3(2.5f, 1.0f, 0.0f), vec3(1.0f, 3.0f, 6.0f));
  frames(2);
  h.huzhao_shu = 1.0f;
  // The values are queued before roll() because the first orb is launched at the roll start and
  // draws its direction there.
  rng().push_float(1.0f);  // direction +x
  rng().push_float(0.0f);
  rng().push_int(5);
  roll(h);
  ASSERT_EQ(hitboxes_of_kind(zidan_fantan::kind_orb).size(), 1u);
  // This is half of the 0.8 s flight, so the counted pop must come from the wall and not from the
  // flight running out.
  seconds(0.4f);
  EXPECT_EQ(run().huzhao_shu, 1);
  EXPECT_FALSE(hitboxes_of_kind(zidan_fantan::kind_orb).front()->col->enabled());
  seconds(1.0f);
  EXPECT_TRUE(hitboxes_of_kind(zidan_fantan::kind_orb).empty());
}

TEST_F(RollHitbox, the_afterimage_rolls_on_and_the_decoy_stays_where_the_roll_ended) {
  guaishuxing& h = hero();
  frames(2);
  h.xinzhao_shu = 0.5f;
  h.tuoqiao_shu = 1.0f;
  h.shiting_shu = 0.2f;
  roll(h);
  // Just past the 0.6 s roll, so both clones exist but have used almost none of their time.
  seconds(0.62f);
  ASSERT_FALSE(h.fangun_bool);
  auto after = hitboxes_of_kind(zidan_fantan::kind_afterimage);
  auto decoy = hitboxes_of_kind(zidan_fantan::kind_decoy);
  ASSERT_EQ(after.size(), 1u);
  ASSERT_EQ(decoy.size(), 1u);
  EXPECT_EQ(after[0]->gshuxing.get(), &h);
  EXPECT_FALSE(after[0]->ziyou_ins);
  EXPECT_TRUE(after[0]->col->enabled());
  const vec3 end = decoy[0]->object().position();
  // a time-stop field where the roll ended and one where each clone ends
  EXPECT_EQ(live<lingyu_shuxing>().size(), 1u);
  EXPECT_EQ(live<lingyu_shuxing>().front()->gshuxing.get(), &h);

  // clones act while the hero does not roll: each new collider counts once;
  // the afterimage has moved on ahead, so only the decoy reaches these
  for (float x : {-0.5f, 0.5f}) {
    auto& post = w().create_object("post");
    post.layer = 11;
    post.set_position(end + vec3(x, 1.0f, -0.85f));
    post.add_component<engine::box_collider>().size = vec3(0.3f);
  }
  frames(6);
  // Two posts give two counts. The same total is checked again after the decoy has gone, so
  // staying in contact must not add more.
  EXPECT_EQ(run().tuoqiao_shu, 2);
  // The clones' times follow their modifiers: the afterimage, at 0.5, is over by now, while the
  // decoy, at 1.0, lasts into the next wait.
  seconds(0.5f);
  EXPECT_TRUE(hitboxes_of_kind(zidan_fantan::kind_afterimage).empty());
  ASSERT_EQ(hitboxes_of_kind(zidan_fantan::kind_decoy).size(), 1u);
  EXPECT_NEAR(glm::distance(hitboxes_of_kind(zidan_fantan::kind_decoy)[0]->object().position(), end), 0.0f, 1e-4f);
  seconds(0.6f);
  EXPECT_TRUE(hitboxes_of_kind(zidan_fantan::kind_decoy).empty());
  EXPECT_EQ(run().tuoqiao_shu, 2);
  // One field from the roll end plus one from each of the two clones. The first must therefore
  // still be alive more than a second after it appeared.
  EXPECT_EQ(live<lingyu_shuxing>().size(), 3u);
  EXPECT_EQ(h.object().layer, J::lay_int_play);
}

TEST_F(RollHitbox, a_slowing_gives_back_exactly_what_it_took) {
  guaishuxing& h = hero();
  guaishuxing& mon = monster(vec3(3.0f, 0.0f, 3.0f));
  frames(2);
  h.shiting_shu = 0.3f;
  roll(h);
  ASSERT_TRUE(h.zidanfantan);
  zidan_fantan& box = *h.zidanfantan;
  const float before = mon.yidong_sudu_baifenbi;
  const float slowed = before - before * 0.3f / 1.3f;
  box.beigongji_qingchu_(*mon.col);
  EXPECT_FLOAT_EQ(mon.yidong_sudu_baifenbi, slowed);
  box.beigongji_qingchu_(*mon.col);  // already being slowed
  EXPECT_FLOAT_EQ(mon.yidong_sudu_baifenbi, slowed);
  EXPECT_EQ(run().shiting_shu, 1);
  // the modifier grows with use while the slowing runs
  run().shiting_shu = 400;
  seconds(0.25f);
  EXPECT_FLOAT_EQ(mon.yidong_sudu_baifenbi, before);
  EXPECT_TRUE(box.colliders_lingyu.empty());
}

TEST_F(RollHitbox, a_monsters_hitbox_only_ends_shots) {
  guaishuxing& mon = monster(vec3(0.0f, 0.0f, 0.0f));
  guaishuxing& other = monster(vec3(0.0f, 0.0f, 1.0f));
  other.xuanyun_shu = 1.0f;
  mon.xuanyun_shu = 1.0f;
  frames(2);
  // The monster's roll is started by hand: the flag is set first, then fangun_chongfeng creates
  // the hitbox.
  mon.fangun_bool = true;
  mon.fangun_chongfeng(0);
  ASSERT_TRUE(mon.zidanfantan);
  auto made = fire(1, vec3(0.0f, 1.0f, 0.3f), vec3(0.0f, 1.0f, 9.0f),
                   record({{lie::speed, 1.0f}, {lie::lifetime, 5.0f}}), 10.0f, J::lay_int_guai_wuqi);
  ASSERT_EQ(made.size(), 1u);
  frames(4);
  // A shot may end by being destroyed or by being disabled, so the object is checked before its
  // component is fetched and either outcome passes.
  zidan_shuxing* shot = made.front() ? made.front()->get_component<zidan_shuxing>() : nullptr;
  EXPECT_TRUE(!shot || !shot->enabled());
  // The other monster stands at the same offset at which a rolling hero does stun, and mon carries
  // the same modifier, so the difference lies in who owns the hitbox.
  EXPECT_FALSE(other.stunned());
  EXPECT_EQ(run().xuanyun_shu, 0);
}

// ---------------------------------------------------------------- in a running level

class RollHitboxInLevel : public testing_support::roll_level {};

// The slowing took the bolt's whole speed times the modifier: a monster bolt
// stopped at 1 and flew backward at 2 and 3, and every tier held monsters
// at the same floor.
TEST_F(RollHitboxInLevel, slow_time_cards_slow_bolts_and_monsters_further_by_tier_and_never_turn_a_bolt) {
  guaishuxing& h = ready_hero();
  guaishuxing& mon = *m().xunzhao_guai(50)->get_component<guaishuxing>();
  guaishuxing& g = *w().instantiate(mon.object(), vec3(4.0f, 0.0f, 4.0f), engine::identity_rotation())
                        .get_component<guaishuxing>();
  g.yidong_sudu = 0.0f;
  frames(2);
  struct tier {
    int row;
    float total;  // what the cards taken so far add up to
  };
  for (tier t : {tier{417, 1.0f}, tier{427, 3.0f}, tier{437, 6.0f}}) {
    SCOPED_TRACE("card " + std::to_string(t.row));
    card(h, t.row);
    press("K");
    ASSERT_TRUE(h.zidanfantan);
    until_roll_ends(h);
    const vec3 from = h.shenti_zhongxin() + vec3(-6.0f, 0.0f, 0.0f);
    monster_bolt(from, from + vec3(-5.0f, 0.0f, 0.0f), 10.0f);  // flying away from everyone
    frames(1);
    zidan_shuxing* bolt = nullptr;
    for (zidan_shuxing* z : w().find_objects_of_type<zidan_shuxing>())
      if (!z->object().is_destroyed() && z->speed_yuanshi == 12.0f) bolt = z;
    ASSERT_NE(bolt, nullptr);
    const float flying = bolt->speed, walking = g.yidong_sudu_baifenbi;
    // the cards' value, grown a little by each use
    h.zidanfantan->beigongji_qingchu_(*bolt->object().get_component<engine::collider>());
    const float v = h.shiting_chushihua();
    EXPECT_GE(v, t.total);
    EXPECT_LT(v, t.total + 0.5f);
    EXPECT_NEAR(bolt->speed, flying / (1.0f + v), 1e-4f);
    EXPECT_GT(bolt->speed, 0.0f);
    h.zidanfantan->beigongji_qingchu_(*g.col);
    EXPECT_NEAR(g.yidong_sudu_baifenbi, walking / (1.0f + h.shiting_chushihua()), 1e-4f);
    w().destroy(&bolt->object());
    h.fangun_cd0 = w().time() - 10.0f;
  }
}

// The trail's template looped, so the spray the roll times never stopped: a
// monster beside the hero kept losing health long after the roll.
TEST_F(RollHitboxInLevel, the_free_trail_stops_when_its_time_is_up) {
  guaishuxing& h = ready_hero();
  card(h, 401);  // one second of trail
  frames(2);
  press("K");
  ASSERT_TRUE(h.fangun_bool);
  until_roll_ends(h);
  seconds(1.5f);
  guaishuxing& g = *w().instantiate(*m().xunzhao_guai(50), h.object().position() + vec3(0.8f, 0.0f, 0.0f),
                                    engine::identity_rotation())
                        .get_component<guaishuxing>();
  g.yidong_sudu = 0.0f;
  g.yuanshi_shengmingzhi = g.dangqian_shengmingzhi = 1e6f;
  frames(2);
  const float full = g.dangqian_shengmingzhi;
  seconds(3.0f);
  EXPECT_FLOAT_EQ(g.dangqian_shengmingzhi, full) << "no trail left to strike it";
}

// The level table capped the modifiers below what the cards show: the
// second free-trail card added nothing, daze read 2.5 of 3, escape 2 of 3.
TEST_F(RollHitboxInLevel, every_roll_card_adds_to_the_roll_what_it_shows) {
  guaishuxing& h = ready_hero();
  struct kind {
    std::vector<int> rows;
    float (guaishuxing::*reads)();
  };
  for (const kind& k : {kind{{401, 411, 421, 431, 441}, &guaishuxing::ziyou_chushihua},
                        kind{{443, 433}, &guaishuxing::xuanyun_chushihua},
                        kind{{439, 429, 419}, &guaishuxing::tuoqiao_chushihua},
                        kind{{440, 430}, &guaishuxing::xinzhao_chushihua}}) {
    float shown = 0.0f;
    for (int row : k.rows) {
      card(h, row);
      for (int c = lie::roll_xinzhao; c <= lie::roll_tuoqiao; ++c) shown += m().buff_fuzhi_num(row, vec3(0.0f))->lie(c);
      EXPECT_FLOAT_EQ((h.*k.reads)(), shown) << "after card " << row;
    }
  }
}

TEST_F(RollHitboxInLevel, a_roll_with_two_daze_cards_stuns_a_touched_monster_for_the_five_seconds_they_show) {
  guaishuxing& h = ready_hero();
  card(h, 443);
  card(h, 433);
  guaishuxing& g = *w().instantiate(*m().xunzhao_guai(50), h.object().position() + 2.5f * h.object().forward(),
                                    engine::identity_rotation())
                        .get_component<guaishuxing>();
  g.yidong_sudu = 0.0f;
  seconds(1.2f);  // its stand-still after creation is over
  ASSERT_FALSE(g.stunned());
  press("K");
  for (int i = 0; i < 60 && !g.stunned(); ++i) frames(1);
  ASSERT_TRUE(g.stunned()) << "the roll touched it";
  seconds(4.8f);
  EXPECT_TRUE(g.stunned());
  seconds(0.3f);
  EXPECT_FALSE(g.stunned());
}

TEST_F(RollHitboxInLevel, clones_launching_orbs_after_the_roll_leave_the_hero_reachable) {
  guaishuxing& h = ready_hero();
  // afterimage and decoy for 2 s each, each launching two orbs over those 2 s
  for (int row : {400, 400, 419, 419, 428}) card(h, row);
  frames(2);
  press("K");
  ASSERT_TRUE(h.fangun_bool);
  // The hero's layer changes for the roll and must return afterwards; the pickup and the bolt
  // below both depend on that return.
  EXPECT_EQ(h.object().layer, J::lay_int_chuanyue);
  until_roll_ends(h);
  ASSERT_FALSE(h.fangun_bool);
  EXPECT_EQ(h.object().layer, J::lay_int_play);
  // the clones' second orbs leave 1 s after the roll and fly for 0.8 s
  seconds(1.1f);
  // At 1.1 s the second orbs are about 0.1 s into their flight and the clones have about 0.9 s
  // left, so both kinds must be present.
  ASSERT_FALSE(hitboxes_of_kind(zidan_fantan::kind_afterimage).empty());
  ASSERT_FALSE(hitboxes_of_kind(zidan_fantan::kind_orb).empty());
  EXPECT_EQ(h.object().layer, J::lay_int_play);

  h.dangqian_shengmingzhi -= 100.0f;
  const float hurt = h.dangqian_shengmingzhi;
  engine::game_object& pickup = w().instantiate(*m().gongji_moban(44), h.shenti_zhongxin(), engine::identity_rotation());
  frames(4);
  EXPECT_FALSE(pickup.get_component<daoju_shuxing>()->kaiqi) << "the hero could not take the pickup";
  EXPECT_GT(h.dangqian_shengmingzhi, hurt);

  const float before = h.dangqian_shengmingzhi;
  const vec3 centre = h.shenti_zhongxin();
  monster_bolt(centre + vec3(-3.0f, 0.0f, 0.0f), centre, 10.0f);
  // Stopping at the first loss of health keeps the wait short, so the clones are still within
  // their 2 s when the last check runs.
  for (int i = 0; i < 45 && h.dangqian_shengmingzhi == before; ++i) frames(1);
  EXPECT_LT(h.dangqian_shengmingzhi, before) << "the bolt passed through the hero";
  EXPECT_FALSE(hitboxes_of_kind(zidan_fantan::kind_afterimage).empty()) << "checked while the clones still act";
}

TEST_F(RollHitboxInLevel, a_shield_orb_meeting_two_walls_at_once_pops_once_mid_roll) {
  guaishuxing& h = ready_hero();
  card(h, 428);  // two orbs over the roll
  frames(2);
  ASSERT_NE(run(), nullptr);
  // the first orb flies along +x into two stacked walls whose faces line up,
  // so it meets both on the same physics step; the second flies off along -x
  const vec3 p = h.object().position();
  // The boxes are 1 unit high and centred at 0.5 and 1.5, so they meet at height 1 and share a
  // front face 3 units from the hero.
  for (float y : {0.5f, 1.5f}) {
    auto& o = w().create_object("wall");
    o.layer = J::lay_int_weiqiang;
    o.set_position(p + vec3(3.5f, y, 0.0f));
    o.add_component<engine::box_collider>().size = vec3(1.0f, 1.0f, 2.0f);
  }
  // One set of three values per orb, queued in launch order.
  for (float x : {1.0f, -1.0f}) {
    rng().push_float(x);
    rng().push_float(0.0f);
    rng().push_int(5);
  }
  // Read before the roll, so the later checks measure only what this roll adds.
  const int before = run()->huzhao_shu;
  press("K");
  ASSERT_EQ(hitboxes_of_kind(zidan_fantan::kind_orb).size(), 1u);
  for (int i = 0; i < 30 && run()->huzhao_shu == before; ++i) frames(1);
  // popped while the hero still rolls: the orb's end leaves the hero's layer alone
  ASSERT_TRUE(h.fangun_bool);
  EXPECT_EQ(h.object().layer, J::lay_int_chuanyue);
  seconds(1.5f);
  // By now the second orb, launched 0.3 s into the roll, has also finished its 0.8 s flight. A
  // rise of exactly one means that neither the second wall nor that untouched orb was counted.
  EXPECT_EQ(run()->huzhao_shu, before + 1);
  EXPECT_TRUE(hitboxes_of_kind(zidan_fantan::kind_orb).empty());
}

}  // namespace
