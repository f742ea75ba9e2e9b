#pragma once
// How an event from a widget or a timer enters the program. Normally it goes
// through the gate, which catches the program's end, and a delivery raised
// inside another (a text set by a handler runs the change handler) lets the
// end unwind to the outermost. But a handler may open a modal loop (the tray
// menu, a message box) in which timers and widgets go on delivering: an end
// raised by such an event must not unwind through Qt's loop, so it is recorded
// at once, and the gate's end stops every loop. Each such event is followed by
// the gate's after-event step, as an event of the main loop is.

#include <functional>
#include <vector>

#include "program/event_gate.h"

namespace quellwin::qt {

void DeliverFromQt(EventGate& gate, const std::function<void()>& event);

// Marks a modal loop run from inside a delivery, while it lives.
class ModalLoopScope {
 public:
  ModalLoopScope();
  ~ModalLoopScope();
  ModalLoopScope(const ModalLoopScope&) = delete;
  ModalLoopScope& operator=(const ModalLoopScope&) = delete;
};

}  // namespace quellwin::qt
