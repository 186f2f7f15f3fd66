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
#include "engine/floating_numbers.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/random.hpp"
#include "engine/rigid_body.hpp"
#include "engine/routine.hpp"
#include "engine/render.hpp"
#include "engine/save_store.hpp"
#include "units/buff_shuju.hpp"
#include "units/juli_game.hpp"
#include "units/mubiao_qun.hpp"

class beibao_gezi;
struct beibaoshuju;
class changjing_kaishi;
class guai_gongji_wuqi;
class guaishuxing;
class zidan_shuxing;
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

  // --- layer numbers (0-31, the engine's layers) and masks
  static constexpr int lay_int_default = 0;
  static constexpr int lay_int_weiqiang = 6;
  static constexpr int lay_int_fantan = 7;
  static constexpr int lay_int_chuanyue = 8;
  static constexpr int lay_int_plan = 9;
  static constexpr int lay_int_zhuangshi = 11;  // decoration
  static constexpr int lay_int_play = 12;
  static constexpr int lay_int_guai = 13;
  static constexpr int lay_int_play_wuqi = 14;
  static constexpr int lay_int_guai_wuqi = 15;
  static constexpr int lay_int_xinshou = 16;  // tutorial
  static constexpr int lay_int_xinbiao = 17;
  static constexpr int lay_weiqiang = 1 << 6;
  static constexpr int lay_fantan = 1 << 7;
  static constexpr int lay_chuanyue = 1 << 8;
  static constexpr int lay_plan = 1 << 9;
  static constexpr int lay_zhuangshi = 1 << lay_int_zhuangshi;
  static constexpr int lay_play = 1 << 12;
  static constexpr int lay_guai = 1 << 13;
  static constexpr int lay_play_wuqi = 1 << 14;
  static constexpr int lay_guai_wuqi = 1 << 15;
  static constexpr int lay_xinshou = 1 << lay_int_xinshou;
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
  // Ignores its group too: a building record with every default.
  std::shared_ptr<fangzi_shuju> guai_jineng_chufa(const std::shared_ptr<buff_fuzhi_fenpei_qun>& fenpeiqun);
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
  // The run record of the level being played (slot guanka_int); none before
  // start-up or when that slot does not exist.
  ::cundang* dangqian_cundang() const;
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

  // --- putting effects on units, area and delayed damage, knock-back (jingtougenzong_buff_shuxing.cpp)
  // Builds the record of row `num` and puts it on after a chance roll; row 0 does nothing.
  void buff_shuxing_fuzhi_num(engine::game_object* buffgame, int num, glm::vec3 jiaodu);
  // Strikes every unit in the sphere once (kind 6); lay_leixing 0 the hero side, else monsters.
  void fanwei_shanghai(float fanwei, float shanghai, glm::vec3 weizhi, int lay_leixing, int yuzhiti);
  // Puts row `shuju` on every unit within 6 (the opposite side code to the area damage).
  void fanwei_buff(int shuju, glm::vec3 weizhi, int lay_leixing);
  // Waits j × 0.1 s, then strikes the unit with kind 5; start it on the striking unit.
  static engine::routine yanchi_shanghai(engine::ref<guaishuxing> gshuxing, int j, float dangqian_shanghai);
  // Pushes (positive force) or pulls (negative) a unit's body along the flat direction.
  void tuitui_ta(engine::rigid_body* rig_, float tuili, glm::vec3 jiaodu_normalized);
  // Caps a body's velocity: x and z within ±40, y within −40 and 2.
  static void fangzhi_chuanqiang(engine::rigid_body* rig);
  static void fangzhi_chuanqiang(engine::rigid_body& rig) { fangzhi_chuanqiang(&rig); }
  // The damage factor of a vulnerability value.
  static float yishang(float yishang_);
  // Orb template index (zidan_yuzhiti) for a delivery mode and the sender's side.
  static int xiaoqiu_shiluan_int(int num, int npc_pipei);

  // --- combat effects (jingtougenzong_texiao.cpp)
  // General template `index`, or none (logged once per index).
  engine::game_object* yibanyuzhiti_at(int index);
  void piaoxue(engine::game_object* tran, glm::vec3 v3, float shanghai, engine::damage_number* xuetiao,
               const std::string& weiyima, int leixing, glm::vec3 fangxiang);
  void jingtou_zhendong(glm::vec3 weizhi, float bili);
  void daoju_texiao(glm::vec3 weizhi, int num, engine::game_object* tran);
  void fanwei_buff_ins(float num, glm::vec3 weizhi, int yuzhiti);
  static void lizi_xunhuan_quxiao(engine::game_object* mubiao, bool loop);
  static float lizi_xunhuan_zhenquxiao(engine::game_object* mubiao, bool loop);
  static engine::routine guai_siwang_texiao_yanchi(engine::ref<guaishuxing> guai, float dengdai);
  void guai_siwang_texiao(guaishuxing* guai);

  // --- attack dispatch, delayed release, warned attacks, ground warnings and
  // casts (jingtougenzong_gongji.cpp)
  using object_list = std::vector<engine::ref<engine::game_object>>;
  // What the template holds decides the attack: projectiles (a fan), a
  // particle area or a laser beam. Plays the start sound in every case.
  object_list lizi_jiguang_zidan_shanghai(engine::game_object* yuzhiti, engine::vec3 chusheng_weizhi,
                                          float zidanshanghai, int layer, engine::game_object* gongji_danwei,
                                          mubiao_qun qunti_mubiao, engine::game_object* beigongji_danwei,
                                          engine::vec3 beigongji_danwei_v3, const buff_shuju_list& buffshuju,
                                          engine::game_object* gensui, std::shared_ptr<buff_shuju> zidan_leixing,
                                          engine::vec3 yuanshi_jiasudu);
  // The same attack after a ground warning of kind `tishi_leixing`, as a
  // routine on the manager that outlives the shooter.
  void lizi_jiguang_zidan_shanghai_tishi(engine::game_object* yuzhiti, engine::vec3 chusheng_weizhi,
                                         float zidanshanghai, int layer, engine::game_object* gongji_danwei,
                                         mubiao_qun qunti_mubiao, engine::game_object* beigongji_danwei,
                                         engine::vec3 beigongji_danwei_v3, const buff_shuju_list& buffshuju,
                                         engine::game_object* gensui, std::shared_ptr<buff_shuju> zidan_leixing,
                                         engine::vec3 yuanshi_jiasudu, int tishi_leixing);
  object_list zidan_shanghai(engine::game_object* yuzhiti, engine::vec3 chusheng_weizhi, float zidanshanghai,
                             int layer, engine::game_object* gongji_danwei, mubiao_qun qunti_mubiao,
                             engine::collider* beigongji_danwei, engine::vec3 beigongji_danwei_v3,
                             const buff_shuju_list& buffshuju, std::shared_ptr<buff_shuju> zidan_leixing,
                             engine::vec3 yuanshi_jiasudu);
  engine::game_object* zidan_shanghai_dan(engine::game_object* yuzhiti, engine::vec3 chusheng_weizhi,
                                          float zidanshanghai, int layer, engine::game_object* gongji_danwei,
                                          mubiao_qun qunti_mubiao, engine::collider* beigongji_danwei,
                                          engine::vec3 beigongji_danwei_v3, const buff_shuju_list& buffshuju,
                                          std::shared_ptr<buff_shuju> zidan_leixing, engine::vec3 yuanshi_jiasudu);
  // One particle attack: damage and interval from the record (columns 6 and
  // 50), destroyed after its system's duration + 3 s.
  object_list lizi_shanghai_(engine::game_object* yuzhiti, engine::vec3 chusheng_weizhi, int layer,
                             engine::game_object* gongji_danwei, engine::vec3 beigongji_danwei_v3,
                             const buff_shuju_list& buffshuju, std::shared_ptr<buff_shuju> zidan_leixing);
  object_list jiguang_shanghai_(engine::game_object* yuzhiti, engine::vec3 chusheng_weizhi, float zidanshanghai,
                                int layer, engine::game_object* gongji_danwei, engine::vec3 beigongji_danwei_v3,
                                const buff_shuju_list& buffshuju, engine::game_object* gensui,
                                std::shared_ptr<buff_shuju> zidan_leixing);
  // A beam of attack template `yuzhiti_haoma` that follows `chusheng_weizhi`
  // from its position, with no aim child; side `player_dimian`.
  object_list jiguang_shanghai(engine::game_object* gongjidanwei, int yuzhiti_haoma, float shanghai,
                               engine::vec3 gongji_weizhi, engine::game_object* chusheng_weizhi, int player_dimian,
                               const buff_shuju_list& buffshuju, std::shared_ptr<buff_shuju> zidan_leixing);
  // Fan angles in degrees: 0, -30, +30, -60, +60, ...
  static std::vector<float> sanshe_canshu(int num);
  // A ground warning decal of kind 1 circle, 2 arc or 3 scatter lines; none
  // for another kind or a missing template. Destroyed after shijian + 0.1 s.
  engine::game_object* gongji_tishi(int num, engine::vec3 weizhi, engine::vec3 gongji_dian, float banjing,
                                    float shijian, float jiaodu, int jiantoushu);
  // The cast of skill row `num` at a point, after a circle warning.
  void jiaotu(int num, engine::vec3 chusheng_weizhi, engine::vec3 gongji_weizhi, int _lay);
  // Attack template `index`, or none with one log line.
  engine::game_object* gongji_moban(int index) const;
  // Initialises the projectile inert, then lets it go after `time` s.
  static engine::routine zidan_yanchi_shifang(float time, engine::ref<zidan_shuxing> pro);

  // --- combat effects used by attacks (jingtougenzong_texiao.cpp)
  engine::game_object* yuzhiti_fangda(engine::game_object* obj, float daxiao);
  void gongji_jianying(engine::game_object* gongji_wuqi);
  // General template `index`, or none with one log line.
  engine::game_object* yiban(int index) const;

  // --- combat effects: ring, cast warning, dissolve pool, special effects (jingtougenzong_texiao.cpp)
  // Forwards to the special-effect object's fall animation.
  void jingtou_diaoxue();
  void quanquan_yuzhiti(glm::vec3 weizhi, float yanchi, float fanwei);
  // The cast warning at a point, destroyed once its particles finish.
  engine::game_object* shifa_tishi(glm::vec3 weizhi, float daxiao);
  // A dissolve effect to use now: a finished pooled one, else a new one; none without template 2.
  wangge_lizi* chuqiao_();
  // Starts a routine that waits and does nothing else (a scene binding).
  void jingtou_texie(engine::game_object* game);
  static engine::routine jingtou_texie_dengdai(engine::ref<engine::game_object> game);

private:
  std::set<int> effect_templates_warned_;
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
