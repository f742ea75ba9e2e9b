#pragma once
// The desktop program: the core on the Qt windows, tray icon, timers and
// services, the X11 desktop facts, the settings file, and the browser it starts
// and owns over the debugging pipe. It also catches the ends of a session that
// bypass the menu's Exit, stores what the exit keeps soon after it changes (so a
// crash loses at most a few seconds), takes addresses from other programs, and
// with --log prints each change.

#include <QString>
#include <QStringList>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace quellwin::desktop {

struct ProgramOptions {
  std::filesystem::path program_folder;
  // Empty: ~/.config/Quellwin/Quellwin.ini.
  std::filesystem::path settings_file;
  // A separate browser profile; empty: as the settings say (Browser/Profile).
  QString browser_profile;
  QStringList browser_switches;
  // Empty: the defaults in the user's runtime folder (tests give their own).
  QString lock_file;
  QString socket_path;
  bool log = false;
  // Opened in the watched browser once it is up.
  QStringList addresses;
  // How soon after a change the count and the History List are written.
  int store_delay_ms = 2000;
};

// Thrown when the program cannot run here at all (no X11 display).
class CannotRun : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DesktopProgram {
 public:
  explicit DesktopProgram(ProgramOptions options);
  ~DesktopProgram();
  DesktopProgram(const DesktopProgram&) = delete;
  DesktopProgram& operator=(const DesktopProgram&) = delete;

  // Runs the event loop until the program ends; returns its exit code.
  int Run();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace quellwin::desktop
