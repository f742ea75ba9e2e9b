#pragma once
// quellwin::Timer on a QTimer: ticks reach the core through the event loop gate.

#include <QTimer>
#include <string>

#include "core/controls.h"
#include "program/event_gate.h"

namespace quellwin::qt {

class QtTimer final : public Timer {
 public:
  QtTimer(EventGate& gate, std::string name, std::int32_t interval_ms, bool enabled);

  const std::string& name() const override { return name_; }
  std::int32_t interval_ms() const override { return interval_ms_; }
  void SetInterval(std::int32_t interval_ms) override;
  bool enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override;

 private:
  void Apply();

  EventGate& gate_;
  std::string name_;
  std::int32_t interval_ms_;
  bool enabled_;
  QTimer timer_;
};

}  // namespace quellwin::qt
