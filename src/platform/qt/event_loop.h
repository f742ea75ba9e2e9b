#pragma once
// The Qt event loop ends with the program: when the gate sees the program end,
// the loop stops with its exit code.

#include "program/event_gate.h"

namespace quellwin::qt {

void EndEventLoopWithProgram(EventGate& gate);

}  // namespace quellwin::qt
