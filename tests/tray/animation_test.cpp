// The removal and reminder animations on tmrIcon and tmrHeart, sharing gAnimFrame.

#include <gmock/gmock.h>

#include "support/test_program.h"
#include "tray/animation.h"

namespace quellwin::testing {
namespace {

using ::testing::ElementsAreArray;

class AnimationTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    history_start_ = tray().icon_history().size();
  }
  std::vector<int> Frames() const {
    auto& history = const_cast<AnimationTest*>(this)->tray().icon_history();
    return {history.begin() + static_cast<long>(history_start_), history.end()};
  }
  std::size_t history_start_ = 0;
};

TEST_F(AnimationTest, RemovalShowsFramesZeroToSevenOnceAndStops) {
  main().tmrIcon->SetEnabled(true);
  Advance(2000);
  EXPECT_THAT(Frames(), ElementsAreArray({0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_FALSE(main().tmrIcon->enabled());
  EXPECT_EQ(state().gAnimFrame, 0);
  EXPECT_EQ(tray().icon(), 7);
}

// The verdict enables tmrIcon at each removal; a running animation goes on.
TEST_F(AnimationTest, ASecondRemovalDoesNotRestartTheAnimation) {
  main().tmrIcon->SetEnabled(true);
  Advance(300);
  main().tmrIcon->SetEnabled(true);
  Advance(2000);
  EXPECT_THAT(Frames(), ElementsAreArray({0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_FALSE(main().tmrIcon->enabled());
}

TEST_F(AnimationTest, ReminderCyclesTwelveTimesAndEndsOnTheCompleteMark) {
  main().tmrHeart->SetEnabled(true);
  Advance(108 * 100 - 1);
  EXPECT_TRUE(main().tmrHeart->enabled());
  Advance(1);
  EXPECT_FALSE(main().tmrHeart->enabled());
  std::vector<int> expected;
  for (int cycle = 0; cycle < 12; ++cycle) {
    for (int frame = 0; frame <= 8; ++frame) {
      expected.push_back(frame);
    }
  }
  expected.push_back(6);
  EXPECT_THAT(Frames(), ElementsAreArray(expected));
  EXPECT_EQ(main().mHeartTicks, 0);
  EXPECT_EQ(state().gAnimFrame, 0);
  Advance(5000);
  EXPECT_EQ(Frames().size(), expected.size());
}

TEST_F(AnimationTest, ARemovalDuringTheReminderSharesTheFrameAndBothEnd) {
  main().tmrHeart->SetEnabled(true);
  Advance(250);
  main().tmrIcon->SetEnabled(true);
  Advance(60000);
  EXPECT_FALSE(main().tmrIcon->enabled());
  EXPECT_FALSE(main().tmrHeart->enabled());
  for (int frame : Frames()) {
    EXPECT_GE(frame, 0);
    EXPECT_LE(frame, 8);
  }
  EXPECT_EQ(tray().icon(), 6);
}

TEST(AnimationFrameTest, TakesTheNearestWholeNumber) {
  EXPECT_EQ(AnimationFrame(0.0f), 0);
  EXPECT_EQ(AnimationFrame(0.5f), 0);
  EXPECT_EQ(AnimationFrame(1.5f), 2);
  EXPECT_EQ(AnimationFrame(6.4f), 6);
  EXPECT_EQ(AnimationFrame(6.6f), 7);
}

}  // namespace
}  // namespace quellwin::testing
