#include "platform/desktop/session_end.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <csignal>

namespace quellwin::desktop {
namespace {

// A signal handler may only write a byte; the event loop reads it.
int signal_pipe[2] = {-1, -1};
volatile std::sig_atomic_t last_signal = 0;

// How long the event loop may take to hear a signal. A start stuck before the
// loop runs (a read that never returns) still ends, as if nobody caught it.
constexpr unsigned kHeardWithinSeconds = 5;

void OnSignal(int signal_number) {
  last_signal = signal_number;
  const char byte = static_cast<char>(signal_number);
  [[maybe_unused]] const auto written = ::write(signal_pipe[1], &byte, 1);
  ::alarm(kHeardWithinSeconds);
}

void OnNotHeard(int) {
  const int signal_number = last_signal;
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

}  // namespace

SessionEnd::SessionEnd(std::function<void()> on_end) : on_end_(std::move(on_end)) {
  if (signal_pipe[0] < 0 &&
      ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signal_pipe) != 0) {
    signal_pipe[0] = signal_pipe[1] = -1;
  }
  if (signal_pipe[0] >= 0) {
    ::fcntl(signal_pipe[1], F_SETFL, O_NONBLOCK);
    notifier_ = std::make_unique<QSocketNotifier>(signal_pipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
      char byte = 0;
      [[maybe_unused]] const auto got = ::read(signal_pipe[0], &byte, 1);
      ::alarm(0);  // heard
      Fire();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
      ::sigaction(signal_number, &action, nullptr);
    }
    struct sigaction not_heard {};
    not_heard.sa_handler = OnNotHeard;
    sigemptyset(&not_heard.sa_mask);
    ::sigaction(SIGALRM, &not_heard, nullptr);
  }
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    // Logging out: the session manager asks every program to save and quit.
    connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { Fire(); });
  }
}

SessionEnd::~SessionEnd() {
  ::alarm(0);
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGALRM}) {
    std::signal(signal_number, SIG_DFL);
  }
}

void SessionEnd::Fire() {
  if (!fired_) {
    fired_ = true;
    on_end_();
  }
}

}  // namespace quellwin::desktop
