#include "platform/qt/qt_delivery.h"

#include "core/errors.h"

namespace quellwin::qt {

namespace {

// One UI thread: plain counters do.
int g_deliveries = 0;
// The delivery depth at which each open modal loop was entered.
std::vector<int> g_modal_marks;

struct Depth {
  Depth() { ++g_deliveries; }
  ~Depth() { --g_deliveries; }
  Depth(const Depth&) = delete;
  Depth& operator=(const Depth&) = delete;
};

}  // namespace

void DeliverFromQt(EventGate& gate, const std::function<void()>& event) {
  const bool from_modal_loop =
      gate.delivering() && !g_modal_marks.empty() && g_modal_marks.back() == g_deliveries;
  Depth depth;
  if (!from_modal_loop) {
    gate.Deliver(event);
    return;
  }
  if (gate.ended()) {
    return;
  }
  try {
    event();
  } catch (const ProgramEnded& end) {
    gate.MarkEnded(end.exit_code());
  }
  // The step after each event (the timed store, the change log) goes on while
  // the loop is open, as it does between events of the main loop.
  if (!gate.ended() && gate.after_event) {
    gate.after_event();
  }
}

ModalLoopScope::ModalLoopScope() {
  g_modal_marks.push_back(g_deliveries);
}

ModalLoopScope::~ModalLoopScope() {
  g_modal_marks.pop_back();
}

}  // namespace quellwin::qt
