#include "program/fact_ticks.h"

namespace quellwin {

FactTicks::FactTicks(Post post, std::function<void()> tick, std::function<bool()> may_act)
    : post_(std::move(post)), tick_(std::move(tick)), may_act_(std::move(may_act)) {}

void FactTicks::FactsChanged() {
  Soon();
}

// The tick's own delivery asks for no further tick: it changed nothing the
// next tick would see differently.
void FactTicks::EventDelivered() {
  if (!ticking_ && may_act_ && may_act_()) {
    Soon();
  }
}

// However many changes and events come before it runs, one tick sees them all.
void FactTicks::Soon() {
  if (posted_) {
    return;
  }
  posted_ = true;
  post_([this] { Tick(); });
}

void FactTicks::Tick() {
  posted_ = false;
  ticking_ = true;
  ++ticks_;
  tick_();
  ticking_ = false;
}

}  // namespace quellwin
