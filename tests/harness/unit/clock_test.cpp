#include <gtest/gtest.h>

#include "core/errors.h"
#include "platform/headless/headless_toolkit.h"

namespace quellwin {
namespace {

class ClockTest : public ::testing::Test {
 protected:
  HeadlessToolkit toolkit;
  std::unique_ptr<Window> window = toolkit.CreateWindow(WindowKind::Main, "frmMain", "");
  std::string log;
  std::unique_ptr<Timer> Make(const std::string& name, std::int32_t interval_ms, bool enabled) {
    auto timer = toolkit.CreateTimer(*window, name, interval_ms, enabled);
    timer->on_tick = [this, name] {
      log += name + "@" + std::to_string(toolkit.clock().now_ms()) + " ";
    };
    return timer;
  }
};

TEST_F(ClockTest, TicksComeInTimeOrderAndTiesInCreationOrder) {
  auto slow = Make("slow", 100, true);
  auto fast = Make("fast", 40, true);
  auto off = Make("off", 10, false);
  toolkit.clock().Advance(200);
  EXPECT_EQ(log, "fast@40 fast@80 slow@100 fast@120 fast@160 slow@200 fast@200 ");
  EXPECT_EQ(toolkit.clock().now_ms(), 200);
  EXPECT_EQ(off->enabled(), false);
}

TEST_F(ClockTest, EnablingStartsAFullIntervalAndAHandlerMayStopItsTimer) {
  auto icon = Make("icon", 100, false);
  toolkit.clock().Advance(50);
  icon->SetEnabled(true);
  toolkit.clock().Advance(99);
  EXPECT_EQ(log, "");
  toolkit.clock().Advance(1);
  EXPECT_EQ(log, "icon@150 ");
  icon->on_tick = [&] { icon->SetEnabled(false); };
  toolkit.clock().Advance(1000);
  EXPECT_FALSE(icon->enabled());
  EXPECT_EQ(toolkit.Get<HeadlessTimer>("frmMain", "icon").ticks(), 2);
}

TEST_F(ClockTest, AMillisecondTimerTicksEveryMillisecond) {
  auto probe = toolkit.CreateTimer(*window, "tmrObject", 1, true);
  std::int64_t ticks = 0;
  probe->on_tick = [&] { ++ticks; };
  toolkit.clock().Advance(60'000);
  EXPECT_EQ(ticks, 60'000);
}

TEST_F(ClockTest, NothingTicksAfterTheProgramEnded) {
  auto ender = Make("ender", 10, true);
  auto other = Make("other", 10, true);
  ender->on_tick = [] { throw ProgramEnded(0); };
  toolkit.clock().Advance(100);
  EXPECT_TRUE(toolkit.gate().ended());
  EXPECT_EQ(log, "");
  EXPECT_EQ(toolkit.clock().now_ms(), 10);
}

TEST_F(ClockTest, ADestroyedTimerNeverTicks) {
  auto timer = Make("gone", 10, true);
  timer.reset();
  toolkit.clock().Advance(100);
  EXPECT_EQ(log, "");
}

}  // namespace
}  // namespace quellwin
