// The whole program (quellwin-watch) beside a real headless Chromium: the
// program's verdict, counters, History List and status texts on real popups.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "chromium_process.h"
#include "local_http_server.h"
#include "platform/chromium/devtools_endpoint.h"
#include "test_cdp_client.h"

namespace quellwin::chromium::testing {
namespace {

const QByteArray kPopupPage =
    "<html><body>popup<script>new Image().src = '/beacon?ran=' + location.search.slice(1);"
    "</script></body></html>";

class WatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A program folder of its own, with the package's data files.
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
    server_.AddPage("/popup.html", kPopupPage);
    chromium_.Start();
  }
  void TearDown() override {
    cdp_.reset();
    if (watch_.state() != QProcess::NotRunning) {
      watch_.write("exit\n");
      if (!watch_.waitForFinished(5000)) {
        watch_.kill();
        watch_.waitForFinished();
      }
    }
  }
  void WriteSettings(const QByteArray& ini) {
    QFile file(folder_.path() + "/settings.ini");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ini);
  }
  void WriteFolderFile(const QString& name, const QByteArray& text) {
    QFile file(folder_.path() + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  void StartWatch() {
    QObject::connect(&watch_, &QProcess::readyReadStandardOutput,
                     [this] { output_ += QString::fromUtf8(watch_.readAllStandardOutput()); });
    watch_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    watch_.start(QUELLWIN_PROGRAM_DIR "/quellwin-watch",
                 {"--folder", folder_.path(), "--settings", folder_.path() + "/settings.ini",
                  "--profile", chromium_.profile(), "--port", "0"});
    ASSERT_TRUE(watch_.waitForStarted());
    ASSERT_TRUE(WaitFor("ready\n")) << output_.toStdString();
    ASSERT_TRUE(WaitFor("connected yes\n")) << output_.toStdString();
    cdp_ = std::make_unique<TestCdpClient>(chromium_.endpoint());
  }
  // True once the output holds text after everything read before the last mark.
  bool WaitFor(const QString& text, int timeout_ms = 15000) {
    return WaitUntil([&] { return output_.indexOf(text, mark_) >= 0; }, timeout_ms);
  }
  void Mark() { mark_ = output_.size(); }
  QString Site(const char* host) const {
    return QString("http://%1:%2").arg(host).arg(server_.port());
  }
  // Waits until the tab shows path fully loaded, and the program has had a moment.
  bool WaitLoaded(const QString& tab, const QString& path) {
    const auto session = cdp_->Attach(tab);
    const bool loaded = WaitUntil([&] {
      return cdp_->Evaluate(session, "document.readyState + ' ' + location.pathname")
                 .value("value")
                 .toString() == "complete " + path;
    });
    Pump(300);
    return loaded;
  }
  QByteArray Opener(const char* key) const {
    return ("<html><body><script>window.open('" + Site("b.test") + "/popup.html?" + key +
            "');</script></body></html>")
        .toUtf8();
  }

  QTemporaryDir folder_;
  LocalHttpServer server_;
  ChromiumProcess chromium_;
  QProcess watch_;
  QString output_;
  qsizetype mark_ = 0;
  std::unique_ptr<TestCdpClient> cdp_;
};

TEST_F(WatchTest, APopupOnLoadIsCancelledCountedAndListedOnce) {
  WriteSettings("[Sound]\nBoolean=True\n[Options]\nTip=0\n");
  StartWatch();
  server_.AddPage("/onload.html", Opener("onload"));
  const auto opener = Site("a.test") + "/onload.html";
  cdp_->OpenTab(opener);
  ASSERT_TRUE(WaitFor("session Session: 1\n")) << output_.toStdString();
  EXPECT_TRUE(WaitFor("historical Historical: 1\n"));
  EXPECT_TRUE(WaitFor("history 1 " + opener + "\n"));
  cdp_->OpenTab(opener);
  ASSERT_TRUE(WaitFor("session Session: 2\n")) << output_.toStdString();
  Pump(500);
  Mark();
  watch_.write("state\n");
  ASSERT_TRUE(WaitFor("ok state\n"));
  EXPECT_TRUE(output_.mid(mark_).contains("history 1 " + opener + "\n")) << "listed once";
  EXPECT_EQ(server_.CountRequests("popup.html?onload"), 0)
      << server_.requests().join("\n").toStdString();
  EXPECT_EQ(server_.CountRequests("ran=onload"), 0);
}

TEST_F(WatchTest, CtrlHeldLetsItThrough) {
  WriteSettings("[Options]\nTip=0\n");
  WriteFolderFile("ExceptionList.txt", "c.test\r\n");
  StartWatch();
  server_.AddPage("/onload.html", Opener("ctrl"));
  watch_.write("ctrl down\n");
  ASSERT_TRUE(WaitFor("ok ctrl down\n"));
  cdp_->OpenTab(Site("a.test") + "/onload.html");
  ASSERT_TRUE(WaitUntil([&] { return server_.CountRequests("ran=ctrl") == 1; }));
  EXPECT_FALSE(output_.contains("session Session: 1")) << output_.toStdString();

  // Released: the next window's first navigation re-arms, and its popup is cancelled.
  watch_.write("ctrl up\n");
  ASSERT_TRUE(WaitFor("ok ctrl up\n"));
  server_.AddPage("/later.html",
                  ("<html><body><script>onload = function () { setTimeout(function () {"
                   " window.open('" +
                   Site("b.test") +
                   "/popup.html?later'); }, 300); };"
                   "</script></body></html>")
                      .toUtf8());
  cdp_->OpenTab(Site("a.test") + "/later.html");
  EXPECT_TRUE(WaitFor("session Session: 1\n")) << output_.toStdString();
  EXPECT_EQ(server_.CountRequests("popup.html?later"), 0);
}

TEST_F(WatchTest, AnExceptionsDomainLetsItThroughAndSaysSo) {
  WriteSettings("[Options]\nTip=0\n");
  WriteFolderFile("ExceptionList.txt", "c.test\r\n");
  StartWatch();

  // A page of the exception's site, once loaded (its domain is then the current
  // one): its popup opens and the status text says why.
  server_.AddPage("/exception.html",
                  ("<html><body><script>onload = function () { setTimeout(function () {"
                   " window.open('" +
                   Site("b.test") +
                   "/popup.html?exception'); }, 300); };"
                   "</script></body></html>")
                      .toUtf8());
  cdp_->OpenTab(Site("c.test") + "/exception.html");
  ASSERT_TRUE(WaitUntil([&] { return server_.CountRequests("ran=exception") == 1; }));
  EXPECT_TRUE(WaitFor("Popup Window URL contains 'c.test' found in your Exception List.\n"))
      << output_.toStdString();
  EXPECT_FALSE(output_.contains("session Session: 1")) << output_.toStdString();
}

TEST_F(WatchTest, AClickSentThroughTheProtocolLetsItThrough) {
  WriteSettings("[Options]\nTip=0\n");
  StartWatch();
  server_.AddPage("/click.html",
                  ("<html><body style='margin:0'><div id=b style='width:300px;height:200px'"
                   " onclick=\"window.open('" +
                   Site("b.test") + "/popup.html?click')\">x</div></body></html>")
                      .toUtf8());
  const auto tab = cdp_->OpenTab(Site("a.test") + "/click.html");
  ASSERT_TRUE(WaitLoaded(tab, "/click.html"));
  cdp_->Click(cdp_->Attach(tab), 50, 50);
  ASSERT_TRUE(WaitUntil([&] { return server_.CountRequests("ran=click") == 1; }));
  EXPECT_TRUE(WaitFor("windows 3\n"));
  EXPECT_FALSE(output_.contains("session Session: 1"));
}

TEST_F(WatchTest, NormalizeBringsAFullScreenWindowBack) {
  WriteSettings("[Options]\nTip=0\nNormalize=True\n");
  StartWatch();
  server_.AddPage("/next.html", "<html><body>next</body></html>");
  server_.AddPage("/full.html",
                  "<html><body style='margin:0'><div id=b style='width:300px;height:200px'"
                  " onclick=\"document.documentElement.requestFullscreen().then(function () {"
                  " setTimeout(function () { location.href = '/next.html'; }, 300); })\">x</div>"
                  "</body></html>");
  const auto tab = cdp_->OpenTab(Site("a.test") + "/full.html");
  ASSERT_TRUE(WaitLoaded(tab, "/full.html"));
  cdp_->Click(cdp_->Attach(tab), 50, 50);
  ASSERT_TRUE(WaitUntil([&] { return cdp_->WindowState(tab) == "fullscreen"; }));
  ASSERT_TRUE(WaitUntil([&] { return server_.CountRequests("/next.html") == 1; }));
  EXPECT_TRUE(WaitUntil([&] { return cdp_->WindowState(tab) == "normal"; }));
}

TEST_F(WatchTest, TheBrowserKilledAndStartedAgainKeepsTheCountsExact) {
  WriteSettings("[Options]\nTip=0\n");
  StartWatch();
  server_.AddPage("/onload.html", Opener("restart"));
  cdp_->OpenTab(Site("a.test") + "/onload.html");
  ASSERT_TRUE(WaitFor("session Session: 1\n")) << output_.toStdString();
  cdp_.reset();
  Mark();
  chromium_.Kill();
  ASSERT_TRUE(WaitFor("connected no\n"));
  EXPECT_TRUE(WaitFor("windows 0\n"));
  Pump(500);
  chromium_.Start();
  ASSERT_TRUE(WaitFor("connected yes\n")) << output_.toStdString();
  cdp_ = std::make_unique<TestCdpClient>(chromium_.endpoint());
  Mark();
  cdp_->OpenTab(Site("a.test") + "/onload.html");
  ASSERT_TRUE(WaitFor("session Session: 2\n")) << output_.toStdString();
  Pump(500);
  EXPECT_FALSE(output_.contains("Session: 3"));
  EXPECT_EQ(server_.CountRequests("ran=restart"), 0);
}

}  // namespace
}  // namespace quellwin::chromium::testing

namespace quellwin::chromium::testing {
namespace {

// quellwin-watch, started first and told nothing, waits; quellwin-browser starts
// Chromium on a profile of its own, and the watch finds it through that profile.
TEST(Launcher, TheWatchFindsTheBrowserTheLauncherStarted) {
  ASSERT_FALSE(FindChromium().isEmpty()) << "Chromium is not installed";
  QTemporaryDir home;
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", home.path());
  LocalHttpServer server;
  server.AddPage("/popup.html", "<html><body>popup</body></html>");
  server.AddPage("/onload.html", QString("<html><body><script>window.open('http://b.test:%1/"
                                         "popup.html?launched');</script></body></html>")
                                     .arg(server.port())
                                     .toUtf8());
  QProcess watch;
  watch.setProcessEnvironment(env);
  QString output;
  QObject::connect(&watch, &QProcess::readyReadStandardOutput,
                   [&] { output += QString::fromUtf8(watch.readAllStandardOutput()); });
  watch.start(QUELLWIN_PROGRAM_DIR "/quellwin-watch", {"--port", "0"});
  ASSERT_TRUE(watch.waitForStarted());
  // No browser yet: it waits quietly.
  Pump(700);
  EXPECT_TRUE(output.contains("connected no\n")) << output.toStdString();
  EXPECT_FALSE(output.contains("connected yes")) << output.toStdString();

  QProcess browser;
  browser.setProcessEnvironment(env);
  browser.setStandardOutputFile(QProcess::nullDevice());
  browser.setStandardErrorFile(QProcess::nullDevice());
  browser.start(
      QUELLWIN_PROGRAM_DIR "/quellwin-browser",
      {"--headless=new", "--disable-gpu", "--disable-background-networking",
       "--host-resolver-rules=MAP a.test 127.0.0.1, MAP b.test 127.0.0.1", "about:blank"});
  ASSERT_TRUE(browser.waitForStarted());

  EXPECT_TRUE(WaitUntil([&] { return output.contains("connected yes\n"); }, 20000))
      << output.toStdString();

  const auto port_file = home.path() + "/Quellwin/browser-profile/DevToolsActivePort";
  auto endpoint = ReadDevToolsActivePort(port_file);
  ASSERT_TRUE(endpoint) << port_file.toStdString();
  {
    TestCdpClient cdp(*endpoint);
    cdp.OpenTab(QString("http://a.test:%1/onload.html").arg(server.port()));
    EXPECT_TRUE(WaitUntil([&] { return output.contains("session Session: 1\n"); }))
        << output.toStdString();
    EXPECT_EQ(server.CountRequests("popup.html?launched"), 0);
  }
  watch.write("exit\n");
  watch.waitForFinished(5000);
  browser.kill();
  browser.waitForFinished(5000);
  QProcess::execute("chmod", {"-R", "u+w", home.path()});
}

}  // namespace
}  // namespace quellwin::chromium::testing
