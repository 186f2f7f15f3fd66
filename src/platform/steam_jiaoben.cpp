/*
 * Runs the game-services sign-in and the network date side by side. start launches both; sign-in
 * answers come through update's polling and a success loads the leaderboard, while the date
 * routine ends in chushihua_wancheng_zhixing.
 */
#include "platform/steam_jiaoben.hpp"

#include "core/jingtougenzong.hpp"
#include "engine/world.hpp"
#include "interface/jiemian_kongzhi.hpp"

engine::ref<steam_jiaoben> steam_jiaoben::this_one;

void steam_jiaoben::awake() {
  engine::claim_singleton(this_one, this);
  world().dont_destroy_on_load(object());
}

void steam_jiaoben::start() {
  world().start_routine(this, IEGetHTTP_Time(this, riqi_wangzhi1, riqi_wangzhi2));
  engine::ref<steam_jiaoben> self(this);
  engine::game_services_of(world()).authenticate([self](engine::sign_in_status status) {
    if (steam_jiaoben* s = self.get()) s->ProcessAuthentication(status);
  });
}

void steam_jiaoben::update() { engine::game_services_of(world()).poll(); }

void steam_jiaoben::ProcessAuthentication(engine::sign_in_status status) {
  if (status == engine::sign_in_status::success) paihangbang__chaxun();
}

void steam_jiaoben::chushihua_wancheng_zhixing() {
  chushihua_wancheng = true;
  steam_jiaoben* one = this_one.get();
  jingtougenzong* m = jingtougenzong::jing.get();
  if (!one || !one->chushihua_wancheng || !m || !m->shezhi_cundang) return;
  // riqi only moves forward. A date that failed to parse is 10101 here, so it can't replace a
  // later one.
  if (m->shezhi_cundang->riqi < fuwuqi_shijian) m->shezhi_cundang->riqi = fuwuqi_shijian;
}
