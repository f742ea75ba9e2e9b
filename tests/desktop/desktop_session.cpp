#include "desktop_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

extern char** environ;

namespace quellwin::desktop_test {

namespace {

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    const std::size_t end = folders.find(':', start);
    const std::string folder = folders.substr(start, end - start);
    if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) {
      return true;
    }
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
  return false;
}

pid_t Spawn(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const auto& part : command) {
    argv.push_back(const_cast<char*>(part.c_str()));
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Quiet: the programs' chatter is not the tests' output.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed ? 0 : pid;
}

void End(pid_t& pid) {
  if (pid > 0) {
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = 0;
  }
}

// Polls the display for something to hold, as the programs start.
template <class Check>
bool Within(int timeout_ms, Check check) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < until) {
    if (check()) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool SelectionOwned(const char* selection) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return false;
  }
  const bool owned = XGetSelectionOwner(display, XInternAtom(display, selection, False)) != 0;
  XCloseDisplay(display);
  return owned;
}

bool WindowManagerRunning() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return false;
  }
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, DefaultRootWindow(display),
                     XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                     AnyPropertyType, &type, &format, &count, &after, &data);
  const bool running = data != nullptr && count > 0;
  if (data != nullptr) {
    XFree(data);
  }
  XCloseDisplay(display);
  return running;
}

}  // namespace

DesktopSession::~DesktopSession() {
  End(tray_host_);
  End(window_manager_);
  End(server_);
}

bool DesktopSession::Required() {
  const char* ci = std::getenv("CI");
  const char* required = std::getenv("QUELLWIN_REQUIRE_DESKTOP");
  return (ci != nullptr && *ci != '\0') || (required != nullptr && std::string(required) == "1");
}

std::string DesktopSession::Start() {
  for (const char* program : {"Xvfb", "openbox", "trayer", "xdotool"}) {
    if (!OnPath(program)) {
      return std::string(program) + " is not installed";
    }
  }
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) {
    return "no pipe for Xvfb's display number";
  }
  // Xvfb picks a free display and writes its number to the descriptor.
  // 96 DPI unless a run asks for another (QUELLWIN_TEST_DPI). No reset when
  // the last client leaves, which would drop the DPI resource set below.
  const char* dpi = std::getenv("QUELLWIN_TEST_DPI");
  std::vector<std::string> command = {"Xvfb",
                                      "-displayfd",
                                      std::to_string(pipe_fds[1]),
                                      "-screen",
                                      "0",
                                      "1280x800x24",
                                      "-nolisten",
                                      "tcp",
                                      "-noreset",
                                      "-dpi",
                                      dpi != nullptr && *dpi != '\0' ? dpi : "96"};
  std::vector<char*> argv;
  for (auto& part : command) {
    argv.push_back(part.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int failed = posix_spawnp(&server_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (failed) {
    ::close(pipe_fds[0]);
    server_ = 0;
    return "Xvfb did not start";
  }
  std::string number;
  char c = 0;
  while (::read(pipe_fds[0], &c, 1) == 1 && c != '\n') {
    number.push_back(c);
  }
  ::close(pipe_fds[0]);
  if (number.empty()) {
    return "Xvfb gave no display number";
  }
  display_ = ":" + number;
  ::setenv("DISPLAY", display_.c_str(), 1);
  if (dpi != nullptr && *dpi != '\0') {
    // Qt takes the desktop's DPI from the Xft.dpi resource, as a desktop sets it.
    Display* x = XOpenDisplay(nullptr);
    if (x == nullptr) {
      return "no connection to Xvfb";
    }
    const std::string resources = std::string("Xft.dpi:\t") + dpi + "\n";
    XChangeProperty(x, DefaultRootWindow(x), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()),
                    static_cast<int>(resources.size()));
    XSync(x, False);
    XCloseDisplay(x);
  }
  return {};
}

bool DesktopSession::StartWindowManager() {
  if (window_manager_ > 0) {
    return true;
  }
  window_manager_ = Spawn({"openbox", "--sm-disable"});
  return window_manager_ > 0 && Within(5000, WindowManagerRunning);
}

bool DesktopSession::StartTrayHost() {
  if (tray_host_ > 0) {
    return true;
  }
  tray_host_ = Spawn({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                      "--height", "24", "--transparent", "false", "--SetDockType", "true"});
  return tray_host_ > 0 && Within(5000, [] { return SelectionOwned("_NET_SYSTEM_TRAY_S0"); });
}

void DesktopSession::StopTrayHost() {
  End(tray_host_);
  Within(2000, [] { return !SelectionOwned("_NET_SYSTEM_TRAY_S0"); });
}

std::unique_ptr<DesktopSession> StartDesktop(std::string& missing) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto session = std::make_unique<DesktopSession>();
    missing = session->Start();
    if (missing.find("not installed") != std::string::npos) {
      return nullptr;  // trying again will not help
    }
    if (!missing.empty()) {
      continue;
    }
    if (!session->StartWindowManager()) {
      missing = "openbox did not start";
    } else if (!session->StartTrayHost()) {
      missing = "trayer did not start";
    } else {
      return session;
    }
  }
  return nullptr;
}

bool Xdotool(const std::string& arguments) {
  return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace quellwin::desktop_test
