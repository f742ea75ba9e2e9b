#include "program/event_gate.h"

#include "core/errors.h"

namespace quellwin {

namespace {
struct DepthGuard {
  int& depth;
  explicit DepthGuard(int& d) : depth(d) { ++depth; }
  ~DepthGuard() { --depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};
}  // namespace

bool EventGate::Deliver(const std::function<void()>& event) {
  if (ended_) {
    return false;
  }
  if (depth_ > 0) {
    event();
    return !ended_;
  }
  {
    DepthGuard guard(depth_);
    try {
      event();
    } catch (const ProgramEnded& end) {
      MarkEnded(end.exit_code());
    }
  }
  if (!ended_ && after_event) {
    after_event();
  }
  return !ended_;
}

void EventGate::MarkEnded(int exit_code) {
  if (!ended_) {
    ended_ = true;
    exit_code_ = exit_code;
    if (on_end) {
      on_end(exit_code);
    }
  }
}

void EventGate::Reset() {
  ended_ = false;
  exit_code_ = 0;
}

}  // namespace quellwin
