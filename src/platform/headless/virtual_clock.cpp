#include "platform/headless/virtual_clock.h"

#include <algorithm>

namespace quellwin {

HeadlessTimer::HeadlessTimer(HeadlessRegistry& registry, VirtualClock& clock,
                             const std::string& window, const std::string& name,
                             std::int32_t interval_ms, bool enabled)
    : HeadlessNode(registry, NodeKind::Timer, window, "", name),
      clock_(clock),
      interval_ms_(interval_ms),
      enabled_(enabled),
      due_ms_(clock.now_ms() + interval_ms) {
  clock_.Add(this);
}

HeadlessTimer::~HeadlessTimer() {
  clock_.Remove(this);
}

void HeadlessTimer::SetInterval(std::int32_t interval_ms) {
  interval_ms_ = interval_ms;
  due_ms_ = clock_.now_ms() + interval_ms;
}

void HeadlessTimer::SetEnabled(bool enabled) {
  if (enabled && !enabled_) {
    due_ms_ = clock_.now_ms() + interval_ms_;
  }
  enabled_ = enabled;
}

void VirtualClock::Add(HeadlessTimer* timer) {
  timers_.push_back(timer);
}

void VirtualClock::Remove(HeadlessTimer* timer) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
}

HeadlessTimer* VirtualClock::NextDue(std::int64_t limit_ms) const {
  HeadlessTimer* next = nullptr;
  for (HeadlessTimer* timer : timers_) {
    if (timer->armed() && timer->due_ms_ <= limit_ms &&
        (next == nullptr || timer->due_ms_ < next->due_ms_)) {
      next = timer;
    }
  }
  return next;
}

void VirtualClock::Advance(std::int64_t ms) {
  const std::int64_t target = now_ms_ + std::max<std::int64_t>(ms, 0);
  while (!gate_.ended()) {
    HeadlessTimer* timer = NextDue(target);
    if (timer == nullptr) {
      break;
    }
    now_ms_ = std::max(now_ms_, timer->due_ms_);
    // The next tick is scheduled before this one runs, so a handler that stops,
    // restarts or re-times its timer has the last word.
    timer->due_ms_ = now_ms_ + timer->interval_ms_;
    ++timer->ticks_;
    if (timer->on_tick) {
      auto tick = timer->on_tick;
      gate_.Deliver(tick);
    }
  }
  if (!gate_.ended()) {
    now_ms_ = target;
  }
}

}  // namespace quellwin
