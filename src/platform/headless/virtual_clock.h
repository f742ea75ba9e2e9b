#pragma once
// Time that only moves when a test says so, and the timers that run on it.

#include <cstdint>
#include <string>
#include <vector>

#include "core/controls.h"
#include "platform/headless/headless_node.h"
#include "program/event_gate.h"

namespace quellwin {

class VirtualClock;

// A timer ticks every interval_ms of virtual time while enabled; an interval of
// 0 never ticks. Enabling a stopped timer or changing the interval starts a new
// full interval from now.
class HeadlessTimer final : public Timer, public HeadlessNode {
 public:
  HeadlessTimer(HeadlessRegistry& registry, VirtualClock& clock, const std::string& window,
                const std::string& name, std::int32_t interval_ms, bool enabled);
  ~HeadlessTimer() override;

  const std::string& name() const override { return node_name(); }
  std::int32_t interval_ms() const override { return interval_ms_; }
  void SetInterval(std::int32_t interval_ms) override;
  bool enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override;

  // Virtual time of the next tick; meaningful only while enabled with an interval.
  std::int64_t due_ms() const { return due_ms_; }
  std::int64_t ticks() const { return ticks_; }
  bool armed() const { return enabled_ && interval_ms_ > 0; }

 private:
  friend class VirtualClock;
  VirtualClock& clock_;
  std::int32_t interval_ms_;
  bool enabled_;
  std::int64_t due_ms_ = 0;
  std::int64_t ticks_ = 0;
};

class VirtualClock {
 public:
  explicit VirtualClock(EventGate& gate) : gate_(gate) {}

  std::int64_t now_ms() const { return now_ms_; }
  // Moves time forward by ms, firing every due tick in time order (timers due at
  // the same moment in creation order). Stops early when the program ends.
  void Advance(std::int64_t ms);
  const std::vector<HeadlessTimer*>& timers() const { return timers_; }

 private:
  friend class HeadlessTimer;
  void Add(HeadlessTimer* timer);
  void Remove(HeadlessTimer* timer);
  HeadlessTimer* NextDue(std::int64_t limit_ms) const;

  EventGate& gate_;
  std::int64_t now_ms_ = 0;
  std::vector<HeadlessTimer*> timers_;
};

}  // namespace quellwin
