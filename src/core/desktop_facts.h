#pragma once
// Desktop-wide input facts for the user-intent probe and the F1 poll.

#include <cstdint>
#include <string>

#include "core/controls.h"

namespace quellwin {

inline constexpr int kVkLeftButton = 1;
inline constexpr int kVkControl = 17;
inline constexpr int kVkF1 = 112;

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// Each call may throw; the probe skips a failing step.
class DesktopFacts {
 public:
  virtual ~DesktopFacts() = default;
  // True while that key or mouse button is down.
  virtual bool IsKeyDown(int virtual_key) = 0;
  virtual Point GetCursorPos() = 0;
  virtual WindowHandle WindowFromPoint(Point point) = 0;
  // Copies at most size-1 characters and a terminating zero; returns the length.
  virtual int GetClassName(WindowHandle window, char* buffer, int size) = 0;
  virtual WindowHandle GetParent(WindowHandle window) = 0;
  virtual WindowHandle GetForegroundWindow() = 0;
  virtual int GetWindowText(WindowHandle window, char* buffer, int size) = 0;
};

// How the browser's own windows are recognised by the probe. The browser layer
// supplies these; the values here are those of the original browser and serve the
// headless layer and the tests of the rule.
struct BrowserMarkers {
  std::string container_class = "ATL";
  std::string document_class = "Internet Explorer_Server";
  std::string title = "Microsoft Internet Explorer";
};

}  // namespace quellwin
