#include "program/ending.h"

#include "core/errors.h"

namespace quellwin {

void Ending::Finish(Kind kind, int exit_code) {
  if (kind == Kind::Storing && store_) {
    store_();
  }
  platform_end_.End(exit_code);
  throw ProgramEnded(exit_code);  // End() never returns.
}

}  // namespace quellwin
