#include "platform/headless/scripted_browser.h"

#include <algorithm>

namespace quellwin {
namespace {

std::string BoolText(bool value) {
  return value ? "True" : "False";
}

const char* CallName(BrowserCall call) {
  switch (call) {
    case BrowserCall::HWND:
      return "HWND";
    case BrowserCall::Document:
      return "Document";
    case BrowserCall::LocationURL:
      return "LocationURL";
    case BrowserCall::FullScreen:
    case BrowserCall::SetFullScreen:
      return "FullScreen";
    case BrowserCall::MenuBar:
    case BrowserCall::SetMenuBar:
      return "MenuBar";
    case BrowserCall::ToolBar:
    case BrowserCall::SetToolBar:
      return "ToolBar";
    case BrowserCall::StatusBar:
    case BrowserCall::SetStatusBar:
      return "StatusBar";
    case BrowserCall::Resizable:
    case BrowserCall::SetResizable:
      return "Resizable";
    case BrowserCall::SetStatusText:
      return "StatusText";
    case BrowserCall::GoForward:
      return "GoForward";
    case BrowserCall::ExecWB:
      return "ExecWB";
    case BrowserCall::Connect:
      return "Connect";
    case BrowserCall::DocumentDomain:
      return "domain";
    case BrowserCall::DocumentConnect:
      return "document Connect";
  }
  return "call";
}

}  // namespace

// ---------------------------------------------------------------- documents

ScriptedDocument::ScriptedDocument(ScriptedWindow& window, std::string domain)
    : window_(&window),
      domain_(std::move(domain)),
      sinks_(std::make_shared<scripted_detail::SinkList<DocumentEvents>>()) {}

ScriptedDocument::~ScriptedDocument() = default;

void ScriptedDocument::Check(BrowserCall call) {
  if (stale_ || window_ == nullptr) {
    throw BrowserError(std::string(CallName(call)) + ": the document is no longer loaded");
  }
  window_->Check(call);
}

std::string ScriptedDocument::domain() {
  Check(BrowserCall::DocumentDomain);
  return domain_;
}

std::unique_ptr<Connection> ScriptedDocument::Connect(DocumentEvents& sink) {
  Check(BrowserCall::DocumentConnect);
  return sinks_->Add(sink);
}

void ScriptedDocument::FireMouseDown() {
  sinks_->ForEach([](DocumentEvents& sink) { sink.OnMouseDown(); });
}

void ScriptedDocument::FireMouseMove() {
  sinks_->ForEach([](DocumentEvents& sink) { sink.OnMouseMove(); });
}

// ---------------------------------------------------------------- windows

ScriptedWindow::ScriptedWindow(ScriptedBrowser& browser, const ScriptedWindowSpec& spec,
                               std::int32_t hwnd, DispatchId id)
    : browser_(browser),
      hwnd_(hwnd),
      id_(id),
      fail_every_call_(spec.fail_every_call),
      forward_(spec.forward),
      full_screen_(spec.full_screen),
      menu_bar_(spec.menu_bar),
      tool_bar_(spec.tool_bar),
      status_bar_(spec.status_bar),
      resizable_(spec.resizable),
      next_frame_id_((id << 20) + 1),
      sinks_(std::make_shared<scripted_detail::SinkList<BrowserEvents>>()) {
  Show(spec.page);
}

ScriptedWindow::~ScriptedWindow() {
  // Documents the program still holds must not reach back into a window that is gone.
  if (document_) {
    document_->stale_ = true;
    document_->window_ = nullptr;
  }
  for (auto& frame : frames_) {
    frame.document->stale_ = true;
    frame.document->window_ = nullptr;
  }
}

bool ScriptedWindow::Failing(BrowserCall call) const {
  auto found = failing_.find(call);
  return found != failing_.end() && found->second;
}

void ScriptedWindow::Check(BrowserCall call) {
  ++calls_[call];
  if (!open_) {
    throw BrowserError(std::string(CallName(call)) + ": the window is closed");
  }
  if (fail_every_call_ || Failing(call)) {
    throw BrowserError(std::string(CallName(call)) + ": the call failed");
  }
}

void ScriptedWindow::Record(std::string what, std::string value) {
  writes_.push_back({std::move(what), std::move(value)});
}

void ScriptedWindow::Show(const ScriptedPage& page) {
  if (document_) {
    document_->stale_ = true;
  }
  for (auto& frame : frames_) {
    frame.document->stale_ = true;
  }
  page_ = page;
  document_ = page.domain ? std::make_shared<ScriptedDocument>(*this, *page.domain) : nullptr;
  frames_.clear();
  for (const auto& domain : page.frames) {
    frames_.push_back({next_frame_id_++, std::make_shared<ScriptedDocument>(*this, domain)});
  }
}

void ScriptedWindow::Close() {
  // Subscriptions stay: events scripted after the close still go to whoever kept
  // one, which shows whether the program let go of the window.
  open_ = false;
}

std::int32_t ScriptedWindow::HWND() {
  Check(BrowserCall::HWND);
  return hwnd_;
}

std::shared_ptr<HtmlDocument> ScriptedWindow::Document() {
  Check(BrowserCall::Document);
  return document_;
}

std::string ScriptedWindow::LocationURL() {
  Check(BrowserCall::LocationURL);
  return page_.url;
}

bool ScriptedWindow::FullScreen() {
  Check(BrowserCall::FullScreen);
  return full_screen_;
}

void ScriptedWindow::SetFullScreen(bool value) {
  Check(BrowserCall::SetFullScreen);
  full_screen_ = value;
  Record("FullScreen", BoolText(value));
}

bool ScriptedWindow::MenuBar() {
  Check(BrowserCall::MenuBar);
  return menu_bar_;
}

void ScriptedWindow::SetMenuBar(bool value) {
  Check(BrowserCall::SetMenuBar);
  menu_bar_ = value;
  Record("MenuBar", BoolText(value));
}

std::int32_t ScriptedWindow::ToolBar() {
  Check(BrowserCall::ToolBar);
  return tool_bar_;
}

void ScriptedWindow::SetToolBar(std::int32_t value) {
  Check(BrowserCall::SetToolBar);
  tool_bar_ = value;
  Record("ToolBar", std::to_string(value));
}

bool ScriptedWindow::StatusBar() {
  Check(BrowserCall::StatusBar);
  return status_bar_;
}

void ScriptedWindow::SetStatusBar(bool value) {
  Check(BrowserCall::SetStatusBar);
  status_bar_ = value;
  Record("StatusBar", BoolText(value));
}

bool ScriptedWindow::Resizable() {
  Check(BrowserCall::Resizable);
  return resizable_;
}

void ScriptedWindow::SetResizable(bool value) {
  Check(BrowserCall::SetResizable);
  resizable_ = value;
  Record("Resizable", BoolText(value));
}

void ScriptedWindow::SetStatusText(const std::string& text) {
  Check(BrowserCall::SetStatusText);
  Record("StatusText", text);
}

void ScriptedWindow::GoForward() {
  Check(BrowserCall::GoForward);
  if (forward_.empty()) {
    throw BrowserError("GoForward: there is no later page in the history");
  }
  back_.push_back(page_);
  ScriptedPage next = forward_.front();
  forward_.erase(forward_.begin());
  Show(next);
  Record("GoForward", "");
}

void ScriptedWindow::ExecWB(std::int32_t command, std::int32_t option) {
  Check(BrowserCall::ExecWB);
  Record("ExecWB", std::to_string(command) + "," + std::to_string(option));
}

std::unique_ptr<Connection> ScriptedWindow::Connect(BrowserEvents& sink) {
  Check(BrowserCall::Connect);
  return sinks_->Add(sink);
}

bool ScriptedWindow::RequestNewWindow() {
  bool cancel = false;
  sinks_->ForEach([&](BrowserEvents& sink) { sink.NewWindow2(cancel); });
  requests_.push_back(cancel);
  return cancel;
}

bool ScriptedWindow::RequestNewWindowWithoutGesture() {
  bool cancel = false;
  sinks_->ForEach([&](BrowserEvents& sink) { sink.NewWindowWithoutGesture(cancel); });
  requests_.push_back(cancel);
  return cancel;
}

bool ScriptedWindow::RequestNewWindow(const ScriptedWindowSpec& open_as) {
  const bool cancelled = RequestNewWindow();
  if (!cancelled) {
    last_opened_ = &browser_.OpenWindow(open_as);
  }
  return cancelled;
}

void ScriptedWindow::MouseDown() {
  if (document_) {
    document_->FireMouseDown();
  }
}

void ScriptedWindow::MouseMove() {
  if (document_) {
    document_->FireMouseMove();
  }
}

void ScriptedWindow::Navigate(const ScriptedPage& page) {
  back_.push_back(page_);
  forward_.clear();
  Show(page);
}

DispatchId ScriptedWindow::frame_id(int frame) const {
  if (frame == kTop) {
    return id_;
  }
  return frames_.at(static_cast<std::size_t>(frame)).id;
}

void ScriptedWindow::FireNavigateComplete(int frame) {
  const DispatchId id = frame_id(frame);
  const std::string url = page_.url;
  sinks_->ForEach([&](BrowserEvents& sink) { sink.NavigateComplete2(id, url); });
}

void ScriptedWindow::FireDocumentComplete(int frame) {
  const DispatchId id = frame_id(frame);
  const std::string url = page_.url;
  sinks_->ForEach([&](BrowserEvents& sink) { sink.DocumentComplete(id, url); });
}

void ScriptedWindow::LoadPage(const ScriptedPage& page) {
  Navigate(page);
  FireNavigateComplete(kTop);
  for (int frame = 0; frame < static_cast<int>(page.frames.size()); ++frame) {
    FireNavigateComplete(frame);
    FireDocumentComplete(frame);
  }
  FireDocumentComplete(kTop);
}

void ScriptedWindow::FireDownloadBegin() {
  sinks_->ForEach([](BrowserEvents& sink) { sink.DownloadBegin(); });
}

void ScriptedWindow::SetFailing(BrowserCall call, bool failing) {
  failing_[call] = failing;
}

std::vector<std::string> ScriptedWindow::status_texts() const {
  std::vector<std::string> texts;
  for (const auto& write : writes_) {
    if (write.what == "StatusText") {
      texts.push_back(write.value);
    }
  }
  return texts;
}

std::string ScriptedWindow::status_text() const {
  auto texts = status_texts();
  return texts.empty() ? std::string() : texts.back();
}

int ScriptedWindow::calls(BrowserCall call) const {
  auto found = calls_.find(call);
  return found == calls_.end() ? 0 : found->second;
}

std::size_t ScriptedWindow::event_sinks() const {
  return sinks_->size();
}

std::size_t ScriptedWindow::document_sinks() const {
  return document_ ? document_->sinks() : 0;
}

// ---------------------------------------------------------------- the shell

// One shell window list object: it enumerates the windows open at the time of
// the call, and its subscriptions hear every registration and revocation.
class ScriptedBrowser::List final : public ShellWindows {
 public:
  explicit List(ScriptedBrowser& browser) : browser_(browser) {}

  std::vector<std::shared_ptr<BrowserObject>> Items() override {
    if (browser_.fail_items_) {
      throw BrowserError("ShellWindows: the list cannot be enumerated");
    }
    std::vector<std::shared_ptr<BrowserObject>> items(
        static_cast<std::size_t>(std::max(browser_.non_browser_items_, 0)));
    for (const auto& window : browser_.open_) {
      items.push_back(window);
    }
    return items;
  }

  std::unique_ptr<Connection> Connect(ShellWindowsEvents& sink) override {
    if (browser_.fail_connect_) {
      throw BrowserError("ShellWindows: cannot subscribe to its events");
    }
    return browser_.shell_sinks_->Add(sink);
  }

 private:
  ScriptedBrowser& browser_;
};

ScriptedBrowser::ScriptedBrowser()
    : shell_sinks_(std::make_shared<scripted_detail::SinkList<ShellWindowsEvents>>()) {}

ScriptedBrowser::~ScriptedBrowser() = default;

std::unique_ptr<ShellWindows> ScriptedBrowser::CreateShellWindows() {
  if (fail_create_) {
    throw BrowserError("ShellWindows: cannot be created");
  }
  ++lists_created_;
  return std::make_unique<List>(*this);
}

ScriptedWindow& ScriptedBrowser::OpenWindow(const ScriptedWindowSpec& spec) {
  std::int32_t hwnd = 0;
  if (spec.hwnd) {
    hwnd = *spec.hwnd;
  } else {
    hwnd = next_hwnd_;
    next_hwnd_ += 0x10;
  }
  auto window = std::make_shared<ScriptedWindow>(*this, spec, hwnd, NextDispatchId());
  open_.push_back(window);
  NotifyRegistered();
  return *window;
}

void ScriptedBrowser::CloseWindow(ScriptedWindow& window) {
  auto found = std::find_if(open_.begin(), open_.end(),
                            [&](const auto& open) { return open.get() == &window; });
  if (found == open_.end()) {
    return;
  }
  std::shared_ptr<ScriptedWindow> closing = *found;
  open_.erase(found);
  closed_.push_back(closing);
  closing->Close();
  NotifyRevoked();
}

ScriptedWindow* ScriptedBrowser::FindWindow(std::int32_t hwnd) const {
  for (const auto& window : open_) {
    if (window->hwnd() == hwnd) {
      return window.get();
    }
  }
  return nullptr;
}

std::vector<ScriptedWindow*> ScriptedBrowser::windows() const {
  std::vector<ScriptedWindow*> result;
  for (const auto& window : open_) {
    result.push_back(window.get());
  }
  return result;
}

void ScriptedBrowser::NotifyRegistered() {
  const std::int32_t cookie = next_cookie_++;
  shell_sinks_->ForEach([&](ShellWindowsEvents& sink) { sink.WindowRegistered(cookie); });
}

void ScriptedBrowser::NotifyRevoked() {
  const std::int32_t cookie = next_cookie_++;
  shell_sinks_->ForEach([&](ShellWindowsEvents& sink) { sink.WindowRevoked(cookie); });
}

}  // namespace quellwin
