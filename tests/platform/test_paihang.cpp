// Sign-in, the shown daily board and the player's growing daily score.
#include <gtest/gtest.h>

#include "platform_fixture.hpp"

namespace {

using testing_support::platform_test;

const std::string board_id = "kervalo_daily_damage";  // the setting's default

// Fills the scripted board before the scene signs in. Derived fixtures set the three fields at the
// bottom and then call Leaderboard::arrange(), which reads them; set after that call, they would
// have no effect.
class Leaderboard : public platform_test {
protected:
  void arrange() override {
    services().sign_in_succeeds = sign_in;
    auto& board = services().boards[board_id];
    // Scores fall by one per player (1000, 999, 998), so the expected rank order is unambiguous.
    for (int i = 0; i < entries; ++i) board["p" + std::to_string(i)] = 1000 - i;
    // Left at 0, no separate total is claimed for the board.
    if (claimed) services().claimed_counts[board_id] = claimed;
  }
  // Rows of the main interface's list.
  std::vector<engine::game_object*> rows() { return ui().gezi_at(53)->children(); }
  std::string row_text(std::size_t row, std::size_t i) {
    rank_gezi* r = rows().at(row)->get_component<rank_gezi>();
    engine::text_widget* t = r ? r->wenben(i) : nullptr;
    return t ? t->text : "<none>";
  }

  bool sign_in = true;
  int entries = 0;
  std::uint64_t claimed = 0;
};

class ThreeEntries : public Leaderboard {
  void arrange() override {
    entries = 3;
    Leaderboard::arrange();
  }
};

TEST_F(ThreeEntries, SignInShowsTheTopRowsWithScoresAndIndexes) {
  frames(5);
  ASSERT_EQ(rows().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(row_text(i, 0), std::to_string(1000 - i));
    EXPECT_EQ(row_text(i, 2), std::to_string(i));
    // The second text is a single letter of the board's id taken at the row's index: with the
    // default id, "k", "e" and "r".
    EXPECT_EQ(row_text(i, 1), steam().paihangbang_id.substr(i, 1));
  }
}

// Entries really on the board, the total it claims to have, and the rows expected to be filled.
struct counts {
  int entries;
  std::uint64_t claimed;
  std::size_t filled;
};

class BigBoard : public Leaderboard, public ::testing::WithParamInterface<counts> {
  void arrange() override {
    entries = GetParam().entries;
    claimed = GetParam().claimed;
    Leaderboard::arrange();
  }
};

TEST_P(BigBoard, CreatesRowsForTheClaimedTotalAndFillsThoseReturned) {
  frames(5);
  const std::vector<engine::game_object*> r = rows();
  // The claimed 500 is cut to 50 rows, even when only 20 entries can be returned.
  ASSERT_EQ(r.size(), 50u);
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (i < GetParam().filled)
      EXPECT_EQ(row_text(i, 2), std::to_string(i));
    else
      EXPECT_EQ(row_text(i, 2), "") << "row " << i << " keeps the template's text";
  }
  // a row index beyond the board's name shows no second text, and nothing breaks
  EXPECT_EQ(row_text(40, 1), "");
}

// With 60 entries all 50 rows are filled; with 20, rows 20 to 49 stay as the template made them.
// The id has 20 characters, so row 40 has no letter in either case.
INSTANTIATE_TEST_SUITE_P(Counts, BigBoard, ::testing::Values(counts{60, 500, 50}, counts{20, 500, 20}));

class SignedOut : public Leaderboard {
  void arrange() override {
    sign_in = false;
    entries = 3;
    Leaderboard::arrange();
  }
};

TEST_F(SignedOut, AFailedSignInFillsNothingButReportsAreStillTried) {
  frames(5);
  EXPECT_TRUE(rows().empty());
  // Without a loaded score the sum starts from 0, so 300 is reported as it is.
  steam().ripaiming(300);
  frames(3);
  EXPECT_EQ(services().reported, (std::vector<std::int64_t>{300})) << "no score loaded: v = 0";
  EXPECT_EQ(steam().rshang_fen, 0) << "cleared whatever the result";
}

// A report carries the player's stored score plus the new damage: 5000 + 1200 = 6200, then 6200 +
// 800 = 7000. rshang_fen holds damage not yet sent and is back at 0 once the answers have come in.
TEST_F(Leaderboard, EachRoomClearAddsItsDamageToTheDailyEntry) {
  services().boards[steam().paihangbang_id][services().player_id] = 5000;
  frames(3);
  steam().ripaiming(1200);
  EXPECT_EQ(steam().rshang_fen, 1200) << "nothing answers inside the call";
  frames(3);
  EXPECT_EQ(steam().rshang_fen, 0);
  steam().ripaiming(800);
  frames(3);
  EXPECT_EQ(services().reported, (std::vector<std::int64_t>{6200, 7000}));
  EXPECT_EQ(services().boards[steam().paihangbang_id][services().player_id], 7000);
}

// At the second call 1200 is on its way, so the pending damage grows to 2000. The first result
// takes off only its own 1200; clearing everything would lose the 800, and taking off nothing
// would count 1200 twice.
TEST_F(Leaderboard, DamageFromARoomClearedWhileAReportIsOutIsSentNextTime) {
  services().boards[steam().paihangbang_id][services().player_id] = 5000;
  frames(3);
  steam().ripaiming(1200);
  frames(1);  // the player's entry arrives and 6200 goes out
  ASSERT_EQ(services().pending(), 1u) << "the report's result is still to come";
  steam().ripaiming(800);
  frames(1);
  EXPECT_EQ(steam().rshang_fen, 800) << "only what was sent is taken off";
  frames(3);
  EXPECT_EQ(services().reported, (std::vector<std::int64_t>{6200, 7000}));
  EXPECT_EQ(services().boards[steam().paihangbang_id][services().player_id], 7000);
  EXPECT_EQ(steam().rshang_fen, 0);
}

}  // namespace
