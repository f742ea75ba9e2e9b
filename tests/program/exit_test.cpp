#include <gtest/gtest.h>

#include "core/core_test.h"
#include "core/encoding.h"
#include "program/startup.h"

namespace quellwin::testing {
namespace {

class ExitTest : public CoreTest {
 protected:
  std::string HistoryLines(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
      bytes += "http://site" + std::to_string(i) + ".example/\r\n";
    }
    return bytes;
  }
  void Exit() {
    EXPECT_FALSE(Run([&] { app().Exit(); }));
    EXPECT_TRUE(ended());
  }
};

TEST_F(ExitTest, StoresCountAndPlacementSavesHistoryAndEnds) {
  folder().Write(kHistoryListFile, HistoryLines(3));
  FrmMain& form = main();
  state().gHistoricalCount = 345;
  Exit();
  EXPECT_EQ(exit_code(), 0);
  EXPECT_TRUE(messages().empty());
  EXPECT_FALSE(tray().show_icon());
  std::string stored = setting("Counter", "Historical").value();
  EXPECT_EQ(state().gEncodedCount, stored);
  EXPECT_EQ(decrypt(app().trap(), stored), "345");
  EXPECT_EQ(setting("Placement", "X"), std::to_string(form.window->geometry().left));
  EXPECT_EQ(setting("Placement", "Y"), std::to_string(form.window->geometry().top));
  EXPECT_EQ(folder().Read(kHistoryListFile), HistoryLines(3));
}

TEST_F(ExitTest, HistoryOfMoreThanHundredEntriesIsEmptied) {
  for (const auto& [count, kept] : {std::pair{100, true}, {101, false}}) {
    Restart();
    folder().Write(kHistoryListFile, HistoryLines(count));
    ASSERT_TRUE(OpenMain());
    ASSERT_EQ(History().count(), count);
    Exit();
    EXPECT_EQ(folder().Read(kHistoryListFile), kept ? HistoryLines(count) : "") << count;
  }
}

// The stores made while the program goes on keep what the exit keeps, but only
// the exit empties a long History List.
TEST_F(ExitTest, StoringWhileRunningLeavesALongHistoryAlone) {
  folder().Write(kHistoryListFile, HistoryLines(101));
  ASSERT_TRUE(OpenMain());
  state().gHistoricalCount = 7;
  ASSERT_TRUE(Run([&] { app().StoreNow(); }));
  EXPECT_FALSE(ended());
  EXPECT_EQ(History().count(), 101);
  EXPECT_EQ(folder().Read(kHistoryListFile), HistoryLines(101));
  std::string stored = setting("Counter", "Historical").value();
  EXPECT_EQ(decrypt(app().trap(), stored), "7");
  EXPECT_TRUE(tray().show_icon());
  Exit();
  EXPECT_EQ(folder().Read(kHistoryListFile), "");
}

TEST_F(ExitTest, HiddenWindowStoresItsPlacement) {
  FrmMain& form = main();
  app().HideMainWindow();
  form.window->SetGeometry({-3000, 77777, 6810, 5160});
  Exit();
  EXPECT_EQ(setting("Placement", "X"), "-3000");
  EXPECT_EQ(setting("Placement", "Y"), "77777");
  EXPECT_FALSE(form.window->visible());
}

TEST_F(ExitTest, NextStartReadsBackWhatTheExitStored) {
  std::string text = "40000";
  Set("Counter", "Historical", encrypt(app().trap(), app().platform().random, text));
  main();
  state().gHistoricalCount += 1;
  main().window->SetGeometry({1500, 600, 6810, 5160});
  Exit();
  Restart();
  FrmMain& form = main();
  EXPECT_EQ(state().gHistoricalCount, 40001);
  EXPECT_EQ(form.window->geometry(), (Rect{1500, 600, 6810, 5160}));
}

}  // namespace
}  // namespace quellwin::testing
