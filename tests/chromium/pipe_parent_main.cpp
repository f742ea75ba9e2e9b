// A parent for the browser that a test can kill: starts the browser over the
// pipe on a profile with one address, cancels every new window its pages ask
// for, prints "browser PID" once the page is watched, then waits for ever.
//   test_pipe_parent PROFILE ADDRESS [SWITCHES...]
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

#include "platform/chromium/devtools_protocol.h"
#include "platform/chromium/owned_browser.h"

namespace {

// Cancels every request of every window; rebuilt on each window change.
struct CancelEverything final : quellwin::ShellWindowsEvents, quellwin::BrowserEvents {
  explicit CancelEverything(quellwin::chromium::DevToolsProtocol& p) : protocol(p) {
    shell = protocol.ConnectShell(*this);
  }
  void Refresh() {
    windows.clear();
    for (auto& window : protocol.Windows()) {
      windows.push_back(window->Connect(*this));
    }
  }
  void WindowRegistered(std::int32_t) override { Refresh(); }
  void WindowRevoked(std::int32_t) override { Refresh(); }
  void NewWindow2(bool& cancel) override { cancel = true; }
  void NavigateComplete2(quellwin::DispatchId, const std::string&) override {}
  void DocumentComplete(quellwin::DispatchId, const std::string&) override {}
  void DownloadBegin() override {}

  quellwin::chromium::DevToolsProtocol& protocol;
  std::unique_ptr<quellwin::Connection> shell;
  std::vector<std::unique_ptr<quellwin::Connection>> windows;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: test_pipe_parent PROFILE ADDRESS [SWITCHES...]\n");
    return 64;
  }
  using namespace quellwin::chromium;
  DevToolsProtocol protocol;
  protocol.SetBrowserBlocksPopups(true);
  CancelEverything watcher(protocol);
  OwnedBrowserOptions options;
  options.launch.profile_folder = QString::fromLocal8Bit(argv[1]);
  for (int i = 3; i < argc; ++i) {
    options.launch.extra_arguments << QString::fromLocal8Bit(argv[i]);
  }
  OwnedBrowser browser(protocol, options);
  if (auto error = browser.Start({QString::fromLocal8Bit(argv[2])})) {
    std::fprintf(stderr, "%s\n", qPrintable(error->message));
    return 69;
  }
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!protocol.Windows().empty()) {
      std::printf("browser %d\n", static_cast<int>(browser.pid()));
      std::fflush(stdout);
      poll.stop();
    }
  });
  poll.start(20);
  return app.exec();
}
