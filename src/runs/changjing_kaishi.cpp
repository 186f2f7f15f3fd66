#include "runs/changjing_kaishi.hpp"

#include "engine/log.hpp"

void changjing_kaishi::chuangjian_juese(float weizhi_x, float weizhi_y, float weizhi_z) {
  (void)weizhi_x;
  (void)weizhi_y;
  (void)weizhi_z;
}

void changjing_kaishi::tubian_fuzhi(guaishuxing&) {}
