// Particle damage component of a particle attack. In collision mode every
// particle that strikes a unit hurts it, once per unit per interval; for
// particles that do not move (area mode) it strikes everything in a vertical
// capsule around itself on a timer. The attack dispatch fills it and sets
// its side with pengzhuang_gaibian.
#pragma once
#include <memory>
#include <vector>

#include "engine/collider.hpp"
#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/handle.hpp"
#include "engine/particles.hpp"
#include "engine/routine.hpp"
#include "units/buff_shuju.hpp"

class lizi_shuxing : public engine::component_of<lizi_shuxing> {
public:
  int kaishi_jieshu_leixing = 0;  // 0: the dispatch fills the attack fields
  engine::ref<engine::game_object> gongjidanwei;  // shooter, may be none
  std::vector<engine::ref<engine::collider>> games;  // struck recently (collision mode)
  float zidan_shanghai = 1.0f;
  float zidan_jiange = 1.0f;  // re-hit interval (collision) or pulse interval (area), seconds
  engine::ref<engine::particle_system> pss;
  std::shared_ptr<buff_shuju> zidan_leixing;  // the attack record; may be none
  buff_shuju_list zidanshuxing;               // applied to every unit struck
  int fenshen_yicixing = 0;                   // 4: the roll's damaging trail
  engine::ref<engine::game_object> hit_game;  // hit effect template, may be none
  float lizi_changdu = 0.0f;
  float fangda = 1.0f;
  bool kaiqifanwei = false;  // area mode
  // The system's main settings and emission shape live on the system itself.
  engine::ref<engine::particle_system> main;
  engine::ref<engine::particle_system> shape;
  float shijian0 = 0.0f;
  float zidan_jiange0 = 0.0f;
  // Further systems whose collisions are set with this one: the systems of
  // the children that have no damage component of their own (found in awake).
  std::vector<engine::ref<engine::particle_system>> ps;
  int lay_leixing = 0;  // 1 strikes monsters, 0 the hero side
  engine::ref<engine::particle_system> m_System;
  std::vector<engine::particle> m_Particles;
  std::vector<engine::particle_collision_event> collisionEvents;

  void awake() override;
  void on_enable() override;
  void start() override;
  void update() override;
  void on_particle_collision(engine::game_object& other) override;

  // Sets the side (1 or 0), the collisions of the systems and the mode.
  void pengzhuang_gaibian(int num);
  // Lets `obj` be struck again after zidan_jiange seconds.
  static engine::routine jianshao_danwei(engine::ref<lizi_shuxing> self, engine::ref<engine::collider> obj);
  void InitializeIfNeeded();

private:
  void mianji_shanghai();  // one area pulse
  engine::vec3 fangxiang(const engine::game_object& unit) const;
  void hit_xiaoguo(engine::vec3 at) const;
  void hit_shengyin(engine::vec3 at) const;
};
