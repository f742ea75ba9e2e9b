#pragma once
// The user-intent probe and the verdict on each new-window request.

#include "core/application.h"

namespace quellwin {

// Clears gBlockArmed when a gesture is seen; every failing step is skipped.
void ProbeUserIntent(Application& app);
// The NewWindow2 handler's verdict for the requesting window w.
void PopupVerdict(Application& app, BrowserObject& w, bool& cancel);

}  // namespace quellwin
