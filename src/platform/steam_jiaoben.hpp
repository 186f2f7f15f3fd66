// Game-services sign-in, the daily leaderboard, and the network date.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/date_time.hpp"
#include "engine/game_services.hpp"
#include "engine/handle.hpp"
#include "engine/routine.hpp"
#include "engine/widgets.hpp"

// One row of the leaderboard list: [0] the score, [1] a second text, [2] the
// row index. The texts are the row's children's, found when first needed
// (a row made inside a hidden list has not woken yet).
class rank_gezi : public engine::component_of<rank_gezi> {
public:
  std::vector<engine::ref<engine::text_widget>> text;
  void awake() override { find_texts(); }
  engine::text_widget* wenben(std::size_t i);
  void set(std::size_t i, const std::string& value) {
    if (engine::text_widget* t = wenben(i)) t->text = value;
  }

private:
  void find_texts();
};

class steam_jiaoben : public engine::component_of<steam_jiaoben> {
public:
  static engine::ref<steam_jiaoben> this_one;

  // --- settings (never logged)
  std::string paihangbang_id = "kervalo_daily_damage";
  std::string riqi_wangzhi1 = "https://www.example.com";
  std::string riqi_wangzhi2 = "https://www.example.org";
  static constexpr int paihang_hangshu = 50;  // rows of the shown board

  std::int64_t rshang_fen = 0;                  // damage added since the last score report
  engine::date_time fuwuqi_shijian_steam;       // the network time last received, local
  int fuwuqi_shijian = 0;                       // its date as yyyymmdd
  bool chushihua_wancheng = false;              // set once the network date has arrived

  void awake() override;
  void start() override;
  // Hands out the game services' answers.
  void update() override;

  void paihangbang__chaxun();
  void paihangbang___shangcun();
  void ripaiming(long num);
  void ProcessAuthentication(engine::sign_in_status status);
  // Fills the main interface's list from a loaded page.
  void paihang_tianchong(const engine::score_page& page);
  static engine::routine IEGetHTTP_Time(engine::ref<steam_jiaoben> self, std::string url, std::string url2);
  // A date header as local time; 1 January of year 1 when it does not parse.
  static engine::date_time FormattingGMT(std::string gmt);
  void chushihua_wancheng_zhixing();
};
