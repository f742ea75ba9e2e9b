#pragma once
// The one door through which every event enters the program: timer ticks,
// browser events, input, the harness's steps. An event that ends the program
// (ProgramEnded) is caught here; after that nothing is delivered. The headless
// layer drives it from its virtual clock, the Qt layer from its event loop.

#include <functional>

namespace quellwin {

class EventGate {
 public:
  // Runs event unless the program has ended. Returns false when it was not run or
  // when it ended the program. A delivery made while another is running (a
  // handler raising an event) runs directly, so the end unwinds to the outermost.
  bool Deliver(const std::function<void()>& event);

  bool ended() const { return ended_; }
  int exit_code() const { return exit_code_; }
  // Ends the program from outside the core (the last window closed).
  void MarkEnded(int exit_code);
  // Forget the end, for a fresh run on the same objects (unit tests).
  void Reset();
  bool delivering() const { return depth_ > 0; }
  // Runs after each outermost delivery that did not end the program.
  std::function<void()> after_event;
  // Runs once when the program ends, with its exit code (the Qt layer stops its
  // event loop there).
  std::function<void(int exit_code)> on_end;

 private:
  bool ended_ = false;
  int exit_code_ = 0;
  int depth_ = 0;
};

}  // namespace quellwin
