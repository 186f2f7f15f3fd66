// Particle damage component of an attack object. Its delivery comes later;
// for now it only marks a template as a particle attack.
#pragma once
#include "engine/component.hpp"

class lizi_shuxing : public engine::component_of<lizi_shuxing> {
public:
  int kaishi_jieshu_leixing = 0;

  // --- provided by the particle damage work
  int fenshen_yicixing = 0;     // 4 marks the dodge roll's damaging trail
  float zidan_shanghai = 0.0f;  // damage of a particle hit
};
