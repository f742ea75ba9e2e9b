#include "platform/chromium/chromium_browser_system.h"

namespace quellwin::chromium {

namespace {

class Snapshot final : public ShellWindows {
 public:
  Snapshot(DevToolsProtocol& protocol, std::vector<std::shared_ptr<BrowserObject>> items)
      : protocol_(protocol), items_(std::move(items)) {}
  std::vector<std::shared_ptr<BrowserObject>> Items() override { return items_; }
  std::unique_ptr<Connection> Connect(ShellWindowsEvents& sink) override {
    return protocol_.ConnectShell(sink);
  }

 private:
  DevToolsProtocol& protocol_;
  std::vector<std::shared_ptr<BrowserObject>> items_;
};

}  // namespace

std::unique_ptr<ShellWindows> ChromiumBrowserSystem::CreateShellWindows() {
  std::vector<std::shared_ptr<BrowserObject>> items;
  for (auto& window : protocol_.Windows()) {
    items.push_back(window);
  }
  return std::make_unique<Snapshot>(protocol_, std::move(items));
}

BrowserMarkers ChromiumMarkers() {
  BrowserMarkers markers;
  markers.container_class = "(the browser's toolbar and tab strip)";
  markers.document_class = "chrom";  // "chromium", "Chromium", "chromium-browser"
  markers.title = "Chrom";           // "... - Chromium", "... - Google Chrome"
  return markers;
}

}  // namespace quellwin::chromium
