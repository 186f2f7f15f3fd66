// The battle interface of a level scene: panels, game speed, pause and slow
// motion, volume sliders, floating texts, the older level loader and the slot
// lists other parts address by index. Belongs to its scene.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/fangzi_shuju.hpp"
#include "core/jianzhu_gezi_qun.hpp"
#include "engine/camera.hpp"
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/routine.hpp"
#include "engine/widgets.hpp"
#include "units/buff_shuju.hpp"

class anniu_shuxing;
class beibao_gezi;
class xinshou_shuxing;
class beibao_xiaogezi;
class jinengshu_shuxing;

class ui_kongzhi : public engine::component_of<ui_kongzhi> {
public:
  static engine::ref<ui_kongzhi> jing;

  std::vector<engine::ref<engine::game_object>> gezi;     // panels and objects by fixed index
  std::vector<engine::ref<engine::text_widget>> Textgui;  // text slots by fixed index
  std::vector<engine::ref<anniu_shuxing>> anniu;  // 0, 1 control switch, 5 sprint, 6 race, 7 class
  std::vector<std::string> sprite;                // skill-tree node pictures
  float jiasu1 = 1.0f;                            // chosen game speed 1-4
  bool guanka_tiaozhuan_bool = false;
  std::vector<engine::ref<engine::game_object>> star;
  engine::ref<engine::camera> UICamera;  // none for an overlay canvas
  engine::ref<xinshou_shuxing> xinshou;
  std::vector<engine::ref<engine::game_object>> gezi_ui_paixu;
  std::vector<engine::ref<engine::game_object>> gezi_ui_paixu_jianzhu;
  std::vector<std::string> rouge_str;  // two building-data strings for rouge_queding
  int rouge_leixing = 0;

  void awake() override;
  // Set-up, then the battle texts in the loaded language.
  void start() override;

  // Slots that other subsystems write.
  static constexpr std::size_t gezi_tishi = 53;          // gezi: the centre prompt
  static constexpr std::size_t text_jineng_fenshu = 43;  // Textgui: skill points
  static constexpr std::size_t text_zuanshi = 76;        // Textgui: diamonds

  // Slot `i`, or none when the list is shorter or the object is gone.
  engine::game_object* gezi_at(std::size_t i) const;
  anniu_shuxing* anniu_at(std::size_t i) const;
  void set_text(std::size_t i, const std::string& text) const;

  // Battle-screen panel switch over the children of gezi[5]: child 0 and 6
  // always on, `num` on, the rest off.
  void zhandouui_paixu(int num);
  bool zhandouui_xianshi() const;

  // --- handlers bound to controls
  void jiasu();
  void guanka_zanting();
  void jixu_youxi();
  // The pause panel's resume: the chosen speed, and back to the panel the
  // pause covered.
  void zanting_jixu();
  void guanka_huanman();
  void shezhi_dakai();
  void guanggao_duihua();
  void zuanshi_duihua();
  void jinengshu_dakai();
  void guanbi_shuxingshuoming();
  void tuichu_youxi();
  void rouge_queding();
  void guanka_queding();
  void guanka_xiayiguan();
  void nandu_xze(bool xianshi_bool);
  void chushihua();
  void weizhi_xinxi(int) {}
  void guanka_wancheng() {}
  void guanka_shibai() {}
  void rouge_shuxing_shengcheng() {}
  void fanmai() {}
  void rouge_dakai() {}

  // --- volume sliders, run every frame while the settings panel is open
  void yinyue_yinxiao();
  void yinyue_yinyue();

  // --- floating and emphasised texts
  void jinbi_wenben(float time, const std::string& str);
  void liansha_wenben(std::size_t num, const std::string& str);

  // --- the older level panel
  void star_geshu(int num);
  static int star_geshu_num(int num);

  // --- small helpers
  // A random element of `suiji` not in `yijing`; none when every one is.
  static std::optional<int> suijishu_buchongfu(const std::vector<int>& suiji, const std::vector<int>& yijing);
  static std::pair<int, int> v2int();
  std::shared_ptr<buff_fuzhi_fenpei_qun> rouge_shuju_fuzhi(const std::string& str);
  // The piece template of item type `num`: building pieces first, then item
  // pieces, else the first building piece; none when there is none at all.
  engine::game_object* gezi_ui_jianzhu_leixing(int num) const;

  // --- controlled-unit skill buttons
  void jineng_jipao_();
  void jineng_zhongzu_();
  void jineng_bingzhong_();

  // --- backpack grids (ui_kongzhi_beibao.cpp)
  std::vector<engine::ref<beibao_xiaogezi>> funeng_gezi;     // item grid, gezi[13]
  std::vector<engine::ref<beibao_xiaogezi>> jiangli_gezi;    // reward grid, gezi[14]
  std::vector<engine::ref<beibao_xiaogezi>> linshi_gezi;     // temporary grid, gezi[15]
  std::vector<engine::ref<beibao_xiaogezi>> xuanzhuan_gezi;  // rotation grid, gezi[20]
  std::string moren_str = "1#0#0#0";
  std::string moren_str_suo = "0#0#0#0";
  std::string moren_str_kong = "75#0#0#0";
  // Rebuild one grid from the cell template gezi[9] (bound to controls).
  void funeng_beibao();
  void jiangli_beibao();
  void linshi_beibao();
  void xuanzhuan_beibao();
  // The item-grid cell within 26.5 of `shijie_weizhi` on every axis, compared
  // with the cells' local positions; none when no cell is that close.
  beibao_xiaogezi* daquan_gezi(engine::vec3 shijie_weizhi) const;
  // Active pieces under the item grid, in hierarchy order.
  std::vector<beibao_gezi*> funeng_daoju_qun() const;
  // Active pieces of item type `num` under the item and rotation grids.
  int tonglei_gezi(int num) const;
  void funeng_qunti_fuzhi() {}
  // Hands the building groups and the manager's set groups the item-grid
  // pieces of their type, then recounts the sets. Runs when the interface
  // starts: the groups learn of the scene's backpack only here.
  void beibao_fenzu();

  // --- skill tree (ui_kongzhi_jinengshu.cpp)
  std::vector<engine::ref<jinengshu_shuxing>> jinengshu_jineng;  // the nodes, in tree order
  int jinengshu_leixing = 0;  // node type shown in the detail panel gezi[51]
  std::shared_ptr<buff_fuzhi_fenpei_qun> jinengshu_fangzishuju;
  static constexpr int jinengshu_chonghua_jiage = 10000;  // price of a redraw in skill points
  // A freshly drawn node string for node type `num`.
  static std::string jinengshu_fuzhi(int num);
  // Shows the tree; `jinengshu_bool` asks for a paid redraw.
  void jinengshu_fuzhi_(bool jinengshu_bool);
  std::shared_ptr<buff_fuzhi_fenpei_qun> jinengshu_kaishifuzhi();
  // The node of type `num`; node 37 when none has it (none when the tree is shorter).
  jinengshu_shuxing* jinengshu_huoqu(int num) const;
  // The node of type `num`, or none.
  jinengshu_shuxing* jinengshu_jiedian(int num) const;
  void shezhi_jinengshu(int num, const std::string& str1);
  void jinengshu_xiangqing();
  // Learning control of the detail panel: pays the chosen node's cost, learns
  // it and saves the settings.
  void jinengshu_xuexi();

private:
  void chongjian_gezi(std::size_t slot, std::vector<engine::ref<beibao_xiaogezi>>& cells, int count, int columns,
                      int grid, bool (*open)(int));
  void jinengshu_buquan(std::vector<std::string>& stored) const;

public:
  // --- build menu (ui_kongzhi_jianzhu.cpp)
  static constexpr int jianzhu_gezi_shu = 24;  // cells of the build menu
  std::vector<std::shared_ptr<jianzhu_gezi_qun>> JianzhuGeziQuns;  // building groups by cell
  bool jianzhumianban_bool = true;  // false while a menu fill waits
  std::vector<engine::ref<beibao_gezi>> jianzhu_gezis;  // item pieces of kind 1
  // Opens battle panel 3 and refills its cells.
  void jianzhu_mianban();
  void jianzhu_mianban_fuzhi() {}
  // Waits 0.2 s of game time, then rebuilds the 24 cells.
  static engine::routine jianzhu_mianban_fuzhi_yanchi(engine::ref<ui_kongzhi> self);
  void guanbi_jianzao_mianban();
  // The record of the first group of type `num`, else group 0's.
  std::shared_ptr<fangzi_shuju> huoqu_fangzishuju(int num);
  void funeng_beibao_buff_fuzhi();

private:
  void jianzhu_gezi_tianchong();

  void guank_queding();
  bool own_pause() const;
  int shown_panel() const;
  bool clock_held_elsewhere() const;

  bool zanting_ = false;      // the pause control stopped the clock
  double zanting_time_ = 0.0;  // at this game time
  int zanting_mianban_ = 0;    // the panel under the pause
};

// On the battle settings panel: runs both slider handlers every frame.
class shezhi_shuxing : public engine::component_of<shezhi_shuxing> {
public:
  void update() override;
};
