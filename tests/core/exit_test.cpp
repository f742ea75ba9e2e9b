#include <gtest/gtest.h>

#include "core/encoding.h"
#include "core/startup.h"
#include "core_fixture.h"

namespace quellwin::fakes {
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
    EXPECT_TRUE(Ends([&] { ExitApplication(app()); }));
  }
};

TEST_F(ExitTest, StoresCountAndPlacementSavesHistoryAndEnds) {
  WriteFile(kHistoryListFile, HistoryLines(3));
  FrmMain& form = Main();
  app().state().gHistoricalCount = 345;
  Exit();
  EXPECT_EQ(fakes_.program.ended, 0);
  EXPECT_TRUE(fakes_.messages.shown.empty());
  EXPECT_FALSE(fakes_.toolkit.tray->show_icon());
  std::string stored = Stored("Counter", "Historical").value();
  EXPECT_EQ(app().state().gEncodedCount, stored);
  EXPECT_EQ(decrypt(*platform_, stored), "345");
  EXPECT_EQ(Stored("Placement", "X"), std::to_string(form.window->geometry().left));
  EXPECT_EQ(Stored("Placement", "Y"), std::to_string(form.window->geometry().top));
  EXPECT_EQ(ReadFile(kHistoryListFile), HistoryLines(3));
}

TEST_F(ExitTest, HistoryOfMoreThanHundredEntriesIsEmptied) {
  for (const auto& [count, kept] : {std::pair{100, true}, {101, false}}) {
    app_.reset();
    WriteFile(kHistoryListFile, HistoryLines(count));
    Main();
    ASSERT_EQ(History().count(), count);
    Exit();
    EXPECT_EQ(ReadFile(kHistoryListFile), kept ? HistoryLines(count) : "") << count;
  }
}

TEST_F(ExitTest, HiddenWindowStoresItsPlacement) {
  FrmMain& form = Main();
  app().HideMainWindow();
  form.window->SetGeometry({-3000, 77777, 6810, 5160});
  Exit();
  EXPECT_EQ(Stored("Placement", "X"), "-3000");
  EXPECT_EQ(Stored("Placement", "Y"), "77777");
  EXPECT_FALSE(form.window->visible());
}

TEST_F(ExitTest, NextStartReadsBackWhatTheExitStored) {
  Set("Counter", "Historical", [&] {
    Platform platform = fakes_.Make(folder_);
    std::string text = "40000";
    return encrypt(platform, text);
  }());
  Main();
  app().state().gHistoricalCount += 1;
  Main().window->SetGeometry({1500, 600, 6810, 5160});
  Exit();
  app_.reset();
  FrmMain& form = Main();
  EXPECT_EQ(app().state().gHistoricalCount, 40001);
  EXPECT_EQ(form.window->geometry(), (Rect{1500, 600, 6810, 5160}));
}

}  // namespace
}  // namespace quellwin::fakes
