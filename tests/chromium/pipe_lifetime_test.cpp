// How long the browser lives: no longer than the pipe; a crash or its last
// window closing is reported and the next address starts it again (after a
// crash at most once a minute); what stops it from starting comes back as an error.
#include <signal.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <cstdio>

#include "pipe_fixture.h"

namespace quellwin::chromium::testing {
namespace {

const QByteArray kPopupPage =
    "<html><body>popup<script>new Image().src = '/beacon?ran=1';</script></body></html>";

class Lifetime : public PipeLayerTest {
 protected:
  void SetUp() override {
    PipeLayerTest::SetUp();
    server_.AddPage("/popup.html", kPopupPage);
    server_.AddPage("/plain.html", "<html><body>plain</body></html>");
    server_.AddPage("/onload.html", ("<html><body><script>window.open('" + Site("b.test") +
                                     "/popup.html');</script></body></html>")
                                        .toUtf8());
  }
};

TEST_F(Lifetime, TheBrowserIsGoneSoonAfterItsParentIsKilledAndItsTabsComeBackHeld) {
  QProcess parent;
  parent.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QStringList args{options_.launch.profile_folder, Site("a.test") + "/onload.html"};
  parent.start(QUELLWIN_PIPE_PARENT, args + options_.launch.extra_arguments);
  ASSERT_TRUE(WaitUntil([&] { return parent.canReadLine(); }, 20000)) << "no browser started";
  const pid_t pid = QString::fromLocal8Bit(parent.readLine()).section(' ', 1).trimmed().toInt();
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitUntil([&] { return server_.CountRequests("/onload.html") == 1; }));
  Pump(800);  // loaded and its session saved
  const auto tree = ProcessTree(pid);
  ::kill(static_cast<pid_t>(parent.processId()), SIGKILL);
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(parent.waitForFinished(5000));
  const bool gone = WaitUntil(
      [&] { return std::all_of(tree.begin(), tree.end(), [](pid_t p) { return ProcessGone(p); }); },
      2000);
  std::printf("browser (%zu processes) gone %lld ms after its parent was killed\n", tree.size(),
              static_cast<long long>(clock.elapsed()));
  ASSERT_TRUE(gone) << "the browser outlived its parent by 2 s";
  EXPECT_EQ(server_.CountRequests("/popup.html"), 0);

  StartBrowser({});
  ASSERT_TRUE(WaitUntil([&] { return watcher_->record.cancelled == 1; }, 20000))
      << "the restored tab's popup was not judged";
  ASSERT_TRUE(WaitLoaded("/onload.html"));
  EXPECT_EQ(server_.CountRequests("/popup.html"), 0);
}

TEST_F(Lifetime, ACrashIsReportedTheNextAddressRestartsItAndASecondCrashWaitsAMinute) {
  StartBrowser({Site("a.test") + "/plain.html"});
  ASSERT_TRUE(WaitLoaded("/plain.html"));
  ::kill(browser_->pid(), SIGKILL);
  ASSERT_TRUE(WaitUntil([&] { return !ends_.empty(); }));
  EXPECT_EQ(ends_, std::vector{OwnedBrowser::End::Crashed});
  EXPECT_FALSE(browser_->running());
  EXPECT_EQ(watcher_->size(), 0u);

  ASSERT_FALSE(browser_->Open(Site("a.test") + "/onload.html"));
  ASSERT_TRUE(WaitUntil([&] { return watcher_->record.cancelled == 1; }, 20000));
  EXPECT_TRUE(delays_.empty());
  EXPECT_EQ(server_.CountRequests("/popup.html"), 0);

  ::kill(browser_->pid(), SIGKILL);
  ASSERT_TRUE(WaitUntil([&] { return ends_.size() == 2; }));
  ASSERT_FALSE(browser_->Open(Site("a.test") + "/plain.html"));
  ASSERT_EQ(delays_.size(), 1u);
  EXPECT_GT(delays_[0], 50000);
  EXPECT_FALSE(browser_->running()) << "restarted within the minute";
  EXPECT_TRUE(failures_.empty());
}

// The restart after a crash brings back the tabs that were open, as the start
// after a clean end does, and a restart the crash delays is armed once.
TEST_F(Lifetime, AfterACrashTheTabsComeBackAndADelayedRestartIsArmedOnce) {
  options_.crash_restart_gap_ms = 10000;
  StartBrowser({Site("a.test") + "/plain.html?one", Site("a.test") + "/plain.html?two"});
  ASSERT_TRUE(WaitLoaded("/plain.html?one"));
  ASSERT_TRUE(WaitLoaded("/plain.html?two"));
  ::kill(browser_->pid(), SIGKILL);
  ASSERT_TRUE(WaitUntil([&] { return !ends_.empty(); }));
  ASSERT_FALSE(browser_->Open(Site("a.test") + "/plain.html?three"));
  ASSERT_TRUE(WaitLoaded("/plain.html?three"));
  EXPECT_TRUE(WaitUntil(
      [&] {
        return server_.CountRequests("plain.html?one") == 2 &&
               server_.CountRequests("plain.html?two") == 2;
      },
      20000))
      << server_.requests().join("\n").toStdString();
  EXPECT_TRUE(delays_.empty());

  Pump(1000);
  ::kill(browser_->pid(), SIGKILL);
  ASSERT_TRUE(WaitUntil([&] { return ends_.size() == 2; }));
  ASSERT_FALSE(browser_->Open(Site("a.test") + "/plain.html?four"));
  ASSERT_EQ(delays_.size(), 1u);
  ASSERT_TRUE(WaitLoaded("/plain.html?four"));
  EXPECT_EQ(delays_.size(), 1u) << "armed again: " << delays_.back() << " ms";
}

TEST_F(Lifetime, ClosingItsLastWindowEndsItCleanlyAndTheNextAddressStartsItAgain) {
  StartBrowser({Site("a.test") + "/plain.html"});
  ASSERT_TRUE(WaitLoaded("/plain.html"));
  Call("Target.closeTarget", {{"targetId", WindowAt("/plain.html")->target_id()}});
  ASSERT_TRUE(WaitUntil([&] { return !ends_.empty(); }));
  EXPECT_EQ(ends_, std::vector{OwnedBrowser::End::LastWindowClosed});
  EXPECT_FALSE(browser_->running());
  ASSERT_FALSE(browser_->Open(Site("a.test") + "/onload.html"));
  ASSERT_TRUE(WaitUntil([&] { return watcher_->record.cancelled == 1; }, 20000));
  EXPECT_TRUE(delays_.empty());
}

TEST_F(Lifetime, NoBrowserIsAnErrorThatSaysWhatToInstall) {
  options_.launch.program = "/nonexistent/chromium";
  DevToolsProtocol protocol;
  OwnedBrowser browser(protocol, options_);
  const auto error = browser.Start({"http://a.test/"});
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind, LaunchError::Kind::NoBrowser);
  EXPECT_TRUE(error->message.contains("/nonexistent/chromium")) << error->message.toStdString();
  EXPECT_FALSE(browser.running());
}

TEST_F(Lifetime, ABrowserThatWillNotStartIsReportedNotWaitedFor) {
  // A second browser on a profile in use refuses; so does a program that is no browser.
  StartBrowser({Site("a.test") + "/plain.html"});
  ASSERT_TRUE(WaitLoaded("/plain.html"));
  for (const char* program : {"", "/bin/false"}) {
    auto options = options_;
    options.launch.program = program;
    DevToolsProtocol protocol;
    OwnedBrowser second(protocol, options);
    std::vector<LaunchError> failures;
    second.on_failed = [&](const LaunchError& e) { failures.push_back(e); };
    ASSERT_FALSE(second.Start({Site("a.test") + "/plain.html"}));
    ASSERT_TRUE(WaitUntil([&] { return !failures.empty(); })) << program;
    EXPECT_EQ(failures[0].kind, LaunchError::Kind::Refused);
    EXPECT_TRUE(failures[0].message.contains(options.launch.profile_folder));
    EXPECT_FALSE(second.running());
  }
  EXPECT_TRUE(browser_->running()) << "the first browser goes on";
  EXPECT_EQ(server_.CountRequests("/plain.html"), 1);
}

TEST_F(Lifetime, ABrowserThatNeverAnswersIsAnErrorAndIsEnded) {
  // Wrappers that keep the pipe from the browser, or a browser stuck at start.
  for (const char* script : {"exec sleep 30 3<&- 4>&-", "exec sleep 30"}) {
    SCOPED_TRACE(script);
    const auto wrapper = profile_.path() + "/wrapper";
    QFile file(wrapper);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray("#!/bin/sh\n") + script + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto options = options_;
    options.launch.program = wrapper;
    options.answer_wait_ms = 1000;
    options.quit_wait_ms = 300;
    DevToolsProtocol protocol;
    OwnedBrowser browser(protocol, options);
    std::vector<LaunchError> failures;
    browser.on_failed = [&](const LaunchError& e) { failures.push_back(e); };
    ASSERT_FALSE(browser.Start({Site("a.test") + "/plain.html"}));
    const auto pid = browser.pid();
    ASSERT_TRUE(WaitUntil([&] { return !failures.empty(); }, 5000));
    EXPECT_EQ(failures[0].kind, LaunchError::Kind::PipeFailed);
    EXPECT_TRUE(WaitUntil([&] { return browser.pid() < 0 && ProcessGone(pid); }, 5000));
    Pump(1200);
    EXPECT_EQ(failures.size(), 1u);
  }
}

}  // namespace
}  // namespace quellwin::chromium::testing
