#pragma once
// The desktop facts on X11, learned from events rather than asked for on every
// probe: XInput2 raw key, button and motion events on the root window keep the
// keys and buttons held; the pointer and the window under it are read again on
// a button press, shortly after motion and on a slow timer (absolute moves, as
// xdotool makes them, send no raw motion); property changes on the root and on
// the active window keep the foreground window and its title. So the probe's
// questions are answered from memory, and the program can tell whether a fact
// the probe or the F1 poll acts on holds: while none does, its 1 ms timer can
// sleep.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/desktop_facts.h"

namespace quellwin::x11 {

class X11DesktopFacts final : public DesktopFacts {
 public:
  // Connects to the display (null: $DISPLAY). Null, with the reason in why,
  // when there is no display or it lacks XInput 2.
  static std::unique_ptr<X11DesktopFacts> Connect(const BrowserMarkers& markers,
                                                  std::string* why = nullptr,
                                                  const char* display_name = nullptr);
  ~X11DesktopFacts() override;
  X11DesktopFacts(const X11DesktopFacts&) = delete;
  X11DesktopFacts& operator=(const X11DesktopFacts&) = delete;

  bool IsKeyDown(int virtual_key) override;
  Point GetCursorPos() override;
  WindowHandle WindowFromPoint(Point point) override;
  int GetClassName(WindowHandle window, char* buffer, int size) override;
  WindowHandle GetParent(WindowHandle window) override;
  WindowHandle GetForegroundWindow() override;
  int GetWindowText(WindowHandle window, char* buffer, int size) override;

  // Ctrl, F1 or the left button held, or the pointer over a browser window.
  bool ActionableFactHolds() const;
  bool pointer_over_browser() const;
  // Runs when ActionableFactHolds() changes.
  std::function<void()> on_actionable_change;

  // A browser that draws its own toolbar and its page in one X window knows
  // where on the screen the page is: given the window under the pointer and
  // the pointer, it may name the class the probe should see there (one for the
  // page, one for the browser's own parts); nullopt keeps the window's class.
  void SetClassAtPoint(std::function<std::optional<std::string>(WindowHandle, Point)> class_at);

  // Where a window's outermost part (its window manager's frame, if any) has
  // its top-left on the screen; nullopt when the window is gone.
  std::optional<Point> OuterPosition(WindowHandle window);

  // Asks the window manager to keep a window out of the taskbar and the pager.
  void KeepOffTaskbar(WindowHandle window);
  // Asks the window manager to raise and focus a window, as the user's own
  // request (a pager's), which focus-stealing prevention lets through.
  void BringToFront(WindowHandle window);

  // Reads what the X server has sent now rather than when the event loop
  // next looks (tests, after xdotool).
  void ProcessPendingEvents();
  // Requests that waited for the X server's answer, for the figures.
  std::uint64_t round_trips() const;

 private:
  struct State;
  explicit X11DesktopFacts(std::unique_ptr<State> state);
  std::unique_ptr<State> s_;
};

}  // namespace quellwin::x11
