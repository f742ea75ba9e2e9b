#pragma once
// The ends of a desktop session that do not pass through the program's own
// Exit: SIGTERM, SIGHUP and SIGINT, and the session manager's request to quit.
// Each runs on_end once, on the UI thread, so that the program ends through the
// same steps as the menu's Exit. A signal the UI thread does not hear within a
// few seconds (a start stuck before the event loop) ends the program as an
// uncaught one would.

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace quellwin::desktop {

class SessionEnd final : public QObject {
 public:
  explicit SessionEnd(std::function<void()> on_end);
  ~SessionEnd() override;
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

 private:
  void Fire();

  std::function<void()> on_end_;
  std::unique_ptr<QSocketNotifier> notifier_;
  bool fired_ = false;
};

}  // namespace quellwin::desktop
