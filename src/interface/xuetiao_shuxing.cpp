#include "interface/xuetiao_shuxing.hpp"

#include "engine/game_object.hpp"

namespace {
// A zero maximum shows an empty bar rather than a division by zero.
float fraction(float dangqian, float yuanshi) { return yuanshi != 0.0f ? dangqian / yuanshi : 0.0f; }
}  // namespace

void xuetiao_shuxing::xianshi(bool xianshi_bool, float dangqian, float yuanshi) {
  shown = xianshi_bool;
  object().set_active(xianshi_bool);
  if (xianshi_bool) value = fraction(dangqian, yuanshi);
}

void xuetiao_shuxing::xianshi_tupian(bool xianshi_bool, float dangqian, float yuanshi) {
  xianshi(xianshi_bool, dangqian, yuanshi);
}
