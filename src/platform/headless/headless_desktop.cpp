#include "platform/headless/headless_desktop.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace quellwin {
namespace {

// Copies at most size-1 characters and a terminating zero, as the system calls do.
int CopyText(const std::string& text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) {
    return 0;
  }
  const int length = std::min(static_cast<int>(text.size()), size - 1);
  std::memcpy(buffer, text.data(), static_cast<std::size_t>(length));
  buffer[length] = '\0';
  return length;
}

}  // namespace

void HeadlessDesktop::Check(DesktopCall call) const {
  if (failing_.test(static_cast<std::size_t>(call))) {
    throw std::runtime_error("desktop fact unavailable");
  }
}

void HeadlessDesktop::SetFailing(DesktopCall call, bool failing) {
  failing_.set(static_cast<std::size_t>(call), failing);
}

bool HeadlessDesktop::IsKeyDown(int virtual_key) {
  Check(DesktopCall::IsKeyDown);
  return virtual_key >= 0 && virtual_key < 256 && keys_.test(static_cast<std::size_t>(virtual_key));
}

void HeadlessDesktop::SetKeyDown(int virtual_key, bool down) {
  if (virtual_key >= 0 && virtual_key < 256) {
    keys_.set(static_cast<std::size_t>(virtual_key), down);
  }
}

Point HeadlessDesktop::GetCursorPos() {
  Check(DesktopCall::GetCursorPos);
  return cursor_;
}

WindowHandle HeadlessDesktop::WindowFromPoint(Point point) {
  Check(DesktopCall::WindowFromPoint);
  for (const auto& window : windows_) {
    if (point.x >= window.left && point.x < window.left + window.width && point.y >= window.top &&
        point.y < window.top + window.height) {
      return window.handle;
    }
  }
  return 0;
}

const DesktopWindow* HeadlessDesktop::Find(WindowHandle handle) const {
  for (const auto& window : windows_) {
    if (window.handle == handle) {
      return &window;
    }
  }
  return nullptr;
}

int HeadlessDesktop::GetClassName(WindowHandle window, char* buffer, int size) {
  Check(DesktopCall::GetClassName);
  const DesktopWindow* found = Find(window);
  return CopyText(found ? found->class_name : std::string(), buffer, size);
}

WindowHandle HeadlessDesktop::GetParent(WindowHandle window) {
  Check(DesktopCall::GetParent);
  const DesktopWindow* found = Find(window);
  return found ? found->parent : 0;
}

WindowHandle HeadlessDesktop::GetForegroundWindow() {
  Check(DesktopCall::GetForegroundWindow);
  return foreground_;
}

int HeadlessDesktop::GetWindowText(WindowHandle window, char* buffer, int size) {
  Check(DesktopCall::GetWindowText);
  const DesktopWindow* found = Find(window);
  return CopyText(found ? found->title : std::string(), buffer, size);
}

void HeadlessDesktop::AddWindow(const DesktopWindow& window) {
  for (auto& existing : windows_) {
    if (existing.handle == window.handle) {
      existing = window;
      return;
    }
  }
  windows_.insert(windows_.begin(), window);
}

void HeadlessDesktop::RemoveWindow(WindowHandle handle) {
  std::erase_if(windows_, [&](const DesktopWindow& window) { return window.handle == handle; });
}

void HeadlessDesktop::PointAt(WindowHandle handle) {
  if (const DesktopWindow* found = Find(handle)) {
    cursor_ = {found->left + found->width / 2, found->top + found->height / 2};
  }
}

}  // namespace quellwin
