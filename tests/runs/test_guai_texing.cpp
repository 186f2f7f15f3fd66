// What the shipped design data teaches the later chapters' monsters and
// bosses: traits that act at death and attacks fired by hand-placed clip
// events, seen in the real world with the shipped tables and templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "run_fixture.hpp"
#include "units/guai_gongji_buff.hpp"

namespace {

using testing_support::run_test;

class texing_test : public run_test {
protected:
  // A monster of unit-table row `row`, made by a room the way a wave makes it.
  guaishuxing& monster(shengcheng_guai& r, int row, engine::vec3 at) {
    engine::game_object* o = r.guai_yuzhiti(at, m().xunzhao_guai(row));
    return *o->get_component<guaishuxing>();
  }
  bool has_record(guaishuxing& g, int row) {
    auto* rt = g.object().get_component<guai_gongji_buff>();
    return rt && std::any_of(rt->buffshuju.begin(), rt->buffshuju.end(),
                             [row](const auto& r) { return r && r->zidan_num == row; });
  }
  // Every live object named `name`, anywhere in the scene.
  std::vector<engine::game_object*> named(const std::string& name) {
    std::vector<engine::game_object*> out;
    std::function<void(engine::game_object*)> walk = [&](engine::game_object* o) {
      if (o->is_destroyed()) return;
      if (o->name == name) out.push_back(o);
      for (engine::game_object* c : o->children()) walk(c);
    };
    for (engine::game_object* o : w().roots()) walk(o);
    return out;
  }
  // Steps `secs` and reports the most objects named `name` seen in one frame;
  // `each` sees every one of them, every frame.
  std::size_t most_seen(const std::string& name, float secs, const std::function<void(engine::game_object&)>& each = {},
                        const std::function<void()>& every_frame = {}) {
    std::size_t most = 0;
    for (int f = 0; f < static_cast<int>(secs * 60.0f); ++f) {
      frames(1);
      auto found = named(name);
      if (each)
        for (engine::game_object* o : found) each(*o);
      if (every_frame) every_frame();
      most = std::max(most, found.size());
    }
    return most;
  }
  std::string template_name(int index) { return m().zidan_yuzhiti[static_cast<std::size_t>(index)]->name; }

  void SetUp() override {
    run_test::SetUp();
    level(5);
    r_ = &room(task_room, engine::vec3(100.0f, 0.0f, 0.0f));
    settle();
  }
  shengcheng_guai& r() { return *r_; }
  shengcheng_guai* r_ = nullptr;
};

TEST_F(texing_test, later_chapter_monsters_cast_what_their_trait_names_when_they_die) {
  struct trait_case {
    int row;
    const char* kind;
    bool cloud, blast;
  };
  const std::vector<trait_case> cases = {
      {54, "forest bat", false, false},   // chapter 1 stays as it was
      {74, "crypt grunt", false, false},
      {78, "crypt bat", true, false},     // a poison cloud
      {104, "ember charger", true, true},  // and a blast
      {142, "void rare bat", true, false},
  };
  const std::string cloud = template_name(16), blast = template_name(17);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const trait_case& c = cases[i];
    SCOPED_TRACE(c.kind);
    // each falls at a place of its own
    guaishuxing& g = monster(r(), c.row, engine::vec3(96.0f + 2.0f * static_cast<float>(i), 0.0f, 5.0f));
    frames(2);
    EXPECT_EQ(g.tubian_jiaotu_int, c.cloud ? 1 : 0);
    EXPECT_EQ(g.tubian_zihuichengxu, c.blast ? 1 : 0);
    const engine::vec3 fell = g.object().position();
    g.beida(1e7f, nullptr, glm::vec3(0.0f), 0);
    ASSERT_TRUE(g.siwang_bool);
    // both casts warn first, then strike where the monster fell
    std::vector<engine::vec3> at;
    std::size_t blasts = 0;
    std::size_t clouds = most_seen(cloud, 2.5f, [&](engine::game_object& o) { at.push_back(o.position()); },
                                   [&] { blasts = std::max(blasts, named(blast).size()); });
    EXPECT_EQ(clouds, c.cloud ? 1u : 0u);
    EXPECT_EQ(blasts, c.blast ? 1u : 0u);
    for (const engine::vec3& p : at)
      EXPECT_NEAR(glm::length(p - engine::vec3(fell.x, p.y, fell.z)), 0.0f, 0.5f);
    // the next case starts once these have gone
    for (int f = 0; f < 600 && !(named(cloud).empty() && named(blast).empty()); ++f) frames(1);
  }
}

TEST_F(texing_test, a_fallen_void_grunt_enrages_the_monsters_beside_it) {
  guaishuxing& grunt = monster(r(), 122, engine::vec3(100.0f, 0.0f, 0.0f));
  guaishuxing& near = monster(r(), 123, engine::vec3(101.5f, 0.0f, 0.0f));
  guaishuxing& far = monster(r(), 124, engine::vec3(108.0f, 0.0f, 0.0f));
  frames(2);
  ASSERT_EQ(grunt.tubian_fuchouzhanshi, 1);
  const float width = near.object().local_scale().x;
  grunt.beida(1e7f, nullptr, glm::vec3(0.0f), 0);
  seconds(0.5f);
  EXPECT_TRUE(has_record(near, 123));
  EXPECT_GT(near.object().local_scale().x, width);
  EXPECT_FALSE(has_record(far, 123));
  // a crypt grunt has no such trait
  guaishuxing& plain = monster(r(), 74, engine::vec3(104.0f, 0.0f, 4.0f));
  guaishuxing& beside = monster(r(), 75, engine::vec3(105.0f, 0.0f, 4.0f));
  frames(2);
  plain.beida(1e7f, nullptr, glm::vec3(0.0f), 0);
  seconds(0.5f);
  EXPECT_FALSE(has_record(beside, 123));
}

// The burst lived 0.5 s from the dash's start, while the dash shoved the hero
// far beyond it: it never landed.
TEST_F(texing_test, a_later_charger_bursts_forward_as_it_dashes_and_the_burst_hurts_the_hero_it_shoved) {
  // hits on a hero 6 ahead during one dash of a charger of table row `row`
  auto hits_in_a_dash = [&](int row, float x, std::size_t* waves, bool* along) {
    guaishuxing& h = *m().player;
    h.object().set_position(engine::vec3(x, 0.0f, 6.0f));
    if (h.rig) h.rig->velocity = engine::vec3(0.0f);
    h.yuanshi_shengmingzhi = h.dangqian_shengmingzhi = 1e6f;
    h.shanbi_lv = 0.0f;
    guaishuxing& g = monster(r(), row, engine::vec3(x, 0.0f, 0.0f));
    frames(2);
    g.mubiao_tra = h.col;
    const std::string wave = template_name(g.buff_Shujus_yidong_weizhi.at(0));
    int hits = 0;
    float last = h.dangqian_shengmingzhi;
    g.pounce_gongji();
    *waves = most_seen(wave, 3.0f, [&](engine::game_object& o) {
      *along = *along && glm::length(o.forward() - g.object().forward()) < 0.2f;
    }, [&] {
      if (h.dangqian_shengmingzhi < last) ++hits;
      last = h.dangqian_shengmingzhi;
    });
    w().destroy(&g.object());
    frames(2);
    return hits;
  };
  std::size_t waves = 0;
  bool along = true;
  // chapter 1's charger only dashes: its weapon and the dash's end strike
  const int plain = hits_in_a_dash(56, 0.0f, &waves, &along);
  EXPECT_EQ(waves, 0u);
  const int burst = hits_in_a_dash(80, 40.0f, &waves, &along);
  EXPECT_EQ(waves, 1u);
  EXPECT_TRUE(along) << "the burst takes the charger's rotation";
  EXPECT_EQ(burst, plain + 1) << "the burst lands on the hero as well";
}

TEST_F(texing_test, a_later_warlock_holds_a_beam_from_its_staff_at_close_range) {
  guaishuxing& g = monster(r(), 81, engine::vec3(100.0f, 0.0f, 0.0f));
  frames(2);
  const std::string beam = template_name(g.buff_Shujus_yidong_weizhi.at(0));
  g.jinzhan_gongji();
  const float busy = g.gongji_kaishi_yanchi_time;
  bool channelled = false;
  EXPECT_EQ(most_seen(beam, 2.0f, [&](engine::game_object&) { channelled = g.gongji_kaishi_yanchi_time > busy; }), 1u);
  EXPECT_TRUE(channelled) << "the warlock holds still while the beam runs";
  // chapter 1's warlock only strikes with its staff
  guaishuxing& early = monster(r(), 57, engine::vec3(105.0f, 0.0f, 5.0f));
  frames(2);
  early.jinzhan_gongji();
  EXPECT_EQ(most_seen(beam, 2.0f), 0u);
}

TEST_F(texing_test, a_ranged_boss_charges_its_volley_before_the_shot) {
  guaishuxing& boss = monster(r(), 147, engine::vec3(100.0f, 0.0f, 0.0f));
  frames(2);
  ASSERT_NE(boss.dulong_yuzhiti_weizhi_kaishi, 0);
  const std::string glow = template_name(boss.dulong_yuzhiti_weizhi_kaishi);
  const std::string bolt = template_name(boss.buff_Shujus_yidong_weizhi.at(0));
  boss.yuancheng_gongji();
  EXPECT_EQ(most_seen(glow, 0.5f), 1u) << "the charge effect";
  EXPECT_TRUE(boss.stunned()) << "it stands still while it charges";
  bool buffed = false;
  std::size_t bolts = most_seen(bolt, 2.5f, {}, [&] { buffed = buffed || has_record(boss, 6); });
  EXPECT_EQ(bolts, boss.wuqi_quanbu.size()) << "one bolt per weapon";
  EXPECT_TRUE(buffed) << "the charged-shot buff";
  EXPECT_TRUE(named(glow).empty()) << "the charge ends with the release";
  // the chapter-1 boss only fights hand to hand
  EXPECT_EQ(monster(r(), 146, engine::vec3(110.0f, 0.0f, 8.0f)).dulong_yuzhiti_weizhi_kaishi, 0);
}

// Void brutes and the last two bosses wear a trait that, once it has run,
// sends out a spinning blade every so often; it hurts a hero standing by.
TEST_F(texing_test, void_brutes_and_the_last_bosses_send_out_spinning_blades) {
  guaishuxing& h = hero(engine::vec3(100.0f, 0.0f, 0.0f));
  h.yuanshi_shengmingzhi = h.dangqian_shengmingzhi = 10000.0f;
  h.shanbi_lv = 0.0f;
  guaishuxing& brute = monster(r(), 123, engine::vec3(101.5f, 0.0f, 0.0f));
  brute.yidong_sudu = 0.0f;
  seconds(1.5f);
  ASSERT_TRUE(brute.meiyoukaigua_bool);
  const float before = h.dangqian_shengmingzhi;
  std::size_t blades = 0;
  for (int f = 0; f < 60 * 22 && (blades == 0 || h.dangqian_shengmingzhi >= before); ++f) {
    brute.gongji_sudu_jiance0 = w().time() + 1000.0f;  // its own attacks held
    hero(engine::vec3(100.0f, 0.0f, 0.0f));
    frames(1);
    blades = std::max(blades, named(template_name(11)).size());
  }
  EXPECT_GE(blades, 1u);
  EXPECT_LT(h.dangqian_shengmingzhi, before);
  const std::vector<std::pair<int, bool>> bosses = {{146, false}, {147, false}, {148, true}, {149, true}};
  for (auto [row, spins] : bosses) {
    guaishuxing& b = monster(r(), row, engine::vec3(90.0f + 4.0f * static_cast<float>(row - 146), 0.0f, 10.0f));
    seconds(1.5f);
    EXPECT_EQ(b.meiyoukaigua_bool, spins) << "boss " << row;
  }
}

// Ember and void archers aim by themselves: the trait, once run, makes their
// shots seek the target.
TEST_F(texing_test, later_archers_shots_seek_their_target) {
  for (auto [row, seeks] : std::vector<std::pair<int, bool>>{{52, false}, {76, false}, {100, true}, {124, true}}) {
    SCOPED_TRACE(row);
    guaishuxing& a = monster(r(), row, engine::vec3(100.0f, 0.0f, 6.0f));
    seconds(1.5f);
    EXPECT_EQ(a.zidongmiaozhun_bool, seeks);
    const auto& step = a.buff_Shujus_yidong.at(static_cast<std::size_t>(std::max(a.comb_int, 0)));
    EXPECT_EQ(std::any_of(step.begin(), step.end(), [](const auto& r) { return r && r->zidan_num == 139; }), seeks);
    w().destroy(&a.object());
    frames(1);
  }
}

}  // namespace
