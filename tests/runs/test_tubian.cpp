#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/camera.hpp"
#include "engine/widgets.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "run_fixture.hpp"
#include "runs/tubian_shuxing.hpp"
#include "units/guai_gongji_buff.hpp"
#include "units/lizi_shuxing.hpp"
#include "units/zidan_shuxing.hpp"

namespace {

using testing_support::run_test;

// Relative to the interface object itself, because at() starts from that object and looks for the
// first name among its children.
const std::string panels = "canvas/pingmu/guanka/zhandou/";

// Reaches the interface in two ways: by path through at(), and by slot number through gezi_at().
// The slots used are 10 to 12 for the three cards, 14 for the strip of labels and 18 for the list
// of active mutations.
class tubian_test : public run_test {
protected:
  void SetUp() override {
    run_test::SetUp();
    // the level screen, as a level shows it
    at("canvas/pingmu/guanka")->set_active(true);
  }
  jiemian_kongzhi& ui() { return *jiemian_kongzhi::jing; }

  // Walks the path one name at a time and gives null as soon as a name has no match. For "a/b" the
  // first pass takes "a" and moves `from` to 2, the second finds no further slash, takes "b" and
  // stops. If several children share a name, the last one wins.
  engine::game_object* at(const std::string& path) {
    engine::game_object* o = &ui().object();
    std::size_t from = 0;
    while (o && from <= path.size()) {
      std::size_t to = path.find('/', from);
      std::string name = path.substr(from, to == std::string::npos ? std::string::npos : to - from);
      engine::game_object* next = nullptr;
      for (engine::game_object* c : o->children())
        if (c->name == name) next = c;
      o = next;
      if (to == std::string::npos) break;
      from = to + 1;
    }
    return o;
  }
  // False both for a hidden object and for a path that leads nowhere, so a false result alone does
  // not prove that the panel exists.
  bool shown(const std::string& path) {
    engine::game_object* o = at(path);
    return o && o->active_in_hierarchy();
  }
  // A failed ASSERT leaves just this helper: the click is skipped and the calling test runs on
  // with the failure recorded.
  void press(const std::string& path) {
    engine::game_object* o = at(path);
    ASSERT_NE(o, nullptr) << path;
    engine::pointer_click(*o);
  }
  // `k` runs from 0 to 2, for slots 10 to 12.
  tubian_shuxing& card(int k) { return *ui().gezi_at(10 + static_cast<std::size_t>(k))->get_component<tubian_shuxing>(); }
  // The text table holds mutation `id` at row 200 + id, so id 6 is row 206; column 0 is the name
  // and column 1 the text below it on the card.
  std::string name_of(int id) { return m().fanyi_peibiao_str.cell(static_cast<std::size_t>(200 + id), 0); }
  // The tests read yanse[6] as an unticked card and yanse[5] as a ticked one.
  engine::vec4 colour(int k) { return ui().gezi_at(10 + static_cast<std::size_t>(k))->get_component<engine::image>()->color; }
  std::vector<std::string> strip_labels() {
    std::vector<std::string> out;
    // A label marked for destruction can still be in the child list, so it is filtered out here.
    for (engine::game_object* c : ui().gezi_at(14)->children())
      if (!c->is_destroyed()) out.push_back(c->get_component<engine::text_widget>()->text);
    return out;
  }
  // A monster of the level's pool made by `r`, as a wave makes it.
  guaishuxing& monster(shengcheng_guai& r, engine::vec3 at) {
    engine::game_object* o = r.guai_yuzhiti(at, m().xunzhao_guai(50));
    return *o->get_component<guaishuxing>();
  }
  // Entries of buffshuju can be null, hence the check before the row is compared. A unit without
  // the component counts as having no record.
  bool has_record(guaishuxing& g, int row) {
    auto* rt = g.object().get_component<guai_gongji_buff>();
    if (!rt) return false;
    return std::any_of(rt->buffshuju.begin(), rt->buffshuju.end(),
                       [row](const auto& r) { return r && r->zidan_num == row; });
  }
  // Cast warnings on the ground (one per hazard cast whose attack warns).
  std::vector<engine::vec3> decals() {
    std::vector<engine::vec3> out;
    // Warnings are recognised by the name they share with their template, so this relies on copies
    // keeping that name and on their being root objects.
    const std::string name = m().jianzhuyuzhiti[1]->name;
    for (engine::game_object* o : w().roots())
      if (o->name == name && !o->is_destroyed()) out.push_back(o->position());
    return out;
  }
};

// ---------------------------------------------------------------- the offer

TEST_F(tubian_test, an_offer_pauses_and_deals_three_inactive_mutations) {
  changjing_kaishi& c = level(1);
  // Written straight into the list, without activation: the offer needs the ids, and no buff
  // records are wanted here.
  c.ints_tubian = {3, 4};
  rng().push_int(3);  // active: drawn again
  rng().push_int(7);
  rng().push_int(7);  // already on this offer
  rng().push_int(6);  // the do-nothing mutation is dealt like the others
  rng().push_int(27);
  // Five draws give three cards: 3 and the second 7 are refused, which leaves 7, 6 and 27 in the
  // order drawn.
  c.tubian_shengcheng();
  EXPECT_EQ(w().time_scale(), 0.0f);
  EXPECT_TRUE(shown(panels + "tubian"));
  EXPECT_FALSE(shown(panels + "jiangli"));
  const int expected[3] = {7, 6, 27};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(card(k).tubian_leixing, expected[k]);
    EXPECT_EQ(card(k).text[0]->text, m().fanyi_peibiao_str.cell(379, 0));
    EXPECT_EQ(card(k).text[1]->text, name_of(expected[k]));
    EXPECT_EQ(card(k).text[2]->text, m().fanyi_peibiao_str.cell(200 + static_cast<std::size_t>(expected[k]), 1));
    EXPECT_FALSE(card(k).text[1]->text.empty());
    EXPECT_EQ(colour(k), m().yanse[6]);
  }
}

TEST_F(tubian_test, near_the_end_of_the_list_the_offer_deals_what_is_left) {
  changjing_kaishi& c = level(1);
  // With 1 to 25 active out of 27, just 26 and 27 can still be dealt.
  for (int id = 1; id <= 25; ++id) c.ints_tubian.push_back(id);
  c.tubian_shengcheng();
  // A set, because no draws are scripted and the two ids may come in either order.
  std::set<int> dealt{card(0).tubian_leixing, card(1).tubian_leixing};
  EXPECT_EQ(dealt, (std::set<int>{26, 27}));
  // Two ids cannot fill three cards, so the third card is switched off instead of showing an old
  // id.
  EXPECT_FALSE(ui().gezi_at(12)->active_self());

  // with none left nothing opens and the fight goes on
  press(panels + "tubian/queding");
  // All 27 are active now, so the next call must leave the clock running; a pause without a panel
  // would have no confirm button to end it.
  c.ints_tubian.push_back(26);
  c.ints_tubian.push_back(27);
  c.tubian_shengcheng();
  EXPECT_EQ(w().time_scale(), 1.0f);
  EXPECT_FALSE(shown(panels + "tubian"));
}

TEST_F(tubian_test, ticked_cards_are_activated_by_the_confirm_in_tick_order) {
  changjing_kaishi& c = level(1);
  // Card 0 gets 5, card 1 gets 14 and card 2 gets 6. Ticking card 2 and then card 0 must therefore
  // give {6, 5}, which differs from the order of the cards; 14 is ticked and taken back.
  for (int id : {5, 14, 6}) rng().push_int(id);
  c.tubian_shengcheng();
  press(panels + "tubian/ka2/queding");
  press(panels + "tubian/ka0/queding");
  press(panels + "tubian/ka0/queding");  // ticking twice changes nothing
  press(panels + "tubian/ka1/queding");
  press(panels + "tubian/ka1/quxiao");
  EXPECT_EQ(c.tubian_linshi, (std::vector<int>{6, 5}));
  EXPECT_EQ(colour(0), m().yanse[5]);
  EXPECT_EQ(colour(1), m().yanse[6]);
  EXPECT_TRUE(c.ints_tubian.empty());  // nothing acts before the confirm

  press(panels + "tubian/queding");
  EXPECT_EQ(c.ints_tubian, (std::vector<int>{6, 5}));
  // One step for each activated id: two here, and the empty confirm below must leave it at 2.
  EXPECT_EQ(c.rouge_gailv, 2);
  EXPECT_TRUE(c.tubian_linshi.empty());
  EXPECT_EQ(w().time_scale(), 1.0f);
  EXPECT_FALSE(shown(panels + "tubian"));
  EXPECT_TRUE(shown(panels + "hud"));
  EXPECT_EQ(strip_labels(), (std::vector<std::string>{name_of(6), name_of(5)}));
  ASSERT_EQ(c.buffshuju_tubian.size(), 1u);  // 6 does nothing; 5 brings its monster buff
  EXPECT_EQ(c.buffshuju_tubian[0]->zidan_num, 63);

  // an empty confirm only closes the offer
  for (int id : {1, 2, 3}) rng().push_int(id);
  c.tubian_shengcheng();
  press(panels + "tubian/queding");
  EXPECT_EQ(c.ints_tubian.size(), 2u);
  EXPECT_EQ(c.rouge_gailv, 2);
  EXPECT_EQ(w().time_scale(), 1.0f);
  EXPECT_TRUE(shown(panels + "hud"));
}

TEST_F(tubian_test, a_reroll_keeps_the_ticked_ids_and_shows_them_ticked) {
  changjing_kaishi& c = level(1);
  for (int id : {1, 2, 3}) rng().push_int(id);
  c.tubian_shengcheng();
  press(panels + "tubian/ka1/queding");
  // A ticked id is not active yet, so it may be dealt again. The first offer put 2 on card 1 and
  // it was ticked there; this one brings 2 back to the same card, between 9 and 10.
  for (int id : {9, 2, 10}) rng().push_int(id);
  c.tubian_shengcheng();
  EXPECT_EQ(colour(0), m().yanse[6]);
  EXPECT_EQ(colour(1), m().yanse[5]);  // 2 is still ticked
  press(panels + "tubian/ka0/queding");
  for (int id : {11, 12, 13}) rng().push_int(id);
  c.tubian_shengcheng();  // 9 and 2 are gone from the cards
  press(panels + "tubian/queding");
  // Confirming takes the ids from tubian_linshi, not from the cards on show, so 2 and 9 are
  // activated in tick order although the cards now hold 11, 12 and 13.
  EXPECT_EQ(c.ints_tubian, (std::vector<int>{2, 9}));
}

TEST_F(tubian_test, the_list_shows_active_mutations_in_activation_order) {
  changjing_kaishi& c = level(1);
  // Direct activation puts no label on the strip. That is why the confirm below leaves exactly one
  // label, for 8, while the list shows four ids.
  for (int id : {17, 3, 22}) c.tubian_sudukuangmo(id);
  c.tubian_linshi = {8};
  ui().tubian_queding();  // puts a label on the strip
  ASSERT_EQ(strip_labels().size(), 1u);
  // Any label would do: a click opens the whole list, not the entry of that one mutation.
  engine::game_object* label = ui().gezi_at(14)->child(0);
  engine::pointer_click(*label);
  EXPECT_TRUE(shown(panels + "tubian_lie"));
  frames(1);
  std::vector<int> listed;
  for (engine::game_object* e : ui().gezi_at(18)->children()) listed.push_back(e->get_component<tubian_shuxing>()->tubian_leixing);
  EXPECT_EQ(listed, (std::vector<int>{17, 3, 22, 8}));
  // opening again rebuilds the list rather than adding to it
  ui().rouge_mianban_zhanshi();
  // The children are counted without a filter for destroyed ones, so a frame passes first to let
  // the replaced entries go.
  frames(1);
  EXPECT_EQ(ui().gezi_at(18)->children().size(), 4u);
  press(panels + "tubian_lie/guanbi");
  EXPECT_FALSE(shown(panels + "tubian_lie"));
  EXPECT_TRUE(shown(panels + "hud"));
}

// ---------------------------------------------------------------- activation and monsters

TEST_F(tubian_test, activation_adds_each_monster_buff_once_and_the_vignette) {
  changjing_kaishi& c = level(1);
  // Pairs of mutation id and the table row of the buff it brings.
  const std::vector<std::pair<int, int>> buffs = {{1, 61}, {2, 62}, {5, 63},   {7, 64},  {12, 128},
                                                  {17, 133}, {18, 134}, {22, 65}, {23, 66}};
  for (auto [id, row] : buffs) {
    c.tubian_sudukuangmo(id);
    // The second activation of the same id must be ignored: eighteen calls in this loop leave nine
    // records.
    c.tubian_sudukuangmo(id);
    ASSERT_FALSE(c.buffshuju_tubian.empty());
    EXPECT_EQ(c.buffshuju_tubian.back()->zidan_num, row) << id;
  }
  EXPECT_EQ(c.buffshuju_tubian.size(), buffs.size());
  // These four become active without bringing a monster buff, so the active list grows while the
  // record list does not.
  for (int id : {3, 4, 6, 27}) c.tubian_sudukuangmo(id);
  EXPECT_EQ(c.buffshuju_tubian.size(), buffs.size());
  // Valid ids run from 1 to 27. The values on either side are refused, so the list holds 9 + 4 =
  // 13 ids.
  c.tubian_sudukuangmo(0);
  c.tubian_sudukuangmo(28);
  EXPECT_EQ(c.ints_tubian.size(), buffs.size() + 4);

  // The effect sits in the profile of m().vol, not in the level object. A missing effect and an
  // inactive one both count as off.
  auto vignette = [&] {
    engine::post_effect* e = m().vol->profile_or_new().find(changjing_kaishi::vignette_name);
    return e && e->active;
  };
  EXPECT_FALSE(vignette());
  c.tubian_sudukuangmo(14);
  EXPECT_TRUE(vignette());
  // taking a mutation back removes its own record, not the first one
  c.tubian_shanchu(17);
  EXPECT_EQ(c.buffshuju_tubian.size(), buffs.size() - 1);
  // Record 133 of mutation 17 is sixth in the list; with 61 still in front, the removal went by
  // row and not by position.
  EXPECT_EQ(c.buffshuju_tubian.front()->zidan_num, 61);
  EXPECT_FALSE(c.tubian_you(17));
  // the level scene ends: the vignette goes with it
  w().destroy(&c.object());
  // Destruction takes effect at the end of a frame. From here on `c` must not be used.
  frames(1);
  EXPECT_FALSE(vignette());
}

TEST_F(tubian_test, monster_buffs_reach_only_monsters_set_up_after_activation) {
  changjing_kaishi& c = level(1);
  shengcheng_guai& r = room(task_room, engine::vec3(100.0f, 0.0f, 0.0f));
  settle();
  // Made before the activation on purpose; it shows that activating does not reach back to units
  // already standing.
  guaishuxing& before = monster(r, engine::vec3(95.0f, 0.0f, 0.0f));
  c.tubian_sudukuangmo(1);
  c.tubian_sudukuangmo(17);
  guaishuxing& after = monster(r, engine::vec3(105.0f, 0.0f, 0.0f));
  EXPECT_FALSE(has_record(before, 61));
  EXPECT_TRUE(has_record(after, 61));
  EXPECT_TRUE(has_record(after, 133));
  // heroes and pets never take them
  c.tubian_fuzhi(*m().player);
  EXPECT_FALSE(has_record(*m().player, 61));
  guaishuxing& pet = monster(r, engine::vec3(100.0f, 0.0f, 5.0f));
  // This unit was set up as a monster and already carries the buffs, so has_record could not tell
  // whether the next call adds more. The number of records is compared instead.
  const std::size_t held = pet.object().get_component<guai_gongji_buff>()->buffshuju.size();
  pet.guai_npc_shuxing = 2;
  c.tubian_fuzhi(pet);
  EXPECT_EQ(pet.object().get_component<guai_gongji_buff>()->buffshuju.size(), held);
}

TEST_F(tubian_test, every_buffed_monster_ticks_its_own_regeneration) {
  changjing_kaishi& c = level(1);
  shengcheng_guai& r = room(task_room, engine::vec3(100.0f, 0.0f, 0.0f));
  // The hero stands 300 units from the room, so that fighting does not disturb the health values
  // compared below.
  hero(engine::vec3(-200.0f, 0.0f, 0.0f));
  settle();
  c.tubian_sudukuangmo(17);  // row 133: regeneration
  std::vector<guaishuxing*> units;
  for (float x : {95.0f, 100.0f, 105.0f}) units.push_back(&monster(r, engine::vec3(x, 0.0f, 0.0f)));
  frames(1);
  std::vector<float> low;
  for (guaishuxing* u : units) {
    // Half health leaves room to regenerate; at full health a gain could not be seen.
    u->dangqian_shengmingzhi = u->yuanshi_shengmingzhi * 0.5f;
    low.push_back(u->dangqian_shengmingzhi);
  }
  seconds(2.5f);
  // Each unit is compared with its own starting value, so a timer shared by all three, which
  // served just one of them, would fail here.
  for (std::size_t i = 0; i < units.size(); ++i) EXPECT_GT(units[i]->dangqian_shengmingzhi, low[i]) << i;
}

TEST_F(tubian_test, relentless_monsters_target_the_hero_from_their_set_up) {
  changjing_kaishi& c = level(1);
  shengcheng_guai& r = room(task_room, engine::vec3(100.0f, 0.0f, 0.0f));
  settle();
  guaishuxing& calm = monster(r, engine::vec3(95.0f, 0.0f, 0.0f));
  c.tubian_sudukuangmo(15);
  guaishuxing& chasing = monster(r, engine::vec3(105.0f, 0.0f, 0.0f));
  // Checked before any frame runs, so the target can only come from the set-up itself and not from
  // a monster noticing the hero.
  EXPECT_NE(calm.mubiao_tra.get(), m().player->col.get());
  EXPECT_EQ(chasing.mubiao_tra.get(), m().player->col.get());
}

TEST_F(tubian_test, the_barrier_comes_back_after_a_whole_second_wait) {
  changjing_kaishi& c = level(1);
  shengcheng_guai& r = room(task_room, engine::vec3(100.0f, 0.0f, 0.0f));
  settle();
  const std::string barrier = m().yibanyuzhiti[shengcheng_guai::yuzhiti_pingzhang]->name;
  auto barrier_of = [&](guaishuxing& g) -> engine::game_object* {
    for (engine::game_object* ch : g.object().children())
      if (ch->name == barrier) return ch;
    return nullptr;
  };
  EXPECT_EQ(barrier_of(monster(r, engine::vec3(95.0f, 0.0f, 0.0f))), nullptr);
  c.tubian_sudukuangmo(4);
  // The draw is the wait in whole seconds. It is queued just before the monster is made, since the
  // set-up consumes it.
  rng().push_int(3);
  guaishuxing& g = monster(r, engine::vec3(105.0f, 0.0f, 0.0f));
  engine::game_object* b = barrier_of(g);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->active_self());
  EXPECT_FLOAT_EQ(b->local_scale().x, g.cap_fangxiang());
  // With a wait of 3 the barrier is still off at 2.9 s and on at 2.9 + 0.2 = 3.1 s.
  seconds(2.9f);
  EXPECT_FALSE(b->active_self());
  seconds(0.2f);
  EXPECT_TRUE(b->active_self());
  // a monster gone during the wait takes its barrier along; the wait just ends
  rng().push_int(4);
  guaishuxing& short_lived = monster(r, engine::vec3(100.0f, 0.0f, 5.0f));
  w().destroy(&short_lived.object());
  // Runs past the 4 s wait of the destroyed monster. Nothing is checked afterwards: the test
  // passes if the wait ends without touching the lost objects.
  seconds(4.5f);
}

// ---------------------------------------------------------------- spawns

TEST_F(tubian_test, every_eleventh_combo_step_calls_in_one_monster) {
  changjing_kaishi& c [[maybe_unused]] = level(1);
  shengcheng_guai& r = room(task_room, engine::vec3(100.0f, 0.0f, 0.0f));
  settle();
  // Pins the table value the test is built on: ten steps are counted without effect and the
  // eleventh exceeds the limit.
  ASSERT_EQ(m().jineng_shanghaishuxing_peibiao_str.cell_float(shengcheng_guai::tubian_lianji_hang, 86), 10.0f);
  for (int step = 1; step <= 10; ++step) r.tubian_anjiankuangmo();
  EXPECT_FALSE(r.chuguai_zhong);
  r.tubian_anjiankuangmo();
  EXPECT_TRUE(r.chuguai_zhong);
  // The counter starts again from 0, so the next monster takes another eleven steps.
  EXPECT_EQ(r.tubian_anjiankuangmo_int, 0);
  // Spawning is delayed; 2.6 s is the time these tests allow for a batch to appear and for
  // chuguai_zhong to fall back to false.
  seconds(2.6f);
  EXPECT_EQ(r.guaizong.size(), 1u);
  EXPECT_FALSE(r.chuguai_zhong);
}

TEST_F(tubian_test, reinforcements_are_as_many_as_points_allow_and_always_end_pending) {
  changjing_kaishi& c = level(1);
  shengcheng_guai& r = room(card_room, engine::vec3(100.0f, 0.0f, 0.0f));
  settle();
  struct batch_case {
    bool horde;
    bool corner;
    std::size_t spawns;
  };
  // variant 1: 3 x 2 = 6, x 1.5 = 9; a corner leaves room for one
  for (const batch_case& k : {batch_case{false, false, 6}, batch_case{true, false, 9}, batch_case{false, true, 1}}) {
    SCOPED_TRACE(std::to_string(k.horde) + std::to_string(k.corner));
    // Id 27 in the active list is enough for the larger batch; no activation call is needed.
    c.ints_tubian = k.horde ? std::vector<int>{27} : std::vector<int>{};
    // The room is reused by all three cases, so its spawn points are kept and put back after the
    // corner case.
    const std::vector<engine::vec3> grid = r.shengcheng_quyu;
    if (k.corner) r.shengcheng_quyu = {engine::vec3(100.0f, 0.0f, 0.0f), engine::vec3(101.0f, 0.0f, 1.0f)};
    r.guaizong.clear();
    r.tubian_jingongbushu();
    EXPECT_TRUE(r.chuguai_zhong);
    seconds(2.6f);
    // Must hold in the corner case too, where most of the batch finds no place: the pending flag
    // may not wait for monsters that cannot come.
    EXPECT_FALSE(r.chuguai_zhong);
    EXPECT_EQ(r.guaizong.size(), k.spawns);
    clear_monsters(r);
    r.shengcheng_quyu = grid;
    frames(2);
  }
}

// ---------------------------------------------------------------- hazards

TEST_F(tubian_test, rail_guns_never_strike_one_point_twice_in_a_firing) {
  changjing_kaishi& c [[maybe_unused]] = level(1);
  shengcheng_guai& r = room(task_room, engine::vec3(100.0f, 0.0f, 0.0f));
  settle();
  guaishuxing& h = hero(r.shengcheng_quyu[r.shengcheng_quyu.size() / 2]);
  // Enough health to outlive twelve firings.
  h.yuanshi_shengmingzhi = h.dangqian_shengmingzhi = 1e9f;
  // The points a strike may choose from depend on where the hero stands. They are computed once,
  // so the hero is set back to the same grid point before each firing.
  const std::vector<engine::vec3> q = r.chuguai_(h.object().position());
  ASSERT_GT(q.size(), 4u);
  for (int f = 0; f < 600 && (r.guaizong.empty() || r.chuguai_zhong); ++f) frames(1);  // the first wave is in
  ASSERT_FALSE(r.guaizong.empty());
  const float n = m().jineng_shanghaishuxing_peibiao_str.cell_float(124, 86);
  std::size_t total = 0;
  // draws repeat now and then; a repeat is skipped, never cast twice
  for (int firing = 0; firing < 12; ++firing) {
    // the room's own monsters warn of their casts too: they are held still
    // (and no next wave comes while they live)
    for (const auto& g : r.guaizong)
      if (g) g->set_active(false);
    // Warnings still on the ground would be counted as hits of the next firing.
    for (int f = 0; f < 300 && !decals().empty(); ++f) frames(1);
    ASSERT_TRUE(decals().empty());
    h.object().set_position(r.shengcheng_quyu[r.shengcheng_quyu.size() / 2]);
    r.tubian_guidaopao();
    frames(2);
    std::vector<engine::vec3> hits = decals();
    // The first draw of a firing cannot be a repeat, so at least one strike comes; skipped repeats
    // can only lower the number below `n`.
    EXPECT_GE(hits.size(), 1u);
    EXPECT_LE(static_cast<float>(hits.size()), n);
    for (std::size_t a = 0; a < hits.size(); ++a) {
      EXPECT_TRUE(std::any_of(q.begin(), q.end(), [&](const engine::vec3& p) {
        return std::abs(hits[a].x - p.x) < 1e-4f && std::abs(hits[a].z - p.z) < 1e-4f;
      }));
      for (std::size_t b = a + 1; b < hits.size(); ++b)
        EXPECT_FALSE(std::abs(hits[a].x - hits[b].x) < 1e-4f && std::abs(hits[a].z - hits[b].z) < 1e-4f);
    }
    total += hits.size();
    seconds(2.0f);  // the warnings and shells are gone before the next firing
    EXPECT_TRUE(decals().empty());
  }
  // One strike per firing would give exactly 12, so a higher total proves that some firing cast
  // several and that the comparison of pairs above had something to compare.
  EXPECT_GT(total, 12u);
}

TEST_F(tubian_test, hazards_that_need_the_hero_wait_for_one_and_the_others_do_not) {
  changjing_kaishi& c [[maybe_unused]] = level(1);
  shengcheng_guai& r = room(task_room, engine::vec3(100.0f, 0.0f, 0.0f));
  settle();
  w().destroy(&m().player->object());
  frames(2);
  ASSERT_FALSE(m().player);
  // The root count shows whether anything was cast: the three calls below must add nothing, and
  // they must also cope with an empty m().player.
  std::size_t before = w().roots().size();
  r.tubian_guidaopao();
  r.tubian_jinghuaguangshu();
  r.tubian_longjuanfengbao();
  frames(2);
  EXPECT_EQ(w().roots().size(), before);
  r.tubian_zidanfengbao();  // row 135: shots from grid points, hero or not
  frames(2);
  EXPECT_GT(w().roots().size(), before);
  r.tubian_rongyan();  // row 120: a warned lava pool
  frames(2);
  EXPECT_EQ(decals().size(), 1u);
}

// The level's frame driver: a fighting room, its hero kept standing.
class driver_test : public tubian_test {
protected:
  void SetUp() override {
    tubian_test::SetUp();
    c_ = &level(1);
    r_ = &room(task_room, engine::vec3(100.0f, 0.0f, 0.0f));
    guaishuxing& h = hero(engine::vec3(0.0f));
    h.yuanshi_shengmingzhi = h.dangqian_shengmingzhi = 1e9f;
    settle();
    // Entering starts the fight, so it comes after settle() and after the hero has its health.
    enter(h, *r_);
    seconds(2.6f);  // the first wave is in
  }
  // Live objects made from attack template `index`, in creation order.
  std::vector<engine::game_object*> made_from(int index) {
    // Matched by the template's name among the root objects; templates with equal names could not
    // be told apart.
    std::vector<engine::game_object*> out;
    const std::string& name = m().zidan_yuzhiti[static_cast<std::size_t>(index)]->name;
    for (engine::game_object* o : w().roots())
      if (o->name == name && !o->is_destroyed()) out.push_back(o);
    return out;
  }
  // Column 83 of an attack row is the index into zidan_yuzhiti; column 86, read by several tests,
  // is the number of casts.
  int cast_template(int row) { return m().jineng_shanghaishuxing_peibiao_str.cell_int(static_cast<std::size_t>(row), 83); }
  changjing_kaishi& c() { return *c_; }
  shengcheng_guai& r() { return *r_; }
  changjing_kaishi* c_ = nullptr;
  shengcheng_guai* r_ = nullptr;
};

TEST_F(driver_test, an_active_hazard_strikes_the_room_once_a_period) {
  ASSERT_EQ(r().wancheng_bool, 1);
  const float period = c().weixian(3)->time;
  const int lava = cast_template(120);
  c().tubian_sudukuangmo(3);
  c().weixian(3)->time0 = w().time();
  // the pool comes a warning after the firing
  seconds(period - 0.1f);
  EXPECT_TRUE(made_from(lava).empty());
  seconds(1.6f);
  ASSERT_EQ(made_from(lava).size(), 1u);
  engine::vec3 at = made_from(lava)[0]->position();
  EXPECT_TRUE(std::any_of(r().shengcheng_quyu.begin(), r().shengcheng_quyu.end(), [&](const engine::vec3& p) {
    return std::abs(p.x - at.x) < 1e-3f && std::abs(p.z - at.z) < 1e-3f;
  })) << "at a grid point of the room";
  // not again before another period has passed
  seconds(period - 2.0f);
  EXPECT_LE(made_from(lava).size(), 1u);
}

// Every hazard strikes when it falls due, from the template its row names,
// on the side it is meant to hurt, and whoever it reaches feels it: each
// case stands a unit where the first cast lands or passes and watches it.
TEST_F(driver_test, each_active_hazard_casts_its_row_when_it_falls_due) {
  // what the struck unit shows over the next seconds
  struct felt {
    float lost = 0.0f;    // health
    float moved = 0.0f;   // flat distance from where it stood
    bool dazed = false, slowed = false, exposed = false;
  };
  struct hazard_case {
    int id, row;
    bool hurts_monsters;
    float min_lost;       // at least this much health goes
    float min_moved;      // and it is moved at least this far
    bool dazed, slowed, exposed;
    bool aimed = false;   // cast at the hero where it stands: it stays there
  };
  const std::vector<hazard_case> cases = {
      {3, 120, false, 20.0f, 0.0f, false, false, false},
      {5, 122, false, 10.0f, 0.0f, false, true, false},
      {9, 124, false, 60.0f, 0.0f, false, false, false},
      {10, 126, false, 10.0f, 0.0f, true, false, false, true},
      {11, 127, false, 30.0f, 0.0f, false, true, false},
      {16, 132, false, 10.0f, 1.0f, false, false, false},
      {19, 135, false, 5.0f, 0.0f, false, false, true},
      {24, 140, false, 10.0f, 0.0f, true, false, false},
      {25, 141, true, 10.0f, 0.0f, false, false, false},  // it burns the monsters
      {26, 142, false, 5.0f, 0.0f, false, false, false},
  };
  // The side a cast strikes: a projectile by its layer, a particle attack by
  // its collision side.
  auto hurts_monsters = [](engine::game_object& o) {
    if (auto* l = o.get_component_in_children<lizi_shuxing>(true)) return l->lay_leixing == 1;
    return o.layer == jingtougenzong::lay_int_play_wuqi;
  };
  guaishuxing& h = *m().player;
  h.shanbi_lv = 0.0f;  // every hit lands
  // the room's own monsters are held still, and while they live no wave follows
  for (const auto& g : r().guaizong)
    if (g) g->set_active(false);
  for (const hazard_case& k : cases) {
    SCOPED_TRACE("mutation " + std::to_string(k.id));
    const int tpl = cast_template(k.row);
    ASSERT_TRUE(made_from(tpl).empty());
    // the hero stands in the room's middle; hazards aimed at it find it there
    hero(r().shengcheng_quyu[r().shengcheng_quyu.size() / 2]);
    h.yuanshi_shengmingzhi = h.dangqian_shengmingzhi = 10000.0f;
    frames(2);
    c().tubian_sudukuangmo(k.id);
    c().weixian(k.id)->time0 = w().time() - 1000.0f;
    frames(1);
    EXPECT_FLOAT_EQ(c().weixian(k.id)->time0, w().time()) << "fired in that frame";
    std::vector<engine::game_object*> casts;
    for (int f = 0; f < 180 && casts.empty(); ++f) {  // past any warning
      frames(1);
      casts = made_from(tpl);
    }
    ASSERT_FALSE(casts.empty());
    EXPECT_LE(static_cast<float>(casts.size()), m().jineng_shanghaishuxing_peibiao_str.cell_float(k.row, 86));
    for (engine::game_object* o : casts) EXPECT_EQ(hurts_monsters(*o), k.hurts_monsters);
    // the victim stands where a cast is, a little ahead of a moving one, on
    // a stretch no rock or wall cuts (a low shot ends on them)
    auto spot = [](engine::game_object& cast) {
      engine::vec3 p = cast.position();
      if (auto* z = cast.get_component<zidan_shuxing>(); z && z->speed > 0.0f) {
        engine::vec3 f = cast.forward();
        f.y = 0.0f;
        if (glm::length(f) > 1e-3f) p += glm::normalize(f) * 1.5f;
      }
      return p;
    };
    constexpr std::uint32_t blocks = (1u << 11) | (1u << jingtougenzong::lay_int_weiqiang);
    engine::vec3 at = spot(*casts[0]);
    for (engine::game_object* cast : casts)
      if (engine::physics::of(w()).overlap_capsule(cast->position(), spot(*cast), 0.8f, blocks).empty()) {
        at = spot(*cast);
        break;
      }
    guaishuxing* victim = &h;
    if (k.hurts_monsters) {
      victim = &monster(r(), at);
      victim->shanbi_lv = 0.0f;
      victim->yidong_sudu = 0.0f;  // it stands where the blast comes
      frames(1);
    }
    if (k.aimed) {
      at = h.object().position();
    } else {
      at.y = victim->object().position().y;
      victim->object().set_position(at);
      if (victim->rig) victim->rig->velocity = engine::vec3(0.0f);
    }
    engine::ref<guaishuxing> v(victim);
    const float before = victim->dangqian_shengmingzhi;
    felt got;
    for (int f = 0; f < 180 && v; ++f) {
      frames(1);
      const engine::vec3 p = v->object().position();
      got.lost = std::max(got.lost, before - v->dangqian_shengmingzhi);
      got.moved = std::max(got.moved, glm::length(engine::vec2(p.x - at.x, p.z - at.z)));
      got.dazed = got.dazed || v->stunned();
      got.slowed = got.slowed || v->yidong_sudu_baifenbi < 1.0f;
      got.exposed = got.exposed || v->yishang > 0.0f;
    }
    EXPECT_GE(got.lost, k.min_lost);
    EXPECT_GE(got.moved, k.min_moved);
    if (k.dazed) {
      EXPECT_TRUE(got.dazed);
    }
    if (k.slowed) {
      EXPECT_TRUE(got.slowed);
    }
    if (k.exposed) {
      EXPECT_TRUE(got.exposed);
    }
    c().tubian_shanchu(k.id);
    if (v && k.hurts_monsters) w().destroy(&v->object());
    for (int f = 0; f < 600 && !made_from(tpl).empty(); ++f) frames(1);
  }
}

// Reinforcements are monsters: a batch walks into the fighting room.
TEST_F(driver_test, reinforcements_join_the_fighting_room) {
  for (const auto& g : r().guaizong)
    if (g) g->set_active(false);
  const std::size_t before = r().guaizong.size();
  c().tubian_sudukuangmo(8);
  c().weixian(8)->time0 = w().time() - 1000.0f;
  frames(1);
  EXPECT_FLOAT_EQ(c().weixian(8)->time0, w().time());
  seconds(3.0f);  // their spawn warning
  EXPECT_GT(r().guaizong.size(), before);
}

TEST_F(driver_test, blade_winds_cross_the_room_diagonally) {
  c().tubian_sudukuangmo(26);
  const engine::bounds box = r().bounds_box->bounds();
  c().weixian(26)->time0 = w().time() - 1000.0f;
  frames(2);  // fired, then released the next frame: the row has no warning
  const int tpl = cast_template(142);
  std::vector<engine::game_object*> blades = made_from(tpl);
  ASSERT_EQ(static_cast<float>(blades.size()), m().jineng_shanghaishuxing_peibiao_str.cell_float(142, 86));
  std::vector<engine::ref<engine::game_object>> refs(blades.begin(), blades.end());
  std::vector<engine::vec3> from;
  for (engine::game_object* b : blades) from.push_back(b->position() - box.center);
  seconds(0.3f);  // still short of the room's wall
  for (std::size_t i = 0; i < refs.size(); ++i) {
    ASSERT_TRUE(refs[i]);
    const engine::vec3 now = refs[i]->position() - box.center;
    EXPECT_NEAR(from[i].x, box.extents.x + 10.0f, 0.5f) << "from beyond the +x side";
    ASSERT_LT(now.x, from[i].x - 1.0f);
    // aimed at the lane mirrored through the middle: z goes from -r to +r
    // while x crosses twice the start distance
    EXPECT_NEAR((now.z - from[i].z) / (now.x - from[i].x), from[i].z / (box.extents.x + 10.0f), 0.02f);
  }
}

TEST_F(driver_test, the_purifying_beam_is_a_warned_shot_at_the_hero) {
  guaishuxing& h = *m().player;
  h.object().set_position(r().shengcheng_quyu[r().shengcheng_quyu.size() / 2]);
  if (h.rig) h.rig->velocity = engine::vec3(0.0f);
  frames(2);
  const engine::vec3 target = h.object().position();
  c().tubian_sudukuangmo(10);
  c().weixian(10)->time0 = w().time() - 1000.0f;
  const std::size_t warnings = decals().size();
  frames(1);
  const int beam = cast_template(126);
  EXPECT_EQ(decals().size(), warnings + 1) << "its warning";
  EXPECT_TRUE(made_from(beam).empty());
  seconds(1.2f);
  std::vector<engine::game_object*> beams = made_from(beam);
  ASSERT_EQ(beams.size(), 1u);
  engine::vec3 to = target - beams[0]->position();
  to.y = 0.0f;
  engine::vec3 f = beams[0]->forward();
  f.y = 0.0f;
  EXPECT_GT(glm::dot(glm::normalize(f), glm::normalize(to)), 0.95f) << "aimed where the hero stood";
}

// A hero who stays where the beam was aimed is hurt and dazed by it.
TEST_F(driver_test, the_purifying_beam_hurts_and_dazes_a_hero_who_stays) {
  guaishuxing& h = *m().player;
  h.object().set_position(r().shengcheng_quyu[r().shengcheng_quyu.size() / 2]);
  if (h.rig) h.rig->velocity = engine::vec3(0.0f);
  h.shanbi_lv = 0.0f;  // every hit lands
  h.yuanshi_shengmingzhi = h.dangqian_shengmingzhi = 10000.0f;  // small enough to show a hit
  clear_monsters(r());
  frames(2);
  const float before = h.dangqian_shengmingzhi;
  c().tubian_sudukuangmo(10);
  c().weixian(10)->time0 = w().time() - 1000.0f;
  frames(1);
  seconds(1.2f);  // its warning
  ASSERT_EQ(made_from(cast_template(126)).size(), 1u);
  bool dazed = false;
  for (int f = 0; f < 40; ++f) {
    frames(1);
    dazed = dazed || h.stunned();
  }
  EXPECT_LT(h.dangqian_shengmingzhi, before);
  EXPECT_TRUE(dazed);
}

TEST_F(driver_test, hazards_due_together_fire_in_the_table_order_in_one_frame) {
  c().tubian_sudukuangmo(24);  // activated first, yet fires after 16
  c().tubian_sudukuangmo(16);
  c().weixian(24)->time0 = c().weixian(16)->time0 = w().time() - 1000.0f;
  frames(1);
  EXPECT_FLOAT_EQ(c().weixian(24)->time0, w().time());
  EXPECT_FLOAT_EQ(c().weixian(16)->time0, w().time());
  frames(1);  // neither has a warning: both come in the next frame
  const std::string tornado = m().zidan_yuzhiti[static_cast<std::size_t>(cast_template(132))]->name;
  const std::string orb = m().zidan_yuzhiti[static_cast<std::size_t>(cast_template(140))]->name;
  std::vector<std::string> order;
  for (engine::game_object* o : w().roots())
    if (!o->is_destroyed() && (o->name == tornado || o->name == orb) && (order.empty() || order.back() != o->name))
      order.push_back(o->name);
  EXPECT_EQ(order, (std::vector<std::string>{tornado, orb}));
}

TEST_F(driver_test, the_clearing_frame_fires_no_hazard) {
  r().chuguai_cishu = 0;
  clear_monsters(r());
  frames(1);  // they go at the end of this frame
  c().tubian_sudukuangmo(3);
  const float due = w().time() - 1000.0f;
  c().weixian(3)->time0 = due;
  frames(1);
  EXPECT_EQ(r().wancheng_bool, 2);
  EXPECT_EQ(c().weixian(3)->time0, due);
  frames(5);
  EXPECT_EQ(c().weixian(3)->time0, due) << "a cleared room has no hazards";
}

TEST_F(driver_test, every_five_seconds_a_monster_is_sent_after_the_hero) {
  // The draw below picks index 1, which needs at least two monsters.
  ASSERT_GT(r().guaizong.size(), 1u);
  guaishuxing& h = *m().player;
  // far out of every monster's sight, held still: only the level sends one after it
  h.object().set_position(r().object().position() + engine::vec3(90.0f, 0.0f, 0.0f));
  if (h.rig) {
    h.rig->use_gravity = false;
    h.rig->velocity = engine::vec3(0.0f);
  }
  const engine::collider* body = h.col.get();
  // who is after the hero after one frame; none of them gives up in it
  auto chasers_after_a_frame = [&] {
    for (const auto& g : r().guaizong) {
      guaishuxing* u = g->get_component<guaishuxing>();
      // Targets are wiped before each frame, so whoever has one afterwards got it in that frame;
      // the fresh stamp keeps a chaser from giving up at once.
      u->mubiao_tra = {};
      u->zhuizong_time0 = w().time();
    }
    frames(1);
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < r().guaizong.size(); ++i)
      if (r().guaizong[i] && r().guaizong[i]->get_component<guaishuxing>()->mubiao_tra.get() == body) out.push_back(i);
    return out;
  };
  const float stamp = w().time();
  c().zidong_genzong0 = stamp;
  // 294 frames at 60 a second are 4.9 s, just short of the five.
  for (int f = 0; f < 60 * 5 - 6; ++f) ASSERT_TRUE(chasers_after_a_frame().empty()) << "frame " << f;
  EXPECT_EQ(c().zidong_genzong0, stamp);
  std::vector<std::size_t> sent;
  for (int f = 0; f < 12 && sent.empty(); ++f) {
    // Queued anew before each frame, since the exact frame of the sending is not known; the values
    // are all equal, so it does not matter which one is used.
    rng().push_int(1);  // the second living monster
    sent = chasers_after_a_frame();
  }
  EXPECT_GT(c().zidong_genzong0, stamp + 5.0f);
  EXPECT_LT(c().zidong_genzong0, stamp + 5.1f);
  EXPECT_EQ(sent, std::vector<std::size_t>{1});
}

TEST_F(tubian_test, sweeps_cross_the_room_box_from_beyond_its_sides) {
  changjing_kaishi& c [[maybe_unused]] = level(1);
  shengcheng_guai& r = room(task_room, engine::vec3(100.0f, 0.0f, 0.0f));
  settle();
  const engine::bounds b = r.bounds_box->bounds();
  // row 127 casts three times; its sweep has no warning, so watch the shots
  rng().push_float(2.0f);
  rng().push_float(-1.0f);
  rng().push_float(0.0f);
  r.tubian_baofengxue();
  frames(2);
  std::set<int> lanes;  // z of each sweep, in tenths
  for (engine::game_object* o : w().roots())
    if (std::abs(o->position().x - (b.center.x + b.extents.x + 10.0f)) < 1.5f)
      lanes.insert(static_cast<int>(std::lround((o->position().z - b.center.z) * 10.0f)));
  EXPECT_EQ(lanes, (std::set<int>{-20, 0, 10}));
}

// ---------------------------------------------------------------- a mutation room

TEST_F(tubian_test, a_mutation_room_offers_first_and_its_buffs_reach_the_first_wave) {
  changjing_kaishi& c = level(1);
  shengcheng_guai& r = room(mutation_room, engine::vec3(100.0f, 0.0f, 0.0f));
  guaishuxing& h = hero(engine::vec3(0.0f));
  h.yuanshi_shengmingzhi = h.dangqian_shengmingzhi = 1e9f;
  settle();
  enter(h, r);
  EXPECT_TRUE(shown(panels + "tubian"));
  // Puts mutation 1 on the first card whatever was dealt, so that the buff to look for is known to
  // be row 61.
  card(0).tubian_zhixing(1);
  EXPECT_EQ(w().time_scale(), 0.0f);
  EXPECT_TRUE(r.chuguai_zhong);  // the first wave waits behind the offer
  // The clock stands still during the offer, so frames pass without bringing the wave nearer.
  frames(10);
  EXPECT_TRUE(r.guaizong.empty());
  press(panels + "tubian/ka0/queding");
  press(panels + "tubian/queding");
  EXPECT_EQ(c.ints_tubian, std::vector<int>{1});
  seconds(2.6f);
  ASSERT_FALSE(r.guaizong.empty());
  // The wave was already pending when the mutation was confirmed, yet its monsters are set up
  // later and so carry the buff.
  for (const auto& g : r.guaizong) EXPECT_TRUE(has_record(*g->get_component<guaishuxing>(), 61));
}

}  // namespace
