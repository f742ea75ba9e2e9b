#include "platform/headless/stand_in_browser.h"

namespace quellwin {

namespace {
class EmptyShellWindows final : public ShellWindows {
 public:
  std::vector<std::shared_ptr<BrowserObject>> Items() override { return {}; }
  std::unique_ptr<Connection> Connect(ShellWindowsEvents&) override {
    return std::make_unique<Connection>();
  }
};

int Empty(char* buffer, int size) {
  if (size > 0) {
    buffer[0] = '\0';
  }
  return 0;
}
}  // namespace

std::unique_ptr<ShellWindows> StandInBrowserSystem::CreateShellWindows() {
  return std::make_unique<EmptyShellWindows>();
}

int StandInDesktopFacts::GetClassName(WindowHandle, char* buffer, int size) {
  return Empty(buffer, size);
}

int StandInDesktopFacts::GetWindowText(WindowHandle, char* buffer, int size) {
  return Empty(buffer, size);
}

}  // namespace quellwin
