// The notice of a removed popup, on a private session bus whose notification
// service is the test's: what it says, its two actions carried out by the real
// program and its browser, one notice for a burst, none while switched off.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <functional>

#include "desktop_session.h"
#include "local_http_server.h"
#include "notice_server.h"
#include "pipe_fixture.h"
#include "program_run.h"

namespace quellwin::program_test {
namespace {

using chromium::testing::LocalHttpServer;

const QByteArray kPopupPage =
    "<html><body>popup<script>new Image().src = '/beacon?ran=' + location.search.slice(1);"
    "</script></body></html>";

class ProgramNoticesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (chromium::testing::ChromiumMissing()) {
      GTEST_SKIP() << "Chromium is not installed: the removal notice tests are skipped";
    }
    if (server_.address().isEmpty()) {
      if (desktop_test::DesktopSession::Required()) {
        FAIL() << "no private session bus: " << server_.why().toStdString();
      }
      GTEST_SKIP() << "no private session bus: " << server_.why().toStdString();
    }
    home_.Set("Options", "Tip", "0");
    home_.SetEnvironment("DBUS_SESSION_BUS_ADDRESS", server_.address());
    http_.AddPage("/popup.html", kPopupPage);
  }
  void TearDown() override { std::system(("chmod -R u+w " + home_.home().string()).c_str()); }

  QStringList Arguments(const QString& page) const {
    QStringList arguments;
    for (const QString& s : chromium::testing::TestBrowserSwitches()) {
      if (!s.startsWith("--headless")) {
        arguments << "--browser-switch" << s;
      }
    }
    return arguments << page;
  }
  QString Site(const char* host) const {
    return QString("http://%1:%2").arg(host).arg(http_.port());
  }
  // A page of a.test that asks for `windows` windows of b.test as it loads.
  QString Opener(const char* key, int windows) {
    const QString path = QString("/opener-%1.html").arg(key);
    QString script;
    for (int i = 1; i <= windows; ++i) {
      script += QString("window.open('%1/popup.html?%2-%3');").arg(Site("b.test")).arg(key).arg(i);
    }
    http_.AddPage(path, ("<html><body><script>" + script + "</script></body></html>").toUtf8());
    return Site("a.test") + path;
  }
  // Lets the test's servers answer until done() holds or the time is up.
  static bool Until(ProgramRun& run, const std::function<bool()>& done, int timeout_ms = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
      if (clock.elapsed() > timeout_ms) {
        return false;
      }
      run.WaitForLine("\x01never", 50);
    }
    return true;
  }

  NoticeServer server_;
  ProgramHome home_;
  LocalHttpServer http_;
};

TEST_F(ProgramNoticesTest, ANoticeNamesThePageAndWindowAndItsActionsOpenAndAllow) {
  home_.Set("Options", "Notify", "T");
  const QString opener = Opener("one", 1);
  ProgramRun run(home_, Arguments(opener));
  ASSERT_TRUE(run.WaitForLine("popup cancelled", 30000, true)) << run.log();
  ASSERT_TRUE(Until(run, [&] { return !server_.calls().empty(); })) << run.log();
  const NotifyCall notice = server_.calls().back();
  EXPECT_EQ(notice.app_name, "Quellwin");
  EXPECT_EQ(notice.summary, "Quellwin removed a popup");
  EXPECT_EQ(notice.body, opener + " asked for a window: " + Site("b.test") + "/popup.html?one-1");
  EXPECT_EQ(notice.actions, (QStringList{"open", "Open it", "allow", "Always allow a.test"}));
  EXPECT_EQ(http_.CountRequests("ran=one-1"), 0) << "removed";

  server_.InvokeAction(notice.id, "open");
  EXPECT_TRUE(Until(run, [&] { return http_.CountRequests("ran=one-1") > 0; }))
      << http_.requests().join("\n").toStdString();
  EXPECT_TRUE(run.WaitForLine("popup let through " + Site("b.test").toStdString() +
                              "/popup.html?one-1 (opened from its notice)"))
      << run.log();
  EXPECT_EQ(run.log().find("Historical: 2"), std::string::npos) << "not counted again";

  server_.InvokeAction(notice.id, "allow");
  EXPECT_TRUE(Until(run, [&] {
    return home_.Read("ExceptionList.txt").find("a.test") != std::string::npos;
  })) << home_.Read("ExceptionList.txt");
}

TEST_F(ProgramNoticesTest, ABurstFromOnePageGivesOneNoticeThatCountsThem) {
  home_.Set("Options", "Notify", "T");
  ProgramRun run(home_, Arguments(Opener("burst", 3)));
  ASSERT_TRUE(run.WaitForLine("historical Historical: 3", 30000)) << run.log();
  ASSERT_TRUE(Until(run, [&] {
    return !server_.calls().empty() &&
           server_.calls().back().summary == "Quellwin removed 3 popups";
  })) << (server_.calls().empty() ? "no notice" : server_.calls().back().summary.toStdString());
  for (const NotifyCall& call : server_.calls()) {
    EXPECT_EQ(call.id, server_.calls().front().id) << "one notice, replaced";
  }
  EXPECT_TRUE(server_.calls().back().body.endsWith("/popup.html?burst-3"))
      << server_.calls().back().body.toStdString();
}

TEST_F(ProgramNoticesTest, OffByDefaultNoNoticeComes) {
  ProgramRun run(home_, Arguments(Opener("off", 1)));
  ASSERT_TRUE(run.WaitForLine("popup cancelled", 30000, true)) << run.log();
  Until(
      run, [] { return false; }, 1500);
  EXPECT_TRUE(server_.calls().empty());
}

}  // namespace
}  // namespace quellwin::program_test
