/*
 * Covers the manager's spending of currencies, its prompts, its rich-text helpers and the sounds
 * it plays. The fixture assembles a manager by hand instead of starting a scene, so a test adds
 * just the interface or level it needs and the others see how the manager behaves without them.
 * Sounds are judged from the audio system's list of played entries, which gives clip, volume,
 * position and group. Spending is judged from the balances and from the labels that show them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "content/content.hpp"
#include "core/jianzao_shuxing.hpp"
#include "core/jingtougenzong.hpp"
#include "core/shengyin_shuxing.hpp"
#include "engine/animation.hpp"
#include "engine/audio.hpp"
#include "engine/log.hpp"
#include "engine/widgets.hpp"
#include "fixture.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "interface/ui_kongzhi.hpp"
#include "runs/changjing_kaishi.hpp"

namespace {

// A manager with its record, interface source and a filled clip bank; the
// interfaces are added by the tests that need them.
class ManagerSoundsTest : public ::testing::Test, public testing_support::world_fixture {
protected:
  void SetUp() override {
    auto& o = w().create_object("manager");
    m = &o.add_component<jingtougenzong>();
    m->shezhi_cundang = std::make_shared<shezhi_cundang>();
    m->AudioSource_ = &o.add_component<engine::audio_source>();
    m->kong_game = &w().create_template("kong_game");
    // The manager is not given the bank; it is reached through jianzao_shuxing::jing, which is why
    // a later test can take the sounds away by destroying that object.
    content::fill_clip_bank(w().create_object("bank").add_component<jianzao_shuxing>());
  }
  std::vector<engine::played_sound>& played() { return engine::audio(w()).played; }
  engine::text_widget& label(const std::string& name) {
    return w().create_object(name).add_component<engine::text_widget>();
  }
  jiemian_kongzhi& main_interface() {
    auto& ui = w().create_object("main_ui").add_component<jiemian_kongzhi>();
    ui.text_ui.resize(60);
    // Two labels show the same coin balance, so a spend has to refresh both.
    ui.text_ui[53] = &label("coins_a");
    ui.text_ui[54] = &label("coins_b");
    return ui;
  }
  // Battle interface with the panel container (13 panels) and the centre prompt.
  ui_kongzhi& battle_interface() {
    auto& ui = w().create_object("battle_ui").add_component<ui_kongzhi>();
    // The lists reach past the highest slots used here, 53 and 76, and the slots that are not
    // filled stay empty.
    ui.gezi.resize(60);
    ui.Textgui.resize(80);
    auto& panels = w().create_object("panels");
    // Only panel 0 starts active, so any other active panel must have been opened by the call
    // under test.
    for (int i = 0; i < 13; ++i) w().create_object("panel" + std::to_string(i), &panels).set_active(i == 0);
    ui.gezi[5] = &panels;
    auto& prompt = w().create_object("prompt");
    auto controller = std::make_shared<engine::state_machine_controller>();
    // The manager plays the prompt's animation by this state name, so the controller has to
    // contain it.
    controller->states.push_back({"manmanyincang", engine::make_clip("manmanyincang", 1.0f), 1.0f, ""});
    prompt.add_component<engine::state_machine>(controller);
    w().create_object("prompt_text", &prompt).add_component<engine::text_widget>();
    ui.gezi[53] = &prompt;
    ui.Textgui[43] = &label("points");
    ui.Textgui[76] = &label("diamonds");
    return ui;
  }

  jingtougenzong* m = nullptr;
};

// One spend: the balance before, the amount taken, whether it is allowed and the balance after. A
// refused spend leaves the balance as it was.
struct spend_case {
  int balance;
  int amount;
  bool ok;
  int after;
};
// The extremes guard against int overflow. INT_MAX - 5 plus 10 does not fit and must stop at
// INT_MAX, and INT_MIN has no positive counterpart in an int, so simply negating it before adding
// would overflow.
const spend_case spend_cases[] = {
    {100, 100, true, 0},            // exact balance
    {100, 101, false, 100},         // one short
    {100, -30, true, 130},          // a negative amount adds
    {0, 0, true, 0},                // refresh only
    {INT_MAX - 5, -10, true, INT_MAX},  // an addition stops at the maximum
    {10, INT_MIN, true, INT_MAX},   // the most negative amount adds, clamped
    {INT_MAX, INT_MAX, true, 0},
    {0, INT_MAX, false, 0},
    {5, INT_MIN + 1, true, INT_MAX},
};

TEST_F(ManagerSoundsTest, EveryCurrencyFollowsTheSameSpendTable) {
  auto& coins_ui = main_interface();
  auto& battle = battle_interface();
  changjing_kaishi& level = w().create_object("level").add_component<changjing_kaishi>();
  // Both kinds of key are stored on the running level and not in the settings record, so their
  // rows need one to be set.
  m->changjing = &level;
  struct currency {
    const char* name;
    int* balance;
    std::function<bool(int)> spend;
    std::vector<engine::text_widget*> labels;
  };
  currency currencies[] = {
      {"coins", &m->shezhi_cundang->jinbi_shuliang, [&](int n) { return m->jinbi_jianshao(n); },
       {coins_ui.text_ui[53].get(), coins_ui.text_ui[54].get()}},
      {"diamonds", &m->shezhi_cundang->zuanshi, [&](int n) { return m->zuanshi_jianshao(n); },
       {battle.Textgui[76].get()}},
      {"points", &m->shezhi_cundang->jinengshu_fenshu, [&](int n) { return m->fenshu_jianshao(n); },
       {battle.Textgui[43].get()}},
      {"keys", &level.yaoshi, [&](int n) { return m->jinbi_jianshao_yaoshi(n); }, {}},
      {"boss keys", &level.yaoshi_boss, [&](int n) { return m->jinbi_jianshao_yaoshiboss(n); }, {}},
  };
  // Each entry points to the live balance and labels, which lets one loop put all five currencies
  // through the same cases.
  for (auto& c : currencies) {
    for (const auto& row : spend_cases) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(row.balance) + " - " + std::to_string(row.amount));
      *c.balance = row.balance;
      // The marker separates the two outcomes: a refused spend must leave it alone, while a
      // successful one must replace it, even when the amount is 0 and the balance does not change.
      for (auto* l : c.labels) l->text = "old";
      EXPECT_EQ(c.spend(row.amount), row.ok);
      EXPECT_EQ(*c.balance, row.after);
      for (auto* l : c.labels) EXPECT_EQ(l->text, row.ok ? std::to_string(row.after) : "old");
    }
  }
  EXPECT_FALSE(std::filesystem::exists(m->essetting().folder)) << "spending never saves";
}

TEST_F(ManagerSoundsTest, BalancesChangeWithoutTheirLabelsOrLevel) {
  m->shezhi_cundang->jinbi_shuliang = 50;
  EXPECT_TRUE(m->jinbi_jianshao(20));
  EXPECT_EQ(m->shezhi_cundang->jinbi_shuliang, 30);
  // Taking -3 from 0 gives 3 diamonds, so the request for 4 that follows is one too many.
  EXPECT_TRUE(m->zuanshi_jianshao(-3));
  EXPECT_FALSE(m->zuanshi_jianshao(4));
  EXPECT_EQ(m->shezhi_cundang->zuanshi, 3);
  // On a running level an amount of 0 succeeds, as the shared table shows, so this refusal comes
  // from the missing level alone.
  EXPECT_FALSE(m->jinbi_jianshao_yaoshi(0)) << "keys need a running level";
}

TEST_F(ManagerSoundsTest, ShortDiamondsOpenTheAdvertOffer) {
  auto& battle = battle_interface();
  m->shezhi_cundang->zuanshi = 0;
  EXPECT_FALSE(m->zuanshi_jianshao(1));
  engine::game_object* panels = battle.gezi[5].get();
  // The offer opens panels 6 and 11 and leaves panel 0 as it was, active from the start.
  for (std::size_t i = 0; i < panels->child_count(); ++i)
    EXPECT_EQ(panels->child(i)->active_self(), i == 0 || i == 6 || i == 11) << i;
}

TEST_F(ManagerSoundsTest, ShortSkillPointsShowThePromptWithSoundFive) {
  auto& battle = battle_interface();
  m->fanyi_peibiao_str.rows.assign(140, {""});
  // The message is the first cell of row 139, and the 140 rows assigned above are just enough for
  // that index to exist.
  m->fanyi_peibiao_str.rows[139] = {"Not enough skill points", "desc"};
  m->shezhi_cundang->jinengshu_fenshu = 9999;
  m->shezhi_cundang->yinxiao = 0.5f;
  EXPECT_FALSE(m->fenshu_jianshao(10000));
  EXPECT_EQ(m->shezhi_cundang->jinengshu_fenshu, 9999);
  engine::game_object* prompt = battle.gezi[53].get();
  EXPECT_EQ(prompt->get_component_in_children<engine::text_widget>()->text, "Not enough skill points");
  auto* machine = prompt->get_component<engine::state_machine>();
  EXPECT_EQ(machine->current_state_name(0), "manmanyincang");
  engine::state_ref first = machine->current_state(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->normalized_time(), 0.0f);
  ASSERT_EQ(played().size(), 1u);
  EXPECT_EQ(played()[0].clip, "ui_5");
  // Interface clip 5 has its own factor, 0.4, which is multiplied by the effects volume of 0.5 to
  // give 0.2.
  EXPECT_FLOAT_EQ(played()[0].volume, 0.4f * 0.5f);

  m->zhongjian_tishi("again");
  // The state name is the same before and after, so only a different state reference can show that
  // the animation began again.
  EXPECT_FALSE(machine->current_state(0) == first) << "restarted as a fresh play";
  EXPECT_EQ(machine->current_state_name(0), "manmanyincang");
}

TEST(TextTags, BracketsAndRichTextTags) {
  EXPECT_EQ(jingtougenzong::xiaokuohao("3"), "(3)");
  EXPECT_EQ(jingtougenzong::zhongkuohao(""), "[]");
  EXPECT_EQ(jingtougenzong::zhongkuohao("Lv2"), "[Lv2]");
  EXPECT_EQ(jingtougenzong::textyanse("ok"), "<color=\"green\">ok</color>");
  EXPECT_EQ(jingtougenzong::text_gui_fangda("A", 150), "<size=150%>A</size>");
  engine::text_widget t;
  // Nested tags must combine: the parser gives one span that is both green and 150% in size.
  t.text = jingtougenzong::text_gui_fangda(jingtougenzong::textyanse("A"), 150);
  EXPECT_EQ(engine::parse_rich_text(t.text), (std::vector<engine::text_span>{{"A", "green", 150}}));
}

TEST_F(ManagerSoundsTest, EverySoundFollowsTheEffectsVolume) {
  // The melee sounds take a row number and find their clips here: cells 30 and 31 hold the clip
  // and volume factor for the start, cells 32 and 33 those for the hit. The row has 34 cells so
  // that index 33 exists.
  m->guai_shuxing_str.rows.assign(21, {});
  m->guai_shuxing_str.rows[20] = std::vector<std::string>(34, "0");
  m->guai_shuxing_str.rows[20][30] = "12";
  m->guai_shuxing_str.rows[20][31] = "0.7";
  m->guai_shuxing_str.rows[20][32] = "13";
  m->guai_shuxing_str.rows[20][33] = "0.9";
  const engine::vec3 p{4, 0, -2};
  struct row {
    const char* what;
    std::function<void()> play;
    const char* clip;
    float factor;
    bool positional;
  };
  // Where the factor comes from differs by call. The first four receive clip and factor from the
  // caller, the area sound has a fixed clip 71 at 0.8, the melee sounds read the table, and the
  // interface sounds use a factor that depends on the number.
  const row rows[] = {
      {"hit", [&] { m->zidankaishihit_shengyin_kongjian(p, 7, 0.6f); }, "hit_7", 0.6f, true},
      {"attack start", [&] { m->zidankaishi_shengyin_kongjian(p, 72, 0.6f); }, "hit_72", 0.6f, true},
      {"death", [&] { m->guaidie_shengyin_kongjian(p, 73, 1.0f); }, "hit_73", 1.0f, true},
      {"blast", [&] { m->dulong_shengyin_kongjian(p, 53, 0.4f); }, "hit_53", 0.4f, true},
      {"area", [&] { m->zidanfanwei_shengyin_kongjian(p); }, "hit_71", 0.8f, true},
      {"melee start", [&] { m->guaikaishi_shengyin_kongjian(p, 20); }, "hit_12", 0.7f, true},
      {"melee hit", [&] { m->guaihit_shengyin_kongjian(p, 20); }, "hit_13", 0.9f, true},
      {"interface 1", [&] { m->ui_shengyin_kongzhi(1); }, "ui_1", 0.2f, false},
      {"interface 3", [&] { m->ui_shengyin_kongzhi(3); }, "ui_3", 0.4f, false},
      {"interface 16", [&] { m->ui_shengyin_kongzhi(16); }, "ui_16", 1.0f, false},
      {"interface 26", [&] { m->ui_shengyin_kongzhi(26); }, "ui_26", 1.0f, false},
  };
  // With the effects volume at 0 a sound is still played, at zero volume, so each call adds one
  // entry in all three passes.
  for (float yinxiao : {1.0f, 0.5f, 0.0f}) {
    m->shezhi_cundang->yinxiao = yinxiao;
    for (const row& r : rows) {
      SCOPED_TRACE(std::string(r.what) + " at " + std::to_string(yinxiao));
      played().clear();
      r.play();
      ASSERT_EQ(played().size(), 1u);
      EXPECT_EQ(played()[0].clip, r.clip);
      EXPECT_FLOAT_EQ(played()[0].volume, yinxiao * r.factor);
      EXPECT_TRUE(played()[0].group.empty());
      if (r.positional) {
        EXPECT_EQ(played()[0].position, p);
      }
    }
  }
}

TEST_F(ManagerSoundsTest, ClipZeroIsSilentAndNumbersPastTheListLogOnce) {
  engine::log_capture logs;
  m->zidankaishihit_shengyin_kongjian({}, 0, 1.0f);
  EXPECT_EQ(logs.lines().size(), 0u);
  for (int i = 0; i < 3; ++i) {
    // The clip count is itself one past the last valid number, so this tests the first number
    // beyond the list.
    m->zidankaishihit_shengyin_kongjian({}, content::world_clip_count, 1.0f);
    m->guaidie_shengyin_kongjian({}, -1, 1.0f);
    m->ui_shengyin_kongzhi(content::ui_clip_count);
  }
  EXPECT_TRUE(played().empty());
  // Three different bad numbers are each used three times and logged once.
  EXPECT_EQ(logs.count("nothing plays"), 3);

  // without a bank (menus) nothing plays and nothing fails
  w().destroy(&jianzao_shuxing::jing->object());
  // Destruction waits for the frame to run, so the bank would still be there without this.
  frames(1);
  m->ui_shengyin_kongzhi(1);
  m->zidanfanwei_shengyin_kongjian({});
  EXPECT_TRUE(played().empty());
}

TEST_F(ManagerSoundsTest, PositionalSourcesBySlot) {
  EXPECT_EQ(m->shengyin_zengjia(nullptr, 3, true), nullptr);
  auto& o = w().create_object("unit");
  engine::audio_source* base = m->shengyin_zengjia(&o, 10, true);
  ASSERT_TRUE(base);
  auto* holder = o.get_component<shengyin_shuxing>();
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->shengyin.get(), base);
  // Slots 10 and 0 both lead to the base source, so this call returns the existing one instead of
  // adding another.
  EXPECT_EQ(m->shengyin_zengjia(&o, 0, true), base) << "any number outside 1-9 is the base slot";
  EXPECT_EQ(base->rolloff, engine::rolloff_mode::logarithmic);
  EXPECT_EQ(base->spatial_blend, 1.0f);
  EXPECT_EQ(base->min_distance, 45.0f);
  EXPECT_EQ(base->max_distance, 75.0f);
  EXPECT_EQ(base->output, m->mix);
  EXPECT_TRUE(base->play_on_awake);

  engine::audio_source* third = m->shengyin_zengjia(&o, 3, false);
  EXPECT_NE(third, base);
  EXPECT_EQ(holder->shengyin3.get(), third);
  // Changing the distance by hand shows that a repeated call applies the whole configuration
  // again, just as it takes over the new play_on_awake value.
  third->min_distance = 1.0f;
  EXPECT_EQ(m->shengyin_zengjia(&o, 3, true), third) << "the same source, configured again";
  EXPECT_EQ(third->min_distance, 45.0f);
  EXPECT_TRUE(third->play_on_awake);
  // Four calls on this object used two slots, so it carries two sources.
  EXPECT_EQ(o.get_components<engine::audio_source>().size(), 2u);
  EXPECT_FALSE(holder->chixu_shengyin);
}

TEST_F(ManagerSoundsTest, CoinSoundPlaysClipFiveAtThePointAndCleansUp) {
  m->shezhi_cundang->yinxiao = 0.5f;
  const engine::vec3 p{1, 0, 2};
  m->jinbi_shengyin_kongjian(p);
  ASSERT_EQ(played().size(), 1u);
  EXPECT_EQ(played()[0].clip, "hit_5");
  EXPECT_EQ(played()[0].position, p);
  EXPECT_FLOAT_EQ(played()[0].volume, 0.5f);
  // Unlike the sounds in the table above, whose group is empty, the coin sound goes through the
  // mixer group.
  EXPECT_EQ(played()[0].group, "mix");
  auto roots = w().roots();
  // The newest root is the temporary object made for this sound. The reference turns empty once
  // that object is destroyed, so it can be tested after the wait.
  engine::ref<engine::game_object> holder(roots.back());
  ASSERT_TRUE(holder);
  EXPECT_TRUE(holder->get_component<shengyin_shuxing>()->shengyin8);
  seconds(1.0f);
  EXPECT_FALSE(holder) << "gone after the clip's length";
}

TEST_F(ManagerSoundsTest, ASecondClipBankDestroysItsOwnObject) {
  jianzao_shuxing* first = jianzao_shuxing::jing.get();
  auto& second = w().create_object("bank2");
  second.add_component<jianzao_shuxing>();
  // The second bank removes its object when it finds one already registered. A plain C++ reference
  // would dangle after the frame, while this one can still be checked.
  engine::ref<engine::game_object> second_ref(&second);
  frames(1);
  EXPECT_FALSE(second_ref);
  EXPECT_EQ(jianzao_shuxing::jing.get(), first);
}

}  // namespace
