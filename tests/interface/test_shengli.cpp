// The victory reward is paid once per victory screen.
#include <gtest/gtest.h>

#include "interface_fixture.hpp"

namespace {

using Victory = testing_support::interface_test;

TEST_F(Victory, TheFirstPayoutTakesTheRewardAndALateOneIsIgnored) {
  level_controller(2);
  s().jinbi_shuliang = 0;
  ui().youxi_shengli();
  press(testing_support::screens + "shengli/lingqu");
  EXPECT_EQ(s().jinbi_shuliang, 110);
  EXPECT_EQ(s().guanka_int, 3);
  ui().shengli_danbeijiangli();  // a second press before the level loads
  EXPECT_EQ(s().jinbi_shuliang, 110);
  EXPECT_EQ(s().guanka_int, 3);

  // the advert path came first: the direct reward no longer pays
  level_controller(3);
  ui().youxi_shengli();
  EXPECT_TRUE(ui().shengli_jiangli_lingqu());
  ui().shengli_danbeijiangli();
  EXPECT_EQ(s().jinbi_shuliang, 110);
  EXPECT_FALSE(ui().shengli_jiangli_lingqu());
}

}  // namespace
