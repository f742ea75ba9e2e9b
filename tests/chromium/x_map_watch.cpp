#include "x_map_watch.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace quellwin::chromium::testing {

XMapWatch::XMapWatch() = default;

XMapWatch::~XMapWatch() {
  notifier_.reset();
  if (display_ != nullptr) {
    XCloseDisplay(display_);
  }
}

bool XMapWatch::Start() {
  if (display_ == nullptr) {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) {
      return false;
    }
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XFlush(display_);
    notifier_ =
        std::make_unique<QSocketNotifier>(ConnectionNumber(display_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Drain(); });
  }
  title_atom_ = XInternAtom(display_, "_NET_WM_NAME", False);
  WatchTitles(DefaultRootWindow(display_), 0);
  XSync(display_, False);
  Drain();
  maps_ = 0;
  title_changes_ = 0;
  return true;
}

void XMapWatch::WatchTitles(unsigned long window, int depth) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (depth > 3 || !XQueryTree(display_, window, &root, &parent, &children, &count)) {
    return;
  }
  for (unsigned int i = 0; i < count; ++i) {
    XSelectInput(display_, children[i], PropertyChangeMask);
    WatchTitles(children[i], depth + 1);
  }
  if (children != nullptr) {
    XFree(children);
  }
}

void XMapWatch::Drain() {
  if (display_ == nullptr) {
    return;
  }
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == MapNotify && !event.xmap.override_redirect) {
      ++maps_;
    } else if (event.type == PropertyNotify && event.xproperty.atom == title_atom_) {
      ++title_changes_;
    }
  }
}

XMapWatch* HeadfulMapWatch() {
  static XMapWatch* watch = []() -> XMapWatch* {
    if (!std::getenv("QUELLWIN_TEST_HEADFUL") || !std::getenv("DISPLAY")) {
      return nullptr;
    }
    // Never closed: the display may be gone by the time statics are destroyed.
    static auto* the_watch = new XMapWatch;
    return the_watch->Start() ? the_watch : nullptr;
  }();
  return watch;
}

}  // namespace quellwin::chromium::testing
