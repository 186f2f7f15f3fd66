// The unit: hero, monster or pet. Its record, and the set-up it runs once when
// it is created (guaishuxing.cpp); behaviour, damage and attacks build on it.
#pragma once
#include <string>
#include <vector>

#include "engine/animation.hpp"
#include "engine/clip.hpp"
#include "engine/collider.hpp"
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/ground_mover.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "engine/nav_agent.hpp"
#include "engine/particles.hpp"
#include "engine/path_seeker.hpp"
#include "engine/render.hpp"
#include "engine/rigid_body.hpp"
#include "units/buff_shuju.hpp"

class guai_gongji_buff;
class guai_gongji_wuqi;
class jineng_shuxing;

using clip_list = std::vector<engine::clip_transition>;
using weapon_list = std::vector<engine::ref<guai_gongji_wuqi>>;

class guaishuxing : public engine::component_of<guaishuxing> {
public:
  static constexpr int trigger_slot_count = 15;
  static constexpr int buff_group_count = 10;

  // --- identity, side and body
  int guai_leixing = 0;      // row in the unit table; 0 keeps the template's values
  int guai_npc_shuxing = 0;  // side: 0 monster, 1 hero, 2 pet or ally
  int guai_dimian_fei = 0;   // 0 ground, 1 flying
  int guai_yuancheng_jinzhan_leixing = 0;  // hero's attack kind: 0 melee, else ranged
  int zhongzu = 0;
  int bingzhong = 0;
  std::string weiyima;                // unique per unit: creation time, place and count
  float yuanshi_daxiao = 1.0f;        // half-width measured at set-up
  float yuanshi_daxiao_bili = 0.0f;   // size addition: scale × (1 + value)
  bool zhongli = true;                // the rigid body uses gravity
  engine::ref<jineng_shuxing> jineng;
  engine::ref<engine::collider> col;
  engine::ref<engine::capsule_collider> capp;
  engine::ref<engine::rigid_body> rig;
  engine::ref<engine::nav_agent> rvo;  // local avoidance: the agent's avoidance settings
  engine::ref<engine::path_seeker> seek;
  engine::ref<engine::ground_mover> mover;
  engine::ref<engine::state_machine> ani;
  engine::ref<engine::nav_agent> ai;   // path-following agent
  engine::ref<engine::clip_player> anim;

  // --- stats
  float yuanshi_shanghai = 1.0f;
  float dangqian_shanghai = 1.0f;
  float shanghai_baifenbi = 1.0f;
  float shanghai_zengjia = 0.0f;
  float yuanshi_shengmingzhi = 1.0f;
  float dangqian_shengmingzhi = 1.0f;
  float gongji_sudu_jiance = 1.0f;
  float gongjisudu_baifenbi = 1.0f;
  float gongji_sudu_jiance0 = 1.0f;
  float yidong_sudu = 1.0f;
  float yidong_sudu_baifenbi = 1.0f;
  float yidong_zengjiashu = 0.0f;
  float xunlu_sudu = 1.0f;
  float gongji_jinzhan_fanwei_min = 1.0f;
  float gongji_jinzhan_fanwei_max = 1.0f;
  float gongji_yuancheng_fanwei_min = 1.0f;
  float gongji_yuancheng_fanwei_max = 1.0f;
  float zhuizong_time = 5.0f;
  float zhuizong_time0 = 0.0f;
  float yuwanjia_juli = 99.0f;
  float chongfeng_tisu_beishu = 1.0f;
  float baoji_gailv = 0.0f;
  float baoji_shanghai = 1.5f;
  float gongji_huixue = 0.0f;
  float shengming_qiequ = 0.0f;
  float shanbi_lv = 0.0f;
  float yishang = 0.0f;
  float jineng_chufa_gailv = 0.0f;
  float yuanshi_nengliang = 0.0f;
  float dangqian_nengliang = 1.0f;
  float xuanzhuan_gongji1 = 0.0f;
  bool chuifei_bool = false;
  bool xuanyun_bool = false;
  bool jixingbuding_bool = true;
  double fanjifengbao_shang = 0.0;
  int jinbi_jiangli = 0;
  int diaoshengming = 0;

  // --- states and timers
  bool siwang_bool = false;
  bool tuituita_bool = false;
  float buwawa_time0 = 0.0f;
  float buwawa_time = 1.0f;
  float zhanli_yanchi0 = 0.0f;
  float zhanli_yanchi = 1.0f;
  bool fangun_bool = false;
  float fangun_cd0 = 0.0f;
  float fangun_cd = 4.0f;
  float gongji_kaishi_yanchi_time0 = 0.0f;
  float gongji_kaishi_yanchi_time = 0.05f;
  int comb_int = 0;
  float shoushang_cd0 = 0.0f;
  float shoushang_cd = 4.0f;
  float shanghaifendan_time0 = 0.0f;
  float shanghaifendan_time = 0.5f;
  float heisibing_time0 = 0.0f;
  float heisibing_time = 5.0f;
  float jixingbuding_time0 = 0.0f;
  float jixingbuding_time = 0.0f;
  engine::ref<engine::game_object> jixingbuding;
  bool meiyoukaigua_bool = false;
  float meiyoukaigua_time0 = 0.0f;
  float meiyoukaigua_time = 20.0f;
  float yunshishu_time0 = 0.0f;
  float yunshishu_time = 9.0f;
  float xunzhao_guai0 = 0.0f;
  bool isGrounded = true;
  bool zidongmiaozhun_bool = false;

  // --- targets, paths and lists
  engine::ref<engine::collider> mubiao_tra;
  std::vector<engine::vec3> path_lubiao_v3;
  int path_lubiao_int = 0;
  std::vector<engine::ref<engine::game_object>> beigongji_mubiao;
  std::vector<buff_shuju_list> buff_Shujus = std::vector<buff_shuju_list>(trigger_slot_count);
  std::vector<buff_shuju_list> buff_Shujus_yidong = std::vector<buff_shuju_list>(trigger_slot_count);
  std::vector<int> buff_Shujus_yidong_weizhi;   // by combo step: projectile template
  std::vector<int> buff_Shujus_yidong_shuxing;  // by combo step: attack-record row
  std::vector<int> buff_Shujus_yidong_buff;     // by combo step: hit-buff row
  std::vector<buff_shuju_list> jiti_buff_shuju; // group 0: innate buffs
  std::vector<int> yunshishu_leixing_buff;
  int penhuo_lizi_yuzhiti_weizhi = 0;
  int penhuo_lizi_yuzhiti_shuxing = 0;
  int penhuo_lizi_yuzhiti_buff = 0;
  int jinzhan_yuzhiti_weizhi = 0;
  int jinzhan_yuzhiti_shuxing = 0;
  int jinzhan_yuzhiti_buff = 0;
  int dulong_yuzhiti_weizhi_kaishi = 0;
  engine::ref<guai_gongji_buff> gongji_buff;
  std::vector<engine::material_ptr> mat;

  // --- weapons and marker objects
  weapon_list gongjiwuqi_zhu;
  weapon_list gongjiwuqi_zuo;
  weapon_list gongjiwuqi_you;
  weapon_list wuqi_quanbu;
  weapon_list wuqilinshi;
  weapon_list wuqilinshi_zero;
  int wuqi_lay = 0;
  engine::ref<engine::game_object> xiaoditu_biaoshi;
  engine::ref<engine::game_object> shanxing_fanweigongji_jiance;
  engine::ref<engine::game_object> gongji_fanwei_quanquan;
  engine::ref<engine::game_object> mubiao_quan;

  // --- pets and capture
  std::vector<engine::ref<engine::game_object>> chongwu_game;
  engine::ref<guaishuxing> dangqian_shoufu;
  int shoufu_shuliang = 2;
  float shoufu_juli = 7.0f;
  float shoufu_juli_dangqian = 7.0f;
  float shoufu_time0 = 0.0f;
  float shoufu_time = 10.0f;
  float shoufu_cd0 = 0.0f;
  float shoufu_cd = 8.0f;
  engine::ref<engine::game_object> bozhuo_guai;
  engine::ref<engine::game_object> bozhuo_wanjia;

  // --- casts
  int yunshishu_weizhi = 0;
  int yunshishu_buff = 0;
  int yunshishu_shuxing = 0;
  int yunshishu_fangshi = 0;
  int yunshishu_shuliang = 1;
  engine::vec3 yunshishu_center{0.0f};
  std::vector<engine::vec3> yunshishu_fanwei;

  // --- roll modifiers (base values) and death-cast counters
  float xinzhao_shu = 0.0f;
  float ziyou_shu = 0.0f;
  float fantan_shu = 0.0f;
  float xuanyun_shu = 0.0f;
  float fanwei_shu = 0.0f;
  float jitui_shu = 0.0f;
  float zhiliao_shu = 0.0f;
  float shiting_shu = 0.0f;
  float huzhao_shu = 0.0f;
  float tuoqiao_shu = 0.0f;
  int tubian_jiaotu_int = 0;
  int tubian_zihuichengxu = 0;
  int tubian_fuchouzhanshi = 0;
  engine::ref<engine::particle_system> pss_xuanyun;

  // --- clip lists by role
  clip_list donghua_idle;
  clip_list donghua_walk;
  clip_list donghua_run;
  clip_list donghua_attack;
  clip_list donghua_projectile;
  clip_list donghua_attack_pounce;
  clip_list donghua_attack_zuo;
  clip_list donghua_attack_you;
  clip_list donghua_cast;
  clip_list donghua_zalei;
  clip_list donghua_damage;
  clip_list donghua_die;
  clip_list donghua_spawn;

  // --- lifecycle: the set-up runs once, when the unit is created
  void awake() override;
  void on_destroy() override;

  // Weapons by slot, fall-back hit box, avoidance, graphs, layers, marker.
  void guai_npc_fenpei();
  // Ends the active buffs, then puts the innate ones on again.
  void rouge_buff_fuzhi();
  void buff_fuzhi();
  // The sector indicator, and the hero's ranged-reach ring.
  void shanxing_fanweigongji_jiance_();
  void chongwu_pifu();
  // Half-width: x half-extent of the body capsule's world bounds (z for a
  // capsule along z); 0 without a capsule.
  float cap_fangxiang() const;
  float yidong_shuaxin() const;
  // Clip set-up; the animation work fills it in.
  void donghua_chushihua();

private:
  void forget_copied_parts();
  void collect_materials();
  void find_parts();
  void fall_back_weapon();
  void avoidance_and_layers();
  void minimap_marker();
  void path_settings();
  void health_cap();

public:
  // --- hero controls: the keys, HUD buttons and revive call these
  void juese_fangun();              // roll
  void juese_gongji();              // attack
  void bozhuo_kaishi();             // capture
  void jineng_jipao_zhixing();      // sprint skill
  void jineng_zhongzu_zhixing();    // race skill
  void jineng_bingzhong_zhixing();  // class skill

  // --- provided by the damage work
  void beida(float shanghai, engine::game_object* gongjidanwei, glm::vec3 gongjidian, int zhiliao_, bool fansha);
  void guai_siwang(engine::game_object* gshuxing, bool fansha = false, glm::vec3 weizhi = glm::vec3(0.0f));
};
