#pragma once
// FIXME: stand-ins until the scripted browser and the headless desktop facts
// join this layer: no browser windows, no keys held, nothing under the pointer.

#include <memory>
#include <vector>

#include "browser/browser_api.h"
#include "browser/desktop_facts.h"

namespace quellwin {

class StandInBrowserSystem final : public BrowserSystem {
 public:
  std::unique_ptr<ShellWindows> CreateShellWindows() override;
};

class StandInDesktopFacts final : public DesktopFacts {
 public:
  bool IsKeyDown(int) override { return false; }
  Point GetCursorPos() override { return {}; }
  WindowHandle WindowFromPoint(Point) override { return 0; }
  int GetClassName(WindowHandle, char* buffer, int size) override;
  WindowHandle GetParent(WindowHandle) override { return 0; }
  WindowHandle GetForegroundWindow() override { return 0; }
  int GetWindowText(WindowHandle, char* buffer, int size) override;
};

}  // namespace quellwin
