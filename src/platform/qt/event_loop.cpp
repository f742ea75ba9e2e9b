#include "platform/qt/event_loop.h"

#include <QCoreApplication>

namespace quellwin::qt {

void EndEventLoopWithProgram(EventGate& gate) {
  gate.on_end = [](int exit_code) { QCoreApplication::exit(exit_code); };
}

}  // namespace quellwin::qt
