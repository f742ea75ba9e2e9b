// The real program on a desktop: how it starts, how it ends, what it keeps.

#include <gtest/gtest.h>
#include <signal.h>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "program_run.h"

namespace quellwin::program_test {
namespace {

// A stored count of 5 encoded with the shift 5, which the program never draws
// (it draws 10 to 50): a stored value that differs was written anew.
constexpr const char* kStoredFive = "5;48;";

// A click at a point of the window, with time for the panel to answer it.
void ClickAt(const QString& window, int x, int y) {
  Xdotool({"mousemove", "--window", window, QString::number(x), QString::number(y), "click", "1"});
  QThread::msleep(700);
}

class ProgramTest : public ::testing::Test {
 protected:
  void TipsOff() { home_.Set("Options", "Tip", "0"); }
  // The main window opened from the tray icon once the program is up, its panel
  // played in; empty when it did not come.
  static std::string OpenTheMainWindow(ProgramRun& run) {
    if (!run.WaitForLine("tray shown")) {
      return {};
    }
    ClickTrayIcon("1");
    const std::string main = WindowNamed("Tandrel Quellwin");
    if (!main.empty()) {
      QThread::msleep(1500);
    }
    return main;
  }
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

// Enter presses the default OK; Escape closes the window as its close control does.
// Either way the main window comes.
TEST_F(ProgramTest, EnterAndEscapeOnTheTipWindowBringTheMainWindow) {
  for (const char* key : {"Return", "Escape"}) {
    SCOPED_TRACE(key);
    ProgramRun run(home_);
    const std::string tip = WindowNamed("Tandrel Quellwin - Tip of the Day");
    ASSERT_FALSE(tip.empty()) << run.log();
    Xdotool({"windowactivate", "--sync", QString::fromStdString(tip)});
    Xdotool({"key", "--clearmodifiers", key});
    EXPECT_TRUE(run.WaitForLine("window shown")) << run.log();
    EXPECT_TRUE(WindowNamed("Tandrel Quellwin - Tip of the Day", 500).empty());
    EXPECT_FALSE(WindowNamed("Tandrel Quellwin").empty());
    run.Signal(SIGTERM);
    EXPECT_EQ(run.WaitForEnd(), 0) << run.log();
  }
}

TEST_F(ProgramTest, TheOptionsHelpAndVersionAnswerOnStandardOutput) {
  struct Case {
    QString option;
    int status;
    std::string out;
    std::string err;
  };
  const std::string usage = "usage: quellwin [--log]";
  for (const Case& c :
       {Case{"--help", 0, usage, ""},
        Case{"--version", 0, std::string("quellwin ") + QUELLWIN_VERSION + "\n", ""},
        Case{"--no-such-option", 64, "", usage}}) {
    SCOPED_TRACE(c.option.toStdString());
    QProcess program;
    program.setProcessEnvironment(home_.Environment());
    program.start(QString::fromStdString((home_.folder() / "quellwin").string()), {c.option});
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitCode(), c.status);
    const std::string out = program.readAllStandardOutput().toStdString();
    const std::string err = program.readAllStandardError().toStdString();
    if (c.option == "--version") {
      EXPECT_EQ(out, c.out);
    } else {
      EXPECT_EQ(out.rfind(c.out, 0), 0u) << out;
    }
    EXPECT_EQ(err.rfind(c.err, 0), 0u) << err;
    EXPECT_EQ(err.empty(), c.err.empty()) << err;
  }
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

// Opens the main window from the tray and gives it the keyboard with a click on
// the panel where no button is; the window's id.
std::string OpenPanelForKeys(ProgramRun& run) {
  ClickTrayIcon("1");
  const std::string main = WindowNamed("Tandrel Quellwin");
  if (main.empty() || !run.WaitForLine("window shown")) {
    return {};
  }
  QThread::msleep(1200);  // the panel plays its way in from the tray
  Xdotool({"mousemove", "--window", QString::fromStdString(main), "447", "293", "click", "1"});
  QThread::msleep(300);
  return main;
}

// Tab moves through the panel's buttons, each showing its hint as it takes the
// focus; Enter presses the focused one; Shift+Tab goes back.
TEST_F(ProgramTest, ThePanelWorksFromTheKeyboard) {
  TipsOff();
  ProgramRun run(home_);
  ASSERT_TRUE(run.WaitForLine("tray shown")) << run.log();
  ASSERT_FALSE(OpenPanelForKeys(run).empty()) << run.log();
  const std::string minimize =
      "statusline Click 'Minimize' button to send the form to the system tray icon.";
  const std::string close = "statusline Click the 'Close' button to exit Tandrel Quellwin.";
  bool reached = false;
  for (int tab = 0; tab < 12 && !reached; ++tab) {
    Xdotool({"key", "--clearmodifiers", "Tab"});
    reached = run.WaitForLine(close, 700);
  }
  ASSERT_TRUE(reached) << run.log();
  Xdotool({"key", "--clearmodifiers", "shift+Tab"});
  ASSERT_TRUE(run.WaitForLine(minimize, 3000)) << run.log();
  run.Mark();
  Xdotool({"key", "--clearmodifiers", "Return"});
  EXPECT_TRUE(run.WaitForLine("window hidden")) << run.log();
  EXPECT_FALSE(run.WaitForEnd(300)) << "Minimize, not Close";
}

TEST_F(ProgramTest, EscapeSendsThePanelToTheTray) {
  TipsOff();
  ProgramRun run(home_);
  ASSERT_TRUE(run.WaitForLine("tray shown")) << run.log();
  ASSERT_FALSE(OpenPanelForKeys(run).empty()) << run.log();
  run.Mark();
  Xdotool({"key", "--clearmodifiers", "Escape"});
  EXPECT_TRUE(run.WaitForLine("window hidden")) << run.log();
  EXPECT_TRUE(WindowNamed("Tandrel Quellwin", 500).empty());
}

// The distinct colours of a part of the screen, read back from a screenshot.
int ColoursOnScreen(const std::string& window, int x, int y, int width, int height) {
  const QImage image = ShotOfWindow(window, x, y, width, height);
  QSet<QRgb> colours;
  for (int py = 0; py < image.height(); ++py) {
    for (int px = 0; px < image.width(); ++px) {
      colours.insert(image.pixel(px, py));
    }
  }
  return static_cast<int>(colours.size());
}

// The reminder brings back a panel that Minimize sent to the tray: drawn, not the
// bare caption of the frame Minimize leaves it on.
TEST_F(ProgramTest, TheRemindersRestoreAfterMinimizeShowsThePanelDrawn) {
  TipsOff();
  ProgramRun run(home_);
  const std::string main = OpenTheMainWindow(run);
  ASSERT_FALSE(main.empty()) << run.log();
  const QString id = QString::fromStdString(main);
  auto click = [&](int x, int y) { ClickAt(id, x, y); };
  click(280, 180);  // Interactive
  click(389, 77);   // Healthy Reminder: its minutes and options show
  ASSERT_TRUE(run.WaitForLine("statusline Set the time for a Healthy Reminder.")) << run.log();
  click(30, 127);  // the minutes: "1", the second choice
  Xdotool({"key", "Down", "Return"});
  QThread::msleep(300);
  click(45, 178);   // "Show Tandrel Quellwin "
  click(121, 126);  // Set Timer
  ASSERT_TRUE(run.WaitForLine("statusline Healthy Reminder Countdown Timer set to 1 minute."))
      << run.log();
  run.Mark();
  click(397, 18);  // Minimize
  ASSERT_TRUE(run.WaitForLine("window hidden")) << run.log();
  run.Mark();
  ASSERT_TRUE(run.WaitForLine("window shown", 75000)) << run.log();
  QThread::msleep(1500);
  const std::string shown = WindowNamed("Tandrel Quellwin");
  ASSERT_FALSE(shown.empty());
  // Below the caption, where the home page's cards are: a bare panel has only
  // the few colours of its background.
  EXPECT_GT(ColoursOnScreen(shown, 10, 60, 430, 200), 100);
}

// While the reminder runs its tile's badge shows the minutes left, drawn anew as
// they run down: nothing before Set Timer, 5, then 4 a minute later.
TEST_F(ProgramTest, TheRemindersMinutesLeftAreDrawnAsTheyRunDown) {
  TipsOff();
  ProgramRun run(home_);
  const std::string main = OpenTheMainWindow(run);
  ASSERT_FALSE(main.empty()) << run.log();
  const QString id = QString::fromStdString(main);
  auto click = [&](int x, int y) { ClickAt(id, x, y); };
  click(280, 180);  // Interactive
  click(389, 77);   // Healthy Reminder
  ASSERT_TRUE(run.WaitForLine("statusline Set the time for a Healthy Reminder.")) << run.log();
  // The badge at the top right of the reminder's page, the pointer away from it.
  auto badge = [&] {
    Xdotool({"mousemove", "--window", id, "447", "293"});
    QThread::msleep(500);
    return ShotOfWindow(main, 394, 42, 46, 18);
  };
  const QImage before = badge();
  click(30, 127);  // the minutes: "5", the third choice
  Xdotool({"key", "Down", "Down", "Return"});
  QThread::msleep(300);
  click(121, 126);  // Set Timer
  ASSERT_TRUE(run.WaitForLine("statusline Healthy Reminder Countdown Timer set to 5 minutes."))
      << run.log();
  const QImage five = badge();
  EXPECT_NE(five, before) << "a badge is drawn";
  QThread::msleep(61000);
  const QImage four = badge();
  EXPECT_NE(four, five) << "the minutes ran down";
  EXPECT_NE(four, before);
}

// A theme applied from the panel is told the browser's state too: its home page's
// pill has its words, not the bare pill a movie draws before it is told.
TEST_F(ProgramTest, AThemeAppliedFromThePanelDrawsThePillsWords) {
  TipsOff();
  ProgramRun run(home_);
  const std::string main = OpenTheMainWindow(run);
  ASSERT_FALSE(main.empty()) << run.log();
  const QString id = QString::fromStdString(main);
  auto click = [&](int x, int y) { ClickAt(id, x, y); };
  click(280, 180);  // Interactive
  click(280, 77);   // Apply Theme: the theme list shows
  run.Mark();
  click(60, 128);  // the list's first theme
  // Told again to the new movie, whichever it is (on the user's own profile the
  // browser runs from the start).
  ASSERT_TRUE(run.WaitForLine("browser state ", 15000, true)) << run.log();
  Xdotool({"mousemove", "--window", id, "447", "293"});
  QThread::msleep(4000);  // the theme plays its opening to the home page
  EXPECT_GT(ColoursOnScreen(main, 340, 42, 96, 20), 12) << "the pill's words are drawn";
}

}  // namespace
}  // namespace quellwin::program_test
