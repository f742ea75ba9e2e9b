#pragma once
// The shell window list over the protocol's window list: each snapshot holds the
// windows registered at its creation; its events are the protocol's.

#include "browser/browser_api.h"
#include "core/desktop_facts.h"
#include "platform/chromium/devtools_protocol.h"

namespace quellwin::chromium {

class ChromiumBrowserSystem final : public BrowserSystem {
 public:
  explicit ChromiumBrowserSystem(DevToolsProtocol& protocol) : protocol_(protocol) {}
  std::unique_ptr<ShellWindows> CreateShellWindows() override;

 private:
  DevToolsProtocol& protocol_;
};

// How the probe recognises Chromium's windows on the X desktop. A Chromium window
// is one X window (WM_CLASS "chromium"/"Chromium", or "google-chrome") for the
// page and its toolbars alike, so the document marker is that class. Chromium
// has no separate toolbar windows: the container marker is the class the probe
// is told of where the pages' reported places show the toolbar or tab strip
// (DevToolsProtocol::PlaceAt). Window titles end in " - Chromium" or
// " - Google Chrome".
BrowserMarkers ChromiumMarkers();

}  // namespace quellwin::chromium
