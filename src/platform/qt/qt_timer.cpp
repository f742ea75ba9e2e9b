#include "platform/qt/qt_timer.h"

#include <algorithm>

#include "platform/qt/qt_delivery.h"

namespace quellwin::qt {

void WakeCondition::Changed() {
  for (QtTimer* timer : timers_) {
    timer->Apply();
  }
}

QtTimer::QtTimer(EventGate& gate, std::string name, std::int32_t interval_ms, bool enabled,
                 WakeCondition* wake)
    : gate_(gate),
      name_(std::move(name)),
      interval_ms_(interval_ms),
      enabled_(enabled),
      wake_(wake) {
  if (wake_ != nullptr) {
    wake_->timers_.push_back(this);
  }
  // Short intervals need the precise timer; Qt's coarse one may be 5% late.
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (on_tick) {
      DeliverFromQt(gate_, on_tick);
    }
  });
  Apply();
}

QtTimer::~QtTimer() {
  if (wake_ != nullptr) {
    std::erase(wake_->timers_, this);
  }
}

void QtTimer::SetInterval(std::int32_t interval_ms) {
  interval_ms_ = interval_ms;
  Apply();
}

void QtTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Apply();
}

// An interval of 0 never ticks, as with the program's own timers. A running
// timer is not restarted, so waking twice does not push its tick back.
void QtTimer::Apply() {
  if (enabled_ && interval_ms_ > 0 && (wake_ == nullptr || wake_->holds())) {
    if (!timer_.isActive() || timer_.interval() != interval_ms_) {
      timer_.start(interval_ms_);
    }
  } else {
    timer_.stop();
  }
}

}  // namespace quellwin::qt
