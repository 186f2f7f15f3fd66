#include "runs/shengcheng_guai.hpp"

void shengcheng_guai::tubian_anjiankuangmo() {}
