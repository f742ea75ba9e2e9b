#pragma once
// The browser watch skips a failing step and goes on with the next one: a closed
// window, an unsupported property or any other failure of a browser or desktop
// call. The program's own end (ProgramEnded) always passes through.

#include <utility>

#include "core/errors.h"

namespace quellwin {

// Runs step; returns false when it failed and was skipped.
template <class Step>
bool SkipFailing(Step&& step) {
  try {
    std::forward<Step>(step)();
    return true;
  } catch (const ProgramEnded&) {
    throw;
  } catch (...) {
    return false;
  }
}

}  // namespace quellwin
