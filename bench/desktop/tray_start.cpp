// Starts a program and prints, as soon as its tray icon is embedded, the
// milliseconds since the start and the program's process id; then waits for
// the program to end and ends with it. The icon counts as embedded when a
// viewable window of the program's class lies inside the tray host's window.
//   bench_tray_start CLASS TRAY_CLASS PROGRAM [ARGUMENT...]
// Prints "-1 PID" when no icon comes within 10 s or the program ends first.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

namespace {

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

bool Contains(const char* text, const char* part) {
  if (text == nullptr) {
    return false;
  }
  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
  };
  return lower(text).find(lower(part)) != std::string::npos;
}

bool HasClass(Display* display, ::Window window, const char* name) {
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint) == 0) {
    return false;
  }
  const bool matches = Contains(hint.res_name, name) || Contains(hint.res_class, name);
  XFree(hint.res_name);
  XFree(hint.res_class);
  return matches;
}

// Windows that end while they are walked are no error here.
int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

struct Search {
  Display* display;
  const char* icon_class;
  const char* tray_class;

  bool Found(::Window window, bool inside_tray) const {
    if (inside_tray && HasClass(display, window, icon_class)) {
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(display, window, &attributes) != 0 &&
          attributes.map_state == IsViewable && attributes.width > 0) {
        return true;
      }
    }
    inside_tray = inside_tray || HasClass(display, window, tray_class);
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) {
      return false;
    }
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i) {
      found = Found(children[i], inside_tray);
    }
    if (children != nullptr) {
      XFree(children);
    }
    return found;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: bench_tray_start CLASS TRAY_CLASS PROGRAM [ARGUMENT...]\n");
    return 64;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "bench_tray_start: no display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  const Search search{display, argv[1], argv[2]};
  const double started = NowMs();
  const pid_t child = fork();
  if (child == 0) {
    execv(argv[3], argv + 3);
    std::perror("bench_tray_start: exec");
    _exit(127);
  }
  double embedded = -1;
  int status = 0;
  bool ended = false;
  while (NowMs() - started < 10000) {
    if (waitpid(child, &status, WNOHANG) == child) {
      ended = true;
      break;
    }
    if (search.Found(DefaultRootWindow(display), false)) {
      embedded = NowMs() - started;
      break;
    }
    usleep(1000);
  }
  std::printf("%.0f %d\n", embedded, static_cast<int>(child));
  std::fflush(stdout);
  XCloseDisplay(display);
  if (!ended) {
    waitpid(child, &status, 0);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
