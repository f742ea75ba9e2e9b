#include "platform/qt/qt_timer.h"

#include <algorithm>

#include "platform/qt/qt_delivery.h"

namespace quellwin::qt {

void OnDemandTicks::Tick() {
  // A tick may destroy a timer (its window closed): run on a copy.
  const std::vector<QtTimer*> timers = timers_;
  for (QtTimer* timer : timers) {
    if (std::find(timers_.begin(), timers_.end(), timer) != timers_.end()) {
      timer->Tick();
    }
  }
}

QtTimer::QtTimer(EventGate& gate, std::string name, std::int32_t interval_ms, bool enabled,
                 OnDemandTicks* on_demand)
    : gate_(gate),
      name_(std::move(name)),
      interval_ms_(interval_ms),
      enabled_(enabled),
      on_demand_(on_demand) {
  if (on_demand_ != nullptr) {
    on_demand_->timers_.push_back(this);
  }
  // Short intervals need the precise timer; Qt's coarse one may be 5% late.
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  Apply();
}

QtTimer::~QtTimer() {
  if (on_demand_ != nullptr) {
    std::erase(on_demand_->timers_, this);
  }
}

// The handler is a copy: it may destroy this timer.
void QtTimer::Tick() {
  if (enabled_ && interval_ms_ > 0 && on_tick) {
    DeliverFromQt(gate_, std::function<void()>(on_tick));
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
// timer is not restarted, so setting it twice does not push its tick back.
void QtTimer::Apply() {
  if (enabled_ && interval_ms_ > 0 && on_demand_ == nullptr) {
    if (!timer_.isActive() || timer_.interval() != interval_ms_) {
      timer_.start(interval_ms_);
    }
  } else {
    timer_.stop();
  }
}

}  // namespace quellwin::qt
