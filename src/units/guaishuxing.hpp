// The unit: hero, monster or pet. Its record, and the set-up it runs once when
// it is created (guaishuxing.cpp); behaviour, damage and attacks build on it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/animation.hpp"
#include "engine/clip.hpp"
#include "engine/collider.hpp"
#include "engine/component.hpp"
#include "engine/floating_numbers.hpp"
#include "engine/game_object.hpp"
#include "engine/ground_mover.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "engine/nav_agent.hpp"
#include "engine/particles.hpp"
#include "engine/path_seeker.hpp"
#include "engine/render.hpp"
#include "engine/rigid_body.hpp"
#include "engine/routine.hpp"
#include "units/buff_shuju.hpp"
#include "units/mubiao_qun.hpp"

class guai_gongji_buff;
class guai_gongji_wuqi;
class jineng_shuxing;
class zidan_fantan;

using clip_list = std::vector<engine::clip_transition>;
using weapon_list = std::vector<engine::ref<guai_gongji_wuqi>>;

class guaishuxing : public engine::component_of<guaishuxing>, public engine::event_receiver_of<guaishuxing> {
public:
  // Clip events call the attack-phase operations of the same name.
  static const engine::event_table<guaishuxing>& clip_events();

  static constexpr int trigger_slot_count = 15;
  static constexpr int buff_group_count = 10;
  // Captures a hero can make in one level: the dead keep their places.
  static constexpr std::size_t max_pets = 5;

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
  // seconds between roll starts; nothing changes it after creation
  static constexpr float fangun_cd_initial = 4.0f;
  float fangun_cd0 = 0.0f;
  float fangun_cd = fangun_cd_initial;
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

  // --- attack delivery: attack starts, combo, melee phases, swing shots,
  // split and chained hits (guaishuxing_jinzhan.cpp, guaishuxing_jinzhan_sheji.cpp)
  engine::vec3 pounce{0.0f};           // fixed charge direction of a pounce or jump
  float chongfeng_jiasudu = 1.0f;      // charge-speed multiplier; 1 when no charge runs
  engine::vec3 chongfeng_shangci{0.0f}; // where the running charge last saw the unit
  float chongfeng_juli = 0.0f;          // how much further along `pounce` the charge may carry the unit
  engine::vec3 yuanshi_jiasudu{0.0f};  // velocity as the movement step last recorded it
  engine::state_ref xuanzhuan_zhuangtai;  // the spin clip state the spin last fired for

  void juese_gongji();
  void jinzhan_gongji();
  void yuancheng_gongji();
  void pounce_gongji();
  void yunshishu();
  void comb_jiajia();
  float gongsu_shuaxin() const;
  // Movement reset: no charge, the agent moves and turns again, standstill.
  void yidong_chongzhi();
  void chongfeng_kaishi();  // a charge sets off: from here, as far as its target
  void chongzhi_mubiao();
  void gongji_chongzhi_jieshu();
  // Pursuit settings of the path-following agent, from the body reach.
  void zhuiji_shezhi();
  void fenlie_gongji(float fenlie_int);
  void geshandaniu(int geshandaniu_int);
  void _Pounce_kaishi();
  void _Pounce_zhong();
  void _Pounce_jieshu();
  void _jump_kaishi();
  void _jump_zhong();
  void _jump_jieshu();
  void _gongji_kaishi();
  void _gongji_jieshu();
  void _Smash_kaishi();
  void _Smash_jieshu();
  void _spin_kaishi();
  void _spin_zhong();
  void _spin_jieshu();
  // Swing shots and bow events of the hero's own clips.
  void jinzhan_kaishi();
  void jinzhan_zuoshou();
  void jinzhan_youshou();
  void jinzhan_zuoshou_xuanzhuan();
  void jinzhan_youshou_xuanzhuan();
  void gongjian_kaishi();
  void gongjian_jieshu();
  // Carried buffs and attack record of the current combo step; `buff_row` and
  // `attack_row` are skill rows, or -1 for the step's own rows (none past step 4).
  buff_shuju_list meibu_buff(int buff_row = -1) const;
  // The rewards an attack carries: those of every combo step's slot, so a
  // card taken rides a single tap as well as a full combo.
  buff_shuju_list zuhe_buff() const;
  std::shared_ptr<buff_shuju> meibu_shuxing(int attack_row = -1) const;
  // The body centre: the bounds centre of the body collider, else the position.
  engine::vec3 shenti_zhongxin() const;

  // --- ranged shots, beams, forward burst, charged shot and casts (guaishuxing_yuancheng.cpp)
  // Temporary effects of the current attack: beams, charge effects, the cast warning.
  std::vector<engine::ref<engine::game_object>> penhuo_linshi;
  // A beam is held: the clip runs slow until its release.
  bool yindao_zhong = false;
  void _gongji_yuancheng_kaishi();
  void _gongji_yuancheng_jieshu();
  void dulongzhuan_kaishi();
  void dulongzhuan_zhong();
  void dulongzhuan_jieshu();
  void _jiguang_kaishi();
  void _jiguang_zhong();
  void zhen_jiguang_kaishi();
  void zhen_jiguang_zhong();
  void zhen_jiguang_jieshu();
  void _xulipao_kaishi();
  void _xulipao_jieshu();
  void _cast_kaishi();
  void _cast_jieshu();
  // The point at `tran`'s height, or at the body centre's height without it.
  engine::vec3 gaoduyizhihua(engine::vec3 weizhi, const engine::collider* tran = nullptr) const;
  // A random candidate kept apart from the picks so far by `juli` on every
  // axis, unless the candidates are too few for the picks.
  static engine::vec3 weizhi_linshi_(const std::vector<engine::vec3>& qunti, const std::vector<engine::vec3>& linshi,
                                     float juli);
  // Where the drawn cast lands, by its placement mode.
  engine::vec3 yunshishu_dian() const;
  // Rebuilds the stored cast candidates unless `dian` is near their centre.
  void yunshishu_houxuan(engine::vec3 dian, float s);
  // Carried buffs of the combo step plus a record of `buff_row` turned by `jiaodu`.
  buff_shuju_list yuancheng_buff(int buff_row, engine::vec3 jiaodu = engine::vec3(0.0f)) const;
  // The standard dispatch: this unit's layer, damage, target and velocity.
  std::vector<engine::ref<engine::game_object>> yuancheng_fashe(engine::game_object* yuzhiti, engine::vec3 start,
                                                                engine::vec3 aim, const buff_shuju_list& carried,
                                                                std::shared_ptr<buff_shuju> record,
                                                                engine::game_object* gensui = nullptr);
  // Attack template of the current combo step, or none.
  engine::game_object* meibu_moban() const;
  // Slow channel, and its release.
  void man_yindao();
  void yindao_shifang();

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
  // The half-width of what a collider belongs to: a unit's body, else the capsule's.
  static float half_width_of(const engine::collider& c);
  float yidong_shuaxin() const;
  // Clip set-up: speed 1 everywhere, the attack and cast clips of monsters and pets 0.5.
  void donghua_chushihua();

  // --- animation: clip roles, attack clips, busy test, weapons and trails, clip ends
  // One clip's events as the designer routine computes them.
  struct donghua_shijian {
    engine::clip_ptr clip;
    std::vector<engine::clip_event> events;  // normalised times, in the order built
  };
  engine::state_ref gongji_donghua_zhuangtai;  // the current attack clip's state
  // Attack interval ÷ max(0.2, attack-speed factor).
  float gongji_jiange() const;
  // The same, as a divisor: a zero interval counts as the 0.2 floor.
  float gongji_jiange_chushu() const;
  // The clip of a role, or null when its list (or fixed entry) has none.
  const engine::clip_transition* donghua_cli(int role) const;
  engine::state_ref gongji_donghua(const engine::clip_transition* clip, int kind);
  bool gongji_kaishi();
  void yidong_donghua(const engine::clip_transition* clip, int layer);
  bool donghua_bool(const clip_list& list, int layer) const;
  void gongji_pengzhuang_kaiqi(const std::string& name, bool on, int kind);
  const weapon_list& wuqi_xze(const std::string& name) const;
  void jianying_xianshi(const weapon_list& list, bool show);
  void gongji_zhong_bool();
  void donghuajieshu(engine::clip_state& state, int kind);
  void donghua_setmask(int num);
  // Designer routine: events of each attack clip by the words of its action
  // name, the clips sorted into the attack lists, then the cast events of
  // every donghua_cast clip. The clips themselves are left as they are.
  std::vector<donghua_shijian> donghua_hanshu(const std::vector<engine::clip_ptr>& clips);
  // An event `time` seconds into `clip`, as the engine's normalised time.
  static engine::clip_event donghua_event(float time, const std::string& name, const engine::clip& clip);

  // --- behaviour: the every-frame routine, targets, patrols, knock-down, ground
  int fukong_zhuangtai = 0;            // 0 rising, 1 falling (air state of the ground check)
  engine::vec3 lastVelocity{0.0f};
  std::function<void(engine::vec3)> OnLand;  // scene binding for landing
  void update() override;
  void dead_donghua(float tuili);
  void buwawa_jieshu_tuituita();
  bool mubiao_xueshao() const;
  void mubiao_fangqi();  // gives up the target and resumes the patrol
  void mubiao_tra_quxiao();
  void path_lubiao_huode(const std::vector<engine::vec3>& list);
  void path_lubiao_xiayige();
  void xunzhao_diren_mubiao();
  void xunzhao_diren(const std::vector<engine::collider*>& found);
  void zhandou(guaishuxing* unit, bool on);
  void mubiao_tra_fuzhi(guaishuxing* unit);
  void yidong_zhuangtai();
  void gongji_lizi();
  void yuzhiti_chixu();
  void lizi_chixu_zanting();
  void OnGroundContactRegained(engine::vec3 velocity);
  void fukong_jiance();
  void Land() {}

  // --- calls into attacks, damage, rolls and skills built elsewhere (stubs until they land)
  bool yuancheng_kaishi = false;     // aim lock of a ranged attack
  engine::vec3 fangun_weizhi{0.0f};  // roll direction
  engine::vec3 fangun_chuanqiang{0.0f};
  void _jiguang_jieshu();
  void shanchu_penhuo_linshi();
  void yunshishu_chushihua();
  engine::vec3 digui_weizhi();
  void fangun_chongfeng(int chongfeng_bool);
  float ziyou_chushihua();
  void meiyoukaigua();
  void bozhuo_jinxingzhong();
  // --- damage, healing, death, stun and status markers (guaishuxing_beida.cpp)
  engine::ref<engine::damage_number> xuetiao;  // own number styles; none: the manager's
  engine::ref<engine::damage_number> baoji;
  engine::ref<engine::damage_number> zhiliao;
  engine::ref<engine::game_object> miss_buff;
  engine::ref<engine::game_object> zhiliao_buff;
  engine::ref<engine::game_object> xixue_buff;
  engine::ref<engine::game_object> shengming_gongxiang_buff;
  engine::ref<engine::game_object> xuanyun_buff;
  std::vector<engine::ref<engine::collider>> shanghaifendan_col;  // last damage-sharing search
  buff_shuju_list jineng_chufa_list;  // rebuilt with the skill-trigger chance; nothing reads it

  // Every change of health: > 0 hurts, < 0 heals, 0 does nothing. `zhiliao`
  // is the damage kind (0 plain, 1 buff, 2 lifesteal, 4 not shared again,
  // 5 melee or delayed, 6 area or projectile, 7 silent regeneration).
  void beida(float shanghai, engine::game_object* gongjidanwei, glm::vec3 gongjidian, int zhiliao_, bool fansha = false);
  // Kills the unit once; `gshuxing` is the killer's object or none.
  void guai_siwang(engine::game_object* gshuxing, bool fansha = false, glm::vec3 weizhi = glm::vec3(0.0f));
  void xuanyun(float xuanyun_);
  bool stunned() const;  // the stand-still timer runs
  void jixingbuding_buff_ins(float num);
  // Fires trigger slot `num` with `diren` (or none) as the enemy.
  void baoji_chufa(int num, engine::game_object* diren);
  // 0: this unit hits `ggshuxing`; 1: this unit is hit by it; others nothing.
  void jineng_chufa(guaishuxing* ggshuxing, int da_beida_yongjiu, glm::vec3 weizhi);
  void jineng_chufa_fuzhi();
  void tubian_fuchouzhanshi_();
  void shanghai_shuaxin(float shuzhi_baifenbi, float zengjia_zhi);
  void baoji_gailv_zengjia(float v);
  void baoji_shanghai_zengjia(float v);
  void gongji_huixue_zengjia(float v);
  void shengming_qiequ_zengjia(float v);
  void shengmingzhi_zengjia(float v);
  void nengliang_zengjia(float v);
  void yishang_zengjia(float v);
  void shanbi_zengjia(float v);
  void jineng_chufa_gailv_zengjia(float v);
  void nengliang_zengjia_huifu(float v);
  float baojigailv_quzhi() const;
  void miss_buff_ins();
  void zhiliao_buff_ins();
  void xixue_buff_ins();
  void shengminggongxiang_buff_ins();
  void xuanyun_buff_ins();

  // --- owned by other topics; only what damage and buffs call
  void jiguang_jieshu() { _jiguang_jieshu(); }
  void xinzhao_zhixing(float num);
  void ziyou_zhixing(float num);
  void fantans_zhixing(float num);
  void xuanyun_zhixing(float num);
  void fanwei_zhixing(float num);
  void jitui_zhixing(float num);
  void zhiliao_zhixing(float num);
  void shiting_zhixing(float num);
  void huzhao_zhixing(float num);
  void tuoqiao_zhixing(float num);
  void meiyoukaigua_fuzhi();
  void zidongmiaozhun_fuzhi();
  // Sends one record as an orb from `weizhi` to `coll`.
  void xiaoqiu_shiluan(engine::collider* coll, glm::vec3 weizhi, std::shared_ptr<buff_shuju> buffshuju, int yuzhiti_num);

  // --- active skills, size changes, capture, blade, orbs and the range ring
  // (guaishuxing_jineng.cpp, guaishuxing_bozhuo.cpp)
  float shoufu_shibai_time0 = 0.0f;  // seconds at zero progress during the capture
  float chuanci_jian_chixu0 = 0.0f;
  float chuanci_jian_chixu = 5.0f;
  float huiliqiu_chixu0 = 0.0f;
  float huiliqiu_chixu = 5.0f;
  engine::ref<engine::game_object> quanquan;  // the range ring
  void chongwu_xiaojingling();
  void bozhuo_shibai();
  // Waits 1 s, then puts a random pet buff on the target of capture `xuhao`
  // when that capture still runs.
  static engine::routine chongwu_buff(engine::ref<guaishuxing> self, int xuhao);
  void juhua_ren(float num);
  void juhua_wuqi(float num);
  void juhua_ren_jianglin(float num);
  void suoxiao_ren_jianglin(float num);
  void juhua_wuqi_jianglin(float num);
  void suoxiao_wuqi_jianglin(float num);
  void gongji_fanwei(bool kaiqi);
  // Operations without effect.
  void gongji_fanwei() {}
  void gongji_shifang() {}
  void gongji_shifang_gongjian(engine::collider*) {}
  void gongji_shifang_jinzhan(engine::collider*) {}
  void baozhu_buff_ins() {}
  void chongjibo_buff_ins() {}
  void genzong_zidan_buff_ins() {}
  void bugen_zidan_buff_ins() {}
  void qili_bei_donghua() {}

private:
  // Which capture is running, so a pet buff waiting on an ended one is dropped.
  int shoufu_xuhao_ = 0;
  // Enlargements holding, and the stun immunity from before the first of them.
  int juhua_ren_zhong_ = 0;
  bool xuanyun_bool_yuanshi_ = false;
  void sifang_fanwei(float k);  // multiplies the four reaches
  // Grows the body by `num` over 1 s, holds it 8 s (stun-immune, reaches scaled), shrinks it back over 1 s.
  static engine::routine juhua_ren_xunhuan(engine::ref<guaishuxing> self, float num);
  engine::game_object* bozhuo_xian(engine::ref<engine::game_object>& slot, int yuzhiti);

  void forget_copied_parts();
  // --- behaviour steps (guaishuxing_xingwei.cpp)
  void cebian_gongzuo(float now);
  void tubian_plague_aura(float now);
  bool gaodu_xianzhi();
  void mubiao_zhuizong(float now, bool busy);
  void gongji_xuanze(float D, bool busy, float now);
  void wu_mubiao(bool busy);
  engine::vec3 mubiao_zhongxin() const;
  engine::vec3 ziji_zhongxin() const;
  bool shixian(const engine::collider& target) const;
  void collect_materials();
  void find_parts();
  void fall_back_weapon();
  void avoidance_and_layers();
  void minimap_marker();
  void path_settings();
  void health_cap();

public:
  // --- dodge roll and roll modifiers (guaishuxing_fangun.cpp)
  engine::ref<engine::game_object> fangun_game;  // the roll hitbox, made on the first roll
  engine::ref<zidan_fantan> zidanfantan;         // its component; owner this unit
  // Plays the roll clip on layer 1 and starts the roll; the roll end is the
  // clip's end callback. None when there is no clip or no player.
  engine::state_ref fangun_donghua(const engine::clip_transition* clip, engine::clip_player* player);
  // Effective values of the ten roll modifiers: the base grown by the run's use of it.
  float xinzhao_chushihua();
  float fantan_chushihua();
  float xuanyun_chushihua();
  float fanwei_chushihua();
  float jitui_chushihua();
  float zhiliao_chushihua();
  float shiting_chushihua();
  float huzhao_chushihua();
  float tuoqiao_chushihua();
  // min(base + step × level(counter ÷ divisor), cap) with level-table row `row`
  // (cap col 9, step col 10, divisor col 11); a base not above 0 is kept.
  static float fangun_xiuzheng(float base, int counter, int row);

  // --- hero controls: the keys, HUD buttons and revive call these
  void juese_fangun();              // roll
  void bozhuo_kaishi();             // capture
  void jineng_jipao_zhixing();      // sprint skill
  void jineng_zhongzu_zhixing();    // race skill
  void jineng_bingzhong_zhixing();  // class skill
};
