// Rewarded adverts: the plain coin video and the victory screen's video.
#include <gtest/gtest.h>

#include "platform/Implementation.hpp"
#include "platform_fixture.hpp"

namespace {

using testing_support::platform_test;
using testing_support::screens;

// Tests drive the buttons by path and decide the video's outcome through the scripted adverts:
// press() asks for the video, finish_rewarded(true) ends it as watched, finish_rewarded(false) as
// skipped.
class Adverts : public platform_test {
protected:
  Implementation& ads_ui() { return *w().find_object_of_type<Implementation>(); }
  engine::button& button(const std::string& path) { return *at(path)->get_component<engine::button>(); }
  const std::string victory_advert = screens + "shengli/guanggao";
  const std::string shop_advert = screens + "zhujiemian/zhuye/shangdian/baoxiang/guanggao_jinbi";
};

TEST_F(Adverts, TheOfferButtonsArePressableExactlyWhileAVideoIsAvailable) {
  EXPECT_EQ(ads().initialised, 1);
  EXPECT_FALSE(button(victory_advert).interactable);
  EXPECT_FALSE(button(shop_advert).interactable);
  // Availability reaches the buttons through a check made during a frame, so each change needs a
  // frame before it can be seen.
  ads().video_available = true;
  frames(1);
  EXPECT_TRUE(button(victory_advert).interactable);
  EXPECT_TRUE(button(shop_advert).interactable);
  ads().video_available = false;
  frames(1);
  EXPECT_FALSE(button(shop_advert).interactable);

  // a video that turns up between two checks: the shown button stays unpressable
  // until the next frame's check, so a press opens nothing and pays nothing
  s().jinbi_shuliang = 7;
  ui().shop_chest();
  frames(1);
  ASSERT_TRUE(shown(shop_advert));
  ads().video_available = true;
  ASSERT_FALSE(button(shop_advert).interactable);
  press(shop_advert);
  EXPECT_FALSE(ads().video_open());
  // No video was opened, so even a completed result must find nobody waiting for the payment.
  ads().finish_rewarded(true);
  EXPECT_EQ(s().jinbi_shuliang, 7);
}

TEST_F(Adverts, APlainVideoPaysThirtyCoinsOnlyWhenWatchedToTheEnd) {
  s().jinbi_shuliang = 7;
  // Writes the 7 coins to the saved settings first, so the later checks can tell an unsaved
  // payment from a saved one.
  m().shezhi_cundang_baocun();
  ads().video_available = true;
  ui().shop_chest();
  frames(1);
  ASSERT_TRUE(shown(shop_advert));

  press(shop_advert);
  ASSERT_TRUE(ads().video_open());
  // A skipped video leaves both the running and the saved balance at 7.
  ads().finish_rewarded(false);
  EXPECT_EQ(s().jinbi_shuliang, 7);
  EXPECT_EQ(saved_settings().jinbi_shuliang, 7);

  // Lets the button's state be checked again before the second press. The watched video then pays
  // 7 + 30 = 37.
  frames(1);
  press(shop_advert);
  ads().finish_rewarded(true);
  EXPECT_EQ(s().jinbi_shuliang, 37);
  EXPECT_EQ(saved_settings().jinbi_shuliang, 37) << "saved at once";
}

struct victory_case {
  int level;
  int coins;
  int next;
};

class VictoryAdvert : public Adverts, public ::testing::WithParamInterface<victory_case> {};

TEST_P(VictoryAdvert, ACompletedVideoPaysTheChapterAmountAndMovesOn) {
  // The controller fixes the level that decides both the payment and the next level, so it must
  // exist before the victory screen opens.
  level_controller(GetParam().level);
  s().jinbi_shuliang = 0;
  ads().video_available = true;
  ui().youxi_shengli();
  frames(1);
  press(victory_advert);
  ads().finish_rewarded(true);
  EXPECT_EQ(s().jinbi_shuliang, GetParam().coins);
  EXPECT_EQ(s().guanka_int, GetParam().next);
  EXPECT_EQ(saved_settings().jinbi_shuliang, GetParam().coins);
}

// The amount falls as levels rise: 200 at level 1, 160 at 5, 120 at 12, 80 at 14 and 16. Level 16
// is followed by level 1, not 17.
INSTANTIATE_TEST_SUITE_P(Levels, VictoryAdvert,
                         ::testing::Values(victory_case{1, 200, 2}, victory_case{5, 160, 6}, victory_case{12, 120, 13},
                                           victory_case{14, 80, 15}, victory_case{16, 80, 1}));

// The video's end moves the player on whatever its result; only the coins depend on watching it
// through.
TEST_F(Adverts, ASkippedVictoryVideoPaysNothingButStillMovesOn) {
  level_controller(3);
  s().jinbi_shuliang = 0;
  ads().video_available = true;
  ui().youxi_shengli();
  frames(1);
  press(victory_advert);
  ads().finish_rewarded(false);
  EXPECT_EQ(s().jinbi_shuliang, 0);
  EXPECT_EQ(s().guanka_int, 4);
}

// The victory screen may pay out and advance once. The direct reward for level 2 gives 110 coins
// and moves to 3, so the late video result must leave both alone; a second handling would show as
// more coins or as level 4.
TEST_F(Adverts, AVictoryVideoFinishingAfterTheDirectRewardIsIgnored) {
  level_controller(2);
  s().jinbi_shuliang = 0;
  ads().video_available = true;
  ui().youxi_shengli();
  frames(1);
  press(victory_advert);
  press(screens + "shengli/lingqu");  // the direct reward while the video plays
  EXPECT_EQ(s().jinbi_shuliang, 110);
  EXPECT_EQ(s().guanka_int, 3);
  ads().finish_rewarded(true);
  EXPECT_EQ(s().jinbi_shuliang, 110) << "no second payout";
  EXPECT_EQ(s().guanka_int, 3) << "and no level skipped";
}

TEST_F(Adverts, BannerAndInterstitial) {
  // The three calls only pass through to the advert service, so what that service recorded is
  // checked instead of anything on screen.
  ads_ui().ShawBanner();
  EXPECT_TRUE(ads().banner_shown);
  EXPECT_EQ(ads().position, engine::banner_position::bottom);
  EXPECT_EQ(ads().type, engine::banner_type::smart);
  ads_ui().HideBanner();
  EXPECT_FALSE(ads().banner_shown);
  ads_ui().ShowInterstitial();
  EXPECT_EQ(ads().interstitials, 1);
}

}  // namespace
