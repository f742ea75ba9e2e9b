#include "platform/chromium/pipe_transport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace quellwin::chromium {

namespace {

void SetNonBlocking(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

}  // namespace

PipeTransport::PipeTransport(int to_browser, int from_browser, QObject* parent, bool watched)
    : QObject(parent), to_browser_(to_browser), from_browser_(from_browser) {
  // A browser gone while we write must be an error value, not the end of us.
  std::signal(SIGPIPE, SIG_IGN);
  SetNonBlocking(to_browser_);
  SetNonBlocking(from_browser_);
  if (watched) {
    Watch();
  }
}

void PipeTransport::Watch() {
  if (read_notifier_ || from_browser_ < 0) {
    return;
  }
  read_notifier_ = std::make_unique<QSocketNotifier>(from_browser_, QSocketNotifier::Read);
  connect(read_notifier_.get(), &QSocketNotifier::activated, this, [this] { ReadAvailable(); });
  write_notifier_ = std::make_unique<QSocketNotifier>(to_browser_, QSocketNotifier::Write);
  write_notifier_->setEnabled(false);
  connect(write_notifier_.get(), &QSocketNotifier::activated, this, [this] { WritePending(); });
  WritePending();
}

PipeTransport::~PipeTransport() {
  read_notifier_.reset();
  write_notifier_.reset();
  if (to_browser_ >= 0) {
    ::close(to_browser_);
  }
  if (from_browser_ >= 0) {
    ::close(from_browser_);
  }
}

void PipeTransport::Send(const QJsonObject& message) {
  if (to_browser_ < 0) {
    return;
  }
  unsent_.append(FrameMessage(message));
  WritePending();
}

void PipeTransport::WritePending() {
  while (!unsent_.isEmpty() && to_browser_ >= 0) {
    const auto n = ::write(to_browser_, unsent_.constData(), static_cast<size_t>(unsent_.size()));
    if (n > 0) {
      unsent_.remove(0, n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else {
      Finish();  // EPIPE: nobody reads the commands any more
      return;
    }
  }
  if (write_notifier_) {
    write_notifier_->setEnabled(!unsent_.isEmpty());
  }
}

void PipeTransport::ReadAvailable() {
  char buffer[65536];
  for (;;) {
    const auto n = ::read(from_browser_, buffer, sizeof buffer);
    if (n > 0) {
      for (const auto& message : reader_.Feed(QByteArray(buffer, n))) {
        ++received_;
        emit MessageReceived(message);
        if (from_browser_ < 0) {
          return;  // a handler closed us
        }
      }
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return;
    } else {
      Finish();  // end of file: the browser is gone or closed its end
      return;
    }
  }
}

void PipeTransport::Close() {
  if (from_browser_ < 0 && to_browser_ < 0) {
    return;
  }
  // Close may run inside a notifier's own signal: they go once it returns.
  for (auto* notifier : {read_notifier_.release(), write_notifier_.release()}) {
    if (notifier != nullptr) {
      notifier->setEnabled(false);
      notifier->deleteLater();
    }
  }
  ::close(to_browser_);
  ::close(from_browser_);
  to_browser_ = -1;
  from_browser_ = -1;
  unsent_.clear();
}

void PipeTransport::Finish() {
  const bool was_open = is_open();
  Close();
  if (was_open) {
    emit Closed();
  }
}

}  // namespace quellwin::chromium
