#include "platform/qt/event_loop_gate.h"

#include <QCoreApplication>

#include "core/errors.h"

namespace quellwin::qt {

bool EventLoopGate::Deliver(const std::function<void()>& event) {
  if (ended_) {
    return false;
  }
  if (depth_ > 0) {
    event();  // raised by a handler: an end unwinds to the outermost delivery
    return !ended_;
  }
  ++depth_;
  try {
    event();
  } catch (const ProgramEnded& end) {
    --depth_;
    ended_ = true;
    exit_code_ = end.exit_code();
    QCoreApplication::exit(exit_code_);
    return false;
  } catch (...) {
    --depth_;
    throw;
  }
  --depth_;
  if (after_event) {
    after_event();
  }
  return true;
}

}  // namespace quellwin::qt
