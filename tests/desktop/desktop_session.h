#pragma once
// A desktop of the tests' own: Xvfb on a display nobody else uses, openbox as
// window manager and trayer as tray host, started and ended by process id.
// In CI (CI set, or QUELLWIN_REQUIRE_DESKTOP=1) a missing component is an
// error; elsewhere the desktop tests skip with one line saying why.

#include <sys/types.h>

#include <memory>
#include <string>

namespace quellwin::desktop_test {

class DesktopSession {
 public:
  ~DesktopSession();

  // Starts Xvfb and points DISPLAY at it; empty on success, else what is missing.
  std::string Start();
  bool StartWindowManager();
  bool StartTrayHost();
  void StopTrayHost();
  bool tray_host_running() const { return tray_host_ > 0; }
  const std::string& display() const { return display_; }

  static bool Required();

 private:
  pid_t server_ = 0;
  pid_t window_manager_ = 0;
  pid_t tray_host_ = 0;
  std::string display_;
};

// A whole desktop: the server, the window manager and the tray host. Now and
// then, with many desktops starting at once, a window manager never comes up on
// its new server; a fresh server then does. Null, with the reason in missing,
// when one of them does not start.
std::unique_ptr<DesktopSession> StartDesktop(std::string& missing);

// The one session of this test program; null when the desktop tests skip.
DesktopSession* Session();

// Runs an xdotool command line on the session's display; true when it succeeded.
bool Xdotool(const std::string& arguments);

// Runs Qt's event loop until done() or the time is up; returns done().
template <class Done>
bool WaitUntil(Done done, int timeout_ms = 5000);

}  // namespace quellwin::desktop_test

#include "desktop_wait.h"
