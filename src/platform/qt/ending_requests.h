#pragma once
// The ways the desktop asks a running program to end, gathered into one
// request so that the program can end through its one ending path (storing
// the count, the placement and the History List): SIGTERM, SIGHUP and SIGINT,
// and the session manager's quit at logout. A signal only writes a byte to a
// pipe; the request runs on the UI thread from the event loop.

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace quellwin::qt {

class EndingRequests {
 public:
  // One object per program: it owns the signal handlers while it lives.
  explicit EndingRequests(std::function<void()> on_request);
  ~EndingRequests();
  EndingRequests(const EndingRequests&) = delete;
  EndingRequests& operator=(const EndingRequests&) = delete;

  // Signals received so far (a second one while the first is handled is kept
  // for the next turn of the loop).
  int requests() const { return requests_; }

 private:
  void OnReadable();

  std::function<void()> on_request_;
  int pipe_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
  QMetaObject::Connection session_quit_;
  int requests_ = 0;
};

}  // namespace quellwin::qt
