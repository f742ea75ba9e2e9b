// The real program on a desktop: how it starts, how it ends, what it keeps.

#include <gtest/gtest.h>
#include <signal.h>

#include <QThread>
#include <filesystem>
#include <fstream>

#include "program_run.h"

namespace quellwin::program_test {
namespace {

// A stored count of 5 encoded with the shift 5, which the program never draws
// (it draws 10 to 50): a stored value that differs was written anew.
constexpr const char* kStoredFive = "5;48;";

// The tray icon's window inside trayer, at the top right of the screen.
QString TrayIconWindow() {
  const std::string tray = Xdotool({"search", "--onlyvisible", "--class", "trayer"});
  return QString::fromStdString(tray.substr(0, tray.find('\n')));
}

void ClickTrayIcon(const char* button) {
  Xdotool({"mousemove", "--window", TrayIconWindow(), "12", "16", "click", button});
}

class ProgramTest : public ::testing::Test {
 protected:
  void TipsOff() { home_.Set("Options", "Tip", "0"); }
  ProgramHome home_;
};

TEST_F(ProgramTest, WithTipsOnTheTipWindowComesFirstAndOkBringsTheMainWindow) {
  ProgramRun run(home_);
  const std::string tip = WindowNamed("Tandrel Quellwin - Tip of the Day");
  ASSERT_FALSE(tip.empty()) << run.log();
  EXPECT_TRUE(WindowNamed("Tandrel Quellwin", 500).empty()) << "no main window before OK";
  // OK, at the top right of the tip window.
  Xdotool({"mousemove", "--window", QString::fromStdString(tip), "312", "21", "click", "1"});
  EXPECT_TRUE(run.WaitForLine("window shown")) << run.log();
  EXPECT_TRUE(run.WaitForLine("tray shown")) << run.log();
  EXPECT_FALSE(WindowNamed("Tandrel Quellwin").empty());
}

TEST_F(ProgramTest, WithTipsOffOnlyTheTrayIconComes) {
  TipsOff();
  ProgramRun run(home_);
  ASSERT_TRUE(run.WaitForLine("tray shown")) << run.log();
  EXPECT_TRUE(run.WaitForLine("window hidden"));
  EXPECT_TRUE(WindowNamed("Tandrel Quellwin - Tip of the Day", 1000).empty());
  EXPECT_TRUE(WindowNamed("Tandrel Quellwin", 1000).empty());
}

// Every end but a crash stores the count, the placement and the History List.
TEST_F(ProgramTest, TerminationSignalsStoreWhatTheExitStores) {
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal_number);
    TipsOff();
    home_.Set("Counter", "Historical", kStoredFive);
    home_.Write("HistoryList.txt", "http://opener.example/\r\n");
    std::filesystem::remove(home_.settings_file().parent_path() / "unused");
    {
      ProgramRun run(home_);
      ASSERT_TRUE(run.WaitForLine("historical Historical: 5")) << run.log();
      run.Signal(signal_number);
      EXPECT_EQ(run.WaitForEnd(), 0) << run.log();
    }
    ASSERT_TRUE(home_.Setting("Counter", "Historical"));
    EXPECT_NE(*home_.Setting("Counter", "Historical"), kStoredFive) << "written anew";
    EXPECT_TRUE(home_.Setting("Placement", "X"));
    EXPECT_EQ(home_.Read("HistoryList.txt"), "http://opener.example/\r\n");
    ProgramRun again(home_);
    EXPECT_TRUE(again.WaitForLine("historical Historical: 5")) << again.log();
  }
}

TEST_F(ProgramTest, TheTrayMenusExitStoresAndEnds) {
  TipsOff();
  home_.Set("Counter", "Historical", kStoredFive);
  ProgramRun run(home_);
  ASSERT_TRUE(run.WaitForLine("tray shown")) << run.log();
  QThread::msleep(500);
  ASSERT_FALSE(TrayIconWindow().isEmpty());
  ClickTrayIcon("3");
  QThread::msleep(800);
  // The menu's last items: "Exit" is the second from the bottom.
  Xdotool({"key", "Up", "Up", "Return"});
  ASSERT_EQ(run.WaitForEnd(), 0) << run.log();
  EXPECT_NE(*home_.Setting("Counter", "Historical"), kStoredFive);
  EXPECT_TRUE(home_.Setting("Placement", "Y"));
}

TEST_F(ProgramTest, ASecondInstanceEndsSilentlyWhileTheFirstGoesOn) {
  TipsOff();
  ProgramRun first(home_);
  ASSERT_TRUE(first.WaitForLine("tray shown")) << first.log();
  ProgramRun second(home_);
  EXPECT_EQ(second.WaitForEnd(), 0);
  EXPECT_EQ(second.log(), "") << "not a word";
  EXPECT_FALSE(first.WaitForEnd(500)) << "the first keeps running";
}

// A list file that is a symbolic link is replaced on save, never written through.
TEST_F(ProgramTest, ASymlinkedListFileIsReplacedNotWrittenThrough) {
  TipsOff();
  const auto outside = home_.home() / "elsewhere.txt";
  std::ofstream(outside) << "keep me\r\n";
  std::filesystem::remove(home_.folder() / "HistoryList.txt");
  std::filesystem::create_symlink(outside, home_.folder() / "HistoryList.txt");
  ProgramRun run(home_);
  ASSERT_TRUE(run.WaitForLine("tray shown")) << run.log();
  run.Signal(SIGTERM);
  ASSERT_EQ(run.WaitForEnd(), 0) << run.log();
  EXPECT_FALSE(std::filesystem::is_symlink(home_.folder() / "HistoryList.txt"));
  std::ifstream in(outside);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "keep me\r");
}

// A missing list file stops the start with its report; ending the session while
// the report is open ends the program without a crash and without writing the
// History List, which was never read.
TEST_F(ProgramTest, ASignalDuringTheStartsErrorReportEndsWithoutStoring) {
  TipsOff();
  home_.Write("HistoryList.txt", "http://opener.example/\r\n");
  std::filesystem::remove(home_.folder() / "ExceptionList.txt");
  ProgramRun run(home_);
  ASSERT_FALSE(WindowNamed("Quellwin").empty()) << run.log();
  run.Signal(SIGTERM);
  EXPECT_EQ(run.WaitForEnd(), 0) << run.log();
  EXPECT_EQ(home_.Read("HistoryList.txt"), "http://opener.example/\r\n");
}

TEST_F(ProgramTest, F1OpensTheHelpWindow) {
  TipsOff();
  ProgramRun run(home_);
  ASSERT_TRUE(run.WaitForLine("tray shown")) << run.log();
  Xdotool({"key", "F1"});
  EXPECT_FALSE(WindowNamed("Tandrel Quellwin - Help").empty()) << run.log();
}

TEST_F(ProgramTest, PointingAtAPanelButtonWritesItsHint) {
  TipsOff();
  ProgramRun run(home_);
  ASSERT_TRUE(run.WaitForLine("tray shown")) << run.log();
  Xdotool({"key", "F1"});  // the help window comes; the main window's movie moves on
  ASSERT_FALSE(WindowNamed("Tandrel Quellwin - Help").empty());
  // Open the main window from the tray: the panel's main page.
  ClickTrayIcon("1");
  const std::string main = WindowNamed("Tandrel Quellwin");
  ASSERT_FALSE(main.empty()) << run.log();
  // The Reset button lies on the left of the panel's main page. The movie may still be coming to
  // that page when the window shows, so the pointer enters the button again until the hint comes.
  bool hinted = false;
  for (int attempt = 0; attempt < 10 && !hinted; ++attempt) {
    Xdotool({"mousemove", "--window", QString::fromStdString(main), "20", "20"});
    QThread::msleep(200);
    Xdotool({"mousemove", "--window", QString::fromStdString(main), "60", "150"});
    QThread::msleep(200);
    Xdotool({"mousemove", "--window", QString::fromStdString(main), "62", "152"});
    hinted = run.WaitForLine("statusline Reset the Session Counter", 1000, true);
  }
  EXPECT_TRUE(hinted) << run.log();
}

}  // namespace
}  // namespace quellwin::program_test
