#pragma once
// The browser Quellwin starts and owns: Chromium as our child over the debugging
// pipe, watched from before it reads its first command. It lives only while we
// hold the pipe: when the pipe closes (our end, or we die) it quits cleanly with
// its session saved, and the next start brings that session back held. When it
// ends by itself (its last window closed, a crash) that is reported, and the
// next address starts it again; after a crash at most once a minute. A browser
// whose last window closed would stay on without any (it was started without a
// window): on a separate profile it is ended then, cleanly, and started again on
// the next address; on the user's own profile it stays, holding the profile, so
// that the user's next start of Chromium lands in it, watched.
// A Chromium already running unwatched on the profile takes our start over and
// exits at once: we wait for that browser to end (never ending it ourselves),
// then start on the profile with its last session. A user's profile that will
// not be driven over the pipe is left for the separate one.

#include <sys/types.h>

#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "platform/chromium/chromium_launcher.h"
#include "platform/chromium/devtools_protocol.h"
#include "platform/chromium/pipe_transport.h"

namespace quellwin::chromium {

struct OwnedBrowserOptions {
  LaunchOptions launch;
  int crash_restart_gap_ms = 60000;
  // How long a browser may take to quit once its pipe is gone before it is killed.
  int quit_wait_ms = 5000;
  // How long a started browser may take to answer its first command.
  int answer_wait_ms = 20000;
  // Used when the user's own profile will not be driven; empty: that is an error.
  QString fallback_profile_folder;
  // How often a profile held by an unwatched browser is looked at, and how long
  // it holds on before that is told.
  int profile_poll_ms = 500;
  int unwatched_grace_ms = 1500;
};

class OwnedBrowser final : public QObject {
  Q_OBJECT

 public:
  enum class End { Quit, Crashed, LastWindowClosed };
  using Deliver = std::function<void(const std::function<void()>&)>;

  OwnedBrowser(DevToolsProtocol& protocol, OwnedBrowserOptions options, Deliver deliver = {},
               QObject* parent = nullptr);
  ~OwnedBrowser() override;

  // Starts the browser and opens addresses in it, each held from its birth.
  std::optional<LaunchError> Start(const QStringList& addresses = {});
  // Start before the application object exists: the browser is spawned with its
  // commands in the pipe, and Watch, once the event loop can run, reads it.
  std::optional<LaunchError> StartUnwatched(const QStringList& addresses = {});
  void Watch();
  // Opens url in the running browser; starts it first when none runs.
  std::optional<LaunchError> Open(const QString& url);
  // Closes the pipe; the browser quits by itself.
  void Stop();

  bool running() const { return transport_ != nullptr; }
  // The browser's process until it has been reaped (also while it quits).
  pid_t pid() const { return pid_; }
  // The browser's last lines on standard output and error.
  const QByteArray& errors() const { return errors_; }

  // Called through the delivery gate.
  std::function<void(End end, const QString& detail)> on_ended;
  std::function<void(const LaunchError& error)> on_failed;
  std::function<void(int wait_ms)> on_restart_delayed;
  // Another browser runs unwatched on the profile and took our start over; we
  // start once it has ended.
  std::function<void(const QString& profile_folder, const QString& detail)> on_handed_over;
  std::function<void(const QString& profile_folder)> on_taking_over;
  // The user's own profile would not be driven; the separate one is used.
  std::function<void(const LaunchError& why)> on_fell_back;

  bool waiting_for_profile() const { return profile_watch_.isActive(); }
  // The folder of the profile the browser runs on.
  QString profile_folder() const { return ProfileFolderOf(options_.launch); }

 private:
  std::optional<LaunchError> Begin(const QStringList& addresses, bool watched);
  void OnClosed();
  void Reap();
  void Reaped(int status);
  void StartQueued();
  // The restart a crash delayed, once its time has come.
  void RestartAfterCrash();
  void ReadErrors();
  void Run(const std::function<void()>& fn);
  void CheckWindowsLeft();
  bool MayFallBack() const;
  void FallBack(const LaunchError& why);
  void ProfileMaybeFree();

  struct WindowWatch final : ShellWindowsEvents {
    explicit WindowWatch(OwnedBrowser& browser) : owner(browser) {}
    void WindowRegistered(std::int32_t) override {}
    void WindowRevoked(std::int32_t) override { owner.CheckWindowsLeft(); }
    OwnedBrowser& owner;
  };

  DevToolsProtocol& protocol_;
  OwnedBrowserOptions options_;
  Deliver deliver_;
  std::unique_ptr<PipeTransport> transport_;
  std::unique_ptr<QSocketNotifier> errors_notifier_;
  int errors_fd_ = -1;
  QByteArray errors_;
  pid_t pid_ = -1;
  bool answered_ = false;  // the browser read its commands and replied
  bool watched_ = false;   // its pipe is read
  bool stopping_ = false;  // we closed the pipe: its end is no news
  bool killed_ = false;    // it did not quit when its pipe closed
  WindowWatch window_watch_{*this};
  std::unique_ptr<Connection> window_connection_;
  QTimer last_window_;
  bool ending_without_windows_ = false;
  QTimer reaper_;
  QElapsedTimer quitting_;
  QTimer delayed_start_;
  QTimer answer_watchdog_;
  QStringList queued_;
  // The pages open when the pipe last closed, and those to open again at the
  // restart after a crash.
  QStringList open_tabs_;
  QStringList tabs_at_crash_;
  std::optional<End> last_end_;
  QStringList started_with_;    // brought back when the start is taken over
  bool held_at_start_ = false;  // another browser had the profile as we started
  bool fall_back_ = false;      // the browser being reaped never answered on the own profile
  QTimer profile_watch_;
  QElapsedTimer handed_over_;  // since the last start was taken over
  QString handed_over_detail_;
  int unheld_handovers_ = 0;
  QElapsedTimer last_crash_restart_;
};

}  // namespace quellwin::chromium
