// The whole program (quellwin-watch --launch) starting the browser itself over
// the pipe: the program's own verdict, counters and History List on the windows
// the browser's blocker stopped, from the first page on.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "local_http_server.h"
#include "pipe_fixture.h"
#include "test_cdp_client.h"

namespace quellwin::chromium::testing {
namespace {

class WatchLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ChromiumMissing()) {
      GTEST_SKIP() << "Chromium is not installed: the browser tests are skipped";
    }
    QDirIterator it(QUELLWIN_PROGRAM_DIR, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const auto path = it.next();
      if (QFileInfo(path).isExecutable()) {
        continue;
      }
      const auto target = folder_.path() + "/" + QDir(QUELLWIN_PROGRAM_DIR).relativeFilePath(path);
      QDir().mkpath(QFileInfo(target).path());
      QFile::copy(path, target);
    }
    server_.AddPage("/popup.html",
                    "<html><body><script>new Image().src = '/beacon?ran=' +"
                    " location.search.slice(1) + '&opener=' + (window.opener !== null);"
                    "</script></body></html>");
    Write("settings.ini", "[Options]\nTip=0\n");
  }
  void TearDown() override {
    if (watch_.state() != QProcess::NotRunning) {
      watch_.write("exit\n");
      if (!watch_.waitForFinished(10000)) {
        watch_.kill();
        watch_.waitForFinished();
      }
    }
    QProcess::execute("chmod", {"-R", "u+w", folder_.path()});
  }
  void Write(const QString& name, const QByteArray& text) {
    QFile file(folder_.path() + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  void StartWatch(const QStringList& addresses) {
    QObject::connect(&watch_, &QProcess::readyReadStandardOutput,
                     [this] { output_ += QString::fromUtf8(watch_.readAllStandardOutput()); });
    watch_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args{"--folder",   folder_.path(),
                     "--settings", folder_.path() + "/settings.ini",
                     "--profile",  folder_.path() + "/browser",
                     "--launch"};
    for (const auto& address : addresses) {
      args << "--open" << address;
    }
    for (const auto& option : TestBrowserSwitches()) {
      args << "--browser-switch" << option;
    }
    watch_.start(QUELLWIN_PROGRAM_DIR "/quellwin-watch", args);
    ASSERT_TRUE(watch_.waitForStarted());
    ASSERT_TRUE(WaitFor("ready\n")) << output_.toStdString();
  }
  bool WaitFor(const QString& text, int timeout_ms = 20000) {
    return WaitUntil([&] { return output_.contains(text); }, timeout_ms);
  }
  QString Site(const char* host) const {
    return QString("http://%1:%2").arg(host).arg(server_.port());
  }
  QByteArray Opener(const char* key, bool after_load = false) const {
    const auto open = "window.open('" + Site("b.test") + "/popup.html?" + key + "');";
    return ("<html><body><script>" +
            (after_load ? "onload = function () { setTimeout(function () { " + open + " }, 300); };"
                        : open) +
            "</script></body></html>")
        .toUtf8();
  }

  QTemporaryDir folder_;
  LocalHttpServer server_;
  QProcess watch_;
  QString output_;
};

TEST_F(WatchLaunchTest, TheFirstPagesPopupIsCancelledCountedAndListedWithoutARequest) {
  server_.AddPage("/start.html", Opener("start"));
  const auto start = Site("a.test") + "/start.html";
  StartWatch({start});
  ASSERT_TRUE(WaitFor("session Session: 1\n")) << output_.toStdString();
  EXPECT_TRUE(WaitFor("historical Historical: 1\n"));
  EXPECT_TRUE(WaitFor("history 1 " + start + "\n")) << output_.toStdString();
  Pump(500);
  EXPECT_EQ(server_.CountRequests("/popup.html"), 0);
  EXPECT_EQ(server_.CountRequests("ran="), 0);
}

TEST_F(WatchLaunchTest, CtrlOrAnExceptionLetsABlockedWindowThroughAsANewWindowWithoutItsOpener) {
  Write("ExceptionList.txt", "c.test\r\n");
  server_.AddPage("/plain.html", "<html><body>plain</body></html>");
  server_.AddPage("/ctrl.html", Opener("ctrl"));
  server_.AddPage("/exception.html", Opener("exception", true));
  StartWatch({Site("a.test") + "/plain.html"});
  ASSERT_TRUE(WaitFor("windows 1\n")) << output_.toStdString();

  watch_.write("ctrl down\n");
  ASSERT_TRUE(WaitFor("ok ctrl down\n"));
  watch_.write(("open " + Site("a.test") + "/ctrl.html\n").toUtf8());
  ASSERT_TRUE(WaitUntil([&] { return server_.CountRequests("ran=ctrl&opener=false") == 1; }))
      << output_.toStdString();
  watch_.write("ctrl up\n");
  ASSERT_TRUE(WaitFor("ok ctrl up\n"));

  watch_.write(("open " + Site("c.test") + "/exception.html\n").toUtf8());
  ASSERT_TRUE(WaitUntil([&] { return server_.CountRequests("ran=exception&opener=false") == 1; }))
      << output_.toStdString();
  EXPECT_TRUE(WaitFor("Popup Window URL contains 'c.test' found in your Exception List.\n"))
      << output_.toStdString();
  Pump(300);
  EXPECT_FALSE(output_.contains("session Session: 1")) << output_.toStdString();
}

TEST_F(WatchLaunchTest, NoChromiumIsSaidOnceAndTheProgramGoesOn) {
  watch_.setProcessEnvironment([] {
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", "/nonexistent");
    return environment;
  }());
  StartWatch({"http://a.test/"});
  ASSERT_TRUE(WaitFor("browser error No Chromium was found.")) << output_.toStdString();
  watch_.write("state\n");
  EXPECT_TRUE(WaitFor("ok state\n")) << "the program stopped";
  EXPECT_EQ(output_.count("browser error"), 1);
}

}  // namespace
}  // namespace quellwin::chromium::testing
