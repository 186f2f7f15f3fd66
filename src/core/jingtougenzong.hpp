// The central manager: design tables, records, template lists, layers, cameras
// and sound sources. One per game, reached through `jing`, kept across scenes.
#pragma once
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/biao.hpp"
#include "core/cundang.hpp"
#include "engine/assets.hpp"
#include "engine/audio.hpp"
#include "engine/camera.hpp"
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/random.hpp"
#include "engine/render.hpp"
#include "engine/save_store.hpp"
#include "units/buff_shuju.hpp"
#include "units/juli_game.hpp"

class beibao_gezi;
struct beibaoshuju;
class changjing_kaishi;
class guaishuxing;
class texie_shuxing;
class wangge_lizi;
struct beibaoshuju;
struct fangzi_shuju;
struct taozhuang_jineng;

using template_list = std::vector<engine::ref<engine::game_object>>;

class jingtougenzong : public engine::component_of<jingtougenzong> {
public:
  static engine::ref<jingtougenzong> jing;

  jingtougenzong();

  engine::ref<changjing_kaishi> changjing;
  engine::ref<guaishuxing> player;

  // --- design tables by slot, and the table fields they fill
  static constexpr std::size_t table_slot_count = 16;
  std::array<engine::text_asset, table_slot_count> donghua_peibiao;
  text_table guai_shuxing_str;
  text_table donghua_peibiao_str;
  text_table jianzhu_peibiao_str;
  text_table guanka_peibiao_str;
  text_table jineng_shanghaishuxing_peibiao_str;
  text_table taozhuang_peibiao_str;
  text_table fanyi_peibiao_str;
  text_table wenben_peibiao_str;  // takes part in nothing
  text_table3 guaipaixu_peibiao_str1;
  text_table3 guaipaixu_peibiao_str2;
  text_table3 guaipaixu_peibiao_str3;
  text_table3 guaipaixu_peibiao_str4;

  // --- template lists (content fills them)
  template_list guaiyuzhiti;
  template_list npcyuzhiti;
  template_list jianzhuyuzhiti;
  template_list yibanyuzhiti;
  template_list zidan_yuzhiti;
  template_list lizi_yuzhiti;
  template_list lizi_mofa;
  template_list dimian_zuo;
  template_list dimian_zhong;
  template_list dimian_bianyuan;
  template_list guai_ludi;
  template_list diandeng;
  template_list wanjia_ui;
  std::vector<engine::vec4> yanse;
  std::vector<std::string> avatars;
  std::vector<engine::ref<wangge_lizi>> chuqiao_list;
  engine::ref<engine::game_object> kong_game;

  // --- cameras, effects, sound
  engine::ref<engine::camera> zhucam;
  engine::ref<engine::camera> fucam;
  engine::ref<engine::camera_confiner> jingtou_quyu;
  engine::ref<engine::impulse_source> zhendong_source;
  engine::ref<engine::post_process_volume> vol;
  engine::ref<texie_shuxing> texie;
  engine::ref<engine::audio_source> AudioSource_;
  engine::ref<engine::audio_source> AudioSource_1;
  std::array<float, 27> shengyin__daxiao{};
  std::shared_ptr<engine::mixer_group> mix = std::make_shared<engine::mixer_group>("mix");
  std::shared_ptr<engine::mixer_group> sfx = std::make_shared<engine::mixer_group>("sfx");
  std::shared_ptr<engine::mixer_group> master = std::make_shared<engine::mixer_group>("master");

  // The one seeded generator of the game, seeded with 1000.
  std::shared_ptr<engine::rng> random;

  int shouji_pc = 1;
  int jiti_num = 200;
  int jiti_str_num = 20;
  std::vector<int> jiti_paichu_{9, 20, 62};
  std::vector<int> sifangxiang{1, 2, 3, 4};

  // --- records
  std::shared_ptr<::shezhi_cundang> shezhi_cundang;  // none until start-up or the editor sets one
  std::vector<std::shared_ptr<::cundang>> guanka_cundang;  // slots may alias one record
  std::vector<std::shared_ptr<taozhuang_jineng>> TaozhuangJinengs;

  // --- layer numbers and masks
  static constexpr int lay_int_default = 0;
  static constexpr int lay_int_weiqiang = 6;
  static constexpr int lay_int_fantan = 7;
  static constexpr int lay_int_chuanyue = 8;
  static constexpr int lay_int_plan = 9;
  static constexpr int lay_int_play = 12;
  static constexpr int lay_int_guai = 13;
  static constexpr int lay_int_play_wuqi = 14;
  static constexpr int lay_int_guai_wuqi = 15;
  static constexpr int lay_int_xinbiao = 17;
  static constexpr int lay_weiqiang = 1 << 6;
  static constexpr int lay_fantan = 1 << 7;
  static constexpr int lay_chuanyue = 1 << 8;
  static constexpr int lay_plan = 1 << 9;
  static constexpr int lay_zhuangshi = 1 << 11;
  static constexpr int lay_play = 1 << 12;
  static constexpr int lay_guai = 1 << 13;
  static constexpr int lay_play_wuqi = 1 << 14;
  static constexpr int lay_guai_wuqi = 1 << 15;
  static constexpr int lay_xinshou = 1 << 16;
  static constexpr int lay_guai_weiqiang = lay_guai | lay_plan | lay_weiqiang;  // ground included, despite the name
  static constexpr int lay_guai_weiqiang_zhuangshi_plan = lay_guai | lay_zhuangshi | lay_plan | lay_weiqiang;
  static constexpr int lay_play_weiqiang_zhuangshi_plan = lay_play | lay_zhuangshi | lay_plan | lay_weiqiang;
  static constexpr int lay_weiqiang_zhuangshi = lay_zhuangshi | lay_weiqiang;
  static constexpr int lay_play_weiqiang_zhuangshi = lay_play | lay_zhuangshi | lay_weiqiang;
  static constexpr int lay_guai_weiqiang_zhuangshi = lay_guai | lay_zhuangshi | lay_weiqiang;
  static constexpr int lay_weiqiang_zhuangshi_plan = lay_zhuangshi | lay_plan | lay_weiqiang;

  // --- lifecycle
  void awake() override;
  void update() override;

  // Start-up, run once by the main interface's start.
  void chushihua();
  void pingmu_fenbianlv();

  // --- template lookups (return a template; the caller makes the copy)
  engine::game_object* xunzhao_guai(int num) const;
  engine::game_object* guai_leixing_xunzhao(int num) const;
  engine::game_object* npc_xunzhao(int num) const;
  engine::game_object* jianzhuwu(int num) const;
  engine::game_object* lizi_mofa_xunzhao(int num) const;

  // --- design tables
  void peibiao();
  void Gettext(const engine::text_asset& file, text_table& juqing_strname);
  void Gettext_zhongji(const engine::text_asset& file, text_table3& juqing_strname);
  text_table3& guaipaixu_peibiao_qude(int num);
  static std::vector<std::string> gezi_split(const std::string& str) { return ::gezi_split(str); }
  static std::vector<std::string> gezi_split(const std::string& str, const std::string& ss) {
    return ::gezi_split(str, ss);
  }
  static std::vector<std::string> gezi_split_quling(const std::string& str) { return ::gezi_split_quling(str); }
  static std::vector<int> gezi_split_quling(const std::string& str, const std::string& cc) {
    return ::gezi_split_quling(str, cc);
  }
  static std::vector<int> gezi_split_int(const std::string& str) { return ::gezi_split_int(str); }
  static std::vector<int> gezi_split_weizhi(const std::string& str) { return ::gezi_split_weizhi(str); }
  static glm::vec3 beibao_gezi_weizhi(const std::string& str) { return ::beibao_gezi_weizhi(str); }

  // --- skill records: build, copy, sum and group rows of the skill table
  std::shared_ptr<buff_shuju> buff_fuzhi_num(int num, glm::vec3 jiaodu);
  std::shared_ptr<buff_shuju> buff_fuzhi(std::shared_ptr<std::vector<float>> jiti, glm::vec3 jiaodu, int zidan_num);
  std::shared_ptr<buff_shuju> buff_fuzhi(const buff_shuju& buffshuju);
  std::shared_ptr<buff_shuju> buff_shuju_xiangjia(const buff_shuju_list& shujus, bool zhanshi);
  buff_shuju_list buffshuju_qun(const buff_shuju_list& shuju, std::shared_ptr<buff_shuju> jia);
  buff_shuju_list buff_shuju_qunti(const std::vector<int>& qunti);
  void rouge_shuxing_fuzhi(int num);
  static std::vector<int>& jineng_diejia(const std::vector<int>& jinenglist, std::vector<int>& jinenglistdiejia);
  static std::vector<int>& jineng_quchu(const std::vector<int>& jinenglist, std::vector<int>& jinenglistdiejia);
  // Distribution groups: every form ignores its argument and gives an empty group.
  std::shared_ptr<buff_fuzhi_fenpei_qun> buff_fuzhi_fenpei(const std::vector<engine::ref<beibao_gezi>>& beibao);
  std::shared_ptr<buff_fuzhi_fenpei_qun> buff_fuzhi_fenpei(const std::shared_ptr<beibaoshuju>& beibaoshuju);
  std::shared_ptr<buff_fuzhi_fenpei_qun> guai_fangzi_chufa(const std::vector<std::shared_ptr<beibaoshuju>>& beibaoshuju);
  // Puts a record on a unit as it is: no copy, no chance roll (the buff runtime fills it in).
  void buff_shuxing_fuzhi(engine::game_object* buffgame, const std::shared_ptr<buff_shuju>& num, glm::vec3 jiaodu);

  // --- save files (jingtougenzong_cundang.cpp)
  // Where and how every save file is kept; the password comes from
  // KERVALO_SAVE_PASSWORD, else the built-in default.
  engine::save_settings essetting() const;
  void easy_save(const std::string& name, const ::shezhi_cundang* value);
  void easy_save(const std::string& name, const ::cundang* value);
  ::shezhi_cundang* easy_load(const std::string& name, ::shezhi_cundang* value);
  ::cundang* easy_load(const std::string& name, ::cundang* value);
  void shezhi_cundang_baocun();
  void shezhi_cundang_duqu();
  void cundang_duqu_quanbu();
  void cundang_duqu();
  void guanka_xiayiguan_fuzhi();
  void cundang_baocun();
  // Appends run records until the list covers the resume level (and two more).
  void cundang_zengzhang();
  static std::string cundang_key(int level) { return "cundang" + std::to_string(level); }
  static constexpr const char* shezhi_key = "shezhi_";
  static constexpr const char* save_folder = "kervalo_";

  // --- currencies, centre prompt, text tags (jingtougenzong_huobi.cpp)
  bool jinbi_jianshao(int num);
  bool zuanshi_jianshao(int num);
  bool fenshu_jianshao(int num);
  bool jinbi_jianshao_yaoshi(int num);
  bool jinbi_jianshao_yaoshiboss(int num);
  void zhongjian_tishi(const std::string& str);
  static std::string xiaokuohao(const std::string& str) { return "(" + str + ")"; }
  static std::string zhongkuohao(const std::string& str) { return "[" + str + "]"; }
  static std::string textyanse(const std::string& str) { return "<color=\"green\">" + str + "</color>"; }
  static std::string text_gui_fangda(const std::string& str, int daxiao) {
    return "<size=" + std::to_string(daxiao) + "%>" + str + "</size>";
  }

  // --- sound playback (jingtougenzong_shengyin.cpp)
  void zidankaishihit_shengyin_kongjian(engine::vec3 weizhi, int yinyue_num, float yinyue_daxiao);
  void zidankaishi_shengyin_kongjian(engine::vec3 weizhi, int yinyue_num, float yinyue_daxiao);
  void guaidie_shengyin_kongjian(engine::vec3 weizhi, int yinyue_num, float yinyue_daxiao);
  void dulong_shengyin_kongjian(engine::vec3 weizhi, int yinyue_num, float yinyue_daxiao);
  void zidanfanwei_shengyin_kongjian(engine::vec3 game);
  void guaikaishi_shengyin_kongjian(engine::vec3 weizhi, int zidan_leixing);
  void guaihit_shengyin_kongjian(engine::vec3 weizhi, int zidan_leixing);
  void jinbi_shengyin_kongjian(engine::vec3 game);
  void ui_shengyin_kongzhi(int yinyue_num);
  engine::audio_source* shengyin_zengjia(engine::game_object* game, int num, bool kaibo);
  void shengyin_kongjian_kongzhi(engine::audio_source& audi, bool kaibo);


  // --- interface texts by language and the game clock of modal screens (jingtougenzong_fanyi.cpp)
  // Language number -> design-table slot of its translation table.
  static constexpr std::array<std::size_t, 6> yuyan_peibiao_slot{15, 7, 13, 13, 14, 12};
  // Loads language `num` and rewrites the main interface's texts.
  void fanyi_zhixing(int num);
  // Writes the battle interface's fixed texts.
  void fanyi();
  void zanting_youxi();
  void jixu_youxi();

  // --- records filled from the building/item and item-set tables
  // Fills an item record from its type (cells 11, 13, 15, 18 and the nine
  // other skill-list cells) and hands the same record back.
  beibaoshuju& wupin_shuxing_peibiao(beibaoshuju& wshuxing);
  // Fills a building record from its type row and its level row.
  void fangzi_shuxing_peibiao(fangzi_shuju& fshuxing) const;
  // Rebuilds TaozhuangJinengs; a record's index is its set id.
  void taozhuang_fuzhi();
  void taozhuang_num_shuliang();
  // Indexes of the sets an item type counts for, once per matching key.
  std::vector<int> taozhuang_leixing_pipei(int zhuangbei_leixing) const;
  // The fixed list of 72 item numbers the random item picks draw from.
  static std::vector<int> wupin_suiji();

  // --- hero slots (jingtougenzong_juese.cpp)
  // Whether hero `num` (9-16) is unlocked in the settings' slot entries.
  bool juese_yijiesuo(int num) const;
  // The hero a level creates: the chosen one when unlocked, otherwise the
  // first unlocked hero (9 when the record has none).
  int chuzhan_juese() const;

  // --- units and combat geometry (jingtougenzong_guai.cpp, jingtougenzong_jihe.cpp)
  std::vector<engine::material_ptr> materials;  // entry 0: the pet skin
  // Copies the unit's table row into it; row 0 (or a missing row) keeps the
  // template's values.
  void guai_shuxing_peibiao(guaishuxing& gshuxing);
  // Puts a copy of a record on a unit after a chance roll, delivered by mode
  // (the buff-application work fills it in).
  void buff_shuxing_fuzhi(engine::game_object* buffgame, engine::game_object* gongjidanwei,
                          const std::shared_ptr<buff_shuju>& buffshuju, glm::vec3 jiaodu, int shifouzhixing);
  // Sides and masks
  int diwo_layer(int layer, int diwo) const;
  static int diwo_huhuan(int num, int guanxi);
  static int wuqi_lay(int num);
  // Lines, boxes and sectors
  bool shexian_zhuangqiang(glm::vec3 yuandian, glm::vec3 fangxiang) const;
  static bool fanwei_jiance_bool(glm::vec3 weizhi1, glm::vec3 weizhi2, glm::vec3 pianyi);
  static bool shanxing_fanweijiance(glm::vec3 Target, glm::vec3 yuandian, glm::vec3 yuandian_forward,
                                    float zuidajuli, float zuidajiajiao);
  // Visible candidates among the colliders, nearest first; ties keep the
  // order they were taken in (reverse array order).
  std::vector<juli_game> geshandaniu_game(const std::vector<engine::collider*>& phy, glm::vec3 weizhi) const;
  // Bearings and vectors
  static glm::vec3 quxian_jiaodu_sheji_new(glm::vec3 yuandian, float jiaodu, glm::vec3 gongji_weizhi, float juli);
  static glm::vec2 quxian_jiaodu_sheji_new(glm::vec2 yuandian, float jiaodu, glm::vec2 gongji_weizhi, float juli);
  static glm::vec3 direction_cap(int num);
  static int lianxu_shuzhi(int num);
  static glm::vec2 GetCirclePoint(float m_Radius, float radin);
  float GetRandomValue(float min, float max);
  static float Angle_360(glm::vec3 from_, glm::vec3 to_);
  static glm::vec3 fanshe_zidan(glm::vec3 xianzai, glm::vec3 yuanshi, glm::vec3 chudian);
  static glm::vec3 changfangxing_suijidian(const engine::bounds& bounds_);
  static float cap_fangxiang(const engine::capsule_collider* capp);
  static glm::vec3 lizi_chusheng_weizhi(const guaishuxing& guai);
  // Screen points are pixels from the bottom left; a world point from the
  // screen lies planeZ in front of the camera.
  static glm::vec2 WorldPointToScreenPoint(glm::vec3 worldPoint);
  static glm::vec3 ScreenPointToWorldPoint(glm::vec2 screenPoint, float planeZ);
  static glm::vec2 UIPointToScreenPoint(glm::vec3 worldPoint);
  static glm::vec3 ScreenPointToUIPoint(const engine::game_object& rt, glm::vec2 screenPoint);
  static glm::vec2 ScreenPointToUILocalPoint(const engine::game_object& parentRT, glm::vec2 screenPoint);

private:
  // Skill rows already reported as missing or short, so each logs once.
  std::set<int> buff_rows_warned_;
  void name_tables();
  // One world one-shot from the clip bank at yinxiao × factor.
  void world_sound(const engine::vec3& weizhi, int clip, float factor);
  // First template whose unit component (on the root, or also below it) has
  // the type; entry 0 when none does; none (with a log line) for an empty list.
  engine::game_object* find_unit_template(const template_list& list, int num, bool search_children,
                                          const char* list_name) const;
};
