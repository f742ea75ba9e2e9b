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

// A timer whose ticks its owner runs when they can matter, instead of its clock
// (the probe's tmrObject, run on each change of the desktop facts: see
// program/fact_ticks.h). The timer stays enabled for the program.
class OnDemandTicks {
 public:
  // Runs the tick of every enabled timer under it once, each as one event.
  void Tick();

 private:
  friend class QtTimer;
  std::vector<QtTimer*> timers_;
};

class QtTimer final : public Timer {
 public:
  QtTimer(EventGate& gate, std::string name, std::int32_t interval_ms, bool enabled,
          OnDemandTicks* on_demand = nullptr);
  ~QtTimer() override;
  QtTimer(const QtTimer&) = delete;
  QtTimer& operator=(const QtTimer&) = delete;

  const std::string& name() const override { return name_; }
  std::int32_t interval_ms() const override { return interval_ms_; }
  void SetInterval(std::int32_t interval_ms) override;
  bool enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override;
  // Whether the underlying clock runs now (enabled, and not run on demand).
  bool running() const { return timer_.isActive(); }

 private:
  friend class OnDemandTicks;
  void Apply();
  void Tick();

  EventGate& gate_;
  std::string name_;
  std::int32_t interval_ms_;
  bool enabled_;
  OnDemandTicks* on_demand_;
  QTimer timer_;
};

}  // namespace quellwin::qt
