#pragma once
// What the page events do besides the verdict: the current domain, the Ctrl hint
// in the status bar, and the Normalize rule on a starting download.

#include "browser/browser_api.h"
#include "core/state.h"

namespace quellwin {

inline constexpr const char* kCtrlHint = "Press and hold the Ctrl key to disable Quellwin.";

// gCurrentDomain := the document's domain; kept when there is no HTML document or
// its domain cannot be read.
void TakeCurrentDomain(SharedState& state, HtmlDocument* document);

// Gives a window its frame and bars back: leaves full screen, shows menu bar,
// toolbar and status bar, makes it resizable. Writes only what differs; a
// property that fails is skipped.
void NormalizeWindow(BrowserObject& window);

}  // namespace quellwin
