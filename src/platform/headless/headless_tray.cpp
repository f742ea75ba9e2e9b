#include "platform/headless/headless_tray.h"

namespace quellwin {

void HeadlessTrayIcon::SetIcon(int frame) {
  icon_ = frame;
  icon_history_.push_back(frame);
}

bool HeadlessTrayIcon::Raise(std::function<void()> handler) {
  return gate_.Deliver([&] {
    if (handler) {
      handler();
    }
  });
}

bool HeadlessTrayIcon::RaiseMenuRequest() {
  return Raise(on_menu_request);
}

bool HeadlessTrayIcon::RaiseOpenRequest() {
  return Raise(on_open_request);
}

bool HeadlessTrayIcon::RaisePointerActivity() {
  return Raise(on_pointer_activity);
}

}  // namespace quellwin
