#pragma once
// Starts Chromium as our child, driven over --remote-debugging-pipe only: no
// port, so nothing but the holder of the two pipes can drive it. The browser
// reads its commands on fd 3 and writes on fd 4; both must reach the binary
// open across exec (Debian's launcher script passes them on), or the browser
// exits at once. Commands written before the start wait in the pipe.

#include <sys/types.h>

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace quellwin::chromium {

struct LaunchOptions {
  // Empty: the first of chromium, chromium-browser on PATH.
  QString program;
  // A separate profile; empty: the user's own, in the browser's default folder
  // (no --user-data-dir, so the user's ordinary starts hand over to ours).
  QString profile_folder;
  // Further switches (headless runs, test host rules).
  QStringList extra_arguments;
  // False: a session saved in the profile is not brought back (the restart
  // after a crash opens its tabs itself).
  bool restore_saved_session = true;
};

// What the switches depend on besides the options.
struct LaunchEnvironment {
  bool root = false;     // Chromium's sandbox refuses to run as root
  bool wayland = false;  // the desktop's windows are watched through X
  bool restore = false;  // the profile holds a session to bring back
  // Another browser runs on the profile: our start hands its command line over
  // to it, and --restore-last-session there would open a second window.
  bool held = false;
};

struct LaunchError {
  enum class Kind { NoBrowser, ProfileFolder, Pipe, Spawn, Refused, PipeFailed };
  Kind kind;
  // A sentence for the user: what went wrong and what to do about it.
  QString message;
  // For the log: the browser's last words, errno texts.
  QString detail;
};

struct BrowserPipeEnds {
  int to_browser = -1;    // our end of the command pipe
  int from_browser = -1;  // our end of the reply pipe
  int errors = -1;        // the browser's standard output and error
};

QString FindChromiumProgram(const QString& chosen = {});
// ~/.config/Quellwin/browser: the separate profile of the browser Quellwin starts.
QString OwnedProfileFolder();
// Where a Chromium-family program keeps the user's own profile (~/.config/chromium
// for Chromium); empty for a program whose folder is not known.
QString DefaultProfileFolder(const QString& program);
// The folder the browser runs on: the separate one, or the user's own.
QString ProfileFolderOf(const LaunchOptions& options);
QStringList ChromiumArguments(const LaunchOptions& options, const LaunchEnvironment& environment);
LaunchEnvironment CurrentEnvironment(const QString& profile_folder);
// True when the profile's last session can be restored.
bool HasSavedSession(const QString& profile_folder);
// The process of this machine whose lock holds the profile now; -1 when none.
pid_t ProfileHolder(const QString& profile_folder);

// The pipes first, so that commands can be written before the browser runs.
class ChromiumLauncher {
 public:
  ChromiumLauncher() = default;
  ~ChromiumLauncher();
  ChromiumLauncher(const ChromiumLauncher&) = delete;
  ChromiumLauncher& operator=(const ChromiumLauncher&) = delete;

  // Makes the pipes.
  std::optional<LaunchError> Prepare();
  // Our ends, which the caller owns from then on; commands written into
  // to_browser before Spawn are the first the browser reads.
  BrowserPipeEnds TakeOurEnds();
  // Starts the browser on the prepared pipes; returns its process id.
  std::variant<pid_t, LaunchError> Spawn(const LaunchOptions& options);

 private:
  void CloseAll();

  BrowserPipeEnds ours_;
  int theirs_in_ = -1;   // becomes the browser's fd 3
  int theirs_out_ = -1;  // becomes the browser's fd 4
  int theirs_err_ = -1;
};

}  // namespace quellwin::chromium
