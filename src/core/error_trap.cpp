#include "core/error_trap.h"

namespace quellwin {

void FireTrap(MessageBoxes& messages, ProgramControl& program, const RuntimeError& error,
              const std::string& ending) {
  messages.ShowOk(std::to_string(static_cast<std::int32_t>(error.number())) + " - " +
                      error.description() + ending,
                  kMessageTitle);
  program.End(1);
  // End() never returns; this keeps the promise should an implementation forget.
  throw ProgramEnded(1);
}

}  // namespace quellwin
