#include "platform/qt/qt_timer.h"

namespace quellwin::qt {

QtTimer::QtTimer(EventGate& gate, std::string name, std::int32_t interval_ms, bool enabled)
    : gate_(gate), name_(std::move(name)), interval_ms_(interval_ms), enabled_(enabled) {
  // Short intervals need the precise timer; Qt's coarse one may be 5% late.
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (on_tick) {
      gate_.Deliver(on_tick);
    }
  });
  Apply();
}

void QtTimer::SetInterval(std::int32_t interval_ms) {
  interval_ms_ = interval_ms;
  Apply();
}

void QtTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Apply();
}

// An interval of 0 never ticks, as with the program's own timers.
void QtTimer::Apply() {
  if (enabled_ && interval_ms_ > 0) {
    timer_.start(interval_ms_);
  } else {
    timer_.stop();
  }
}

}  // namespace quellwin::qt
