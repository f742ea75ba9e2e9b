#include "platform/qt/ending_requests.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <array>

namespace quellwin::qt {

namespace {

constexpr std::array<int, 3> kEndingSignals = {SIGTERM, SIGHUP, SIGINT};
int g_write_end = -1;

// All a signal handler may safely do: write one byte.
void OnSignal(int signal_number) {
  const char byte = static_cast<char>(signal_number);
  if (g_write_end >= 0) {
    [[maybe_unused]] const auto written = ::write(g_write_end, &byte, 1);
  }
}

}  // namespace

EndingRequests::EndingRequests(std::function<void()> on_request)
    : on_request_(std::move(on_request)) {
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) == 0) {
    g_write_end = pipe_[1];
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal_number : kEndingSignals) {
      ::sigaction(signal_number, &action, nullptr);
    }
  }
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    // Logging out: the session manager asks the program to save its data.
    session_quit_ =
        QObject::connect(gui, &QGuiApplication::commitDataRequest, [this](QSessionManager&) {
          ++requests_;
          if (on_request_) {
            on_request_();
          }
        });
  }
}

EndingRequests::~EndingRequests() {
  QObject::disconnect(session_quit_);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kEndingSignals) {
    ::sigaction(signal_number, &action, nullptr);
  }
  g_write_end = -1;
  notifier_.reset();
  for (int end : pipe_) {
    if (end >= 0) {
      ::close(end);
    }
  }
}

void EndingRequests::OnReadable() {
  char bytes[16];
  bool any = false;
  while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
    any = true;
  }
  if (any) {
    ++requests_;
    if (on_request_) {
      on_request_();
    }
  }
}

}  // namespace quellwin::qt
