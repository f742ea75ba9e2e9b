// Qt timers, the INI settings store and the event gate on a real event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "core/errors.h"
#include "platform/qt/event_loop_gate.h"
#include "platform/qt/qt_settings.h"
#include "platform/qt/qt_timer.h"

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
  EventLoopGate gate;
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

TEST(EventLoopGate, AnEndStopsTheLoopAndNothingIsDeliveredAfter) {
  EventLoopGate gate;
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

TEST(QtSettingsStore, WritesSectionsAndKeysAsTheyAreAtOnce) {
  QTemporaryDir dir;
  const auto path = dir.path() + "/Quellwin.ini";
  {
    QtSettingsStore store(path);
    EXPECT_FALSE(store.Read("Options", "Tip"));
    store.Write("Options", "Tip", "0");
    store.Write("Sound", "Boolean", "True");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "written without waiting for the end";
    const auto text = file.readAll();
    EXPECT_TRUE(text.contains("[Options]")) << text.toStdString();
    EXPECT_TRUE(text.contains("Tip=0"));
  }
  QtSettingsStore again(path);
  EXPECT_EQ(again.Read("Sound", "Boolean"), "True");
  EXPECT_EQ(again.Read("Options", "Tip"), "0");
}

}  // namespace
}  // namespace quellwin::qt

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
