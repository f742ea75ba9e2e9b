#pragma once
// The browser Quellwin starts and owns: Chromium as our child over the debugging
// pipe, watched from before it reads its first command. It lives only while we
// hold the pipe: when the pipe closes (our end, or we die) it quits cleanly with
// its session saved, and the next start brings that session back held. When it
// ends by itself (its last window closed, a crash) that is reported, and the
// next address starts it again; after a crash at most once a minute. A browser
// whose last window closed would stay on without any (it was started without a
// window): it is ended then, cleanly, and started again on the next address.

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
  // Opens url in the running browser; starts it first when none runs.
  std::optional<LaunchError> Open(const QString& url);
  // Closes the pipe; the browser quits by itself.
  void Stop();

  bool running() const { return transport_ != nullptr; }
  // The browser's process until it has been reaped (also while it quits).
  pid_t pid() const { return pid_; }
  // The browser's last lines on standard error.
  const QByteArray& errors() const { return errors_; }

  // Called through the delivery gate.
  std::function<void(End end, const QString& detail)> on_ended;
  std::function<void(const LaunchError& error)> on_failed;
  std::function<void(int wait_ms)> on_restart_delayed;

 private:
  void OnClosed();
  void Reap();
  void Reaped(int status);
  void StartQueued();
  // The restart a crash delayed, once its time has come.
  void RestartAfterCrash();
  void ReadErrors();
  void Run(const std::function<void()>& fn);
  void CheckWindowsLeft();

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
  QElapsedTimer last_crash_restart_;
};

}  // namespace quellwin::chromium
