#pragma once
// A real Chromium, our HTTP server and the browser layer connected to it, with a
// small watcher in place of the program: it rebuilds its sinks on every window
// change and rules on new windows with the armed-flag rule (a trusted mouse press
// lets the next one through; a completed navigation re-arms).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "chromium_process.h"
#include "local_http_server.h"
#include "platform/chromium/chromium_browser_system.h"
#include "devtools_client.h"
#include "platform/chromium/devtools_protocol.h"
#include "test_cdp_client.h"

namespace quellwin::chromium::testing {

struct WatchRecord {
  int new_window_requests = 0;
  int cancelled = 0;
  int navigations = 0;
  int top_documents = 0;
  int frame_documents = 0;
  int download_begins = 0;
  int mouse_downs = 0;
  int mouse_moves = 0;
  std::string last_domain;
  std::vector<std::string> cancelled_openers;
};

class Watcher final : public ShellWindowsEvents {
 public:
  explicit Watcher(BrowserSystem& browsers);
  ~Watcher() override;
  void WindowRegistered(std::int32_t) override { Refresh(); }
  void WindowRevoked(std::int32_t) override { Refresh(); }
  std::size_t size() const { return sinks_.size(); }

  WatchRecord record;
  bool armed = true;
  bool normalize = false;
  bool ignore_mouse = false;  // every request is cancelled
  bool ctrl_held = false;     // the probe sees Ctrl down: every request is let through
  // Entries of the Exception List, matched anywhere in the last loaded page's domain.
  std::vector<std::string> exceptions;
  std::string status_on_complete;

 private:
  struct Sink;
  void Refresh();

  BrowserSystem& browsers_;
  std::unique_ptr<ShellWindows> shell_;
  std::unique_ptr<Connection> shell_connection_;
  std::vector<std::unique_ptr<Sink>> sinks_;
};

class LayerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  QString Site(const char* host) const;
  // Opens a tab at a page of site a.test; returns its target id.
  QString OpenTab(const QString& path);
  // Waits until the tab shows path, fully loaded, and the layer has seen it load.
  ::testing::AssertionResult WaitLoaded(const QString& tab, const QString& path);
  void StartLayer();
  void StopLayer();

  LocalHttpServer server_;
  ChromiumProcess chromium_;
  std::unique_ptr<DevToolsProtocol> protocol_;
  std::unique_ptr<ChromiumBrowserSystem> browsers_;
  std::unique_ptr<DevToolsClient> client_;
  std::unique_ptr<Watcher> watcher_;
  std::unique_ptr<TestCdpClient> cdp_;
  std::vector<PopupDecision> decisions_;
};

}  // namespace quellwin::chromium::testing
