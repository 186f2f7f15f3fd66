// The main interface: home tabs, full screens and battle panels, the level
// flow from the menus into a level and on to the next, victory, defeat and
// revive, the settings panel and the interface texts. Survives scene loads.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "engine/widgets.hpp"

class xuetiao_shuxing;

class jiemian_kongzhi : public engine::component_of<jiemian_kongzhi> {
public:
  static engine::ref<jiemian_kongzhi> jing;

  std::vector<engine::ref<engine::game_object>> gezi;     // containers, panels, templates by fixed index
  std::vector<engine::ref<engine::game_object>> yuzhiti;  // line templates of the reward cards
  engine::ref<engine::joystick> joy;
  std::array<int, 10> jinbi_koujian{1, 5, 10, 20, 30, 40, 50, 50, 50, 50};
  int shuaxin_jiangli_int = 0;
  std::vector<engine::ref<engine::text_widget>> text_ui;  // text slots by fixed index
  std::vector<engine::ref<xuetiao_shuxing>> xuetiao;      // bars by fixed index

  // The two revive controls of the defeat screen (after the fixed slots).
  static constexpr std::size_t fuhuo_anniu_man = 72;
  static constexpr std::size_t fuhuo_anniu_ban = 73;
  // Slots that other subsystems write.
  static constexpr std::size_t xuetiao_juese = 0;          // xuetiao: the hero's health
  static constexpr std::size_t text_jinbi = 53;            // text_ui: coins on the home screen
  static constexpr std::size_t text_jinbi_shangdian = 54;  // text_ui: coins in the shop

  // Slot `i`, or none when the list is shorter or the object is gone.
  engine::game_object* gezi_at(std::size_t i) const;
  xuetiao_shuxing* xuetiao_at(std::size_t i) const;
  // Writes slot `i` when it exists.
  void set_text(std::size_t i, const std::string& text) const {
    if (engine::text_widget* t = i < text_ui.size() ? text_ui[i].get() : nullptr) t->text = text;
  }

  void awake() override;
  // Runs the manager's start-up once every singleton has claimed its field.
  void start() override;

  // --- switches
  void zhuye(int num);                            // home tab
  void zhuye_qiehuan(int num, bool buguanbi);     // full screen
  void zhandou_qiehuan(int num, bool buguanbi);   // battle panel
  void hero_dakai(bool dakai);                    // hero view
  void guanka_xze_mianban(bool bool_);            // level-confirm panel

  // --- home tab handlers
  void shop_chest();
  void shop_gem();
  void shop_beibao();
  void shop_ranking();
  void shop_hero();
  void shop_guanka();
  void shop_settings();

  // --- screens and the level flow (jiemian_kongzhi_liucheng.cpp)
  void zhujiemian();
  void loadjiemian();
  void guankajiemian();
  void guankajiemian_yanchi();
  void shop_boss();
  void boss_jieshu();  // the end of the boss intro
  void shop_Pause();
  void jixu_youxi();
  // The pause screen's resume: hides the pause and gives back the clock it
  // stopped, so a screen under it (victory, defeat, a choice) stays as it was.
  void zanting_jixu();
  // Whether full screen `num` is on.
  bool screen_on(int num) const;
  // Runs the fight again at the battle interface's chosen speed (1 without
  // one): the speed label keeps saying what the clock runs at.
  void huifu_sudu();
  void guanka_kaishiyouxi();
  void guanka_jixu();
  void guanka_xze_chushi();
  void guanka_queding();
  void youxi_shengli();
  void shengli_danbeijiangli();
  void guanka_xiayiguan();
  void youxi_shibai();
  void manxue_fuhuo();
  void banxue_fuhuo();
  // Coins for winning the current level: 100 + 20 × chapter + 10 × stage.
  int shengli_jiangli() const;
  // True once per victory screen: the first of the direct and advert
  // payouts takes the reward, a later one is ignored.
  bool shengli_jiangli_lingqu();
  // Revive controls usable exactly while revives remain.
  void fuhuo_anniu_shuaxin();

  // --- heroes
  int juese_tiaojian(int num) const;  // price in coins
  void juese_jiesuo(int num);         // unlock and save

  // --- hero page (jiemian_kongzhi_juese.cpp)
  void jiesuo();                // buys the chosen hero
  // The owned mark and the buy and play controls of hero `num`.
  void juese_anniu_shuaxin(int num);
  void juese_tubiao(int num);   // clears every highlight, then the details of `num`
  void juese_jineng(int num);   // weapon cards, own-skill card and stat bars of `num`

  // --- roguelike rewards, task result and map (jiemian_kongzhi_rouge.cpp)
  static constexpr int renwu_guding_ka = 706;  // the task result's fixed card
  std::vector<int> ints__() const;  // the weighted reward pool of this draw
  // Up to `shuliang` distinct admissible rows; the window widens downward,
  // then gives fewer rows, when it holds too few.
  std::vector<int> rouge_chouqu(int shuliang) const;
  // The three-card reward choice: pauses the game, draws three rows with
  // rouge_chouqu and shows them on cards 15-17 (rouge_shuxing::zhixing); the
  // player's pick is the card's own onbutton. Called by a cleared room of
  // variant 1 or 2 (shengcheng_guai::wancheng) and by the paid re-roll
  // (shuaxin_jiangli_rouge).
  void rouge_shengcheng();
  void renwu_jiemian();
  void shuaxin_jiangli_rouge();
  void shuaxin_jiangli_renwu();
  void shuaxin_jiangli_tubian();
  void chongzhi_shuaxin_jiage();
  void renwu_wenben(int num);
  static int renwu_shuxing(int num);
  void renwu_shibai(bool wancheng);
  void ditu_dakai(bool dakai);
  // Label row of a card line for column `num` with value `rouge_num`.
  static int rougeshuxing_str(int num, float rouge_num);
  void chongfeng_wenben(int num, int shuliang);

  // --- mutation offer and list (jiemian_kongzhi_tubian.cpp)
  // The offer's confirm: activates the ticked mutations and resumes the fight.
  void tubian_queding();
  // Battle panel 4 with one entry per active mutation.
  void rouge_mianban_zhanshi();

  // --- settings panel (jiemian_kongzhi_shezhi.cpp)
  void shezhi_chushihua();
  void yinyue_daxiao();
  void yinxiao_daxiao();
  void shezhi_zidong(bool zidong);
  void shezhi_cundang();

  // --- texts (jiemian_kongzhi_fanyi.cpp)
  void fanyi_peibiao();
  void fanyi_quxiaogou();
  void fanyi_dagouquxiao();
  void jinbi_koujian_jianshao();

  // --- input and HUD (jiemian_kongzhi_shuru.cpp)
  void yaogan_tubiao(engine::vec2 weizhi);
  void juese_fangun();
  void juese_gongji();
  void juese_bozhuo();


private:
  void fuhuo(float fraction);
  bool shuaxin_zhifu();  // pays the current re-roll price and steps it
  engine::vec3 fuhuo_weizhi_{0.0f};  // where the hero fell
  bool fuhuo_weizhi_you_ = false;
  bool shengli_jiangli_daifu_ = false;  // a victory screen's reward not yet paid
  float zanting_shizhong_ = 1.0f;  // the time scale under the pause screen
  float ditu_shizhong_ = 1.0f;     // the time scale under the map
  std::vector<engine::ref<engine::game_object>> ditu_xia_;  // battle panels the map covers
};
