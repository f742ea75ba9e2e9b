#pragma once
// Desktop facts that a test or the harness sets by hand: keys and buttons held,
// the pointer, a tree of windows with classes, parents, titles and screen
// rectangles, and the foreground window. Any fact can be made to fail.

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "core/desktop_facts.h"

namespace quellwin {

struct DesktopWindow {
  WindowHandle handle = 0;
  std::string class_name;
  WindowHandle parent = 0;
  std::string title;
  // Screen rectangle in pixels; WindowFromPoint finds the frontmost window that holds the point.
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

enum class DesktopCall {
  IsKeyDown,
  GetCursorPos,
  WindowFromPoint,
  GetClassName,
  GetParent,
  GetForegroundWindow,
  GetWindowText,
};

class HeadlessDesktop final : public DesktopFacts {
 public:
  bool IsKeyDown(int virtual_key) override;
  Point GetCursorPos() override;
  WindowHandle WindowFromPoint(Point point) override;
  int GetClassName(WindowHandle window, char* buffer, int size) override;
  WindowHandle GetParent(WindowHandle window) override;
  WindowHandle GetForegroundWindow() override;
  int GetWindowText(WindowHandle window, char* buffer, int size) override;

  void SetKeyDown(int virtual_key, bool down);
  void ReleaseAllKeys() { keys_.reset(); }
  void SetCursor(Point point) { cursor_ = point; }
  // Adds a window in front of all others, or updates the one with that handle
  // (keeping its place in the stacking order).
  void AddWindow(const DesktopWindow& window);
  void RemoveWindow(WindowHandle handle);
  // Puts the pointer in the middle of that window.
  void PointAt(WindowHandle handle);
  void SetForeground(WindowHandle handle) { foreground_ = handle; }
  void SetFailing(DesktopCall call, bool failing);

  Point cursor() const { return cursor_; }
  WindowHandle foreground() const { return foreground_; }
  const std::vector<DesktopWindow>& windows() const { return windows_; }
  const DesktopWindow* Find(WindowHandle handle) const;

 private:
  void Check(DesktopCall call) const;

  std::bitset<256> keys_;
  Point cursor_;
  // Front to back.
  std::vector<DesktopWindow> windows_;
  WindowHandle foreground_ = 0;
  std::bitset<8> failing_;
};

}  // namespace quellwin
