#pragma once
// quellwin::Timer on a QTimer: ticks reach the core through the event loop gate.

#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "core/controls.h"
#include "program/event_gate.h"

namespace quellwin::qt {

class QtTimer;

// When a timer's ticks can only matter while something holds (the 1 ms probe
// acts only on a key or button down or the pointer over a browser), the timer
// sleeps while it does not: it stays enabled for the program, and wakes when
// the owner of the condition calls Changed().
class WakeCondition {
 public:
  explicit WakeCondition(std::function<bool()> holds) : holds_(std::move(holds)) {}
  bool holds() const { return !holds_ || holds_(); }
  void SetHolds(std::function<bool()> holds) { holds_ = std::move(holds); }
  void Changed();

 private:
  friend class QtTimer;
  std::function<bool()> holds_;
  std::vector<QtTimer*> timers_;
};

class QtTimer final : public Timer {
 public:
  QtTimer(EventGate& gate, std::string name, std::int32_t interval_ms, bool enabled,
          WakeCondition* wake = nullptr);
  ~QtTimer() override;
  QtTimer(const QtTimer&) = delete;
  QtTimer& operator=(const QtTimer&) = delete;

  const std::string& name() const override { return name_; }
  std::int32_t interval_ms() const override { return interval_ms_; }
  void SetInterval(std::int32_t interval_ms) override;
  bool enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override;
  // Whether the underlying timer runs now (enabled and, with a condition, awake).
  bool running() const { return timer_.isActive(); }

 private:
  friend class WakeCondition;
  void Apply();

  EventGate& gate_;
  std::string name_;
  std::int32_t interval_ms_;
  bool enabled_;
  WakeCondition* wake_;
  QTimer timer_;
};

}  // namespace quellwin::qt
