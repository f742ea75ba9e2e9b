#include "platform/chromium/chromium_launcher.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace quellwin::chromium {

namespace {

// Above the descriptors the child's must become, so that dup2 always clears
// close-on-exec (it does not when source and target are the same).
int MoveHigh(int fd) {
  const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
  ::close(fd);
  return high;
}

void CloseFd(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

QString ErrnoText(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

QString FindChromiumProgram(const QString& chosen) {
  if (!chosen.isEmpty()) {
    if (QFileInfo(chosen).isAbsolute()) {
      return QFileInfo(chosen).isExecutable() ? chosen : QString();
    }
    return QStandardPaths::findExecutable(chosen);
  }
  for (const char* name : {"chromium", "chromium-browser"}) {
    auto path = QStandardPaths::findExecutable(name);
    if (!path.isEmpty()) {
      return path;
    }
  }
  return {};
}

QString OwnedProfileFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         "/Quellwin/browser";
}

QString DefaultProfileFolder(const QString& program) {
  static const std::pair<const char*, const char*> kFolders[] = {
      {"chromium", "chromium"},
      {"chromium-browser", "chromium"},
      {"google-chrome", "google-chrome"},
      {"google-chrome-stable", "google-chrome"},
      {"google-chrome-beta", "google-chrome-beta"},
      {"google-chrome-unstable", "google-chrome-unstable"},
      {"brave-browser", "BraveSoftware/Brave-Browser"},
      {"microsoft-edge", "microsoft-edge"},
      {"microsoft-edge-stable", "microsoft-edge"},
      {"vivaldi", "vivaldi"},
      {"vivaldi-stable", "vivaldi"},
  };
  const QString name = QFileInfo(program).fileName();
  for (const auto& [binary, folder] : kFolders) {
    if (name == binary) {
      // Chromium reads CHROME_CONFIG_HOME before XDG_CONFIG_HOME.
      const QString config =
          qEnvironmentVariableIsSet("CHROME_CONFIG_HOME")
              ? qEnvironmentVariable("CHROME_CONFIG_HOME")
              : QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
      return config + "/" + folder;
    }
  }
  return {};
}

QString ProfileFolderOf(const LaunchOptions& options) {
  if (!options.profile_folder.isEmpty()) {
    return options.profile_folder;
  }
  const QString program = FindChromiumProgram(options.program);
  return DefaultProfileFolder(program.isEmpty() ? options.program : program);
}

pid_t ProfileHolder(const QString& profile_folder) {
  if (profile_folder.isEmpty()) {
    return -1;
  }
  // Chromium's lock is a symbolic link to "host-pid".
  char buffer[512];
  const auto n = ::readlink(QFile::encodeName(profile_folder + "/SingletonLock").constData(),
                            buffer, sizeof buffer - 1);
  if (n <= 0) {
    return -1;
  }
  const std::string lock(buffer, static_cast<std::size_t>(n));
  const auto dash = lock.rfind('-');
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  if (dash == std::string::npos || lock.substr(0, dash) != host) {
    return -1;  // another machine's lock says nothing about this one
  }
  const long pid = std::strtol(lock.c_str() + dash + 1, nullptr, 10);
  if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)) {
    return -1;
  }
  return static_cast<pid_t>(pid);
}

bool HasSavedSession(const QString& profile_folder) {
  return !QDir(profile_folder + "/Default/Sessions")
              .entryList({"Session_*"}, QDir::Files)
              .isEmpty();
}

LaunchEnvironment CurrentEnvironment(const QString& profile_folder) {
  LaunchEnvironment environment;
  environment.root = ::geteuid() == 0;
  environment.wayland = qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
  environment.restore = HasSavedSession(profile_folder);
  environment.held = ProfileHolder(profile_folder) > 0;
  return environment;
}

QStringList ChromiumArguments(const LaunchOptions& options, const LaunchEnvironment& environment) {
  QStringList args{"--remote-debugging-pipe"};
  if (!options.profile_folder.isEmpty()) {
    args << "--user-data-dir=" + options.profile_folder;
  }
  args << "--no-first-run"
       << "--no-default-browser-check";
  // A saved session comes back (held, as every target is); otherwise no window
  // opens until we ask for one. Together the two switches restore nothing.
  // Handed over to a browser that holds the profile, a restore would open a
  // second window of the user's tabs there.
  const bool restore = environment.restore && !environment.held && options.restore_saved_session;
  args << (restore ? "--restore-last-session" : "--no-startup-window");
  if (environment.root) {
    args << "--no-sandbox";
  }
  if (environment.wayland) {
    args << "--ozone-platform=x11";
  }
  args << options.extra_arguments;
  return args;
}

ChromiumLauncher::~ChromiumLauncher() {
  CloseAll();
}

void ChromiumLauncher::CloseAll() {
  CloseFd(ours_.to_browser);
  CloseFd(ours_.from_browser);
  CloseFd(ours_.errors);
  CloseFd(theirs_in_);
  CloseFd(theirs_out_);
  CloseFd(theirs_err_);
}

std::optional<LaunchError> ChromiumLauncher::Prepare() {
  CloseAll();
  int commands[2];
  int replies[2];
  int errors[2];
  if (::pipe2(commands, O_CLOEXEC) != 0) {
    return LaunchError{LaunchError::Kind::Pipe, "Quellwin could not make the pipe to its browser.",
                       ErrnoText(errno)};
  }
  if (::pipe2(replies, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0) {
    const auto text = ErrnoText(errno);
    ::close(commands[0]);
    ::close(commands[1]);
    return LaunchError{LaunchError::Kind::Pipe, "Quellwin could not make the pipe to its browser.",
                       text};
  }
  theirs_in_ = MoveHigh(commands[0]);
  ours_.to_browser = commands[1];
  ours_.from_browser = replies[0];
  theirs_out_ = MoveHigh(replies[1]);
  ours_.errors = errors[0];
  theirs_err_ = MoveHigh(errors[1]);
  return std::nullopt;
}

std::variant<pid_t, LaunchError> ChromiumLauncher::Spawn(const LaunchOptions& options) {
  const auto program = FindChromiumProgram(options.program);
  if (program.isEmpty()) {
    return LaunchError{LaunchError::Kind::NoBrowser,
                       options.program.isEmpty()
                           ? "No Chromium was found. Install the chromium package, or name "
                             "the browser's program in the settings (Browser/Executable)."
                           : "The browser program \"" + options.program +
                                 "\" was not found. Install it or name another in the settings.",
                       "searched PATH for chromium, chromium-browser"};
  }
  if (theirs_in_ < 0) {
    return LaunchError{LaunchError::Kind::Pipe, "Quellwin could not make the pipe to its browser.",
                       "Spawn without Prepare"};
  }
  if (!options.profile_folder.isEmpty()) {
    if (!QDir().mkpath(options.profile_folder)) {
      return LaunchError{
          LaunchError::Kind::ProfileFolder,
          "Quellwin could not create its browser profile folder " + options.profile_folder + ".",
          {}};
    }
    QFile::setPermissions(options.profile_folder,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  std::vector<std::string> args{program.toStdString()};
  const QString folder =
      options.profile_folder.isEmpty() ? DefaultProfileFolder(program) : options.profile_folder;
  for (const auto& arg : ChromiumArguments(options, CurrentEnvironment(folder))) {
    args.push_back(arg.toStdString());
  }
  std::vector<char*> argv;
  for (auto& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Standard output too: a hand-over to a running browser is said there.
  posix_spawn_file_actions_adddup2(&actions, theirs_err_, 1);
  posix_spawn_file_actions_adddup2(&actions, theirs_err_, 2);
  posix_spawn_file_actions_adddup2(&actions, theirs_in_, 3);
  posix_spawn_file_actions_adddup2(&actions, theirs_out_, 4);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  // A group of its own: a terminal's Ctrl-C ends us, and the closed pipe then
  // ends the browser cleanly, its session saved.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  const int failed = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  CloseFd(theirs_in_);
  CloseFd(theirs_out_);
  CloseFd(theirs_err_);
  if (failed != 0) {
    CloseAll();
    return LaunchError{LaunchError::Kind::Spawn, "Quellwin could not start " + program + ".",
                       ErrnoText(failed)};
  }
  return pid;
}

BrowserPipeEnds ChromiumLauncher::TakeOurEnds() {
  auto ends = ours_;
  ours_ = {};
  return ends;
}

}  // namespace quellwin::chromium
