#include "platform/chromium/owned_browser.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDebug>
#include <QJsonDocument>
#include <cerrno>
#include <csignal>
#include <utility>

namespace quellwin::chromium {

namespace {

constexpr qsizetype kErrorsKept = 8192;
constexpr int kReapPollMs = 20;

QString ExitText(int status) {
  if (WIFSIGNALED(status)) {
    return QString("killed by signal %1").arg(WTERMSIG(status));
  }
  return QString("exit code %1").arg(WEXITSTATUS(status));
}

}  // namespace

OwnedBrowser::OwnedBrowser(DevToolsProtocol& protocol, OwnedBrowserOptions options, Deliver deliver,
                           QObject* parent)
    : QObject(parent),
      protocol_(protocol),
      options_(std::move(options)),
      deliver_(std::move(deliver)) {
  reaper_.setInterval(kReapPollMs);
  connect(&reaper_, &QTimer::timeout, this, [this] { Reap(); });
  delayed_start_.setSingleShot(true);
  // A coarse timer may fire a little early; the restart is due when it fires.
  delayed_start_.setTimerType(Qt::PreciseTimer);
  connect(&delayed_start_, &QTimer::timeout, this, [this] { RestartAfterCrash(); });
  answer_watchdog_.setSingleShot(true);
  connect(&answer_watchdog_, &QTimer::timeout, this, [this] {
    if (!running() || answered_) {
      return;
    }
    // Something between us and the browser (a wrapper that does not pass fds
    // 3 and 4 on, a browser stuck at start): an error, not a wait without end.
    if (MayFallBack()) {
      auto queued = started_with_ + queued_;
      Stop();
      queued_ = queued;
      fall_back_ = true;  // once this one has gone
      return;
    }
    LaunchError error{LaunchError::Kind::PipeFailed,
                      "Chromium started but did not answer over its pipe. If the browser is "
                      "started through a wrapper script, name the browser's own program in the "
                      "settings.",
                      QString::fromLocal8Bit(errors_.right(2000))};
    Stop();
    Run([this, &error] {
      if (on_failed) {
        on_failed(error);
      }
    });
  });
  profile_watch_.setInterval(options_.profile_poll_ms);
  connect(&profile_watch_, &QTimer::timeout, this, [this] { ProfileMaybeFree(); });
  window_connection_ = protocol_.ConnectShell(window_watch_);
  // A moment's grace: a window closing as another opens is not the last.
  last_window_.setSingleShot(true);
  last_window_.setInterval(300);
  connect(&last_window_, &QTimer::timeout, this, [this] {
    if (running() && protocol_.connected() && protocol_.Windows().empty()) {
      ending_without_windows_ = true;
      transport_->Close();
      OnClosed();
    }
  });
}

void OwnedBrowser::CheckWindowsLeft() {
  if (options_.launch.profile_folder.isEmpty()) {
    return;  // windowless, it keeps the user's profile for the user's next start
  }
  if (running() && protocol_.connected() && protocol_.Windows().empty()) {
    last_window_.start();
  }
}

OwnedBrowser::~OwnedBrowser() {
  Stop();
  // Give the browser its moment to save the session, so that the next start
  // on this profile finds it and the profile unlocked.
  while (pid_ > 0) {
    Reap();
    if (pid_ > 0) {
      ::usleep(kReapPollMs * 1000);
    }
  }
  if (errors_fd_ >= 0) {
    ::close(errors_fd_);
  }
}

void OwnedBrowser::Run(const std::function<void()>& fn) {
  if (deliver_) {
    deliver_(fn);
  } else {
    fn();
  }
}

std::optional<LaunchError> OwnedBrowser::Start(const QStringList& addresses) {
  return Begin(addresses, true);
}

std::optional<LaunchError> OwnedBrowser::StartUnwatched(const QStringList& addresses) {
  return Begin(addresses, false);
}

std::optional<LaunchError> OwnedBrowser::Begin(const QStringList& addresses, bool watched) {
  if (waiting_for_profile()) {
    queued_ << addresses;
    return std::nullopt;
  }
  if (running() || pid_ > 0) {
    queued_ << addresses;
    if (running()) {
      StartQueued();
    }
    return std::nullopt;
  }
  if (FindChromiumProgram(options_.launch.program).isEmpty()) {
    ChromiumLauncher launcher;
    return std::get<LaunchError>(launcher.Spawn(options_.launch));
  }
  // After a crash Chromium would not bring its tabs back by itself (it only
  // offers to): they are opened again from what was open, held as any address.
  LaunchOptions launch = options_.launch;
  QStringList to_open = addresses;
  if (last_end_ == End::Crashed) {
    launch.restore_saved_session = false;
    to_open = std::exchange(tabs_at_crash_, {}) + addresses;
  }
  ChromiumLauncher launcher;
  if (auto error = launcher.Prepare()) {
    return error;
  }
  const auto ends = launcher.TakeOurEnds();
  errors_fd_ = ends.errors;
  ::fcntl(errors_fd_, F_SETFL, ::fcntl(errors_fd_, F_GETFL) | O_NONBLOCK);
  errors_.clear();
  watched_ = false;
  started_with_ = to_open;
  held_at_start_ = ProfileHolder(profile_folder()) > 0;
  fall_back_ = false;
  answered_ = false;
  stopping_ = false;
  killed_ = false;
  ending_without_windows_ = false;

  transport_ = std::make_unique<PipeTransport>(ends.to_browser, ends.from_browser, nullptr, false);
  static const bool trace = qEnvironmentVariableIsSet("QUELLWIN_DEVTOOLS_TRACE");
  connect(transport_.get(), &PipeTransport::MessageReceived, this,
          [this](const QJsonObject& message) {
            if (trace) {
              qInfo().noquote() << "<<"
                                << QJsonDocument(message).toJson(QJsonDocument::Compact).left(400);
            }
            answered_ = true;
            Run([&] { protocol_.OnMessage(message); });
          });
  connect(transport_.get(), &PipeTransport::Closed, this, [this] { OnClosed(); });
  auto* transport = transport_.get();
  protocol_.SetSender([transport](const QJsonObject& message) {
    if (trace) {
      qInfo().noquote() << ">>" << QJsonDocument(message).toJson(QJsonDocument::Compact).left(400);
    }
    transport->Send(message);
  });
  // Into the pipe before the browser exists: it reads the watch's set-up before
  // anything else, so every target it makes, restored ones included, is held.
  Run([this, &to_open] {
    protocol_.OnConnected();
    bool first = true;
    for (const auto& address : to_open) {
      protocol_.OpenAddress(address, first);
      first = false;
    }
  });
  auto spawned = launcher.Spawn(launch);
  if (auto* error = std::get_if<LaunchError>(&spawned)) {
    protocol_.SetSender({});
    transport_.reset();
    errors_notifier_.reset();
    ::close(errors_fd_);
    errors_fd_ = -1;
    Run([this] { protocol_.OnDisconnected(); });
    return *error;
  }
  pid_ = std::get<pid_t>(spawned);
  if (watched) {
    Watch();
  }
  return std::nullopt;
}

void OwnedBrowser::Watch() {
  if (!transport_ || watched_) {
    return;
  }
  watched_ = true;
  transport_->Watch();
  errors_notifier_ = std::make_unique<QSocketNotifier>(errors_fd_, QSocketNotifier::Read);
  connect(errors_notifier_.get(), &QSocketNotifier::activated, this, [this] { ReadErrors(); });
  answer_watchdog_.start(options_.answer_wait_ms);
}

std::optional<LaunchError> OwnedBrowser::Open(const QString& url) {
  if (running()) {
    protocol_.OpenAddress(url, false);
    return std::nullopt;
  }
  queued_ << url;
  if (pid_ > 0 || delayed_start_.isActive() || waiting_for_profile()) {
    return std::nullopt;  // started once the last one is gone, or once it is time
  }
  if (last_end_ == End::Crashed && last_crash_restart_.isValid() &&
      last_crash_restart_.elapsed() < options_.crash_restart_gap_ms) {
    const int wait =
        options_.crash_restart_gap_ms - static_cast<int>(last_crash_restart_.elapsed());
    delayed_start_.start(wait);
    Run([this, wait] {
      if (on_restart_delayed) {
        on_restart_delayed(wait);
      }
    });
    return std::nullopt;
  }
  if (last_end_ == End::Crashed) {
    last_crash_restart_.start();
  }
  auto addresses = std::exchange(queued_, {});
  return Start(addresses);
}

void OwnedBrowser::RestartAfterCrash() {
  if (queued_.isEmpty() || running() || pid_ > 0) {
    StartQueued();
    return;
  }
  last_crash_restart_.start();
  const auto addresses = std::exchange(queued_, {});
  if (auto error = Start(addresses)) {
    Run([this, &error] {
      if (on_failed) {
        on_failed(*error);
      }
    });
  }
}

void OwnedBrowser::StartQueued() {
  if (queued_.isEmpty()) {
    return;
  }
  if (running()) {
    for (const auto& url : std::exchange(queued_, {})) {
      protocol_.OpenAddress(url, false);
    }
    return;
  }
  const auto url = queued_.takeLast();
  if (auto error = Open(url)) {
    Run([this, &error] {
      if (on_failed) {
        on_failed(*error);
      }
    });
  }
}

void OwnedBrowser::Stop() {
  stopping_ = true;
  queued_.clear();
  delayed_start_.stop();
  profile_watch_.stop();
  if (!transport_) {
    return;
  }
  transport_->Close();
  OnClosed();
}

void OwnedBrowser::OnClosed() {
  if (!transport_) {
    return;
  }
  protocol_.SetSender({});
  // What was open, should this be a crash.
  open_tabs_.clear();
  for (const auto& window : protocol_.Windows()) {
    const auto url = QString::fromStdString(window->LocationURL());
    if (!url.isEmpty() && url != "about:blank") {
      open_tabs_ << url;
    }
  }
  // Closed may be emitted inside the transport's own signal.
  transport_.release()->deleteLater();
  Run([this] { protocol_.OnDisconnected(); });
  quitting_.start();
  reaper_.start();
}

void OwnedBrowser::Reap() {
  if (pid_ <= 0) {
    reaper_.stop();
    return;
  }
  int status = 0;
  const pid_t done = ::waitpid(pid_, &status, WNOHANG);
  if (done == pid_ || (done < 0 && errno == ECHILD)) {
    Reaped(done == pid_ ? status : 0);
  } else if (quitting_.isValid() && quitting_.elapsed() > options_.quit_wait_ms) {
    ::kill(pid_, SIGKILL);
    killed_ = true;
  }
}

void OwnedBrowser::Reaped(int status) {
  pid_ = -1;
  reaper_.stop();
  ReadErrors();
  errors_notifier_.reset();
  if (errors_fd_ >= 0) {
    ::close(errors_fd_);
    errors_fd_ = -1;
  }
  const auto detail = ExitText(status) + "; " + QString::fromLocal8Bit(errors_.right(2000));
  if (stopping_) {
    if (std::exchange(fall_back_, false)) {
      stopping_ = false;
      FallBack({LaunchError::Kind::PipeFailed,
                "Chromium did not answer over its pipe on your own profile", detail});
    }
    return;
  }
  // The profile's own browser runs without the pipe and took our start over
  // ("Opening in existing browser session."): not a failure, a wait. A death by
  // a signal is a crash, below.
  if (!answered_ && !killed_ && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
      errors_.contains("existing browser session")) {
    const QString folder = profile_folder();
    queued_ = started_with_ + queued_;
    // A holder already gone (a browser of ours that was still quitting) is
    // started after at once; with no lock to watch, a few times at most.
    unheld_handovers_ = ProfileHolder(folder) > 0 ? 0 : unheld_handovers_ + 1;
    if (folder.isEmpty() || unheld_handovers_ > 3) {
      unheld_handovers_ = 0;
      queued_.clear();
      LaunchError error{LaunchError::Kind::Refused,
                        "Chromium is already running without Quellwin's watch. Quit it, then "
                        "start Quellwin again.",
                        detail};
      Run([this, &error] {
        if (on_failed) {
          on_failed(error);
        }
      });
      return;
    }
    // Told once it has held on a moment: a browser of ours that is still
    // quitting (Quellwin started again at once) lets go by itself.
    handed_over_detail_ = detail;
    handed_over_.start();
    profile_watch_.start();
    return;
  }
  // Ended on its own before a word: it refused; gone from the pipe but not
  // ending: the pipe never reached it. Crashed or killed that early by someone
  // else is a crash like any other.
  if (!answered_ && (!WIFSIGNALED(status) || killed_)) {
    if (MayFallBack()) {
      queued_ = started_with_ + queued_;
      FallBack({LaunchError::Kind::Refused,
                "Chromium would not be driven on your own profile (" + ExitText(status) + ")",
                detail});
      return;
    }
    LaunchError error =
        killed_ ? LaunchError{LaunchError::Kind::PipeFailed,
                              "Chromium started but closed its pipe without answering. If the "
                              "browser is started through a wrapper script, name the browser's "
                              "own program in the settings.",
                              detail}
                : LaunchError{LaunchError::Kind::Refused,
                              "Chromium would not start (" + ExitText(status) +
                                  "). Another Chromium may be using the browser profile " +
                                  profile_folder() + "; close it and try again.",
                              detail};
    queued_.clear();
    Run([this, &error] {
      if (on_failed) {
        on_failed(error);
      }
    });
    return;
  }
  auto end = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? End::Quit : End::Crashed;
  if (ending_without_windows_) {
    end = End::LastWindowClosed;
  }
  last_end_ = end;
  tabs_at_crash_ = end == End::Crashed ? open_tabs_ : QStringList();
  Run([this, end, &detail] {
    if (on_ended) {
      on_ended(end, detail);
    }
  });
  StartQueued();
}

bool OwnedBrowser::MayFallBack() const {
  // A refusal on a profile another browser holds says nothing about the pipe.
  return options_.launch.profile_folder.isEmpty() && !held_at_start_ &&
         !options_.fallback_profile_folder.isEmpty();
}

void OwnedBrowser::FallBack(const LaunchError& why) {
  options_.launch.profile_folder = options_.fallback_profile_folder;
  LaunchError told{why.kind,
                   why.message + ", so Quellwin uses a separate profile, " +
                       options_.launch.profile_folder +
                       ", for the browser it watches. quellwin --import-profile copies your "
                       "bookmarks and logins into it.",
                   why.detail};
  Run([this, &told] {
    if (on_fell_back) {
      on_fell_back(told);
    }
  });
  if (auto error = Start(std::exchange(queued_, {}))) {
    Run([this, &error] {
      if (on_failed) {
        on_failed(*error);
      }
    });
  }
}

void OwnedBrowser::ProfileMaybeFree() {
  const QString folder = profile_folder();
  if (ProfileHolder(folder) > 0) {
    if (handed_over_.isValid() && handed_over_.elapsed() >= options_.unwatched_grace_ms) {
      handed_over_.invalidate();
      // Outside this timer's turn: a message box shown from it would stop the
      // timer, which does not fire again until its turn returns.
      QTimer::singleShot(0, this, [this, folder] {
        Run([this, &folder] {
          if (on_handed_over) {
            on_handed_over(folder, handed_over_detail_);
          }
        });
      });
    }
    return;
  }
  profile_watch_.stop();
  handed_over_.invalidate();
  Run([this, &folder] {
    if (on_taking_over) {
      on_taking_over(folder);
    }
  });
  if (auto error = Start(std::exchange(queued_, {}))) {
    Run([this, &error] {
      if (on_failed) {
        on_failed(*error);
      }
    });
  }
}

void OwnedBrowser::ReadErrors() {
  if (errors_fd_ < 0) {
    return;
  }
  char buffer[4096];
  for (;;) {
    const auto n = ::read(errors_fd_, buffer, sizeof buffer);
    if (n > 0) {
      errors_.append(buffer, n);
      if (errors_.size() > kErrorsKept) {
        errors_.remove(0, errors_.size() - kErrorsKept);
      }
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n == 0 && errors_notifier_) {
        errors_notifier_->setEnabled(false);  // every writer is gone
      }
      return;
    }
  }
}

}  // namespace quellwin::chromium
