#pragma once
// Reading what the probe needs to know about one X window. Each function is one
// or a few round trips to the X server; the facts object calls them only when
// its memory of the answer is out of date. Included by this layer's sources
// only: the X headers define macros (None, Bool, Status) that nothing else
// should see.

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string>

namespace quellwin::x11 {

// X's window id, apart from the program's Window control.
using XWindow = ::Window;

struct Atoms {
  explicit Atoms(Display* display);
  Atom net_active_window;
  Atom net_wm_name;
  Atom wm_name;
  Atom utf8_string;
  Atom net_wm_state;
  Atom net_wm_state_skip_taskbar;
  Atom net_wm_state_skip_pager;
};

// Counts the requests that waited for an answer.
struct RoundTrips {
  std::uint64_t count = 0;
};

// The class part of WM_CLASS ("Chromium"); nullopt when the window has none or is gone.
std::optional<std::string> ReadClass(Display* display, XWindow window, RoundTrips& trips);
// _NET_WM_NAME, else WM_NAME, in the program's single-byte text; empty when none.
std::string ReadTitle(Display* display, const Atoms& atoms, XWindow window, RoundTrips& trips);
// _NET_ACTIVE_WINDOW of the root; nullopt when the window manager keeps none.
std::optional<XWindow> ReadActiveWindow(Display* display, const Atoms& atoms, XWindow root,
                                        RoundTrips& trips);
// 0 when the window is gone.
XWindow ReadParent(Display* display, XWindow window, RoundTrips& trips);

}  // namespace quellwin::x11
