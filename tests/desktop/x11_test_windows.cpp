#include "x11_test_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace quellwin::desktop_test {

namespace {
Display* AsDisplay(void* display) {
  return static_cast<Display*>(display);
}
}  // namespace

QPoint ScreenPosition(std::uintptr_t window) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return {};
  }
  int x = 0;
  int y = 0;
  ::Window child = 0;
  XTranslateCoordinates(display, static_cast<::Window>(window), DefaultRootWindow(display), 0, 0,
                        &x, &y, &child);
  XCloseDisplay(display);
  return {x, y};
}

TestWindow::TestWindow(const std::string& class_name, const std::string& title, int x, int y,
                       int width, int height)
    : display_(XOpenDisplay(nullptr)) {
  Display* display = AsDisplay(display_);
  const ::Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, 0, WhitePixel(display, 0));
  std::string name = class_name;
  std::string klass = class_name;
  XClassHint hint{name.data(), klass.data()};
  XSetClassHint(display, window, &hint);
  XSizeHints size{};
  size.flags = PPosition | USPosition;
  size.x = x;
  size.y = y;
  XSetWMNormalHints(display, window, &size);
  id_ = window;
  SetTitle(title);
  XMapWindow(display, window);
  XSync(display, False);
}

TestWindow::~TestWindow() {
  Display* display = AsDisplay(display_);
  XDestroyWindow(display, static_cast<::Window>(id_));
  XCloseDisplay(display);
}

void TestWindow::SetTitle(const std::string& title) {
  Display* display = AsDisplay(display_);
  XStoreName(display, static_cast<::Window>(id_), title.c_str());
  XSync(display, False);
}

void TestWindow::TakeButtonPresses() {
  Display* display = AsDisplay(display_);
  XSelectInput(display, static_cast<::Window>(id_), ButtonPressMask | ButtonReleaseMask);
  XSync(display, False);
}

}  // namespace quellwin::desktop_test
