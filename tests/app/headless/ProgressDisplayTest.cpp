/*
 * Checks the progress line's text, whose figures are cut off rather than rounded up.
 */
#include "app/headless/ProgressDisplay.h"

#include <gtest/gtest.h>

namespace {

// First case: 750 / 7200 is 10.4%, shown as 10%, and 750 / 3.5 gives 214x. Zero real seconds give
// 0x.
TEST(ProgressDisplayTest, ShowsGameTimeDoneTheRealTimeFactorLevelAndMoney) {
    EXPECT_EQ(app::ProgressDisplay::Format(750.0, 7200.0, 3.5, 7, "38,9 K"),
              "game 12:30 of 2:00:00 (10%), 214x real time, level 7, $38,9 K");
    EXPECT_EQ(app::ProgressDisplay::Format(59.99, 300.0, 0.0, 1, "0"),
              "game 0:59 of 5:00 (19%), 0x real time, level 1, $0");
    EXPECT_EQ(app::ProgressDisplay::Format(3600.0, 3600.0, 20.0, 30, "1,5 M"),
              "game 1:00:00 of 1:00:00 (100%), 180x real time, level 30, $1,5 M");
}

}  // namespace
