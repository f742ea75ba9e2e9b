#pragma once
// A timer whose tick only looks at desktop facts (tmrObject: the probe, then
// the F1 poll) comes out differently from its previous tick only when a fact
// changed, or when another event changed what the tick acts on (the armed flag
// set again, the help window closed). So instead of running it on its 1 ms
// clock, the layer that learns the facts runs it then: once soon after each
// fact change, and once after every other event while a fact it can act on
// holds. Between those the tick would repeat the previous one, so nothing is
// decided differently, and while the pointer rests on a page nothing runs.

#include <functional>

namespace quellwin {

class FactTicks {
 public:
  // Runs a function soon, outside any event (the next turn of the event loop).
  using Post = std::function<void(std::function<void()>)>;

  // tick runs the timer's tick as one event; may_act tells whether a fact the
  // tick acts on holds (a key or button down, the pointer over a browser).
  FactTicks(Post post, std::function<void()> tick, std::function<bool()> may_act);

  // The facts the tick reads have changed.
  void FactsChanged();
  // An event has been delivered (the event gate's after_event).
  void EventDelivered();

  // Ticks run so far, for the figures and the tests.
  long ticks() const { return ticks_; }

 private:
  void Soon();
  void Tick();

  Post post_;
  std::function<void()> tick_;
  std::function<bool()> may_act_;
  bool posted_ = false;
  bool ticking_ = false;
  long ticks_ = 0;
};

}  // namespace quellwin
