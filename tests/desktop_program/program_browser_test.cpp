// The real program with the browser it starts and owns: popups on real pages,
// addresses handed over by a second `quellwin URL`, the Ctrl key, a kill; the
// user's own profile, the user's own starts of Chromium, a Chromium already
// running unwatched, the separate profile.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "local_http_server.h"
#include "pipe_fixture.h"
#include "platform/chromium/chromium_launcher.h"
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
  bool WaitRequests(const char* fragment, int count, int timeout_ms = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (Requests(fragment) < count && clock.elapsed() < timeout_ms) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      QThread::msleep(20);
    }
    return Requests(fragment) >= count;
  }
  QString UsersProfile() const {
    return QString::fromStdString((home_.home() / ".config" / "chromium").string());
  }
  // The user's Chromium started as the desktop's menu starts it, on the home's
  // default profile, with no debugging switch.
  void StartOrdinaryChromium(QProcess& user, const QStringList& addresses) {
    user.setProcessEnvironment(home_.Environment());
    QStringList arguments{"--no-first-run", "--no-default-browser-check"};
    if (::geteuid() == 0) {
      arguments << "--no-sandbox";
    }
    for (const QString& s : chromium::testing::TestBrowserSwitches()) {
      if (!s.startsWith("--headless")) {
        arguments << s;
      }
    }
    user.start(chromium::FindChromiumProgram(), arguments + addresses);
    ASSERT_TRUE(user.waitForStarted());
  }
  bool WaitProfileHeld(int timeout_ms = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (chromium::ProfileHolder(UsersProfile()) <= 0 && clock.elapsed() < timeout_ms) {
      QThread::msleep(50);
    }
    return chromium::ProfileHolder(UsersProfile()) > 0;
  }
  // The profile an ordinary start makes, which then ends as a user quits it.
  void MakeUsersProfile() {
    QProcess user;
    StartOrdinaryChromium(user, {"data:text/html,<title>made</title>hello"});
    ASSERT_TRUE(WaitProfileHeld());
    QThread::msleep(2000);
    user.terminate();
    ASSERT_TRUE(user.waitForFinished(10000));
    ASSERT_TRUE(std::filesystem::exists(home_.home() / ".config/chromium/Default/Preferences"));
  }
  bool SessionHolds(const QString& address) const {
    QDir sessions(UsersProfile() + "/Default/Sessions");
    for (const QString& name : sessions.entryList({"Session_*"}, QDir::Files)) {
      QFile file(sessions.filePath(name));
      if (file.open(QIODevice::ReadOnly) && file.readAll().contains(address.toUtf8())) {
        return true;
      }
    }
    return false;
  }
  int WindowsNamed(const QString& title) const {
    const auto found = Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"});
    return found.empty() ? 0 : static_cast<int>(std::count(found.begin(), found.end(), '\n')) + 1;
  }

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

TEST_F(ProgramBrowserTest, TheUsersOwnProfileIsWatchedAndItsTabsComeBackAfterAnExit) {
  MakeUsersProfile();
  const QString opener = Opener("own");
  {
    ProgramRun run(home_, BrowserSwitches() << opener);
    EXPECT_TRUE(run.WaitForLine("browser profile own " + UsersProfile().toStdString()))
        << run.log();
    ASSERT_TRUE(run.WaitForLine("historical Historical: 1", 30000)) << run.log();
    EXPECT_EQ(Requests("popup.html?own"), 0);
    QThread::msleep(3000);  // the session written
    run.Signal(SIGTERM);    // as the tray menu's Exit ends it
    EXPECT_EQ(run.WaitForEnd(), 0) << run.log();
  }
  EXPECT_TRUE(SessionHolds(opener)) << "the watched browser ran on the user's profile";
  EXPECT_FALSE(std::filesystem::exists(home_.home() / ".config/Quellwin/browser"));
  ProgramRun again(home_, BrowserSwitches());
  EXPECT_TRUE(again.WaitForLine("historical Historical: 2", 30000))
      << "the restored tab is held from birth: its popup judged again\n"
      << again.log();
  EXPECT_EQ(Requests("popup.html?own"), 0);
}

TEST_F(ProgramBrowserTest, TheUsersOwnStartOfChromiumLandsInTheWatchedBrowser) {
  MakeUsersProfile();
  ProgramRun run(home_, BrowserSwitches());
  ASSERT_TRUE(run.WaitForLine("tray shown")) << run.log();
  ASSERT_TRUE(WaitProfileHeld()) << run.log();
  const QString opener = Opener("menu");
  QProcess user;
  StartOrdinaryChromium(user, {opener});
  ASSERT_TRUE(user.waitForFinished(10000)) << "handed over to the watched browser";
  EXPECT_EQ(user.exitCode(), 0);
  EXPECT_TRUE(run.WaitForLine("historical Historical: 1", 30000)) << run.log();
  EXPECT_EQ(Requests("popup.html?menu"), 0);
}

TEST_F(ProgramBrowserTest, AChromiumRunningUnwatchedIsToldOnceThenTakenOverWithItsTabs) {
  const QString opener = Opener("unwatched");
  QProcess user;
  StartOrdinaryChromium(user, {opener});
  ASSERT_TRUE(WaitProfileHeld());
  ASSERT_TRUE(WaitRequests("opener-unwatched.html", 1));
  QThread::msleep(3000);  // its session written
  const pid_t users = chromium::ProfileHolder(UsersProfile());

  ProgramRun run(home_, BrowserSwitches());
  ASSERT_TRUE(run.WaitForLine("browser unwatched on " + UsersProfile().toStdString(), 20000, true))
      << run.log();
  const std::string box = WindowNamed("Quellwin");
  ASSERT_FALSE(box.empty()) << run.log();
  QThread::msleep(2000);
  EXPECT_EQ(WindowsNamed("Quellwin"), 1) << "one message";
  EXPECT_EQ(user.state(), QProcess::Running) << "the user's browser is never ended";
  EXPECT_EQ(chromium::ProfileHolder(UsersProfile()), users);
  EXPECT_EQ(run.log().find("browser taking over"), std::string::npos);

  // The user reads it, then quits their browser.
  Xdotool({"windowactivate", "--sync", QString::fromStdString(box), "key", "Return"});
  user.terminate();
  ASSERT_TRUE(user.waitForFinished(10000));
  EXPECT_TRUE(run.WaitForLine("browser taking over " + UsersProfile().toStdString(), 10000))
      << run.log();
  EXPECT_TRUE(WaitRequests("opener-unwatched.html", 2)) << "its tab restored";
  EXPECT_TRUE(run.WaitForLine("historical Historical: 1", 30000))
      << "the restored tab's popup judged\n"
      << run.log();
  EXPECT_EQ(Requests("popup.html?unwatched"), 0);
  EXPECT_EQ(WindowsNamed("Quellwin"), 0) << "told once";
}

TEST_F(ProgramBrowserTest, TheSeparateProfileIsKeptWhereChosenOrAlreadyInUse) {
  const std::string separate = (home_.home() / ".config/Quellwin/browser").string();
  const std::string elsewhere = (home_.home() / "elsewhere").string();
  const struct {
    const char* setting;  // Browser/Profile, or nothing
    bool used_before;     // the separate profile holds a browser's files
    bool option;          // --profile DIR
    std::string expected;
  } cases[] = {
      {"separate", false, false, "separate " + separate},
      {nullptr, true, false, "separate " + separate},
      {"own", true, false, "own " + UsersProfile().toStdString()},
      {"own", false, true, "separate " + elsewhere},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    std::filesystem::remove_all(home_.home() / ".config/Quellwin/browser");
    if (c.used_before) {
      std::filesystem::create_directories(separate);
      std::ofstream(separate + "/Local State") << "{}";
    }
    IniSettingsStore(home_.settings_file()).Remove("Browser", "Profile");
    if (c.setting) {
      home_.Set("Browser", "Profile", c.setting);
    }
    QStringList arguments = BrowserSwitches();
    if (c.option) {
      arguments << "--profile" << QString::fromStdString(elsewhere);
    }
    ProgramRun run(home_, arguments);
    EXPECT_TRUE(run.WaitForLine("browser profile " + c.expected)) << run.log();
    run.Signal(SIGTERM);  // ends once its browser has gone
    EXPECT_EQ(run.WaitForEnd(), 0) << run.log();
  }
  // On the separate profile popups are removed as ever.
  std::filesystem::remove_all(home_.home() / ".config/chromium");
  home_.Set("Browser", "Profile", "separate");
  const QString opener = Opener("separate");
  ProgramRun run(home_, BrowserSwitches() << opener);
  ASSERT_TRUE(run.WaitForLine("historical Historical: 1", 30000)) << run.log();
  EXPECT_EQ(Requests("popup.html?separate"), 0);
  EXPECT_GT(chromium::ProfileHolder(QString::fromStdString(separate)), 0);
  // (Chromium keeps its crash reports in the default folder whatever the profile.)
  EXPECT_FALSE(std::filesystem::exists(home_.home() / ".config/chromium/Default"));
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

// The window of the browser with that title (a regular expression); the test's
// server answers the page meanwhile.
std::string BrowserWindowNamed(ProgramRun& run, const std::string& title) {
  for (int i = 0; i < 100; ++i) {
    const std::string found = WindowNamed(title, 0);
    if (!found.empty()) {
      return found;
    }
    run.WaitForLine("(the page comes)", 150);
  }
  return {};
}

// Fills the whole viewport, so that a click anywhere in the page works it.
const char* const kFillViewport =
    "style=\"position:fixed;left:0;top:0;width:100vw;height:100vh;display:block\"";

// With c.test listed, a popup of a c.test page opens however the page arrived:
// handed over by a second quellwin (into a tab of its own, which shows a blank
// page first), typed into a tab, or opened from a link on an unlisted site.
// An unlisted page's popup is still removed.
TEST_F(ProgramBrowserTest, TheExceptionListHoldsForEveryWayAPageArrives) {
  home_.Write("ExceptionList.txt", "c.test\r\n");
  const auto listed = [&](const char* key) {
    const QString path = QString("/listed-%1.html").arg(key);
    server_.AddPage(path, ("<title>listed</title><script>open('" + Site("b.test") + "/popup.html?" +
                           key + "')</script>")
                              .toUtf8());
    return Site("c.test") + path;
  };
  ProgramRun run(home_, BrowserSwitches());
  ASSERT_TRUE(run.WaitForLine("tray shown")) << run.log();
  const auto expect_allowed = [&](const char* key) {
    EXPECT_TRUE(run.WaitForLine(
        "popup allowed " + Site("b.test").toStdString() + "/popup.html?" + key, 20000, true))
        << key << "\n"
        << run.log();
  };

  // Handed over, right after another page of the listed site has loaded.
  const QString plain = Site("c.test") + "/popup.html?plain";
  ProgramRun(home_, {plain}).WaitForEnd();
  ASSERT_TRUE(run.WaitForLine("open " + plain.toStdString())) << run.log();
  QThread::msleep(1000);
  ProgramRun(home_, {listed("handed")}).WaitForEnd();
  expect_allowed("handed");

  // Typed into the tab's address bar.
  const std::string window = BrowserWindowNamed(run, "listed - Chrom.*");
  ASSERT_FALSE(window.empty()) << run.log();
  Xdotool({"windowactivate", "--sync", QString::fromStdString(window)});
  Xdotool({"key", "--clearmodifiers", "ctrl+l"});
  QThread::msleep(300);
  Xdotool({"type", "--delay", "20", listed("typed")});
  Xdotool({"key", "Return"});
  expect_allowed("typed");

  // From a link on an unlisted page, into a tab of its own.
  server_.AddPage("/links.html", QString("<title>links</title><a %1 target=\"_blank\" "
                                         "href=\"%2\">go</a>")
                                     .arg(kFillViewport, listed("linked"))
                                     .toUtf8());
  ProgramRun(home_, {Site("a.test") + "/links.html"}).WaitForEnd();
  const std::string linking = BrowserWindowNamed(run, "links - Chrom.*");
  ASSERT_FALSE(linking.empty()) << run.log();
  QThread::msleep(500);
  Xdotool({"mousemove", "--window", QString::fromStdString(linking), "300", "400", "click", "1",
           "mousemove", "1", "1"});
  expect_allowed("linked");

  const std::string log = run.log();
  const std::string named = "Popup Window URL contains 'c.test' found in your Exception List.";
  std::size_t times = 0;
  for (auto at = log.find(named); at != std::string::npos; at = log.find(named, at + 1)) {
    ++times;
  }
  EXPECT_EQ(times, 3u) << "each window's status text names the entry\n" << log;
  EXPECT_EQ(log.find("Historical: 1"), std::string::npos) << "none counted";

  // An unlisted site's popup, handed over the same way, is removed. An unlisted
  // page completes first, so that the page last completed is not c.test's.
  server_.AddPage("/settle.html", "<title>settle</title>");
  ProgramRun(home_, {Site("a.test") + "/settle.html"}).WaitForEnd();
  ASSERT_FALSE(BrowserWindowNamed(run, "settle - Chrom.*").empty()) << run.log();
  QThread::msleep(500);
  const QString unlisted = Opener("unlisted");
  ProgramRun(home_, {unlisted}).WaitForEnd();
  EXPECT_TRUE(run.WaitForLine("historical Historical: 1", 20000)) << run.log();
  EXPECT_EQ(Requests("popup.html?unlisted"), 0);
}

// The browser's window with that title, raised and focused, and a point in its
// page where the page sees the pointer: a page of the test's own prefixes its
// title with "seen" on its first mouse move. A tab handed over a moment ago has
// its title before its page takes input, so the move is made again until the
// page answers.
struct PagePoint {
  std::string window;
  int x = 0;
  int y = 0;
};
PagePoint PointIntoPage(ProgramRun& run, const std::string& title) {
  const std::string window = BrowserWindowNamed(run, "(seen )?" + title + " - Chrom.*");
  if (window.empty()) {
    return {};
  }
  const QString id = QString::fromStdString(window);
  Xdotool({"windowactivate", "--sync", id});
  const std::string geometry = Xdotool({"getwindowgeometry", "--shell", id});
  const auto value = [&](const std::string& name) {
    const auto at = geometry.find(name + "=");
    return at == std::string::npos ? 0 : std::stoi(geometry.substr(at + name.size() + 1));
  };
  const int x = value("WIDTH") / 2;
  const int y = value("HEIGHT") * 2 / 3;  // well below the tab strip and the toolbar
  for (int i = 0; i < 50; ++i) {
    Xdotool({"mousemove", "--window", id, QString::number(x + i % 2), QString::number(y)});
    if (!WindowNamed("seen " + title + " - Chrom.*", 0).empty()) {
      return {window, x, y};
    }
    run.WaitForLine("(the page takes input)", 100);
  }
  return {};
}

// Says in its title that the pointer has moved over the page.
const char* const kSeesThePointer =
    "<script>addEventListener('mousemove', () => { document.title = 'seen ' + document.title; "
    "}, {once: true});</script>";

// One click opens one window: a real click on a page's button, or on its link
// into a tab of its own, opens the page it names; that page's own open() as it
// loads has no gesture of its own and is removed and counted.
TEST_F(ProgramBrowserTest, OneClickOpensOneWindowAndTheOpenedPagesOwnPopupIsRemoved) {
  struct Case {
    const char* key;
    const char* control;  // %1: the page it opens
    bool held;            // the button stays down while the opened page loads
  };
  const Case cases[] = {
      {"button", "<button %2 onclick=\"window.open('%1')\">go</button>", false},
      {"link", "<a %2 target=\"_blank\" href=\"%1\">go</a>", false},
      // The press was spent on the first window, held or not.
      {"pressed", "<button %2 onmousedown=\"window.open('%1')\">go</button>", true},
  };
  ProgramRun run(home_, BrowserSwitches());
  ASSERT_TRUE(run.WaitForLine("tray shown")) << run.log();
  int counted = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const QString grandchild = Site("a.test") + "/p/grandchild.html?" + c.key;
    server_.AddPage("/p/grandchild.html",
                    "<title>grandchild</title><script>new Image().src = '/beacon?ran=' + "
                    "location.search.slice(1);</script>");
    server_.AddPage(QString("/p/child-%1.html").arg(c.key),
                    ("<title>child</title><script>open('" + grandchild + "')</script>").toUtf8());
    const QString clicked = QString("/clicked-%1.html").arg(c.key);
    // A title of this run's own: a browser window of an earlier run may still be closing.
    const std::string title = c.key + (" " + std::to_string(server_.port()));
    server_.AddPage(
        clicked, (QString("<title>%1</title>").arg(QString::fromStdString(title)) +
                  QString(c.control).arg(Site("a.test") + QString("/p/child-%1.html?%1").arg(c.key),
                                         kFillViewport) +
                  kSeesThePointer)
                     .toUtf8());
    Xdotool({"mousemove", "1", "1"});  // the page sees the pointer come
    ProgramRun(home_, {Site("a.test") + clicked}).WaitForEnd();
    // The first hand-off starts the browser.
    for (int i = 0; i < 300 && Requests(clicked.toUtf8().constData()) == 0; ++i) {
      run.WaitForLine("(the browser comes)", 100);
    }
    const PagePoint at = PointIntoPage(run, title);
    ASSERT_FALSE(at.window.empty())
        << "the page never saw the pointer; windows: "
        << Xdotool({"search", "--onlyvisible", "--name", "Chrom", "getwindowname", "%@"}) << "\n"
        << server_.requests().join("\n").toStdString() << "\n"
        << run.log();
    run.Mark();
    // A click as a user makes it: the pointer comes, presses and goes.
    const QStringList come = {"mousemove",
                              "1",
                              "1",
                              "mousemove",
                              "--window",
                              QString::fromStdString(at.window),
                              QString::number(at.x),
                              QString::number(at.y)};
    Xdotool(come + (c.held ? QStringList{"mousedown", "1"}
                           : QStringList{"click", "1", "mousemove", "1", "1"}));
    const std::string opened = Site("a.test").toStdString() + "/p/child-" + c.key + ".html?";
    EXPECT_TRUE(run.WaitForLine("popup allowed " + opened, 20000, true)) << run.log();
    // Decided either way, the button is let go.
    const std::string asked = grandchild.toStdString();
    for (int i = 0; i < 200 && run.log().find(" " + asked) == std::string::npos; ++i) {
      run.WaitForLine("(the opened page asks)", 100);
    }
    if (c.held) {
      Xdotool({"mouseup", "1", "mousemove", "1", "1"});
    }
    EXPECT_TRUE(run.WaitForLine("popup cancelled " + asked, 1000, true)) << run.log();
    ++counted;
    EXPECT_TRUE(run.WaitForLine("historical Historical: " + std::to_string(counted), 10000))
        << run.log();
    EXPECT_EQ(run.log().find("popup allowed " + grandchild.toStdString()), std::string::npos)
        << run.log();
    EXPECT_EQ(Requests(("ran=" + std::string(c.key)).c_str()), 0)
        << server_.requests().join("\n").toStdString();
    EXPECT_EQ(Requests(("grandchild.html?" + std::string(c.key)).c_str()), 0);
  }
}

// F1 pressed while the browser has the focus, in its page or in its address
// bar, brings Quellwin's help to the front, also when it is open already
// behind the browser; the browser opens no help tab of its own, which would
// show in front, name the browser's window and enter the History List.
TEST_F(ProgramBrowserTest, F1InTheBrowserBringsQuellwinsHelpToTheFront) {
  // A title of this run's own: a browser window of an earlier run may still be closing.
  const std::string title = "f1 " + std::to_string(server_.port());
  server_.AddPage("/f1.html",
                  QString::fromStdString("<title>" + title + "</title><p>f1</p>").toUtf8());
  ProgramRun run(home_, BrowserSwitches() << Site("a.test") + "/f1.html");
  ASSERT_TRUE(run.WaitForLine("tray shown")) << run.log();
  const std::string browser = BrowserWindowNamed(run, title + " - Chrom.*");
  ASSERT_FALSE(browser.empty()) << run.log();
  const QString id = QString::fromStdString(browser);
  const auto active = [] { return Xdotool({"getactivewindow"}); };
  for (const char* where : {"page", "address bar", "page again"}) {
    SCOPED_TRACE(where);
    Xdotool({"windowactivate", "--sync", id});
    ASSERT_EQ(active(), browser);
    if (std::string(where) == "address bar") {
      Xdotool({"key", "--clearmodifiers", "ctrl+l"});
    }
    Xdotool({"key", "F1"});
    const std::string help = WindowNamed("Tandrel Quellwin - Help", 20000);
    ASSERT_FALSE(help.empty()) << run.log();
    // In front, and it stays there: the browser's help tab would raise its
    // window a moment later.
    bool in_front = false;
    for (int i = 0; i < 100 && !in_front; ++i) {
      in_front = active() == help;
      run.WaitForLine("(help comes)", 50);
    }
    EXPECT_TRUE(in_front) << "active: " << active() << ", help: " << help << "\n" << run.log();
    run.WaitForLine("(the browser's help tab would come)", 1500);
    EXPECT_EQ(active(), help) << run.log();
    EXPECT_FALSE(WindowNamed(title + " - Chrom.*", 0).empty())
        << "the page's tab is still in front";
  }
  EXPECT_EQ(run.log().find("support.google"), std::string::npos) << run.log();
}

// The History List's Go, clicked on the panel: the address opens in the browser
// Quellwin watches, started for it, not in the desktop's default browser.
TEST_F(ProgramBrowserTest, TheHistoryListsGoOpensTheEntryInTheWatchedBrowser) {
  server_.AddPage("/went.html", "<title>went</title>");
  const QString entry = Site("a.test") + "/went.html";
  home_.Write("HistoryList.txt", entry.toStdString() + "\r\n");
  ProgramRun run(home_, BrowserSwitches());
  ASSERT_TRUE(run.WaitForLine("tray shown")) << run.log();
  const std::string tray = Xdotool({"search", "--onlyvisible", "--class", "trayer"});
  Xdotool({"mousemove", "--window", QString::fromStdString(tray.substr(0, tray.find('\n'))), "12",
           "16", "click", "1"});
  const std::string main = WindowNamed("Tandrel Quellwin");
  ASSERT_FALSE(main.empty()) << run.log();
  const auto click = [&](int x, int y) {
    Xdotool({"mousemove", "--window", QString::fromStdString(main), QString::number(x),
             QString::number(y), "click", "1"});
    QThread::msleep(600);
  };
  // The panel's home page comes after the tray's animation.
  EXPECT_TRUE(run.WaitForLine("window shown")) << run.log();
  QThread::msleep(2500);
  click(170, 176);  // the Control card
  click(245, 54);   // the History List tab
  click(60, 126);   // its first entry
  click(369, 93);   // Go
  EXPECT_TRUE(run.WaitForLine("open " + entry.toStdString(), 10000)) << run.log();
  EXPECT_TRUE(run.WaitForLine("statusline Navigating to site...", 5000)) << run.log();
  const bool reached = [&] {
    for (int i = 0; i < 100 && Requests("/went.html") == 0; ++i) {
      run.WaitForLine("never", 100);
    }
    return Requests("/went.html") > 0;
  }();
  EXPECT_TRUE(reached) << server_.requests().join("\n").toStdString();
  EXPECT_FALSE(BrowserWindowNamed(run, "went - Chrom.*").empty())
      << "in a window of the watched browser";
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
