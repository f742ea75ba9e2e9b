#pragma once
// The one door through which Qt's events (timer ticks, browser events, input)
// enter the core. When an event ends the program (ProgramEnded), the event loop
// is told to stop with its exit code and nothing is delivered any more.

#include <functional>

namespace quellwin::qt {

class EventLoopGate {
 public:
  // Runs event unless the program has ended; false when it did not run or ended it.
  bool Deliver(const std::function<void()>& event);
  bool ended() const { return ended_; }
  int exit_code() const { return exit_code_; }
  // Runs after each outermost delivery that did not end the program.
  std::function<void()> after_event;

 private:
  bool ended_ = false;
  int exit_code_ = 0;
  int depth_ = 0;
};

}  // namespace quellwin::qt
