// Qt timers, the INI settings store and the event gate on a real event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "core/errors.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/qt_timer.h"
#include "program/event_gate.h"

namespace quellwin::qt {
namespace {

void RunFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

TEST(QtTimer, TicksOnlyWhileEnabledWithAnInterval) {
  EventGate gate;
  QtTimer timer(gate, "tmrIcon", 10, false);
  int ticks = 0;
  timer.on_tick = [&] { ++ticks; };
  RunFor(60);
  EXPECT_EQ(ticks, 0) << "created disabled";
  timer.SetEnabled(true);
  RunFor(100);
  EXPECT_GE(ticks, 4);
  timer.SetInterval(0);
  const int at_zero = ticks;
  RunFor(60);
  EXPECT_EQ(ticks, at_zero) << "an interval of 0 never ticks";
  EXPECT_TRUE(timer.enabled());
  EXPECT_EQ(timer.name(), "tmrIcon");
}

TEST(EventGate, AnEndStopsTheLoopAndNothingIsDeliveredAfter) {
  EventGate gate;
  qt::EndEventLoopWithProgram(gate);
  int after = 0;
  gate.after_event = [&] { ++after; };
  EXPECT_TRUE(gate.Deliver([] {}));
  EXPECT_EQ(after, 1);
  QTimer::singleShot(0, [&] {
    gate.Deliver([&] {
      gate.Deliver([] { throw ProgramEnded(3); });  // nested: unwinds to the outermost
      ADD_FAILURE() << "ran on after the end";
    });
  });
  EXPECT_EQ(QCoreApplication::exec(), 3);
  EXPECT_TRUE(gate.ended());
  EXPECT_EQ(gate.exit_code(), 3);
  bool ran = false;
  EXPECT_FALSE(gate.Deliver([&] { ran = true; }));
  EXPECT_FALSE(ran);
  EXPECT_EQ(after, 1);
}

}  // namespace
}  // namespace quellwin::qt

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
