// The network date: header parsing, the waiting routine and the settings' date.
#include <gtest/gtest.h>

#include "platform_fixture.hpp"

namespace {

using testing_support::platform_test;
using testing_support::utc_offset_scope;

constexpr std::int64_t hours = 3600;

// A header text, the device's offset in seconds east of UTC, and the local time expected from the
// two.
struct gmt_case {
  const char* text;
  std::int64_t offset;
  engine::date_time local;
};

// A zone in the text is first brought to UTC and then moved by the device's offset. 08:49:37 GMT
// at +9 h gives 17:49:37; 10:49:37 +02:00 at offset 0 gives 08:49:37. The ISO form carries no zone
// and stays unshifted even at +9 h.
TEST(FormattingGMT, ParsesTheHeaderFormsIntoLocalTime) {
  const gmt_case cases[] = {
      // the usual HTTP date, on devices east and west of UTC
      {"Sun, 06 Nov 1994 08:49:37 GMT", 9 * hours, {1994, 11, 6, 17, 49, 37}},
      {"Sun, 06 Nov 1994 08:49:37 GMT", -10 * hours, {1994, 11, 5, 22, 49, 37}},
      {"Sun, 06 Nov 1994 08:49:37 gmt", 0, {1994, 11, 6, 8, 49, 37}},
      // a numeric zone ("GMT" around it is dropped first)
      {"Sun, 06 Nov 1994 08:49:37 +0000", 0, {1994, 11, 6, 8, 49, 37}},
      {"Sun, 06 Nov 1994 10:49:37 +02:00", 0, {1994, 11, 6, 8, 49, 37}},
      {"Sun, 06 Nov 1994 08:49:37 GMT+0000", 0, {1994, 11, 6, 8, 49, 37}},
      // across a year end
      {"Tue, 31 Dec 2024 20:00:00 GMT", 9 * hours, {2025, 1, 1, 5, 0, 0}},
      // without a known form: an ISO date taken as local time
      {"2024-02-29 12:30:00", 9 * hours, {2024, 2, 29, 12, 30, 0}},
  };
  for (const gmt_case& c : cases) {
    // Lives for one pass of the loop, so each case is parsed under its own offset.
    utc_offset_scope zone(c.offset);
    EXPECT_EQ(steam_jiaoben::FormattingGMT(c.text), c.local) << c.text << " at " << c.offset / hours << " h";
  }
}

// Parsing is strict: the weekday must fit the date, the day needs two digits, and impossible dates
// such as 29 February 2023 are refused. Failure is reported as min_date, not as an exception.
TEST(FormattingGMT, AnythingElseGivesTheFirstDayOfYearOne) {
  for (const char* bad : {"", "yesterday", "Mon, 06 Nov 1994 08:49:37 GMT" /* wrong weekday */,
                          "Sun, 31 Nov 1994 08:49:37 GMT", "Sun, 06 Nov 1994 25:49:37 GMT",
                          "Sun, 6 Nov 1994 08:49:37 GMT", "Sun, 06 Nov 1994 08:49:37 GMT trailing",
                          "Sun, 06 Nov 1994 08:49:37 +0000 plus a very long tail that no date header would have",
                          "2023-02-29"}) {
    EXPECT_EQ(steam_jiaoben::FormattingGMT(bad), engine::min_date) << bad;
  }
}

// The web answers must be in place before the scene starts asking. SetUp is therefore empty, and
// each test calls start_with(), which stores the script and runs the real set-up, whose arrange()
// hands it over.
class NetworkDate : public platform_test {
protected:
  void arrange() override {
    for (auto& a : script) web().script.push_back(a);
  }
  std::vector<engine::scripted_web_client::answer> script;
  void start_with(std::vector<engine::scripted_web_client::answer> s) {
    script = std::move(s);
    platform_test::SetUp();
  }
  void SetUp() override {}  // each test scripts its answers first
};

TEST_F(NetworkDate, TheFirstSiteWithADateHeaderSetsTheDateAndRaisesTheSettings) {
  start_with({dated("date", "Sun, 06 Nov 1994 08:49:37 GMT"), undated()});
  // Set after start_with(), because the settings exist only once the scene is built, and before
  // the frames in which the routine compares its date with them.
  s().riqi = 19940101;
  frames(10);
  EXPECT_TRUE(steam().chushihua_wancheng);
  // Dates are kept as year * 10000 + month * 100 + day, so plain number comparison orders them:
  // 19941106 is later than 19940101 and replaces it.
  EXPECT_EQ(steam().fuwuqi_shijian, 19941106);
  EXPECT_EQ(s().riqi, 19941106);
  // both sites are asked every round, in order
  EXPECT_EQ(web().requested, (std::vector<std::string>{steam().riqi_wangzhi1, steam().riqi_wangzhi2}));
}

TEST_F(NetworkDate, RetriesWithRealTimeWaitsUntilADateArrives) {
  engine::log_capture log;
  // The header name is found in any letter case; the tests use "date", "DATE" and "Date".
  start_with({undated(), dated("DATE", "Tue, 31 Dec 2024 10:00:00 GMT")});
  s().riqi = 20250101;
  seconds(0.5f);
  EXPECT_EQ(log.count("DATE is null"), 1);
  EXPECT_EQ(steam().fuwuqi_shijian, 20241231);
  EXPECT_EQ(s().riqi, 20250101) << "an earlier date never lowers the settings' date";
}

TEST_F(NetworkDate, FailuresAreRetriedForeverAndWaitsRunWhilePaused) {
  // Three rounds of two requests: both fail, both lack a date, then one fails and the last brings
  // the date. That is why six requests are expected.
  start_with({failed(), failed(), undated(), undated(), failed(), dated("Date", "Sun, 06 Nov 1994 08:49:37 GMT")});
  // Stops game time, so only waits measured in real time can finish.
  w().set_time_scale(0.0f);
  frames(20);
  EXPECT_FALSE(steam().chushihua_wancheng) << "round 1 waits 0.2 s after the failed second site";
  seconds(1.0f);
  EXPECT_EQ(web().requested.size(), 6u);
  EXPECT_TRUE(steam().chushihua_wancheng);
  EXPECT_EQ(steam().fuwuqi_shijian, 19941106);
  const std::size_t asked = web().requested.size();
  seconds(1.0f);
  EXPECT_EQ(web().requested.size(), asked) << "the routine ends with the first date";
}

TEST_F(NetworkDate, AnUnparsableHeaderEndsTheRoutineWithYearOne) {
  // The unreadable text becomes the first day of year one, 1 * 10000 + 1 * 100 + 1 = 10101. That
  // counts as an answer and ends the routine, but being lower it leaves the settings' date alone.
  start_with({dated("Date", "not a date"), undated()});
  s().riqi = 20240101;
  frames(10);
  EXPECT_TRUE(steam().chushihua_wancheng);
  EXPECT_EQ(steam().fuwuqi_shijian, 10101);
  EXPECT_EQ(s().riqi, 20240101);
}

TEST_F(NetworkDate, TheOfflineWorldNeverFindsADate) {
  start_with({});
  seconds(2.0f);
  EXPECT_FALSE(steam().chushihua_wancheng);
  // With two sites a round, more than four requests means that a third round has begun.
  EXPECT_GT(web().requested.size(), 4u);
}

}  // namespace
