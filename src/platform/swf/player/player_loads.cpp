// Loads that scripts start (XML.load, LoadVars.load) finish here, after the
// frame's actions and timers, as a browser delivers a fetched file later.

#include "avm1_machine.h"
#include "swf_player.h"

namespace quellwin::swf {

void Player::RunPendingLoads() {
  RunQueue();  // the frame's actions, which may start loads, run first
  // Loads started by these handlers wait for the next frame, so a handler
  // that loads again cannot keep one tick running.
  std::vector<PendingLoad> due;
  due.swap(pending_loads);
  for (PendingLoad& load : due) {
    std::optional<std::string> data;
    if (load.fetch && callbacks.on_fetch) {
      data = callbacks.on_fetch(load.url);
    }
    if (load.finish) {
      load.finish(*avm_, load.target, data);
    }
    RunQueue();
    if (!root_) {
      return;
    }
  }
}

}  // namespace quellwin::swf
