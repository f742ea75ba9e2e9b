#pragma once
// The user-intent probe and the verdict on each new-window request.

#include <functional>
#include <string>

#include "browser/browser_api.h"
#include "core/desktop_facts.h"
#include "core/services.h"
#include "core/state.h"

namespace quellwin {

// What the probe and the verdict read and change. The program fills it in.
struct PopupWatch {
  SharedState& state;
  DesktopFacts& desktop;
  const BrowserMarkers& markers;
  Sound& sound;
  // The program's own main window; 0 while it has none.
  std::function<WindowHandle()> own_window;
  // A window was cancelled: the tray icon starts its animation (when the sound
  // is off), the counter labels show the new counts, the opener's address joins
  // the History List.
  std::function<void()> animate_icon;
  std::function<void()> show_counts;
  std::function<void(const std::string& url)> add_to_history;
};

// Clears gBlockArmed when a gesture is seen; every failing step is skipped.
void ProbeUserIntent(PopupWatch& watch);
// What the browser itself knows of the gesture behind a request.
enum class BrowserGesture {
  Unknown,  // the probe and the page's events tell
  None,     // the browser saw no user activation: only Ctrl held asked for it
};

// The NewWindow2 handler's verdict for the requesting window w.
void PopupVerdict(PopupWatch& watch, BrowserObject& w, bool& cancel,
                  BrowserGesture gesture = BrowserGesture::Unknown);

}  // namespace quellwin
