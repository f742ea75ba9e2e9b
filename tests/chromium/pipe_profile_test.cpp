// The browser on the user's own profile: a start that the user's unwatched
// browser takes over is waited out (that browser is never ended by us) and the
// profile then taken over; a crash is told apart from that; a profile that will
// not be driven over the pipe is left for the separate one.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "pipe_fixture.h"

namespace quellwin::chromium::testing {
namespace {

class OwnProfile : public PipeLayerTest {
 protected:
  void SetUp() override {
    PipeLayerTest::SetUp();
    if (IsSkipped()) {
      return;
    }
    saved_home_ = qgetenv("HOME");
    saved_config_ = qgetenv("XDG_CONFIG_HOME");
    home_ = profile_.path() + "/home";
    QDir().mkpath(home_ + "/.config");
    qputenv("HOME", home_.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home_ + "/.config").toLocal8Bit());
    options_.launch.profile_folder.clear();
    options_.fallback_profile_folder = profile_.path() + "/separate";
    options_.profile_poll_ms = 100;
    server_.AddPage("/popup.html", "<html><body>popup</body></html>");
    server_.AddPage("/onload.html", ("<html><body><script>window.open('" + Site("b.test") +
                                     "/popup.html');</script></body></html>")
                                        .toUtf8());
  }
  void TearDown() override {
    if (user_.state() != QProcess::NotRunning) {
      user_.kill();
      user_.waitForFinished();
    }
    PipeLayerTest::TearDown();
    if (!saved_home_.isNull()) {
      qputenv("HOME", saved_home_);
    }
    if (saved_config_.isNull()) {
      qunsetenv("XDG_CONFIG_HOME");
    } else {
      qputenv("XDG_CONFIG_HOME", saved_config_);
    }
  }
  QString UsersProfile() const { return home_ + "/.config/chromium"; }
  // A program named chromium, so that its default folder is known: it runs
  // script first, then the real browser.
  void UseProgram(const QByteArray& script) {
    const QString folder = profile_.path() + "/bin" + QString::number(++programs_);
    QDir().mkpath(folder);
    QFile file(folder + "/chromium");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + script + "\nexec '" + FindChromiumProgram().toLocal8Bit() +
               "' \"$@\"\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    options_.launch.program = file.fileName();
  }
  // The user's browser on their profile: a process whose pid the lock names.
  void UserBrowserRuns() {
    user_.start("sleep", {"60"});
    ASSERT_TRUE(user_.waitForStarted());
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    QDir().mkpath(UsersProfile());
    const QString target = QString("%1-%2").arg(host).arg(user_.processId());
    ASSERT_EQ(::symlink(target.toLocal8Bit().constData(),
                        (UsersProfile() + "/SingletonLock").toLocal8Bit().constData()),
              0);
    ASSERT_EQ(ProfileHolder(UsersProfile()), user_.processId());
  }
  void Listen() {
    browser_->on_handed_over = [this](const QString& folder, const QString&) {
      handed_over_.push_back(folder);
    };
    browser_->on_taking_over = [this](const QString&) { ++taking_over_; };
    browser_->on_fell_back = [this](const LaunchError& why) { fell_back_.push_back(why); };
  }

  QByteArray saved_home_;
  QByteArray saved_config_;
  QString home_;
  int programs_ = 0;
  QProcess user_;
  std::vector<QString> handed_over_;
  int taking_over_ = 0;
  std::vector<LaunchError> fell_back_;
};

// What the real hand-over looks like from here: the line (on standard output),
// exit 0 at once.
constexpr const char* kHandsOver =
    "lock=$(readlink \"$XDG_CONFIG_HOME/chromium/SingletonLock\")\n"
    "if kill -0 \"${lock##*-}\" 2>/dev/null; then\n"
    "  echo 'Opening in existing browser session.'; exit 0\n"
    "fi";

TEST_F(OwnProfile, AStartTheUsersBrowserTookIsWaitedOutThenTheProfileIsTakenOver) {
  UseProgram(kHandsOver);
  UserBrowserRuns();
  StartBrowser({Site("a.test") + "/onload.html"});
  Listen();
  ASSERT_TRUE(WaitUntil([&] { return !handed_over_.empty(); }));
  EXPECT_EQ(handed_over_[0], UsersProfile());
  EXPECT_TRUE(browser_->waiting_for_profile());
  Pump(1000);
  EXPECT_EQ(user_.state(), QProcess::Running) << "the user's browser is never ended";
  EXPECT_EQ(handed_over_.size(), 1u) << "no new start while it runs";
  EXPECT_TRUE(failures_.empty());
  EXPECT_TRUE(ends_.empty());
  EXPECT_EQ(taking_over_, 0);

  // The user quits it; its lock stays behind, naming a process gone.
  user_.kill();
  user_.waitForFinished();
  ASSERT_TRUE(WaitUntil([&] { return taking_over_ == 1; }));
  ASSERT_TRUE(WaitUntil([&] { return watcher_->record.cancelled == 1; }, 30000))
      << "the address given before the hand-over opens, watched";
  EXPECT_EQ(server_.CountRequests("/popup.html"), 0);
  EXPECT_EQ(ProfileHolder(UsersProfile()), browser_->pid()) << "the watched browser holds it";
  EXPECT_FALSE(QFile::exists(options_.fallback_profile_folder));
}

TEST_F(OwnProfile, ADeathByASignalBeforeTheFirstReplyIsACrashNotAHandOver) {
  UseProgram("echo 'Opening in existing browser session.'; kill -SEGV $$");
  UserBrowserRuns();
  StartBrowser({Site("a.test") + "/onload.html"});
  Listen();
  ASSERT_TRUE(WaitUntil([&] { return !ends_.empty(); }));
  EXPECT_EQ(ends_, std::vector{OwnedBrowser::End::Crashed});
  EXPECT_TRUE(handed_over_.empty());
  EXPECT_FALSE(browser_->waiting_for_profile());
  EXPECT_TRUE(fell_back_.empty());
}

TEST_F(OwnProfile, AProfileThatWillNotBeDrivenIsLeftForTheSeparateOneSayingWhy) {
  UseProgram(
      "case \"$*\" in *--user-data-dir=*) ;; *)"
      " echo 'remote debugging needs a non-default profile' >&2; exit 1;; esac");
  StartBrowser({Site("a.test") + "/onload.html"});
  Listen();
  ASSERT_TRUE(WaitUntil([&] { return !fell_back_.empty(); }));
  EXPECT_TRUE(fell_back_[0].message.contains(options_.fallback_profile_folder))
      << fell_back_[0].message.toStdString();
  EXPECT_TRUE(fell_back_[0].message.contains("exit code 1")) << fell_back_[0].message.toStdString();
  EXPECT_TRUE(fell_back_[0].detail.contains("non-default profile"));
  ASSERT_TRUE(WaitUntil([&] { return watcher_->record.cancelled == 1; }, 30000));
  EXPECT_EQ(server_.CountRequests("/popup.html"), 0);
  EXPECT_EQ(ProfileHolder(options_.fallback_profile_folder), browser_->pid());
  EXPECT_TRUE(failures_.empty());
}

TEST_F(OwnProfile, ARefusalWhileAnotherBrowserHoldsTheProfileIsReportedNotFallenBackFrom) {
  UseProgram("echo 'Failed to create a ProcessSingleton' >&2; exit 21");
  UserBrowserRuns();
  StartBrowser({Site("a.test") + "/onload.html"});
  Listen();
  ASSERT_TRUE(WaitUntil([&] { return !failures_.empty(); }));
  EXPECT_EQ(failures_[0].kind, LaunchError::Kind::Refused);
  EXPECT_TRUE(fell_back_.empty());
  EXPECT_TRUE(handed_over_.empty());
  EXPECT_EQ(user_.state(), QProcess::Running);
}

}  // namespace
}  // namespace quellwin::chromium::testing
