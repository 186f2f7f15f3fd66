/*
 * Claims the singleton, keeps its object across scene loads, starts the manager's set-up and
 * offers a range-checked lookup of the bars.
 */
#include "interface/jiemian_kongzhi.hpp"

#include "core/jingtougenzong.hpp"
#include "engine/world.hpp"
#include "interface/xuetiao_shuxing.hpp"

engine::ref<jiemian_kongzhi> jiemian_kongzhi::jing;

void jiemian_kongzhi::awake() {
  engine::claim_singleton(jing, this);
  world().dont_destroy_on_load(object());
}

void jiemian_kongzhi::start() {
  // An instance that does not hold the singleton stops here, so it cannot run the manager's set-up
  // again.
  if (jing.get() != this) return;
  if (jingtougenzong* m = jingtougenzong::jing.get()) m->chushihua();
}

void jiemian_kongzhi::zhujiemian() {}
void jiemian_kongzhi::fanyi_peibiao() {}
void jiemian_kongzhi::shezhi_chushihua() {}

xuetiao_shuxing* jiemian_kongzhi::xuetiao_at(std::size_t i) const { return i < xuetiao.size() ? xuetiao[i].get() : nullptr; }
