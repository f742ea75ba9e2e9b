// The real program with the browser it starts and owns: popups on real pages,
// addresses handed over by a second `quellwin URL`, the Ctrl key, a kill.

#include <gtest/gtest.h>
#include <signal.h>

#include <QThread>
#include <filesystem>
#include <fstream>

#include "local_http_server.h"
#include "pipe_fixture.h"
#include "platform/ini/ini_settings_store.h"
#include "program_run.h"
#include "support/fault_mounts.h"

namespace quellwin::program_test {
namespace {

using chromium::testing::LocalHttpServer;

// A stored count of 5 in a shift the program never draws: a value that differs
// was written anew.
constexpr const char* kStoredFive = "5;48;";

// The browser's main process: the program's child.
pid_t BrowserOf(qint64 program) {
  std::ifstream children("/proc/" + std::to_string(program) + "/task/" + std::to_string(program) +
                         "/children");
  pid_t pid = 0;
  children >> pid;
  return pid;
}

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

const QByteArray kPopupPage =
    "<html><body>popup<script>new Image().src = '/beacon?ran=' + location.search.slice(1);"
    "</script></body></html>";

class ProgramBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (chromium::testing::ChromiumMissing()) {
      GTEST_SKIP() << "Chromium is not installed: the program's browser tests are skipped";
    }
    home_.Set("Options", "Tip", "0");
    server_.AddPage("/popup.html", kPopupPage);
  }
  void TearDown() override {
    // Chromium leaves some files read-only; make the home removable.
    std::system(("chmod -R u+w " + home_.home().string()).c_str());
  }
  QStringList BrowserSwitches() const {
    QStringList arguments;
    for (const QString& s : chromium::testing::TestBrowserSwitches()) {
      if (!s.startsWith("--headless")) {  // a desktop of our own: the browser shows its windows
        arguments << "--browser-switch" << s;
      }
    }
    return arguments;
  }
  QString Site(const char* host) const {
    return QString("http://%1:%2").arg(host).arg(server_.port());
  }
  QString Opener(const char* key) {
    const QString path = QString("/opener-%1.html").arg(key);
    server_.AddPage(path, ("<html><body><script>window.open('" + Site("b.test") + "/popup.html?" +
                           key + "');</script></body></html>")
                              .toUtf8());
    return Site("a.test") + path;
  }
  int Requests(const char* fragment) const { return server_.CountRequests(fragment); }

  ProgramHome home_;
  LocalHttpServer server_;
};

TEST_F(ProgramBrowserTest, AStartPagesPopupIsRemovedCountedAndSurvivesAKill) {
  const QString opener = Opener("onload");
  ProgramRun run(home_, BrowserSwitches() << opener);
  ASSERT_TRUE(run.WaitForLine("historical Historical: 1", 30000)) << run.log();
  EXPECT_TRUE(run.WaitForLine("history + " + opener.toStdString())) << run.log();
  EXPECT_TRUE(run.WaitForLine("popup cancelled", 5000, true)) << run.log();
  EXPECT_EQ(Requests("popup.html?onload"), 0) << server_.requests().join("\n").toStdString();
  EXPECT_EQ(Requests("ran=onload"), 0);
  // Soon after the removal the count and the History List are on disk.
  QThread::msleep(3000);
  run.Signal(SIGKILL);
  run.WaitForEnd();
  ASSERT_TRUE(home_.Setting("Counter", "Historical"));
  ProgramRun again(home_);
  EXPECT_TRUE(again.WaitForLine("historical Historical: 1")) << again.log();
  EXPECT_NE(home_.Read("HistoryList.txt").find(opener.toStdString()), std::string::npos);
}

TEST_F(ProgramBrowserTest, AnAddressFromASecondQuellwinOpensInTheWatchedBrowser) {
  ProgramRun first(home_, BrowserSwitches());
  ASSERT_TRUE(first.WaitForLine("tray shown")) << first.log();
  const QString opener = Opener("handed");
  ProgramRun second(home_, {opener});
  EXPECT_EQ(second.WaitForEnd(), 0) << second.log();
  EXPECT_TRUE(first.WaitForLine("open " + opener.toStdString())) << first.log();
  EXPECT_TRUE(first.WaitForLine("historical Historical: 1", 30000)) << first.log();
  EXPECT_EQ(Requests("popup.html?handed"), 0);

  ProgramRun refused(home_, {"javascript:alert(1)"});
  EXPECT_EQ(refused.WaitForEnd(), 1);
  EXPECT_NE(refused.log().find("refused"), std::string::npos) << refused.log();
}

TEST_F(ProgramBrowserTest, CtrlHeldLetsAPopupThroughIntoTheSameBrowser) {
  ProgramRun run(home_, BrowserSwitches());
  ASSERT_TRUE(run.WaitForLine("tray shown")) << run.log();
  Xdotool({"keydown", "ctrl"});
  const QString opener = Opener("ctrl");
  ProgramRun second(home_, {opener});
  second.WaitForEnd();
  EXPECT_TRUE(run.WaitForLine("popup allowed", 30000, true)) << run.log();
  Xdotool({"keyup", "ctrl"});
  const bool loaded = [&] {
    for (int i = 0; i < 100 && Requests("ran=ctrl") == 0; ++i) {
      run.WaitForLine("never", 100);
    }
    return Requests("ran=ctrl") > 0;
  }();
  EXPECT_TRUE(loaded) << server_.requests().join("\n").toStdString();
  EXPECT_EQ(run.log().find("Historical: 1"), std::string::npos) << "not counted";
}

TEST_F(ProgramBrowserTest, AnExceptionListDomainLetsItThroughAndSaysSo) {
  home_.Write("ExceptionList.txt", "c.test\r\n");
  // Once loaded, the page's domain is the current one: its popup opens, and the
  // status text says why.
  const QString path = "/opener-listed.html";
  server_.AddPage(path,
                  ("<html><body><script>onload = function () { setTimeout(function () {"
                   " window.open('" +
                   Site("b.test") + "/popup.html?listed'); }, 300); };</script></body></html>")
                      .toUtf8());
  ProgramRun run(home_, BrowserSwitches() << Site("c.test") + path);
  EXPECT_TRUE(run.WaitForLine("popup allowed", 30000, true)) << run.log();
  EXPECT_NE(run.log().find("Popup Window URL contains 'c.test' found in your Exception List."),
            std::string::npos)
      << run.log();
  EXPECT_EQ(run.log().find("Historical: 1"), std::string::npos) << "not counted";
}

// A store that fails while the program runs (its settings folder full) is said
// once; the program goes on and writes the count as soon as there is room.
TEST_F(ProgramBrowserTest, AStoreThatFailsWhileRunningIsSaidOnceAndMadeWhenThereIsRoom) {
  const std::filesystem::path settings = home_.home() / "settings" / "Quellwin.ini";
  IniSettingsStore store(settings);
  store.Write("Options", "Tip", "0");
  store.Write("Counter", "Historical", kStoredFive);
  test::FaultMount full(settings.parent_path(), test::FaultMount::Kind::Full);
  if (!full.why_not().empty()) {
    GTEST_SKIP() << full.why_not();
  }
  ProgramRun run(home_, BrowserSwitches()
                            << "--settings" << QString::fromStdString(settings.string())
                            << Opener("full"));
  ASSERT_TRUE(run.WaitForLine("historical Historical: 6", 30000)) << run.log();
  const std::string told = "message Quellwin cannot write the settings file " + settings.string();
  ASSERT_TRUE(run.WaitForLine(told, 10000, true)) << run.log();
  QThread::msleep(5000);  // stores tried again meanwhile
  EXPECT_EQ(Occurrences(run.log(), told), 1) << run.log();
  EXPECT_EQ(IniSettingsStore(settings).Read("Counter", "Historical"), kStoredFive);
  full.Free();
  EXPECT_TRUE(run.WaitForLine("written again: " + settings.string(), 10000)) << run.log();
  EXPECT_NE(IniSettingsStore(settings).Read("Counter", "Historical"), kStoredFive);
  EXPECT_FALSE(run.WaitForEnd(100)) << "still running";
}

// While the box about a browser crash is open, the count goes on being shown
// and stored, and a second crash adds to that box instead of opening another.
TEST_F(ProgramBrowserTest, WhileTheCrashBoxIsOpenStoresGoOnAndASecondCrashJoinsIt) {
  home_.Set("Counter", "Historical", kStoredFive);
  server_.AddPage("/plain.html", "<html><body>plain</body></html>");
  ProgramRun run(home_, BrowserSwitches() << Site("a.test") + "/plain.html");
  ASSERT_TRUE(run.WaitForLine("tray shown")) << run.log();
  for (int i = 0; i < 100 && Requests("/plain.html") == 0; ++i) {
    run.WaitForLine("never", 100);
  }
  const pid_t browser = BrowserOf(run.pid());
  ASSERT_GT(browser, 0);
  ::kill(browser, SIGKILL);
  ASSERT_TRUE(run.WaitForLine("message The browser stopped unexpectedly.", 15000, true))
      << run.log();
  // The box is open: the next address restarts the browser, and its popup is
  // counted, logged and stored.
  ProgramRun second(home_, {Opener("boxed")});
  EXPECT_EQ(second.WaitForEnd(), 0) << second.log();
  ASSERT_TRUE(run.WaitForLine("historical Historical: 6", 30000)) << run.log();
  QThread::msleep(4000);
  EXPECT_NE(home_.Setting("Counter", "Historical"), kStoredFive) << "stored while the box is open";

  ::kill(BrowserOf(run.pid()), SIGKILL);
  EXPECT_TRUE(run.WaitForLine("message The browser stopped unexpectedly (2 times).", 15000, true))
      << run.log();
  const std::string boxes = Xdotool({"search", "--onlyvisible", "--name", "^Quellwin$"});
  EXPECT_EQ(std::count(boxes.begin(), boxes.end(), '\n'), 0) << "one box: " << boxes;
}

// The home page's pill says whether the watched browser runs: its drawing changes
// when the browser ends and changes back when an address starts it again.
TEST_F(ProgramBrowserTest, TheStatusPillFollowsTheBrowser) {
  const QString page = Site("a.test") + "/popup.html";
  ProgramRun run(home_, BrowserSwitches() << page);
  ASSERT_TRUE(run.WaitForLine("browser state watched", 30000)) << run.log();
  ClickTrayIcon("1");
  const std::string main = WindowNamed("Tandrel Quellwin");
  ASSERT_FALSE(main.empty()) << run.log();
  auto pill = [&] {
    Xdotool({"mousemove", "--window", QString::fromStdString(main), "447", "293"});
    QThread::msleep(1500);  // the panel plays its way in from the tray
    return ShotOfWindow(main, 318, 40, 122, 24);
  };
  const QImage watched = pill();
  run.Mark();
  ASSERT_EQ(::kill(BrowserOf(run.pid()), SIGTERM), 0);
  ASSERT_TRUE(run.WaitForLine("browser state stopped", 30000)) << run.log();
  const QImage stopped = pill();
  EXPECT_NE(stopped, watched);
  run.Mark();
  ProgramRun second(home_, {page});
  EXPECT_EQ(second.WaitForEnd(), 0) << second.log();
  ASSERT_TRUE(run.WaitForLine("browser state watched", 30000)) << run.log();
  EXPECT_EQ(pill(), watched) << "the pill's own drawing again";
}

}  // namespace
}  // namespace quellwin::program_test
