// A projectile: a shot, bolt or buff orb. The attack dispatch fills in who
// shot it, at what, with which attack record and carried records, and
// initialises it; from then on it flies, steers, splits, grows, blinks,
// rebounds from walls, jumps along its group and strikes by itself.
// Flight and period ticks are in zidan_shuxing.cpp, contacts in
// zidan_shuxing_chufa.cpp.
#pragma once
#include <memory>
#include <vector>

#include "engine/collider.hpp"
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "engine/routine.hpp"
#include "units/buff_shuju.hpp"
#include "units/mubiao_qun.hpp"

class guaishuxing;

class zidan_shuxing : public engine::component_of<zidan_shuxing> {
public:
  // --- editor values
  engine::ref<engine::game_object> tuili_jiaodu;  // on-hit trigger direction points at it
  float rotateAmount = 45.0f;                     // roll per period in mode 3, degrees
  bool bounce = false;                            // a contact turns it solid and ends it unhit
  float bounceForce = 10.0f;
  engine::ref<engine::game_object> muzzlePrefab;
  engine::ref<engine::game_object> hitPrefab;
  engine::vec3 offset{0.0f};
  float daxiao_zidan = 1.0f;
  float daxiao_zidan_hit = 1.0f;
  float daxiao_zidan_kaishi = 1.0f;
  float fireRate = 0.0f;
  std::vector<engine::ref<engine::game_object>> trails;

  // --- filled by the dispatch
  engine::ref<engine::game_object> gongji_danwei;  // shooter, may be none
  buff_shuju_list buffshuju;                        // carried records
  std::shared_ptr<buff_shuju> zidan_leixing;        // the attack record
  engine::ref<engine::collider> beigongji_danwei;   // target collider, may be none
  engine::vec3 gongji_weizhi_v3{0.0f};              // aim point
  float zidan_shanghai = 10.0f;
  engine::vec3 yuanshi_jiasudu{0.0f};               // the shooter's velocity at firing
  mubiao_qun qunti_mubiao;  // group targets; none until initialised without one

  // --- read from the attack record
  float speed = 0.0f;
  float siwang_shijian = 15.0f;   // lifetime
  float zhuizong_time = 5.0f;     // homing window
  float jiange = 5.0f;            // re-hit interval
  float mubiao_yidong_shijian = 2.0f;  // movement period
  float fangda = 0.0f;
  float jiasu = 0.0f;
  float tujin = 0.0f;
  int shiluan = 0;
  int mubiao_yidong_fangshi = 0;  // one of the move_ modes below (0-4)
  // What the shot does at each movement period (mubiao_yidong_fangshi).
  static constexpr int move_none = 0;
  static constexpr int move_near_target = 1;  // aims again near its target, or drifts without one
  static constexpr int move_keep_homing = 2;  // renews its homing window
  static constexpr int move_spin = 3;         // turns about its forward axis
  static constexpr int move_seek = 4;         // takes a unit within reach as its target
  int fenshen = 0;
  int shanxian = 0;
  std::vector<int> qiangbi_fantan_;
  bool kechixu = false;  // persistent: a hit does not end it
  bool bumie = false;    // undying: the lifetime does not end it
  bool chushi_jiasudu_bool = false;
  float zengjia_daxiao_beishu = 1.0f;

  // --- state
  float speed_yuanshi = 0.0f;
  engine::vec3 startPos{0.0f};
  float siwang_shijian0 = 10.0f;
  float zhuizong_time0 = 0.0f;
  bool collided = false;
  float shiluan_time = 0.2f;
  float mubiao_yidong_shijian0 = 0.0f;
  float jiasudu = 0.0f;
  float tujindu = 0.0f;
  engine::ref<engine::collider> col;
  std::vector<engine::ref<engine::collider>> beigongji_mubiao;
  // units other than its target that a grouped shot has shown its hit on
  std::vector<engine::ref<engine::collider>> qunti_texiao;
  engine::vec3 yuanshi_daxiao{0.0f};
  float chazhi = 0.0f;
  bool fantan_bool = false;
  float shanghai_bili_ = 0.0f;
  engine::ref<guaishuxing> gshuxing;
  int shanghai_shuaijian = 0;
  bool shanxian_zhong = false;                  // a blink pause is running
  engine::ref<engine::collider> dangqian_pengzhuang;  // the collider of the contact being handled

  // --- engine callbacks
  void on_enable() override;
  void start() override;
  void update() override;
  // A contact is handled on every physics step of it, its first included.
  void on_trigger_enter(engine::collider& other) override;
  void on_trigger_stay(engine::collider& other) override;

  // --- operations
  void chushihua();
  void zidan_shuxing_fuzhi();
  void SetTarget(engine::game_object* trg, float zhuizongshijian);
  void gongji_weizhi_v3_fuzhi(engine::vec3 weizhi);
  void RotateToMouse(engine::collider* obj, engine::vec3 destination);
  void RotateToMouse_like(engine::collider* obj, engine::vec3 destination);
  void mubiao_yidong();
  void fenshen_zhixing();
  void fangda_zhixing();
  void shanxian_zhixing();
  void chufa(engine::collider& other);
  void qiangbi_fantan_zhixing(engine::vec3 chudian);
  void fantan(float shanghai_bili);
  void hit_shifang(engine::vec3 weizhi);
  void siwang(engine::vec3 weizhi);
  void siwang_hit(engine::vec3 weizhi);
  void fantan_texiao();

  // The collider's bounds centre, or the position without a collider.
  engine::vec3 zhongxin() const;
  // The group list, made when missing.
  std::vector<engine::ref<engine::game_object>>& qunti();

private:
  static engine::routine shanxian_zhixing_yanchi(engine::ref<zidan_shuxing> self);
  static engine::routine dulong_yanchi(engine::ref<zidan_shuxing> self);
  static engine::routine beigongji_qingchu(engine::ref<zidan_shuxing> self, engine::ref<engine::collider> c,
                                           float wait);
  void zidan_feixing(float dt);
  void ramp_speed();
  // The shooter's unit; none when the shooter is gone or is no unit.
  guaishuxing* shooter_unit() const;
  void jiti_shiluan_diyizhen();
};
