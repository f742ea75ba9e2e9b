#pragma once
// What the program uses of the web browser: the shell's window list, one browser
// object per window and its current document, each with its events. Every call
// may throw BrowserError (a closed window, an unsupported property); callers
// decide per step whether to skip or pass it on.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quellwin {

class BrowserError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Identity of a dispatch object as events carry it: a window's own browser object
// and each of its frames have different ids.
using DispatchId = std::uint64_t;

// An event subscription; destroying it stops delivery.
class Connection {
 public:
  virtual ~Connection() = default;
};

class DocumentEvents {
 public:
  virtual ~DocumentEvents() = default;
  virtual void OnMouseDown() = 0;
  virtual void OnMouseMove() = 0;
};

class HtmlDocument {
 public:
  virtual ~HtmlDocument() = default;
  virtual std::string domain() = 0;
  virtual std::unique_ptr<Connection> Connect(DocumentEvents& sink) = 0;
};

class BrowserEvents {
 public:
  virtual ~BrowserEvents() = default;
  // Raised before a new browser window opens; setting cancel means it is never created.
  virtual void NewWindow2(bool& cancel) = 0;
  // The same for a window the browser itself saw no user gesture for (its own
  // popup blocker stopped it): a click seen earlier did not ask for it.
  virtual void NewWindowWithoutGesture(bool& cancel) { NewWindow2(cancel); }
  virtual void NavigateComplete2(DispatchId pDisp, const std::string& url) = 0;
  virtual void DocumentComplete(DispatchId pDisp, const std::string& url) = 0;
  virtual void DownloadBegin() = 0;
};

class BrowserObject {
 public:
  virtual ~BrowserObject() = default;
  virtual DispatchId dispatch_id() const = 0;
  virtual std::int32_t HWND() = 0;
  // The current top-level document; nullptr when it is not an HTML document.
  virtual std::shared_ptr<HtmlDocument> Document() = 0;
  virtual std::string LocationURL() = 0;
  virtual bool FullScreen() = 0;
  virtual void SetFullScreen(bool value) = 0;
  virtual bool MenuBar() = 0;
  virtual void SetMenuBar(bool value) = 0;
  virtual std::int32_t ToolBar() = 0;
  virtual void SetToolBar(std::int32_t value) = 0;
  virtual bool StatusBar() = 0;
  virtual void SetStatusBar(bool value) = 0;
  virtual bool Resizable() = 0;
  virtual void SetResizable(bool value) = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  // Throws BrowserError when the history holds no later page.
  virtual void GoForward() = 0;
  virtual void ExecWB(std::int32_t command, std::int32_t option) = 0;
  virtual std::unique_ptr<Connection> Connect(BrowserEvents& sink) = 0;
};

class ShellWindowsEvents {
 public:
  virtual ~ShellWindowsEvents() = default;
  virtual void WindowRegistered(std::int32_t cookie) = 0;
  virtual void WindowRevoked(std::int32_t cookie) = 0;
};

// One snapshot of the shell window list, created on demand.
class ShellWindows {
 public:
  virtual ~ShellWindows() = default;
  // One entry per open window; nullptr for an item that is not a browser.
  virtual std::vector<std::shared_ptr<BrowserObject>> Items() = 0;
  virtual std::unique_ptr<Connection> Connect(ShellWindowsEvents& sink) = 0;
};

// Makes new shell window list objects, as the tracker asks for one on each rebuild.
class BrowserSystem {
 public:
  virtual ~BrowserSystem() = default;
  virtual std::unique_ptr<ShellWindows> CreateShellWindows() = 0;
};

}  // namespace quellwin
