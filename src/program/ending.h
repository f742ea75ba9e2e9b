#pragma once
// The one way the program ends. The explicit exit (and the end of the user's
// session) stores what the program keeps, then ends; an error trap, a second
// instance or a failed start ends at once, leaving the stored values as they are.
// Both pass through Finish, so that no path can forget a step.

#include <functional>

#include "core/services.h"

namespace quellwin {

class Ending final : public ProgramControl {
 public:
  // store: writes the count, the placement and the History List and hides the
  // tray icon. platform_end ends the process.
  Ending(ProgramControl& platform_end, std::function<void()> store)
      : platform_end_(platform_end), store_(std::move(store)) {}

  // At once, nothing stored: the error traps and the start's own ends.
  [[noreturn]] void End(int exit_code) override { Finish(Kind::AtOnce, exit_code); }
  // The explicit exit: everything stored first.
  [[noreturn]] void Exit() { Finish(Kind::Storing, 0); }

 private:
  enum class Kind { AtOnce, Storing };
  [[noreturn]] void Finish(Kind kind, int exit_code);

  ProgramControl& platform_end_;
  std::function<void()> store_;
};

}  // namespace quellwin
