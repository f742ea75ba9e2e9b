// What the probe would cost asking the X server on every tick: the keys, the
// pointer and, when it is over a window, that window's class and parent, every
// 1 ms on an absolute clock, until it is ended by a signal.
//   bench_plain_poll
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>

#include <cstdio>

namespace {

void Tick(Display* display) {
  char keys[32];
  XQueryKeymap(display, keys);
  ::Window root = 0;
  ::Window child = 0;
  int root_x = 0;
  int root_y = 0;
  int x = 0;
  int y = 0;
  unsigned int mask = 0;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &root_x, &root_y, &x, &y,
                &mask);
  if (child == 0) {
    return;
  }
  XClassHint hint{};
  if (XGetClassHint(display, child, &hint) != 0) {
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  ::Window parent = 0;
  ::Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, child, &root, &parent, &children, &count) != 0 && children != nullptr) {
    XFree(children);
  }
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "bench_plain_poll: no display\n");
    return 1;
  }
  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  while (true) {
    Tick(display);
    next.tv_nsec += 1000000;
    if (next.tv_nsec >= 1000000000) {
      next.tv_nsec -= 1000000000;
      ++next.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
  }
}
