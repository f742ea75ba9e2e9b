#pragma once
// The one mechanism behind every error trap: a trapped routine's failure shows
// "number - description" and the routine's own ending in an OK box, then the
// program ends without the exit sequence.

#include <string>
#include <utility>

#include "core/errors.h"
#include "core/services.h"

namespace quellwin {

inline constexpr const char* kMessageTitle = "Quellwin";

// What a trap needs: the box that shows its message and the end of the program.
struct Trap {
  MessageBoxes& messages;
  ProgramControl& program;
};

// Shows the trap's message for error and ends the program; never returns.
[[noreturn]] void FireTrap(MessageBoxes& messages, ProgramControl& program,
                           const RuntimeError& error, const std::string& ending);

// Runs body under a trap with the given ending, e.g. " frmMain Load Error.".
// ProgramEnded passes through untouched, so a nested trap or the explicit exit
// ends the program only once.
template <class Body>
decltype(auto) Trapped(MessageBoxes& messages, ProgramControl& program, const std::string& ending,
                       Body&& body) {
  try {
    return std::forward<Body>(body)();
  } catch (const ProgramEnded&) {
    throw;
  } catch (const RuntimeError& error) {
    FireTrap(messages, program, error, ending);
  } catch (const std::out_of_range&) {
    FireTrap(messages, program, RuntimeError(ErrorNumber::SubscriptOutOfRange), ending);
  } catch (const std::exception& error) {
    FireTrap(messages, program, RuntimeError(ErrorNumber::InvalidProcedureCall), ending);
  }
}

template <class Body>
decltype(auto) Trapped(const Trap& trap, const std::string& ending, Body&& body) {
  return Trapped(trap.messages, trap.program, ending, std::forward<Body>(body));
}

}  // namespace quellwin
