#pragma once
// The browser layer starting Chromium itself over the pipe, with our HTTP server
// and the small watcher of layer_fixture.h in place of the program. There is no
// port: the test drives pages through the layer's own sessions.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>
#include <set>
#include <vector>

#include "layer_fixture.h"
#include "local_http_server.h"
#include "platform/chromium/chromium_browser_system.h"
#include "platform/chromium/devtools_protocol.h"
#include "platform/chromium/owned_browser.h"

namespace quellwin::chromium::testing {

// Switches for a test browser: headless unless QUELLWIN_TEST_HEADFUL is set
// (with a display), quiet, the test sites mapped to 127.0.0.1.
QStringList TestBrowserSwitches();
// Skips (on a plain clone, one line) or fails (in CI) when there is no Chromium.
bool ChromiumMissing();
// The process and every process below it.
std::set<pid_t> ProcessTree(pid_t root);
bool ProcessGone(pid_t pid);
// Lines of `ss -ltunp` (listening TCP and UDP sockets) that name one of pids.
std::vector<std::string> ListeningSocketsOf(const std::set<pid_t>& pids);

// Commands through the layer's own channel, waiting for the reply while the
// event loop runs; the reply's "result", {} on timeout.
QJsonObject Call(DevToolsProtocol& protocol, const QString& method, const QJsonObject& params = {},
                 const QString& session = {});
QJsonObject Evaluate(DevToolsProtocol& protocol, const std::shared_ptr<PageMirror>& page,
                     const QString& expression);
void Click(DevToolsProtocol& protocol, const std::shared_ptr<PageMirror>& page, int x, int y,
           int modifiers = 0);

class PipeLayerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  QString Site(const char* host) const;
  // A new layer (protocol, watcher) and browser on the same profile.
  void StartBrowser(const QStringList& addresses);
  // Closes the pipe and waits until the browser is gone.
  void StopBrowser();
  // The window whose address ends with path; nullptr when there is none.
  std::shared_ptr<PageMirror> WindowAt(const QString& path);
  ::testing::AssertionResult WaitLoaded(const QString& path);
  QJsonObject Call(const QString& method, const QJsonObject& params = {},
                   const QString& session = {}) {
    return testing::Call(*protocol_, method, params, session);
  }
  QJsonObject Evaluate(const std::shared_ptr<PageMirror>& page, const QString& expression) {
    return testing::Evaluate(*protocol_, page, expression);
  }
  void Click(const std::shared_ptr<PageMirror>& page, int x, int y, int modifiers = 0) {
    testing::Click(*protocol_, page, x, y, modifiers);
  }
  int CountPages();

  QTemporaryDir profile_;
  LocalHttpServer server_;
  OwnedBrowserOptions options_;
  std::unique_ptr<DevToolsProtocol> protocol_;
  std::unique_ptr<ChromiumBrowserSystem> browsers_;
  std::unique_ptr<Watcher> watcher_;
  std::unique_ptr<OwnedBrowser> browser_;
  std::vector<PopupDecision> decisions_;
  std::vector<OwnedBrowser::End> ends_;
  std::vector<LaunchError> failures_;
  std::vector<int> delays_;
};

}  // namespace quellwin::chromium::testing
